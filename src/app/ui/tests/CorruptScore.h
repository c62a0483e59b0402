// A native score damaged as a file can be: the length word of its first
// class name made large, so that the reader takes some 33 KB of what
// follows (binary bytes included) for the name of a class.
#pragma once

#include <cstdint>
#include <string>

#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"

namespace vantra::testing {

// The score saved (its classes registered here, as the program registers
// them at its start) with its first class announcement (0xFFFF, schema
// word, length word, a name beginning "C") given a name length of 0x8000
// and 40,000 bytes of every value after it; empty when the score holds no
// class announcement.
inline std::string WithLongClassName(const CVantraDoc& score) {
    RegisterScoreClasses();
    std::string native = score.SaveNativeBytes(SaveType::Current);
    for (size_t i = 0; i + 7 < native.size(); ++i) {
        const auto byte = [&](size_t at) { return static_cast<unsigned char>(native[at]); };
        const unsigned length = byte(i + 4) | byte(i + 5) << 8;
        if (byte(i) != 0xFF || byte(i + 1) != 0xFF || length < 2 || length > 32 || native[i + 6] != 'C')
            continue;
        native[i + 4] = '\x00';
        native[i + 5] = '\x80';
        for (int k = 0; k < 40000; ++k) native += static_cast<char>((k * 131 + 7) % 256);
        return native;
    }
    return {};
}

}  // namespace vantra::testing

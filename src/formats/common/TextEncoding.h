#pragma once

#include <string>
#include <string_view>

namespace vantra {

// Telling the encoding of a text file written by another program.
class TextEncoding {
public:
    // True when the bytes are well-formed UTF-8 (no overlong forms, no
    // surrogates, nothing above U+10FFFF).
    static bool IsValidUtf8(std::string_view bytes);

    // The text as UTF-8: bytes that are valid UTF-8 are taken as they are
    // (without a byte-order mark); anything else is read as Windows-1252.
    // Plain ASCII reads the same either way.
    static std::string DecodeUtf8OrWindows1252(std::string_view bytes);
};

}  // namespace vantra

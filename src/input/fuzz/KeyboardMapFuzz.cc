// libFuzzer target for the keyboard-map file: the bytes are parsed; a map
// that reads is written out, and the written map must read back to the same
// bindings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/KeyboardMapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vantra::KeyboardMapReadResult first = vantra::KeyboardMapFile::Parse(text);
    if (!first.Ok()) return 0;
    const std::string written = vantra::KeyboardMapFile::Format(first.bindings);
    const vantra::KeyboardMapReadResult second = vantra::KeyboardMapFile::Parse(written);
    if (!second.Ok()) __builtin_trap();
    if (vantra::KeyboardMapFile::Format(second.bindings) != written) __builtin_trap();
    return 0;
}

#pragma once

#include <string>
#include <string_view>

namespace vantra {

// Conversion between the UTF-8 text held in memory and the Windows-1252
// bytes stored by the program's original file formats.
class Windows1252 {
public:
    // Windows-1252 bytes to UTF-8. Undefined bytes (0x81, 0x8D, 0x8F, 0x90,
    // 0x9D) map to the C1 control of the same value so they survive a round trip.
    static std::string ToUtf8(std::string_view bytes);

    // UTF-8 to Windows-1252 bytes. A character the code page cannot hold,
    // and any malformed UTF-8 sequence, is written as '?'.
    static std::string FromUtf8(std::string_view utf8);

    // The Windows-1252 byte for a Unicode code point, or -1 when there is none.
    static int ByteForCodePoint(char32_t cp);
    static char32_t CodePointForByte(unsigned char b);
};

}  // namespace vantra

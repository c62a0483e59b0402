#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vantra {

// Text for the music-symbol face. The drawing names the face's characters
// by code (0x20 to 0xFF); in the UTF-8 text a surface takes, code c is the
// code point U+00c, so "\x82" becomes the two bytes C2 82.
class SymbolText {
public:
    // One character per code; codes outside 1 to 0xFF are left out.
    static std::string FromCodes(std::initializer_list<int> codes);
    // One character per byte of codes, the byte being the code.
    static std::string FromBytes(std::string_view codes);
    static std::string FromCode(int code) { return FromCodes({code}); }
};

}  // namespace vantra

/*
 * Builds UTF-8 text for the symbol face: each code from 1 to 0xFF becomes the code point of the
 * same value, and other codes are dropped.
 */
#include "platform/SymbolText.h"

#include "platform/Utf8.h"

namespace vantra {
namespace {

void Append(std::string& out, int code) {
    if (code > 0 && code <= 0xFF) Utf8::Append(out, static_cast<char32_t>(code));
}

}  // namespace

std::string SymbolText::FromCodes(std::initializer_list<int> codes) {
    std::string out;
    for (int code : codes) Append(out, code);
    return out;
}

std::string SymbolText::FromBytes(std::string_view codes) {
    std::string out;
    // Casting to unsigned char first makes bytes 0x80 and up arrive as 128 to 255 rather than as
    // negative values that Append would drop.
    for (char c : codes) Append(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace vantra

#pragma once

#include <string>
#include <string_view>

namespace vantra {

// Code points of UTF-8 text and back.
class Utf8 {
public:
    static constexpr char32_t kReplacement = U'\uFFFD';

    // Each malformed, overlong or truncated sequence, surrogate or value
    // above U+10FFFF becomes one U+FFFD per byte it could not use, so
    // decoding never fails and never reads past the end.
    static std::u32string Decode(std::string_view utf8);
    // True when the bytes are well-formed UTF-8: no overlong forms, no
    // surrogates, nothing above U+10FFFF, no sequence cut short.
    static bool IsValid(std::string_view bytes);
    // Code points that cannot be encoded become U+FFFD.
    static std::string Encode(std::u32string_view codePoints);
    static void Append(std::string& out, char32_t cp);
};

}  // namespace vantra

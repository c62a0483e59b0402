#include "formats/common/ImportText.h"

#include "platform/Text.h"

namespace vantra {
namespace {

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char ToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool ImportText::StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && text::EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string ImportText::CapitaliseWords(std::string_view s) {
    std::string result;
    result.reserve(s.size());
    bool wordStart = true;
    for (const char c : s) {
        result += wordStart ? ToUpperAscii(c) : ToLowerAscii(c);
        wordStart = IsWhite(c);
    }
    return result;
}

}  // namespace vantra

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

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Initials such as "H.L.I." or "J.": single letters each followed by a dot.
bool IsInitials(std::string_view word) {
    if (word.size() < 2) return false;
    for (size_t i = 0; i < word.size(); i += 2) {
        if (!IsAsciiLetter(word[i]) || i + 1 >= word.size() || word[i + 1] != '.') return false;
    }
    return true;
}

// A word written all in capitals or all in small letters gets a capital
// first letter and small letters after it; a word of mixed case (McLeod,
// MacKenzie, 2nd) and initials are kept as written.
void AppendCapitalised(std::string& out, std::string_view word) {
    bool upper = false;
    bool lower = false;
    for (const char c : word) {
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
    }
    if ((upper && lower) || IsInitials(word)) {
        out += word;
        return;
    }
    for (size_t i = 0; i < word.size(); ++i) out += i == 0 ? ToUpperAscii(word[i]) : ToLowerAscii(word[i]);
}

}  // namespace

std::string ImportText::CapitaliseWords(std::string_view s) {
    std::string result;
    result.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (IsWhite(s[i])) {
            result += s[i++];
            continue;
        }
        const size_t start = i;
        while (i < s.size() && !IsWhite(s[i])) ++i;
        AppendCapitalised(result, s.substr(start, i - start));
    }
    return result;
}

}  // namespace vantra

#include "formats/common/ImportText.h"

#include <initializer_list>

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
bool IsUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLowerAscii(char c) { return c >= 'a' && c <= 'z'; }

// Initials such as "H.L.I." or "J.": single letters each followed by a dot.
bool IsInitials(std::string_view word) {
    if (word.size() < 2) return false;
    for (size_t i = 0; i < word.size(); i += 2) {
        if (!IsAsciiLetter(word[i]) || i + 1 >= word.size() || word[i + 1] != '.') return false;
    }
    return true;
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> list) {
    for (const std::string_view entry : list) {
        if (text::EqualsNoCase(word, entry)) return true;
    }
    return false;
}

// Words a title writes in small letters unless they open it.
bool IsSmallWord(std::string_view word) {
    return IsOneOf(word, {"a", "an", "and", "at", "by", "for", "in", "o'", "of", "on", "or", "the", "to", "wi'"});
}

// A word of two or three capitals that stands for something: one without a
// vowel (PM, DCM, RSM) unless it is a title written Mr or St, a known one
// with vowels (HLI, MBE) or a Roman numeral.
bool IsAbbreviation(std::string_view word) {
    if (word.size() < 2 || word.size() > 4) return false;
    for (const char c : word) {
        if (!IsUpperAscii(c)) return false;
    }
    if (IsOneOf(word, {"II", "III", "IV", "VI", "VII", "VIII", "IX", "XI", "XII"})) return true;
    if (word.size() > 3) return false;
    if (IsOneOf(word, {"HLI", "MBE", "OBE", "CBE", "KBE", "BEM", "DSO", "RAF", "USA", "UK", "UDR", "RUC", "ATC"})) {
        return true;
    }
    if (IsOneOf(word, {"MR", "MRS", "MS", "DR", "ST", "MT", "JR", "SR", "FT"})) return false;
    return word.find_first_of("AEIOUY") == std::string_view::npos;
}

// Capital first letter, small letters after it; a Scots or Irish name keeps
// the capital after its "Mc" or "O'" (McLeod, O'Neill).
std::string Capitalised(std::string_view word) {
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) out += i == 0 ? ToUpperAscii(word[i]) : ToLowerAscii(word[i]);
    const bool mc = out.size() > 3 && out.compare(0, 2, "Mc") == 0 && IsAsciiLetter(out[2]);
    const bool o = out.size() > 2 && out.compare(0, 2, "O'") == 0 && IsAsciiLetter(out[2]);
    if (mc || o) out[2] = ToUpperAscii(out[2]);
    return out;
}

// One word of a title: its letters between any leading and trailing marks
// ("(PM)", "NORTH,") take the title's casing, a capital only where the word
// opens with its letter ("(vervolg)" stays small); a word of mixed case
// (McGillivray, MacKenzie, 2nd) and initials are kept as written.
void AppendTitleWord(std::string& out, std::string_view word, bool opening) {
    const size_t first = word.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    if (first == std::string_view::npos || IsInitials(word)) {
        out += word;
        return;
    }
    size_t last = word.size();
    while (last > first && !IsAsciiLetter(word[last - 1]) && word[last - 1] != '\'') --last;
    const std::string_view core = word.substr(first, last - first);
    bool upper = false;
    bool lower = false;
    for (const char c : core) {
        upper = upper || IsUpperAscii(c);
        lower = lower || IsLowerAscii(c);
    }
    out += word.substr(0, first);
    if (upper && lower) {
        out += core;
    } else if (!opening && IsSmallWord(core)) {
        out += text::ToLower(core);
    } else if (IsAbbreviation(core)) {
        out += core;
    } else if (first > 0) {
        // A word that opens with a mark ("(vervolg)") has no first letter
        // to capitalise: its letters are small.
        out += text::ToLower(core);
    } else {
        out += Capitalised(core);
    }
    out += word.substr(last);
}

// A dash or colon starts the title afresh: "Retreat - the Green Hills" reads
// "Retreat - The Green Hills".
bool OpensAfter(std::string_view word) {
    return word == "-" || word == "--" || word == "\xE2\x80\x93" || (!word.empty() && word.back() == ':');
}

}  // namespace

std::string ImportText::TitleCase(std::string_view s) {
    std::string result;
    result.reserve(s.size());
    bool opening = true;
    size_t i = 0;
    while (i < s.size()) {
        if (IsWhite(s[i])) {
            result += s[i++];
            continue;
        }
        const size_t start = i;
        while (i < s.size() && !IsWhite(s[i])) ++i;
        const std::string_view word = s.substr(start, i - start);
        AppendTitleWord(result, word, opening);
        opening = OpensAfter(word);
    }
    return result;
}

}  // namespace vantra

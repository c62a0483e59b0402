#include "formats/abc/AbcTextString.h"

#include <algorithm>
#include <cctype>

#include "platform/Utf8.h"

namespace vantra {
namespace {

constexpr std::string_view kOpeningQuote = "\xE2\x80\x9C";  // U+201C
constexpr std::string_view kClosingQuote = "\xE2\x80\x9D";  // U+201D

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A quote opens before a character other than a blank where no letter or
// digit stands before it (a character beyond ASCII counts as a letter).
bool OpensQuote(std::string_view text, size_t at) {
    if (at + 1 >= text.size() || IsBlank(text[at + 1])) return false;
    if (at == 0) return true;
    const auto before = static_cast<unsigned char>(text[at - 1]);
    return before < 0x80 && !std::isalnum(before);
}

bool EndsWithBackslash(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return end > 0 && text[end - 1] == '\\';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code point of the digits hex digits at text[at], or -1.
long HexNumber(std::string_view text, size_t at, size_t digits) {
    if (at + digits > text.size()) return -1;
    long value = 0;
    for (size_t i = at; i < at + digits; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

bool AbcTextString::ChangesQuotes(std::string_view text) { return text.find('"') != std::string_view::npos; }

std::string AbcTextString::Quoted(std::string_view text, bool inRemark) {
    const bool typographic = !inRemark && ChangesQuotes(text);
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            out += inRemark ? std::string_view("\\\"") : OpensQuote(text, i) ? kOpeningQuote : kClosingQuote;
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '%') {
            out += "\\u0025";
        } else if (typographic && text.substr(i, kOpeningQuote.size()) == kOpeningQuote) {
            out += "\\u201c";
            i += kOpeningQuote.size() - 1;
        } else if (typographic && text.substr(i, kClosingQuote.size()) == kClosingQuote) {
            out += "\\u201d";
            i += kClosingQuote.size() - 1;
        } else {
            out += c;
        }
    }
    if (EndsWithBackslash(text)) out += ' ';
    return out + "\"";
}

size_t AbcTextString::ClosingQuote(std::string_view line, size_t at) {
    size_t i = at + 1;
    while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
    return std::min(i, line.size());
}

std::string AbcTextString::Text(std::string_view inside, bool straightQuotes) {
    std::string text;
    size_t backslashEnd = std::string::npos;  // the text's size after its last escaped backslash
    for (size_t i = 0; i < inside.size(); ++i) {
        const char c = inside[i];
        const char next = i + 1 < inside.size() ? inside[i + 1] : '\0';
        const size_t digits = next == 'u' ? 4 : next == 'U' ? 8 : 0;
        const long code = c == '\\' && digits > 0 ? HexNumber(inside, i + 2, digits) : -1;
        if (code > 0) {
            Utf8::Append(text, static_cast<char32_t>(code));
            i += 1 + digits;
        } else if (c == '\\' && std::string_view("\\\"%&").find(next) != std::string_view::npos && next != '\0') {
            text += next;
            ++i;
            if (next == '\\') backslashEnd = text.size();
        } else if (straightQuotes && (inside.substr(i, kOpeningQuote.size()) == kOpeningQuote ||
                                      inside.substr(i, kClosingQuote.size()) == kClosingQuote)) {
            text += '"';
            i += kOpeningQuote.size() - 1;
        } else {
            text += c;
        }
    }
    if (backslashEnd != std::string::npos && backslashEnd < text.size() &&
        text.find_first_not_of(" \t", backslashEnd) == std::string::npos) {
        text.pop_back();
    }
    return text;
}

}  // namespace vantra

/*
 * Implements the text helpers with ASCII-only case and blank handling and number conversion that
 * ignores the locale. Atoi and Atof skip C blanks and read the sign themselves. Atof then finds
 * the decimal prefix with ScanDecimal and parses only that prefix with std::from_chars, using
 * LeadingMagnitude to pick DBL_MAX or 0 when from_chars reports out of range. Excerpt decodes a
 * bounded prefix with Utf8::Decode and rewrites characters that would break a one-line message.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

#include "platform/Utf8.h"

namespace vantra::text {
namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The C locale's isspace set.
bool IsCBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

size_t SkipBlanks(std::string_view s, size_t pos) {
    while (pos < s.size() && IsCBlank(s[pos])) ++pos;
    return pos;
}

size_t SkipDigits(std::string_view s, size_t pos) {
    while (pos < s.size() && IsDigit(s[pos])) ++pos;
    return pos;
}

// Reads an optional '+' or '-' at pos; returns true for '-'.
bool ReadSign(std::string_view s, size_t& pos) {
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) return s[pos++] == '-';
    return false;
}

// The part of a decimal number, after its sign, that atof would read.
struct DecimalSpan {
    std::string_view text;   // digits, point and exponent, no sign
    bool hasDigits = false;  // at least one mantissa digit
};

// Returns the unsigned number starting at start: integer digits, an optional fraction and an
// exponent that has digits. Example: "12.5e+3x" gives "12.5e+3". The result is empty, with
// hasDigits false, when neither side of the point has a digit, as in "." or "e5".
DecimalSpan ScanDecimal(std::string_view s, size_t start) {
    size_t pos = start;
    const size_t intEnd = SkipDigits(s, pos);
    size_t mantissaEnd = intEnd;
    bool hasDigits = intEnd > pos;
    if (mantissaEnd < s.size() && s[mantissaEnd] == '.') {
        const size_t fracEnd = SkipDigits(s, mantissaEnd + 1);
        hasDigits = hasDigits || fracEnd > mantissaEnd + 1;
        mantissaEnd = fracEnd;
    }
    // A lone point, or an exponent with no mantissa, is no number at all, so Atof returns 0 for
    // it.
    if (!hasDigits) return {};
    size_t end = mantissaEnd;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        size_t expPos = end + 1;
        ReadSign(s, expPos);
        const size_t expEnd = SkipDigits(s, expPos);
        if (expEnd > expPos) end = expEnd;  // "1e" and "1e+" stop before the 'e'
    }
    return {s.substr(start, end - start), true};
}

// Decimal exponent of the first significant digit of a scanned number,
// good enough to tell an overflow from an underflow.
long long LeadingMagnitude(std::string_view number) {
    // Only the order of magnitude matters here. "123.4e5" gives 5 + 3 = 8, which is positive, so
    // it overflows. "0.001e-300" gives -300 - 2 = -302, which is negative, so it underflows.
    long long exponent = 0;
    const size_t ePos = number.find_first_of("eE");
    if (ePos != std::string_view::npos) {
        std::string_view expText = number.substr(ePos + 1);
        const bool negative = !expText.empty() && expText.front() == '-';
        if (!expText.empty() && (expText.front() == '-' || expText.front() == '+')) expText.remove_prefix(1);
        for (char c : expText) {
            // The cap keeps a long run of exponent digits from overflowing long long; the sign is
            // all the caller uses.
            exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000LL);
        }
        if (negative) exponent = -exponent;
        number = number.substr(0, ePos);
    }
    const size_t point = number.find('.');
    const std::string_view intPart = number.substr(0, point);
    const size_t firstNonZero = intPart.find_first_not_of('0');
    if (firstNonZero != std::string_view::npos)
        return exponent + static_cast<long long>(intPart.size() - firstNonZero);
    // With no point and an all-zero integer part, only the exponent is left to report.
    if (point == std::string_view::npos) return exponent;
    const std::string_view frac = number.substr(point + 1);
    const size_t fracNonZero = frac.find_first_not_of('0');
    // The position of the first non-zero fraction digit, counted from 0, lowers the magnitude: for
    // ".001" it is 2.
    return exponent - static_cast<long long>(fracNonZero);
}

}  // namespace

std::string TrimLeft(std::string_view s, std::string_view set) {
    const size_t first = s.find_first_not_of(set);
    return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string TrimRight(std::string_view s, std::string_view set) {
    const size_t last = s.find_last_not_of(set);
    return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string Trim(std::string_view s, std::string_view set) {
    const size_t first = s.find_first_not_of(set);
    // A string made only of set characters trims to empty, and the last-position search below is
    // skipped.
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(set);
    return std::string(s.substr(first, last - first + 1));
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
        // Bytes are compared as unsigned, so UTF-8 bytes (0x80 and up) sort after every ASCII
        // character.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Unequal lengths answer at once, without walking the characters.
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::string ToUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = UpperAscii(c);
    return out;
}

std::string ToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
    // An empty from would match at every position without ever advancing, so the text is returned
    // unchanged.
    if (from.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    // Searching resumes after the replaced text, so "aaa" with from "aa" changes once, and text
    // inserted from to is never searched again.
    for (size_t hit = s.find(from); hit != std::string_view::npos; hit = s.find(from, pos)) {
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::string Remove(std::string_view s, char c) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        if (ch != c) out.push_back(ch);
    }
    return out;
}

std::string SpanExcluding(std::string_view s, std::string_view set) {
    // find_first_of gives npos when nothing matches; the min turns that into size() so that substr
    // takes all of s.
    return std::string(s.substr(0, std::min(s.find_first_of(set), s.size())));
}

std::string SpanIncluding(std::string_view s, std::string_view set) {
    return std::string(s.substr(0, std::min(s.find_first_not_of(set), s.size())));
}

std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t hit = s.find(sep); hit != std::string_view::npos; hit = s.find(sep, start)) {
        fields.emplace_back(s.substr(start, hit - start));
        start = hit + 1;
    }
    // The text after the last separator is always added, so there is always one more field than
    // there are separators.
    fields.emplace_back(s.substr(start));
    return fields;
}

int Atoi(std::string_view s) {
    size_t pos = SkipBlanks(s, 0);
    const bool negative = ReadSign(s, pos);
    // The negative limit is one larger, so "-2147483648" reaches INT_MIN. Clamping at each digit
    // keeps long runs from overflowing: "-99999999999" stops at 2147483648 and returns INT_MIN.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    for (; pos < s.size() && IsDigit(s[pos]); ++pos) {
        value = std::min(value * 10 + (s[pos] - '0'), limit);
    }
    return static_cast<int>(negative ? -value : value);
}

double Atof(std::string_view s) {
    size_t pos = SkipBlanks(s, 0);
    const bool negative = ReadSign(s, pos);
    const DecimalSpan span = ScanDecimal(s, pos);
    if (!span.hasDigits) return 0.0;
    double value = 0.0;
    const char* first = span.text.data();
    const char* last = first + span.text.size();
    // span.text has no sign and starts with a digit or a point, so the inf, nan and hex forms that
    // from_chars could read never reach it.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves value untouched when out of range, so it is set here: large magnitudes
        // give DBL_MAX and tiny ones give 0.
        value = LeadingMagnitude(span.text) > 0 ? DBL_MAX : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    // The sign is applied last, so "-1e999" gives -DBL_MAX and "-1e-999" gives negative zero.
    return negative ? -value : value;
}

namespace {

// Characters a message shows as they are: not C0 or C1 controls, not a
// replacement for bytes that were not UTF-8, not the marks that turn or
// hide text (direction overrides, zero-width joiners, byte order mark).
bool ShowsAsItself(char32_t c) {
    // C0 controls, DEL and the C1 range all count as controls.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    if (c == Utf8::kReplacement || c == 0xFEFF || c == 0x00AD) return false;
    if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F))
        return false;
    return true;
}

}  // namespace

std::string Excerpt(std::string_view s, std::size_t maxChars) {
    // Four bytes a character at most: a longer text is decoded only as far
    // as the excerpt can reach, plus one character to know it was cut.
    const std::size_t reach = (maxChars + 1) * 4;
    // Each decoded character uses at least one byte and at most four. With maxChars 40, reach is
    // 164 bytes, so a sequence split at the cut can only land at the 42nd character or later,
    // which is never shown.
    const std::u32string chars = Utf8::Decode(s.substr(0, std::min(s.size(), reach)));
    std::string out;
    std::size_t taken = 0;
    for (; taken < chars.size() && taken < maxChars; ++taken) {
        const char32_t c = chars[taken];
        // Tabs and line breaks become spaces so the excerpt stays on one line.
        if (c == '\t' || c == '\n' || c == '\r') {
            out += ' ';
        } else if (ShowsAsItself(c)) {
            Utf8::Append(out, c);
        } else {
            // This also covers the U+FFFD that Decode gives for each byte that is not UTF-8.
            out += '?';
        }
    }
    // The ellipsis is added whenever a character beyond maxChars was decoded.
    if (taken < chars.size()) out += "\u2026";
    return out;
}

std::string QuotedExcerpt(std::string_view s, std::size_t maxChars) {
    return "\"" + Excerpt(s, maxChars) + "\"";
}

// Only these four characters are rewritten; every other byte, including UTF-8, is copied as it is.
std::string XmlEscape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string FormatInt(long long v) {
    char buffer[24];
    // The longest long long, "-9223372036854775808", takes 20 characters, which fits in 24.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::string FormatDouble(double v, int decimals) {
    constexpr int kMaxDecimals = 60;
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // The fixed form of DBL_MAX has 309 integer digits. DBL_MAX_10_EXP (308) plus the 8 spare
    // bytes covers that extra digit, the sign and the point, with up to 60 decimals.
    char buffer[DBL_MAX_10_EXP + kMaxDecimals + 8];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    // An error would mean the buffer was too small, and an empty string is returned.
    if (result.ec != std::errc()) return {};
    return std::string(buffer, result.ptr);
}

}  // namespace vantra::text

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// String helpers over UTF-8 text held in std::string.
//
// Searching and cutting need no helpers of their own: std::string::find and
// rfind (npos when absent) serve as find and reverse find, substr(pos, n) as
// mid, substr(0, n) as left, and substr(size() - n) as right (clamp n first).
//
// Case folding and the blank set are ASCII only; bytes of multi-byte UTF-8
// characters are never altered. Numbers are read and written in the C locale,
// whatever the process's global locale says.
namespace vantra::text {

inline constexpr std::string_view kBlanks = " \t\r\n";

// Removes, from both ends (or one end), every character that is in set.
std::string Trim(std::string_view s, std::string_view set = kBlanks);
std::string TrimLeft(std::string_view s, std::string_view set = kBlanks);
std::string TrimRight(std::string_view s, std::string_view set = kBlanks);

// Compares with ASCII letters folded to lower case: <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);

// Replaces every non-overlapping occurrence of from, left to right. An empty
// from changes nothing.
std::string Replace(std::string_view s, std::string_view from, std::string_view to);

// Removes every occurrence of c.
std::string Remove(std::string_view s, char c);

// The leading part of s up to (not including) the first character in set;
// all of s when none of its characters is in set.
std::string SpanExcluding(std::string_view s, std::string_view set);

// The leading part of s made only of characters in set.
std::string SpanIncluding(std::string_view s, std::string_view set);

// Splits at every sep, keeping empty fields: "a,,b" gives {"a", "", "b"},
// "" gives {""}, "a," gives {"a", ""}.
std::vector<std::string> Split(std::string_view s, char sep);

// atoi in the C locale: leading blanks (space, \t \n \v \f \r), an optional
// sign, then decimal digits up to the first other character. 0 when there
// are no digits. A value beyond int saturates at INT_MIN or INT_MAX.
int Atoi(std::string_view s);

// atof in the C locale for decimal numbers: leading blanks, an optional
// sign, digits with an optional '.', an optional exponent (e or E, optional
// sign, digits). Reading stops at the first character that does not fit, so
// "  7x" gives 7 and "1e" gives 1. 0 when there is no number. Infinity, NaN
// and hexadecimal forms are not accepted (they give 0), so a result is always
// finite: a value too large saturates at +-DBL_MAX, one too small gives 0.
double Atof(std::string_view s);

// What a message quotes of text read from a file: at most maxChars
// characters of it, each control character, byte that is not UTF-8 and
// character that only formats text shown as '?', tabs and line breaks as
// spaces, and "\u2026" (an ellipsis) where the rest was cut off. A class
// name read with its length word, a token of binary bytes or a whole line
// then fits in one line of a message, whatever the file held.
inline constexpr std::size_t kExcerptChars = 40;
std::string Excerpt(std::string_view s, std::size_t maxChars = kExcerptChars);
// The excerpt between double quotes.
std::string QuotedExcerpt(std::string_view s, std::size_t maxChars = kExcerptChars);

// The text with &, <, > and " written as XML and HTML entities.
std::string XmlEscape(std::string_view s);

// Decimal text of v in the C locale ("-42").
std::string FormatInt(long long v);

// v with exactly `decimals` digits after the point (0 to 60; values outside
// are clamped), rounded, C locale: FormatDouble(2.5, 2) == "2.50".
std::string FormatDouble(double v, int decimals);

}  // namespace vantra::text

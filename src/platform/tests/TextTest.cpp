#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <string>

#include "platform/Text.h"

namespace vantra::text {
namespace {

TEST(Text, TrimRemovesOnlyCharactersOfTheSet) {
    struct Case {
        std::string_view in, set, both, left, right;
    } cases[] = {
        {"  a b \t\r\n", kBlanks, "a b", "a b \t\r\n", "  a b"},
        {"", kBlanks, "", "", ""},
        {" \t ", kBlanks, "", "", ""},
        {"xxabcxy", "xy", "abc", "abcxy", "xxabc"},
        {"abc", "", "abc", "abc", "abc"},
        {"\xC3\xA9 ", kBlanks, "\xC3\xA9", "\xC3\xA9 ", "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(Trim(c.in, c.set), c.both);
        EXPECT_EQ(TrimLeft(c.in, c.set), c.left);
        EXPECT_EQ(TrimRight(c.in, c.set), c.right);
    }
}

TEST(Text, CompareNoCaseFoldsAsciiOnly) {
    struct Case {
        std::string_view a, b;
        int sign;
    } cases[] = {
        {"Common", "COMMON", 0},     {"", "", 0},    {"a", "B", -1}, {"B", "a", 1}, {"abc", "ab", 1},
        {"ab", "ABC", -1},           {"_", "A", -1},  // folds to lower case, as stricmp does: 0x5F < 0x61
        {"\xC3\xA9", "\xC3\x89", 1},                  // é and É differ: no folding beyond ASCII
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
        const int r = CompareNoCase(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.sign == 0);
    }
}

TEST(Text, CaseMappingLeavesNonAsciiBytesAlone) {
    EXPECT_EQ(ToUpper("cut \xC3\xA9 c|"), "CUT \xC3\xA9 C|");
    EXPECT_EQ(ToLower("COMMON \xC3\x89"), "common \xC3\x89");
}

TEST(Text, ReplaceAndRemove) {
    EXPECT_EQ(Replace("a<br>b<br>", "<br>", "\n"), "a\nb\n");
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");  // non-overlapping, left to right
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
    EXPECT_EQ(Replace("abc", "b", ""), "ac");
    EXPECT_EQ(Replace("xx", "x", "xx"), "xxxx");  // no re-scan of inserted text
    EXPECT_EQ(Remove("a,b,,c", ','), "abc");
    EXPECT_EQ(Remove("", ','), "");
}

TEST(Text, Spans) {
    EXPECT_EQ(SpanExcluding("name=value", "=:"), "name");
    EXPECT_EQ(SpanExcluding("name", "=:"), "name");
    EXPECT_EQ(SpanExcluding("=x", "="), "");
    EXPECT_EQ(SpanIncluding("123abc", "0123456789"), "123");
    EXPECT_EQ(SpanIncluding("abc", "0123456789"), "");
    EXPECT_EQ(SpanIncluding("999", "9"), "999");
}

TEST(Text, SplitKeepsEmptyFields) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("a,b,,c", ','), (V{"a", "b", "", "c"}));
    EXPECT_EQ(Split("", ','), (V{""}));
    EXPECT_EQ(Split(",", ','), (V{"", ""}));
    EXPECT_EQ(Split("abc", ','), (V{"abc"}));
}

TEST(Text, AtoiFollowsCSemanticsAndSaturates) {
    struct Case {
        std::string_view in;
        int out;
    } cases[] = {
        {"42", 42},
        {"  \t\n-17xyz", -17},
        {"+8", 8},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"+-3", 0},
        {"abc", 0},
        {"3/4", 3},
        {"1.9", 1},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
        {"0000000000000000000000012", 12},
        {"\v\f\r7", 7},
        {"\xC2\xA0"
         "5",
         0},  // a no-break space is not a C blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(Atoi(c.in), c.out);
    }
}

TEST(Text, AtoiStopsAtTheViewsEnd) {
    const std::string_view digits = std::string_view("12345").substr(0, 2);
    EXPECT_EQ(Atoi(digits), 12);
    EXPECT_DOUBLE_EQ(Atof(std::string_view("1.25").substr(0, 3)), 1.2);
}

TEST(Text, AtofFollowsCSemantics) {
    struct Case {
        std::string_view in;
        double out;
    } cases[] = {
        {"1.5", 1.5},
        {"-2e3", -2000.0},
        {".5", 0.5},
        {"  7x", 7.0},
        {"5.", 5.0},
        {"+.25e+2", 25.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1.5E-1", 0.15},
        {"", 0.0},
        {" ", 0.0},
        {".", 0.0},
        {"-.", 0.0},
        {"e5", 0.0},
        {"abc", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"0x10", 0.0},
        {"1,5", 1.0},  // the C locale's decimal point only
        {"1e999999999999999999999", DBL_MAX},
        {"-1e400", -DBL_MAX},
        {"1e-400", 0.0},
        {"0.0000000000000000000001e-400", 0.0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_DOUBLE_EQ(Atof(c.in), c.out);
    }
}

TEST(Text, FormatNumbers) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-42), "-42");
    EXPECT_EQ(FormatInt(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(FormatDouble(2.5, 2), "2.50");
    EXPECT_EQ(FormatDouble(-0.125, 1), "-0.1");
    EXPECT_EQ(FormatDouble(1.0 / 3.0, 0), "0");
    EXPECT_EQ(FormatDouble(2.75, -3), "3");
    EXPECT_EQ(FormatDouble(1e300, 2).size(), 301u + 3u);
    EXPECT_EQ(FormatDouble(0.1, 100).size(), 2u + 60u);
}

// A German locale would write and read a decimal comma; our numbers must not.
TEST(Text, NumbersIgnoreTheGlobalLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE")) {
        GTEST_SKIP() << "no German locale installed";
    }
    EXPECT_EQ(FormatDouble(1.5, 1), "1.5");
    EXPECT_DOUBLE_EQ(Atof("1.5"), 1.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Text, ExcerptKeepsAShortPrintableLine) {
    struct Case {
        std::string in;
        size_t max;
        std::string out;
    };
    const Case cases[] = {
        {"CNote", 40, "CNote"},
        {"", 40, ""},
        {std::string(41, 'x'), 40, std::string(40, 'x') + "\u2026"},
        {std::string(40, 'x'), 40, std::string(40, 'x')},
        {"a\tb\r\nc", 40, "a b  c"},
        {std::string("\0\x01\x1B[2J", 6), 40, "???[2J"},
        {"\xC3\xA9t\xC3\xA9", 40, "\xC3\xA9t\xC3\xA9"},             // é kept whole
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9\u2026"},  // cut between characters
        {"\xFF\xFE\xC3", 40, "???"},                                // not UTF-8
        {"a\u202Ecba", 40, "a?cba"},                               // a direction override
        {"\xC2\x85x", 40, "?x"},                                   // a C1 control
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Excerpt(c.in, c.max), c.out);
    }
    EXPECT_EQ(QuotedExcerpt("It"), "\"It\"");
    // A megabyte is read only as far as the excerpt reaches.
    EXPECT_EQ(Excerpt(std::string(1 << 20, '\x01')), std::string(40, '?') + "\u2026");
}

}  // namespace
}  // namespace vantra::text

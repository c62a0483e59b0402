/*
 * Tests SafeFormat, which formats a printf-style template with a list of FormatArg values only
 * when the template's conversions match an allowed letter string, and IsFormatTemplateAllowed,
 * which checks a template without arguments. Each case table is walked under a SCOPED_TRACE
 * holding the template, so a failing row names itself. Accepted rows compare the exact output.
 * Refused rows only require the error text to contain a fragment, so messages can be reworded as
 * long as the fragment stays. The locale test changes process-wide LC_NUMERIC and restores it
 * before returning.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

#include "platform/Format.h"

namespace vantra {
namespace {

// One accepted row: the allowed string lists conversion letters in template order, and flags or
// length modifiers do not change the letter, as the "%#x" and "%ld %lu %hd %lf" rows show.
struct Accepted {
    std::string_view templ;
    std::string_view allowed;
    std::initializer_list<FormatArg> args;
    std::string_view expected;
};

// The %u rows show the unsigned width following the argument: -1 as an int prints 4294967295,
// while the 64-bit -5000000000 prints 2^64 - 5000000000 = 18446744068709551616. The last rows show
// width and precision counting a multibyte UTF-8 sequence as one character and an embedded NUL
// passing through.
TEST(SafeFormat, FormatsAllowedTemplates) {
    const Accepted cases[] = {
        {"The file extension %s is not supported.", "s", {"xyz"}, "The file extension xyz is not supported."},
        {"Error reading abc file\n%s,\non line %d at\n%s",
         "sds",
         {"a.abc", 12, "X:1"},
         "Error reading abc file\na.abc,\non line 12 at\nX:1"},
        {"%5.2f|", "f", {3.14159}, " 3.14|"},
        {"%-10s|", "s", {"left"}, "left      |"},
        {"%10s|", "s", {"right"}, "     right|"},
        {"%03d", "d", {7}, "007"},
        {"%+d % d %i", "ddi", {5, 5, -5}, "+5  5 -5"},
        {"%u %x %X %#x", "uxXx", {-1, 255, 255, 255}, "4294967295 ff FF 0xff"},
        {"%u", "u", {INT64_C(-5000000000)}, "18446744068709551616"},
        {"%c%c", "cc", {'o', 107}, "ok"},
        {"%-3c|", "c", {'x'}, "x  |"},
        {"%e %g %.0f", "egf", {1500.0, 0.0001, 2}, "1.500000e+03 0.0001 2"},
        {"100%% %s", "s", {std::string("done")}, "100% done"},
        {"no conversions", "", {}, "no conversions"},
        {"%.3s|%5s|", "ss", {"abcdef", "\xC3\xA9t\xC3\xA9"}, "abc|  \xC3\xA9t\xC3\xA9|"},
        {"%.1s", "s", {"\xC3\xA9t\xC3\xA9"}, "\xC3\xA9"},
        {"%ld %lu %hd %lf", "dudf", {1, 2, 3, 4.5}, "1 2 3 4.500000"},
        {"%s", "s", {std::string_view("with\0nul", 8)}, std::string_view("with\0nul", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.templ));
        std::string error;
        // The error string is filled only on refusal; it is streamed into the assertion message so
        // a wrongly refused row shows why.
        const auto out = SafeFormat(c.templ, c.args, c.allowed, &error);
        ASSERT_TRUE(out.has_value()) << error;
        EXPECT_EQ(*out, c.expected);
    }
}

// Row for a refused call; reasonPart is a fragment that must appear somewhere in the error text.
struct Refused {
    std::string_view templ;
    std::string_view allowed;
    std::initializer_list<FormatArg> args;
    std::string_view reasonPart;
};

// The "%s%s%s" pair shows the template check running before argument counting: with "s" allowed,
// the mismatch is reported instead of "too few". %n and %p are refused even when listed as
// allowed, and a digit run too long for an int is reported as a width above 1000 rather than
// overflowing.
TEST(SafeFormat, RefusesHostileAndMismatchedTemplates) {
    const Refused cases[] = {
        {"%n", "n", {0}, "%n is not supported"},
        {"%s%n", "s", {"a"}, "%n is not supported"},
        {"%p", "p", {0}, "%p is not supported"},
        {"%s%s%s", "sss", {"one"}, "too few"},
        {"%s%s%s", "s", {"one"}, "not the allowed"},
        {"%s", "s", {"a", "b"}, "too many"},
        {"%999999d", "d", {1}, "width above 1000"},
        {"%1001d", "d", {1}, "width above 1000"},
        {"%99999999999999999999d", "d", {1}, "width above 1000"},
        {"%.5000f", "f", {1.0}, "precision above 100"},
        {"%*d", "d", {5}, "'*' width"},
        {"%.*f", "f", {5}, "'*' precision"},
        {"%1$d", "d", {5}, "numbered"},
        {"abc %", "", {}, "ends inside"},
        {"%5.", "", {}, "ends inside"},
        {"%d %s", "sd", {1, "x"}, "not the allowed"},
        {"%i", "d", {1}, "not the allowed"},
        {"Bar", "d", {1}, "not the allowed"},
        {"%d", "d", {1.5}, "not an integer"},
        {"%d", "d", {"7"}, "not an integer"},
        {"%s", "s", {7}, "not text"},
        {"%f", "f", {"1.5"}, "not a number"},
        {"%c", "c", {300}, "outside 0 to 255"},
        {"%#d", "d", {1}, "'#'"},
        {"%05s", "s", {"x"}, "'0'"},
        {"%.2c", "c", {'x'}, "precision"},
        {"%I64d", "d", {1}, "%I is not supported"},
        {"%S", "S", {"x"}, "%S is not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.templ));
        std::string error;
        EXPECT_FALSE(SafeFormat(c.templ, c.args, c.allowed, &error).has_value());
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}

// Both limits are inclusive: width 1000 pads to 999 spaces plus "1", and precision 100 on -1e308
// gives 1 sign + 309 integer digits + 1 point + 100 decimals = 411 characters.
TEST(SafeFormat, WidthAndPrecisionLimitsAreInclusive) {
    const auto wide = SafeFormat("%1000d", {1}, "d");
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(*wide, std::string(999, ' ') + "1");
    const auto precise = SafeFormat("%.100f", {-1e308}, "f");
    ASSERT_TRUE(precise.has_value());
    EXPECT_EQ(precise->size(), 1u + 309u + 1u + 100u);  // sign, digits, point, decimals
}

TEST(SafeFormat, ErrorPointerIsOptional) {
    // Without an error pointer a refusal still yields an empty optional.
    EXPECT_FALSE(SafeFormat("%n", {0}, "n").has_value());
    EXPECT_EQ(SafeFormat("%d", {3}, "d"), "3");
}

TEST(SafeFormat, TemplateCheckWithoutArguments) {
    std::string error;
    EXPECT_TRUE(IsFormatTemplateAllowed("Page %d of %d", "dd", &error)) << error;
    EXPECT_FALSE(IsFormatTemplateAllowed("Page %d of %s", "dd", &error));
    EXPECT_FALSE(IsFormatTemplateAllowed("%n", "n", &error));
}

TEST(SafeFormat, WritesTheCDecimalPointUnderAnyLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string saved = old ? old : "C";
    // A German numeric locale uses a comma as decimal point, so "2.5" proves formatting ignores
    // the global locale.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE")) {
        GTEST_SKIP() << "no German locale installed";
    }
    EXPECT_EQ(SafeFormat("%.1f", {2.5}, "f"), "2.5");
    // Reached even when the EXPECT fails, since EXPECT does not return early.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace vantra

#include <gtest/gtest.h>

#include <string>

#include "formats/abc/AbcTextString.h"

namespace vantra {
namespace {

struct QuotedCase {
    const char* text;
    const char* quoted;  // as written for other programs
};

// Each character that abcm2ps or abc2midi gives a meaning inside a string
// goes out in a form both read as the character.
const QuotedCase kQuoted[] = {
    {"^plain text", R"("^plain text")"},
    {"^say \"hi\" twice", "\"^say \u201chi\u201d twice\""},
    {"\\\"words\"", "\"\\\\\u201cwords\u201d\""},
    {"(\"a\") 5\" long", "\"(\u201ca\u201d) 5\u201d long\""},
    {"^50% slower", R"("^50\u0025 slower")"},
    {"C:\\pipes\\", R"("C:\\pipes\\ ")"},
    {"ends \\  ", R"("ends \\   ")"},
    {"^\u201cown\u201d and \"new\"", "\"^\\u201cown\\u201d and \u201cnew\u201d\""},
    {"^\u201cown\u201d only", "\"^\u201cown\u201d only\""},
};

TEST(AbcTextStringTest, CharactersOtherProgramsReadOtherwiseAreWrittenInFormsTheyTake) {
    for (const QuotedCase& c : kQuoted) {
        EXPECT_EQ(AbcTextString::Quoted(c.text, false), c.quoted) << c.text;
    }
    // Inside a remark only this program reads the text: its quotes stay straight.
    EXPECT_EQ(AbcTextString::Quoted("^say \"hi\"", true), R"("^say \"hi\"")");
}

// What the writer writes, in or out of a remark, reads back as the text,
// the remark before a string with changed quotes making them straight.
TEST(AbcTextStringTest, WrittenTextsReadBackWhole) {
    for (const QuotedCase& c : kQuoted) {
        for (const bool inRemark : {false, true}) {
            const std::string quoted = AbcTextString::Quoted(c.text, inRemark);
            ASSERT_EQ(AbcTextString::ClosingQuote(quoted + "A", 0), quoted.size() - 1) << quoted;
            const bool straight = !inRemark && AbcTextString::ChangesQuotes(c.text);
            EXPECT_EQ(AbcTextString::Text(quoted.substr(1, quoted.size() - 2), straight), c.text) << quoted;
        }
    }
}

// Strings of other programs: the escapes ABC defines for a backslash, a
// quote, a percent sign, an ampersand and any character are made plain;
// other backslash sequences, and typographic quotes without the remark,
// stay as written.
TEST(AbcTextStringTest, EscapesOfOtherProgramsAreMadePlain) {
    const struct {
        const char* inside;
        const char* text;
    } cases[] = {
        {R"(a\\b)", "a\\b"},
        {R"(say \"hi\")", "say \"hi\""},
        {R"(G\&T 50\%)", "G&T 50%"},
        {R"(caf\u00e9 \U0001F3B5)", "caf\u00e9 \U0001F3B5"},
        {R"(\u12 \u00zz \'e \u0000)", R"(\u12 \u00zz \'e \u0000)"},
        {"\u201cquoted\u201d", "\u201cquoted\u201d"},
        {R"(end\\ )", "end\\"},
        {R"(end\ )", "end\\ "},
    };
    for (const auto& c : cases) EXPECT_EQ(AbcTextString::Text(c.inside, false), c.text) << c.inside;
}

TEST(AbcTextStringTest, StringsEndAtTheirFirstQuoteNotEscaped) {
    const struct {
        const char* line;
        size_t close;
    } cases[] = {
        {R"("a\"b" c)", 5},
        {R"("a\\" c)", 4},
        {R"("a\\\"" c)", 6},
        {R"("open)", 5},
        {R"("open\)", 6},
    };
    for (const auto& c : cases) EXPECT_EQ(AbcTextString::ClosingQuote(c.line, 0), c.close) << c.line;
}

}  // namespace
}  // namespace vantra

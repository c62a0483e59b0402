/*
 * Tests that HtmlHeadingParser turns heading markup into text, start-tag and end-tag tokens, and
 * that HeadingStyleStack turns those tokens into the style in force. Entities are decoded, and
 * anything that cannot be read as a tag stays text. Show flattens a token list into one string, so
 * a whole token sequence is checked in a single expectation. The style tests start a stack from a
 * body style and apply parsed tags to it. They check nesting, closing by end tags, attribute
 * parsing with its fallbacks and limits, and the bound on nesting depth.
 */
#include <gtest/gtest.h>

#include "score/draw/HeadingStyleStack.h"
#include "score/draw/HtmlHeadingParser.h"

namespace vantra {
namespace {

// A compact picture of the tokens: text as is, tags in brackets with their
// attributes, end tags with a slash.
std::string Show(const std::vector<HtmlToken>& tokens) {
    std::string out;
    for (const HtmlToken& t : tokens) {
        if (t.kind == HtmlToken::Kind::Text) {
            out += "'" + t.text + "'";
        } else {
            // End tags print as "[/name]", so "<b>x</b>" shows as "[b]'x'[/b]".
            out += t.kind == HtmlToken::Kind::EndTag ? "[/" : "[";
            out += t.text;
            // Attribute values appear without their quotes, as the parser stores them, so a face
            // with spaces shows as "face=Times New Roman".
            for (const auto& [k, v] : t.attributes) out += " " + k + "=" + v;
            out += "]";
        }
    }
    return out;
}

TEST(HtmlHeadingParser, TokensOfHeadingMarkup) {
    struct Case {
        std::string in;
        std::string tokens;
    } cases[] = {
        {"Page &[Page] of &[Pages]", "'Page &[Page] of &[Pages]'"},
        {"a<br>b", "'a'[br]'b'"},
        {"a<BR/>b", "'a'[br]'b'"},
        {"<b>x</b>", "[b]'x'[/b]"},
        {"<font face=\"Times New Roman\" size=9pt>T</font>",
         "[font face=Times New Roman size=9pt]'T'[/font]"},
        {"<font face=VTSymbols size=12pt>c</font> = 80", "[font face=VTSymbols size=12pt]'c'[/font]' = 80'"},
        {"<font color='a>b'>x", "[font color=a>b]'x'"},  // a quoted '>' does not end the tag
        {"a < b", "'a < b'"},
        {"a <b", "'a <b'"},    // no '>' after it: plain text
        {"1<2>3", "'1<2>3'"},  // a digit does not start a tag
        {"x</>y", "'x</>y'"},
        {"&amp;&lt;&gt;&quot;&apos;", "'&<>\"''"},
        {"&#65;&#x42;&#0;&#x110000;", "'AB&#0;&#x110000;'"},  // out of range numbers stay text
        {"&unknown; & &", "'&unknown; & &'"},
        {"<t>x", "[t]'x'"},
        {"<font size = 10 color=red weight=bold style=iu>", "[font size=10 color=red weight=bold style=iu]"},
        {"<font face=\"open>", "[font face=open]"},  // quote left open: the first ">" ends the tag
    };
    // The input is streamed on failure, so the failing case can be identified inside the loop.
    for (const Case& c : cases) EXPECT_EQ(Show(HtmlHeadingParser::Parse(c.in)), c.tokens) << c.in;
}

TEST(HtmlHeadingParser, NoBreakSpaceEntityIsUtf8) {
    auto tokens = HtmlHeadingParser::Parse("a&nbsp;b");
    ASSERT_EQ(tokens.size(), 1u);
    // The literal is split after the escape because 'b' is a hex digit and would otherwise extend
    // it. The entity joins the letters around it into one text token.
    EXPECT_EQ(tokens[0].text,
              "a\xC2\xA0"
              "b");
}

TEST(HeadingStyleStack, TagsNestAndEndTagsCloseTheLatestOfTheirName) {
    HeadingRunStyle body;
    body.points = 10;
    HeadingStyleStack stack(body);
    auto apply = [&](std::string_view html) {
        for (const HtmlToken& t : HtmlHeadingParser::Parse(html)) stack.Apply(t);
    };
    apply("<b><i><u>");
    EXPECT_EQ(stack.Current().weight, 700);
    EXPECT_TRUE(stack.Current().italic);
    EXPECT_TRUE(stack.Current().underline);
    apply("</i>");  // closes <i> and the <u> opened inside it
    EXPECT_EQ(stack.Current().weight, 700);
    EXPECT_FALSE(stack.Current().italic);
    EXPECT_FALSE(stack.Current().underline);
    apply("</font></u></em>");  // nothing open by those names: ignored
    EXPECT_EQ(stack.Current().weight, 700);
    apply("</b></b></b>");
    // Only one <b> was open, so the two extra </b> tags are ignored. The style then equals the
    // body style in every field.
    EXPECT_EQ(stack.Current(), body);
    apply("<h1>");
    // <h1> doubles the 10-point body to 20 points.
    EXPECT_DOUBLE_EQ(stack.Current().points, 20.0);
    apply("</h1><s><strike>");
    EXPECT_TRUE(stack.Current().strikeOut);
}

TEST(HeadingStyleStack, FontTagAttributes) {
    HeadingRunStyle body;
    body.points = 10;
    HeadingStyleStack stack(body);
    auto tokens = HtmlHeadingParser::Parse(
        "<font face=\"Times New Roman\" size=9pt weight=bold color=#FF8000 style=isu>");
    stack.Apply(tokens[0]);
    const HeadingRunStyle& s = stack.Current();
    EXPECT_EQ(s.face, "Times New Roman");
    EXPECT_DOUBLE_EQ(s.points, 9.0);
    EXPECT_EQ(s.weight, 700);
    EXPECT_EQ(s.colour, MakeRgb(255, 128, 0));
    EXPECT_TRUE(s.italic && s.strikeOut && s.underline);
}

TEST(HeadingStyleStack, SizesColoursAndWeights) {
    struct SizeCase {
        const char* text;
        double points;
    } sizes[] = {
        {"12", 12}, {"12pt", 12}, {"16px", 12}, {"+2", 12}, {"-3", 7},  {"99999", 500},
        {"0", 1},   {"-40", 1},   {"big", 10},  {"", 10},   {"pt", 10},
    };
    for (const SizeCase& c : sizes)
        EXPECT_DOUBLE_EQ(HeadingStyleStack::ParseSize(c.text, 10), c.points) << c.text;

    struct ColourCase {
        const char* text;
        ColorRef colour;
    } colours[] = {
        {"red", MakeRgb(255, 0, 0)},     {"Pink", MakeRgb(255, 192, 203)},
        {"#0000FF", MakeRgb(0, 0, 255)}, {"255", MakeRgb(255, 0, 0)},  // a decimal colour word
        {"16777215", 0xFFFFFF},          {"99999999999", 0xFFFFFF},
        {"notacolour", 0x123456},        {"", 0x123456},
    };
    for (const ColourCase& c : colours)
        EXPECT_EQ(HeadingStyleStack::ParseColour(c.text, 0x123456), c.colour) << c.text;

    EXPECT_EQ(HeadingStyleStack::ParseWeight("bold", 400), 700);
    EXPECT_EQ(HeadingStyleStack::ParseWeight("NORMAL", 700), 400);
    // Numeric weights are capped at 1000, and an unknown word keeps the given default.
    EXPECT_EQ(HeadingStyleStack::ParseWeight("5000", 400), 1000);
    EXPECT_EQ(HeadingStyleStack::ParseWeight("heavy", 300), 300);
}

TEST(HeadingStyleStack, NestingDepthIsBounded) {
    HeadingRunStyle body;
    HeadingStyleStack stack(body);
    HtmlToken font{HtmlToken::Kind::StartTag, "font", {{"size", "+1"}}};
    // Each of the 1000 tags would raise the size by a point. Growth stops once kMaxDepth tags are
    // open, which keeps the size near the body size.
    for (int i = 0; i < 1000; ++i) stack.Apply(font);
    EXPECT_LE(stack.Current().points, body.points + HeadingStyleStack::kMaxDepth + 1);
}

}  // namespace
}  // namespace vantra

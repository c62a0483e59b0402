#include <gtest/gtest.h>

#include <string>

#include "platform/RecordingSurface.h"
#include "score/draw/HtmlHeading.h"

namespace vantra {
namespace {

const std::string kSep = "\xC2\xB8";

FontSpec BodyFont(int points, int alignment = 0) {
    FontSpec f;
    f.logFont.faceName = "Arial";
    f.logFont.height = -points;
    f.logFont.weight = 400;
    f.alignment = alignment;
    return f;
}

// At 72 units to the inch one point is one unit, so a 10-point body font
// has characters 6 wide, ascent 8, descent 2 and lines 10 high, and tab
// stops every 48.
class HeadingOnDevice : public ::testing::Test {
protected:
    RecordingSurface surface{SurfaceMapping::Device(72.0, 72.0), false, Size(2000, 2000)};
    Rect wide{0, 0, 1000, 500};

    Size Measure(const std::string& text, const Rect& bounds, double scale = 1.0) {
        Rect r = HtmlHeading::DrawHeading(surface, false, text, BodyFont(10), scale, bounds, false);
        return {r.Width(), r.Height()};
    }
};

TEST_F(HeadingOnDevice, MeasuresLinesTagsTabsAndOldForms) {
    struct Case {
        std::string text;
        Size size;
    } cases[] = {
        {"abc", {18, 10}},
        {"ab<br>abcd", {24, 20}},
        {"ab\\nabcd", {24, 20}},                  // the older line break
        {"a\tb\nc", {18, 10}},                    // real tab and line feed are dropped
        {"a<t>b", {54, 10}},                      // tab to 48, then one character
        {"a\\tb", {54, 10}},                      // the older tab
        {"abcdefghi<t>b", {102, 10}},             // past the first stop: the second (96)
        {"a<font size=20pt>b</font>", {18, 20}},  // ascent 16 + descent 4 of the larger run
        {"<b>bold</b> <i>it</i>", {42, 10}},
        {"<br>", {0, 10}},   // one empty line
        {"a<br>", {6, 10}},  // a final break opens no line
        {"a<br><br>b", {6, 30}},
        {"<font size=5>x</font><br><br>", {3, 15}},  // an empty line takes the style in force
        {"&[Page] &amp; 1", {66, 10}},               // field codes are text; the entity one character
    };
    for (const Case& c : cases) EXPECT_EQ(Measure(c.text, wide), c.size) << c.text;
}

TEST_F(HeadingOnDevice, ScaleEnlargesTheFont) {
    EXPECT_EQ(Measure("abc", wide, 2.0), Size(36, 20));
}

TEST_F(HeadingOnDevice, WrapsAtTheBoundingWidthUnlessThereIsATable) {
    struct Case {
        std::string text;
        int width;
        Size size;
    } cases[] = {
        {"aaa bbb ccc", 30, {18, 30}},         // "aaa", "bbb", "ccc": a wrapped line drops its blank
        {"aaa bbb ccc", 66, {66, 10}},         // fits exactly
        {"abcdef gh", 10, {36, 20}},           // a word wider than the width stands alone
        // No wrapping with a table; the text is its one cell, framed by the
        // padding (1 pixel: 1 unit) and the spacing (2 pixels: 2 units) on each side.
        {"<table>aaa bbb ccc", 30, {72, 16}},
        {"aaa<br>bbb ccc", 30, {18, 30}},
    };
    for (const Case& c : cases) EXPECT_EQ(Measure(c.text, Rect(0, 0, c.width, 500)), c.size) << c.text;
}

TEST_F(HeadingOnDevice, DrawsLinesByTheAlignmentIndex) {
    struct Case {
        int alignment;
        std::vector<std::string> calls;
    } cases[] = {
        {0, {"TextOut(100,208,'ab')", "TextOut(100,218,'abcd')"}},
        {4, {"TextOut(194,298,'ab')", "TextOut(188,308,'abcd')"}},
        {8, {"TextOut(288,388,'ab')", "TextOut(276,398,'abcd')"}},
    };
    for (const Case& c : cases) {
        surface.ClearCalls();
        HtmlHeading::DrawHeading(surface, true, "ab<br>abcd", BodyFont(10, c.alignment), 1.0,
                                 Rect(100, 200, 300, 400), false);
        EXPECT_EQ(surface.CallsStartingWith("TextOut"), c.calls) << c.alignment;
    }
}

TEST_F(HeadingOnDevice, RunsKeepTheirStylesAndTheSurfaceStateIsRestored) {
    surface.SelectFont(BodyFont(33).logFont);
    surface.SetTextColor(MakeRgb(1, 2, 3));
    surface.SetTextAlign(kTextCenter);
    FontSpec body = BodyFont(10);
    body.colour = MakeRgb(0, 0, 255) | 0x01000000;  // a flag above the colour is not a colour
    HtmlHeading::DrawHeading(surface, true, "<font color=red>R</font><b>B</b><u><i>ui</i></u>", body, 1.0,
                             wide, false);
    const auto& texts = surface.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "R");
    EXPECT_EQ(texts[0].colour, MakeRgb(255, 0, 0));
    EXPECT_EQ(texts[1].font.weight, 700);
    EXPECT_EQ(texts[1].colour, MakeRgb(0, 0, 255));
    EXPECT_EQ(texts[1].at.x, 6);
    EXPECT_TRUE(texts[2].font.italic && texts[2].font.underline);
    EXPECT_EQ(texts[2].align, kTextLeft | kTextBaseline);
    EXPECT_EQ(surface.GetFont().height, -33);
    EXPECT_EQ(surface.GetTextColor(), MakeRgb(1, 2, 3));
    EXPECT_EQ(surface.GetTextAlign(), unsigned(kTextCenter));
}

TEST_F(HeadingOnDevice, TempoTemplateDrawsTheBeatNoteInTheSymbolFace) {
    surface.SetSymbolWidth(U'c', 1.0);
    HtmlHeading::DrawHeading(surface, true, "<font face=VTSymbols size=12pt>c</font> = 80", BodyFont(10), 1.0,
                             Rect(50, 0, 1000, 100), false);
    const auto& texts = surface.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].font.faceName, "VTSymbols");
    EXPECT_EQ(texts[0].font.height, -12);
    EXPECT_EQ(texts[1].text, " = 80");
    EXPECT_EQ(texts[1].at.x, 50 + 12);
    EXPECT_EQ(texts[0].at.y, texts[1].at.y);  // one baseline for the line: the larger ascent
    EXPECT_EQ(texts[0].at.y, 10);
}

TEST_F(HeadingOnDevice, EmptyTextGivesAnEmptyRectangleAndDrawsNothing) {
    surface.ClearCalls();
    EXPECT_EQ(HtmlHeading::DrawHeading(surface, true, "", BodyFont(10), 1.0, wide, true), Rect());
    EXPECT_TRUE(surface.Calls().empty());
}

TEST_F(HeadingOnDevice, SeparatedTextIsAsWideAsTheWidestPartAndAsHighAsTheTallest) {
    struct Case {
        std::string text;
        Rect rect;
    } cases[] = {
        {"L" + kSep + "Centre" + kSep + "R<br>R2", {0, 0, 36, 20}},
        {"only left", {0, 0, 54, 10}},
        {kSep + kSep + "right", {0, 0, 30, 10}},
        {kSep + kSep, {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlHeading::MeasureSeparatedText(surface, c.text, BodyFont(10, 7), 1.0, wide), c.rect)
            << c.text;
    }
}

TEST_F(HeadingOnDevice, HostileMarkupNeverCrashesAndStaysBounded) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<font size=+5><b>";
    deep += "x";
    std::string longText(200000, 'w');
    for (size_t i = 0; i < longText.size(); i += 7) longText[i] = ' ';
    const std::string cases[] = {
        "<",
        "<<<<>>>>",
        "</b></i></font></u>",
        "<font size=999999999999pt>x",
        "<font size=-50>x</font>",
        deep,
        "&#99999999999;&#xFFFFFFFFF;&#;&#x;",
        "<font face='unterminated>x",
        "\xFF\xFE\xC2 broken utf8 \xE2\x82",
        "<t><t><t><t><br><t>",
        "<font color=#zzzzzz weight=-5 style=>x",
        longText,
        "\\",
        "\\t\\n\\",
    };
    for (const std::string& text : cases) {
        Rect r =
            HtmlHeading::DrawHeading(surface, true, text, BodyFont(10, 4), 1.0, Rect(0, 0, 300, 300), true);
        EXPECT_GE(r.Width(), 0) << text.substr(0, 40);
        EXPECT_GE(r.Height(), 0) << text.substr(0, 40);
    }
}

// In the metric mode (254 units to the inch) a 10-point font is 35 units
// high: characters 21 wide, ascent 28, descent 7; y grows upward.
class HeadingOnMetric : public ::testing::Test {
protected:
    RecordingSurface surface{SurfaceMapping::Metric(254.0, 254.0), false, Size(3000, 3000)};
};

TEST_F(HeadingOnMetric, HeightIsNegatedAndLinesGoDownThePage) {
    Rect r =
        HtmlHeading::DrawHeading(surface, true, "ab<br>c", BodyFont(10), 1.0, Rect(0, 1000, 500, 0), false);
    EXPECT_EQ(r, Rect(0, 0, 42, -70));
    std::vector<std::string> expected = {"TextOut(0,972,'ab')", "TextOut(0,937,'c')"};
    EXPECT_EQ(surface.CallsStartingWith("TextOut"), expected);
}

TEST_F(HeadingOnMetric, PlaceMovesTheRectangleInsideTheBoundsByTheAlignmentIndex) {
    const Rect bounds(100, 1000, 700, 200);
    struct Case {
        int alignment;
        Rect placed;
    } cases[] = {
        {0, {100, 1000, 142, 965}},  {1, {379, 1000, 421, 965}}, {2, {658, 1000, 700, 965}},
        {3, {100, 617, 142, 582}},   {4, {379, 617, 421, 582}},  {5, {658, 617, 700, 582}},
        {6, {100, 235, 142, 200}},   {7, {379, 235, 421, 200}},  {8, {658, 235, 700, 200}},
        {42, {100, 1000, 142, 965}},  // a corrupt index places like 0
    };
    for (const Case& c : cases) {
        Rect r = HtmlHeading::DrawHeading(surface, false, "ab", BodyFont(10, c.alignment), 1.0, bounds, true);
        EXPECT_EQ(r, c.placed) << c.alignment;
    }
}

TEST_F(HeadingOnMetric, SeparatedTextTakesTheTallestPartDownwards) {
    Rect r = HtmlHeading::MeasureSeparatedText(surface, "a" + kSep + "b<br>c<br>d", BodyFont(10), 1.0,
                                               Rect(0, 0, 1000, -200));
    EXPECT_EQ(r, Rect(0, 0, 21, -105));
}

TEST(HtmlHeading, BodyStyleFromTheFontRecord) {
    FontSpec f = BodyFont(14);
    f.logFont.weight = 700;
    f.logFont.italic = 1;
    f.logFont.strikeOut = 1;
    f.logFont.faceName = "Times New Roman";
    f.colour = 0x01FF8000;
    HeadingRunStyle s = HtmlHeading::BodyStyle(f);
    EXPECT_EQ(s.face, "Times New Roman");
    EXPECT_DOUBLE_EQ(s.points, 14.0);
    EXPECT_EQ(s.weight, 700);
    EXPECT_TRUE(s.italic && s.strikeOut && !s.underline);
    EXPECT_EQ(s.colour, 0xFF8000u);
    f.logFont.height = 0;
    f.logFont.faceName.clear();
    f.logFont.weight = 0;
    s = HtmlHeading::BodyStyle(f);
    EXPECT_DOUBLE_EQ(s.points, 12.0);
    EXPECT_EQ(s.face, "Arial");
    EXPECT_EQ(s.weight, 400);
}

}  // namespace
}  // namespace vantra

/*
 * Checks how a note-entry cursor picture is laid out from symbol-font glyph widths measured on a
 * recording surface. Plan sets up the surface and the font. ToolCursorPicture::Plan places head,
 * ledger, stem, dot and flag glyphs and returns the hot spot and pixel size. Describe turns the
 * glyphs into "text@x,y[clip]" strings. Further tests check that a larger font scales everything,
 * how narrow widths are widened, and that Draw uses the given colour and clips the stem.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordingSurface.h"
#include "view/ToolCursorPicture.h"

namespace vantra {
namespace {

// One logical unit a pixel; the symbol font 200 units high, so that a pitch
// step u is 10 units. Glyph widths: heads 60, the ledger line 100, a dot
// 20, the stem piece 6, flags 40.
struct Planned {
    ToolCursorPicture picture;
    RecordingSurface surface{SurfaceMapping::Metric(254.0, 254.0)};
};

void Plan(Planned& p, const ToolCursorForm& form, int fontHeight = -200) {
    LogFont font;
    font.faceName = "VantraSymbols";
    font.height = fontHeight;
    p.surface.SelectFont(font);
    // Widths are fractions of the 200-unit em. Heads are 0.3 × 200 = 60, the ledger 100, dots 20,
    // the stem 6 and flags 40.
    for (char32_t code : {U'A', U'B'}) p.surface.SetSymbolWidth(code, 0.3);
    p.surface.SetSymbolWidth(U'?', 0.5);
    for (char32_t code : {U'C', U'D'}) p.surface.SetSymbolWidth(code, 0.1);
    p.surface.SetSymbolWidth(U'x', 0.03);
    for (char32_t code : {U'F', U'G', U'H', U'f', U'g', U'h'}) p.surface.SetSymbolWidth(code, 0.2);
    p.picture = ToolCursorPicture::Plan(form, p.surface);
}

std::string Describe(const ToolCursorPicture& picture) {
    std::string out;
    for (const ToolCursorPicture::Glyph& g : picture.Glyphs()) {
        if (!out.empty()) out += " ";
        out += g.text + "@" + std::to_string(g.at.x) + "," + std::to_string(g.at.y);
        // Only clipped glyphs get a bracketed top..bottom range.
        if (!g.clip.IsRectNull()) {
            out += "[" + std::to_string(g.clip.top) + ".." + std::to_string(g.clip.bottom) + "]";
        }
    }
    return out;
}

TEST(ToolCursorPictureTest, EachToolsNoteIsLaidOutFromTheSymbolFont) {
    struct Case {
        const char* what;
        ToolCursorForm form;
        std::string glyphs;
        Point hotSpot;
    };
    // A stem-down picture puts the head at -14 and cuts the stem from -14 to -81. Stem up moves
    // the head to -78 and the stem to x 61, which is 7 + 60 - 6, the head's right edge less the
    // stem's width. The flag then goes to -11 and the hot spot to (21, 75). Dots join the head's
    // text, and forms with no picture give no glyphs and hot spot (0, 0).
    const Case cases[] = {
        {"semibreve: an open head, no stem", {1493}, "A@7,-14", {21, 11}},
        {"minim: the open head with its stem cut at the head", {1494}, "A@7,-14 x@7,-81[-14..-81]", {21, 11}},
        {"crotchet on a line: the line through the head", {1495, true}, "B@7,-14 ?@7,-14 x@7,-81[-14..-81]", {21, 11}},
        {"quaver: its flag at the stem's end", {1496}, "B@7,-14 x@7,-81[-14..-81] F@7,-81", {21, 11}},
        {"dotted semiquaver", {1497 + 7}, "BD@7,-14 x@7,-81[-14..-81] G@7,-81", {21, 11}},
        {"double-dotted minim on a line: the dots raised", {1494 + 14, true},
         "ACC@7,-14 ?@7,-14 x@7,-81[-14..-81]", {21, 11}},
        {"demisemiquaver stem up: the stem at the head's right, the flag up", {1498, false, true},
         "B@7,-78 x@61,-78[-11..-78] h@61,-11", {21, 75}},
        {"gracenote: its own glyph, low in the picture", {1499}, "J@7,-78", {21, 75}},
        {"gracenote on a line: the gracenote's line", {1499, true}, "J@7,-78 @@7,-78", {21, 75}},
        {"pointer: no picture", {1492}, "", {0, 0}},
        {"off the staff: no picture", {1448}, "", {0, 0}},
    };
    for (const Case& c : cases) {
        Planned p;
        Plan(p, c.form);
        EXPECT_EQ(Describe(p.picture), c.glyphs) << c.what;
        EXPECT_EQ(p.picture.HotSpot(), c.hotSpot) << c.what;
    }
}

// 3.8 pitch steps taken as pixels of a 96-dpi screen: ten steps of the page
// and a little; at twice the zoom the font is twice as high and so is all.
TEST(ToolCursorPictureTest, ThePictureGrowsWithTheFontsHeight) {
    Planned small;
    Plan(small, {1496});
    Planned large;
    Plan(large, {1496}, -400);
    // Height -400 doubles every figure. The head's right edge 7 + 60 = 67 becomes 134, and the
    // height 100 becomes 201, each with 1 added. The hot spot goes from (21, 11) to (42, 22).
    EXPECT_EQ(small.picture.PixelSize().cy, 100 + 1);
    EXPECT_EQ(large.picture.PixelSize().cy, 201 + 1);
    EXPECT_EQ(small.picture.PixelSize().cx, 67 + 1) << "as wide as the head, the widest glyph";
    EXPECT_EQ(large.picture.PixelSize().cx, 134 + 1);
    EXPECT_EQ(large.picture.HotSpot(), Point(42, 22));
    EXPECT_EQ(Describe(large.picture), "B@14,-28 x@14,-162[-28..-162] F@14,-162");
}

TEST(ToolCursorPictureTest, AWidthBetween25And65PixelsIsRaisedTo65) {
    // Widths of 26 to 64 become 65. Up to 25, and from 65 on, the width is kept.
    const std::vector<std::pair<int, int>> widths = {{10, 10}, {25, 25}, {26, 65}, {40, 65}, {64, 65}, {65, 65},
                                                     {66, 66}};
    for (const auto& [given, expected] : widths) EXPECT_EQ(ToolCursorPicture::WidenedWidth(given), expected) << given;
    Planned p;
    // At height 80 the head is 0.3 × 80 = 24 wide, from 2 to 26. The 26 pixels are raised to 65,
    // and the size adds 1.
    Plan(p, {1495}, -80);  // the head from 2 to 26: 26 pixels
    EXPECT_EQ(p.picture.PixelSize().cx, 65 + 1);
}

TEST(ToolCursorPictureTest, DrawnInTheDocumentsColourWithTheStemCut) {
    Planned p;
    Plan(p, {1496, true});
    p.surface.ClearCalls();
    // Draw passes the colour to all four glyphs: head, ledger, stem and flag. Only the third, the
    // stem, gets a clip rectangle.
    p.picture.Draw(p.surface, 0x000080);
    const auto& texts = p.surface.Texts();
    ASSERT_EQ(texts.size(), 4u);
    for (const auto& t : texts) EXPECT_EQ(t.colour, 0x000080u) << t.text;
    EXPECT_FALSE(texts[0].clip.has_value());
    ASSERT_TRUE(texts[2].clip.has_value());
    EXPECT_EQ(texts[2].text, "x");
    EXPECT_EQ(*texts[2].clip, Rect(7, -14, 37, -81));
}

}  // namespace
}  // namespace vantra

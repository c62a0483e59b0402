#include <gtest/gtest.h>

#include <vector>

#include "platform/RecordingSurface.h"
#include "platform/SymbolText.h"

namespace vantra {
namespace {

LogFont Font(std::string face, int height) {
    LogFont f;
    f.faceName = std::move(face);
    f.height = height;
    f.weight = 400;
    return f;
}

// 254 dpi: one device pixel a logical unit, so device and logical numbers
// can be compared by eye.
class RecordingSurfaceTest : public ::testing::Test {
protected:
    RecordingSurface surface{SurfaceMapping::Metric(254.0, 254.0), false, Size(2000, 3000)};
};

TEST_F(RecordingSurfaceTest, TextMetricsFollowTheDocumentedFormula) {
    struct Case {
        LogFont font;
        TextMetrics expected;
    } cases[] = {
        {Font("Arial", -100), {100, 80, 20, 0, 0, 60, 60}},
        {Font("Arial", 100), {100, 80, 20, 0, 0, 60, 60}},  // a cell height reads the same
        {Font("Arial", 0), {42, 34, 8, 0, 0, 25, 25}},      // 12 pt = 42.3 units
        {Font("Arial", -7), {7, 6, 1, 0, 0, 4, 4}},         // rounding
        {Font("VantraSymbols", -200), {200, 160, 40, 0, 0, 120, 120}},
    };
    for (const Case& c : cases) {
        surface.SelectFont(c.font);
        EXPECT_EQ(surface.GetTextMetrics(), c.expected) << c.font.faceName << " " << c.font.height;
    }
}

TEST_F(RecordingSurfaceTest, ExtentSumsCharacterWidthsAndRoundsOnce) {
    surface.SelectFont(Font("Times New Roman", -15));  // 9 units a character
    EXPECT_EQ(surface.GetTextExtent("abc"), Size(27, 15));
    EXPECT_EQ(surface.GetTextExtent("\xC3\xA9"), Size(9, 15));  // one character, two bytes
    EXPECT_EQ(surface.GetTextExtent(""), Size(0, 15));
    surface.SelectFont(Font("Arial", -5));  // 3 units a character
    EXPECT_EQ(surface.GetTextExtent("ab").cx, 6);
    LogFont narrow = Font("Arial", -100);
    narrow.width = 13;  // the record's average width wins
    surface.SelectFont(narrow);
    EXPECT_EQ(surface.GetTextExtent("abcd").cx, 52);
}

TEST_F(RecordingSurfaceTest, SymbolFacesUsePerCodeWidths) {
    surface.SetSymbolWidth(U' ', 0.25);
    surface.SetSymbolWidth(U'\u0082', 1.5);
    surface.SelectFont(Font("vantrasymbols", -200));  // face names compare without case
    EXPECT_EQ(surface.GetTextExtent(" ").cx, 50);
    EXPECT_EQ(surface.GetTextExtent(SymbolText::FromCode(0x82)).cx, 300);
    EXPECT_EQ(surface.GetTextExtent("B").cx, 120);  // not set: 0.6 em
    EXPECT_EQ(surface.GetTextMetrics().maxCharWidth, 300);
    surface.SelectFont(Font("Arial", -200));
    EXPECT_EQ(surface.GetTextExtent(" ").cx, 120);  // text faces ignore the table
    surface.AddSymbolFace("MyGlyphs");
    surface.SelectFont(Font("MyGlyphs", -200));
    EXPECT_EQ(surface.GetTextExtent(" ").cx, 50);
}

TEST_F(RecordingSurfaceTest, RecordsDrawingCallsReadably) {
    surface.TextOut({120, -340}, "&");
    surface.TextOut({1, 2}, SymbolText::FromCodes({'B', 0x82}));
    surface.TextOutClipped({5, -6}, Rect(0, 0, 10, -100), "x");
    surface.MoveTo({1, 1});
    surface.LineTo({3, 4});
    Point pts[] = {{0, 0}, {10, -5}, {20, 0}};
    surface.Polyline(pts);
    surface.Polygon(pts);
    surface.Rectangle(Rect(1, 2, 3, 4));
    surface.FillRect(Rect(0, 0, 10, -10), MakeRgb(234, 234, 255));
    surface.InvertRect(Rect(0, 0, 6, 6));
    const TextPiece run[] = {{{1, 2}, "x"}, {{3, 4}, "y"}};
    surface.TextRun(run, nullptr);
    const Rect runClip(0, 9, 8, 0);
    surface.TextRun(run, &runClip);
    std::vector<std::string> expected = {
        "TextOut(120,-340,'&')",
        "TextOut(1,2,'B\\x82')",
        "TextOutClipped(5,-6,[0,0,10,-100],'x')",
        "MoveTo(1,1)",
        "LineTo(3,4)",
        "Polyline((0,0),(10,-5),(20,0))",
        "Polygon((0,0),(10,-5),(20,0))",
        "Rectangle(1,2,3,4)",
        "FillRect(0,0,10,-10,RGB(234,234,255))",
        "InvertRect(0,0,6,6)",
        "TextRun((1,2,'x'),(3,4,'y'))",
        "TextRun([0,9,8,0],(1,2,'x'),(3,4,'y'))",
    };
    EXPECT_EQ(surface.Calls(), expected);
    EXPECT_EQ(surface.GetCurrentPosition(), Point(3, 4));
    // Lines and texts know their place among the calls: what a drawing
    // drew just before a line tells what the line belongs to.
    ASSERT_EQ(surface.Strokes().size(), 2u);
    EXPECT_EQ(surface.Strokes()[0].points, (std::vector<Point>{{1, 1}, {3, 4}}));
    EXPECT_EQ(surface.Strokes()[0].order, 4u);
    EXPECT_FALSE(surface.Strokes()[0].polyline);
    EXPECT_EQ(surface.Strokes()[1].points.size(), 3u);
    EXPECT_EQ(surface.Strokes()[1].order, 5u);
    EXPECT_TRUE(surface.Strokes()[1].polyline);
    ASSERT_EQ(surface.Texts().size(), 7u);
    EXPECT_EQ(surface.Texts()[2].order, 2u);
    EXPECT_EQ(surface.Texts()[6].order, 11u);
}

TEST_F(RecordingSurfaceTest, RecordsStateChangesAndKeepsTextState) {
    surface.SelectFont(Font("Arial", -24));
    surface.SetTextColor(MakeRgb(255, 0, 0) | 0x01000000);  // flag bits above the colour are dropped
    surface.SetTextAlign(kTextBaseline | kTextCenter);
    surface.SetBkMode(BackgroundMode::Transparent);
    surface.SelectPen({PenStyle::Dot, 0, MakeRgb(0, 0, 0)});
    surface.SelectBrush({BrushStyle::Null, 0});
    surface.TextOut({7, 8}, "Part 1");
    EXPECT_TRUE(surface.Contains("SelectFont('Arial',-24,w400)"));
    EXPECT_TRUE(surface.Contains("SetTextColor(RGB(255,0,0))"));
    EXPECT_TRUE(surface.Contains("SetTextAlign(30)"));
    EXPECT_TRUE(surface.Contains("SetBkMode(transparent)"));
    EXPECT_TRUE(surface.Contains("SelectPen(dot,0,RGB(0,0,0))"));
    EXPECT_TRUE(surface.Contains("SelectBrush(null)"));
    ASSERT_EQ(surface.Texts().size(), 1u);
    const RecordingSurface::TextCall& t = surface.Texts()[0];
    EXPECT_EQ(t.font.height, -24);
    EXPECT_EQ(t.colour, MakeRgb(255, 0, 0));
    EXPECT_EQ(t.align, 30u);
    EXPECT_FALSE(t.clip.has_value());
    EXPECT_EQ(surface.CallsStartingWith("Select").size(), 3u);
    surface.ClearCalls();
    EXPECT_TRUE(surface.Calls().empty());
    EXPECT_TRUE(surface.Texts().empty());
}

TEST_F(RecordingSurfaceTest, SelectingReturnsThePreviousValue) {
    LogFont first = surface.SelectFont(Font("Arial", -10));
    EXPECT_EQ(first.faceName, "Arial");  // the default font
    EXPECT_EQ(surface.SelectFont(Font("Times New Roman", -20)).height, -10);
    Pen old = surface.SelectPen({PenStyle::Solid, 2, MakeRgb(1, 2, 3)});
    EXPECT_EQ(old, Pen());
    EXPECT_EQ(surface.SelectPen(old).width, 2);
    EXPECT_EQ(surface.SetTextColor(MakeRgb(9, 9, 9)), 0u);
    EXPECT_EQ(surface.SetTextColor(0), MakeRgb(9, 9, 9));
    EXPECT_EQ(surface.SetTextAlign(kTextBaseline), 0u);
    EXPECT_EQ(surface.SetBkMode(BackgroundMode::Transparent), BackgroundMode::Opaque);
    EXPECT_EQ(surface.SetBkColor(0), MakeRgb(255, 255, 255));
}

TEST_F(RecordingSurfaceTest, SaveAndRestoreTakeBackEverything) {
    surface.MoveTo({5, 5});
    surface.SaveState();
    surface.SelectFont(Font("Courier", -50));
    surface.SetTextColor(MakeRgb(1, 1, 1));
    surface.SetTextAlign(kTextRight);
    surface.SelectPen({PenStyle::Dash, 3, 0});
    surface.IntersectClip(Rect(0, 0, 10, -10));
    surface.MoveTo({9, 9});
    surface.RestoreState();
    EXPECT_EQ(surface.GetFont().faceName, "Arial");
    EXPECT_EQ(surface.GetTextColor(), 0u);
    EXPECT_EQ(surface.GetTextAlign(), 0u);
    EXPECT_EQ(surface.GetPen(), Pen());
    EXPECT_EQ(surface.GetCurrentPosition(), Point(5, 5));
    EXPECT_EQ(surface.GetClipBox(), Rect(0, 0, 2000, -3000));
    surface.RestoreState();  // nothing saved: no change, no crash
    EXPECT_EQ(surface.GetFont().faceName, "Arial");
}

TEST_F(RecordingSurfaceTest, ClipBoxIsTheDeviceCutByTheClipInMappingOrientation) {
    // Device 2000 x 3000 pixels at one pixel a unit: logical y from 0 down to -3000.
    EXPECT_EQ(surface.GetClipBox(), Rect(0, 0, 2000, -3000));
    surface.IntersectClip(Rect(100, -100, 500, -900));
    EXPECT_EQ(surface.GetClipBox(), Rect(100, -100, 500, -900));
    surface.IntersectClip(Rect(300, -50, 2500, -400));  // intersects, either orientation
    EXPECT_EQ(surface.GetClipBox(), Rect(300, -100, 500, -400));
    struct Case {
        Rect r;
        bool visible;
    } cases[] = {
        {Rect(0, 0, 350, -150), true},
        {Rect(600, -200, 700, -300), false},
        {Rect(400, -500, 450, -600), false},
        {Rect(310, -200, 310, -300), true},  // a vertical line inside
    };
    for (const Case& c : cases) EXPECT_EQ(surface.RectVisible(c.r), c.visible) << c.r.left << "," << c.r.top;
    surface.IntersectClip(Rect(0, 0, 10, -10));  // disjoint: nothing is visible any more
    EXPECT_TRUE(surface.GetClipBox().IsRectNull());
    EXPECT_FALSE(surface.RectVisible(Rect(0, 0, 2000, -3000)));
}

TEST(RecordingSurface, DeviceModeClipBoxAndPrintingFlag) {
    RecordingSurface surface(SurfaceMapping::Device(96.0, 96.0, {-10, -20}), true, Size(100, 50));
    EXPECT_TRUE(surface.IsPrinting());
    EXPECT_EQ(surface.GetMapMode(), MapMode::Device);
    EXPECT_EQ(surface.GetClipBox(), Rect(10, 20, 110, 70));  // scrolled by the origin
    EXPECT_EQ(surface.LogicalToDevice(Point(10, 20)), Point(0, 0));
}

TEST(RecordingSurface, EscapeShowsControlAndNonAsciiCharacters) {
    EXPECT_EQ(RecordingSurface::Escape("a\tb"), "a\\x09b");
    EXPECT_EQ(RecordingSurface::Escape("\xC2\xB8"), "\\xB8");
    EXPECT_EQ(RecordingSurface::Escape("\xE2\x82\xAC"), "\\u{20AC}");
    EXPECT_EQ(RecordingSurface::Escape("\xFF"), "\\u{FFFD}");  // malformed input stays readable
}

}  // namespace
}  // namespace vantra

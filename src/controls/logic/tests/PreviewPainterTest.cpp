/*
 * Tests the preview painters used by property pages. PreviewPainter draws header, footer and bar
 * previews; SampleBoxPainter draws a font sample with an optional grid. Each test sets the page
 * extent in tenths of a millimetre, paints into a 300 × 80 RecordingSurface at 96 dpi, and
 * inspects the recorded texts and calls or the geometry Measure returns. The bar test builds a
 * one-bar staff to check that the painter sets the staff's stack pointers only during Paint and
 * restores the surface mapping.
 */
#include <gtest/gtest.h>

#include <memory>

#include "controls/logic/HeadingSections.h"
#include "controls/logic/PreviewPainter.h"
#include "controls/logic/SampleBoxPainter.h"
#include "platform/RecordingSurface.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 80;

FontSpec TextFont(int alignment = 0) {
    FontSpec font;
    font.logFont.faceName = "Arial";
    font.logFont.height = -10;
    font.alignment = alignment;
    return font;
}

// A page of A4 with 20 mm margins, as the Headings page sets it up.
void SetPage(PreviewPainter& painter) {
    // 2100 by 2970 tenths of a millimetre is 210 by 297 mm, and margins of 200 are the 20 mm named
    // above.
    painter.SetExtent(2100, 2970);
    painter.SetMargins(200, 200, 200, 200);
    painter.SetLineHeight(100);
}

RecordingSurface DeviceSurface() {
    return RecordingSurface(SurfaceMapping::Device(96.0, 96.0), false, Size(kWidth, kHeight));
}

TEST(PreviewPainterTest, HeaderAndFooterSectionsGoToTheirCells) {
    const FontSpec font = TextFont();
    // The two separators split the text into three sections, drawn in the left, middle and right
    // cells.
    const std::string text = "Left" + std::string(HeadingSections::kSeparator) + "Middle" +
                             std::string(HeadingSections::kSeparator) + "Right";
    for (PreviewKind kind : {PreviewKind::Header, PreviewKind::Footer}) {
        PreviewPainter painter(kind);
        SetPage(painter);
        painter.SetFonts(&font, nullptr, nullptr);
        painter.SetText(text);
        RecordingSurface surface = DeviceSurface();
        painter.Paint(surface, kWidth, kHeight, 96.0, 96.0);
        const auto geometry = painter.Measure(kWidth, kHeight, 96.0, 96.0);
        ASSERT_EQ(surface.Texts().size(), 3u);
        const auto& left = surface.Texts()[0];
        const auto& middle = surface.Texts()[1];
        const auto& right = surface.Texts()[2];
        EXPECT_EQ(left.text, "Left");
        // The left section starts exactly at the margin Measure reports, so Paint and Measure must
        // agree on the geometry.
        EXPECT_EQ(left.at.x, geometry.left);
        EXPECT_GT(middle.at.x, left.at.x);
        EXPECT_GT(right.at.x, middle.at.x);
        EXPECT_LE(right.at.x, kWidth - geometry.right);
        // A header is placed in the upper half of the preview and a footer in the lower half.
        if (kind == PreviewKind::Header) {
            EXPECT_LT(left.at.y, kHeight / 2);
        } else {
            EXPECT_GT(left.at.y, kHeight / 2);
        }
        EXPECT_EQ(font.alignment, 0) << "the caller's record is left alone";
    }
}

TEST(PreviewPainterTest, PageLinesFollowThePreviewKind) {
    // A header draws the left and top edges, a footer the left and bottom edges, and a bar only
    // its start or end line as the flags choose. Every kind first fills the whole area with the
    // same background.
    struct Case {
        PreviewKind kind;
        uint32_t flags;
        const char* expected;
    } const cases[] = {
        {PreviewKind::Header, 0, "Polyline((0,80),(0,0),(298,0))"},
        {PreviewKind::Footer, 0, "Polyline((0,0),(0,78),(298,78))"},
        {PreviewKind::Bar, PreviewPainter::kLineStartFlag, "Polyline((0,80),(0,0))"},
        {PreviewKind::Bar, PreviewPainter::kLineEndFlag, "Polyline((299,79),(299,1))"},
    };
    for (const Case& c : cases) {
        PreviewPainter painter(c.kind);
        SetPage(painter);
        uint32_t flags = c.flags;
        // The painter reads the flags through this pointer, so the local must live until Paint
        // returns; it lives for the whole loop body.
        painter.SetFlagsRef(&flags);
        RecordingSurface surface = DeviceSurface();
        painter.Paint(surface, kWidth, kHeight, 96.0, 96.0);
        EXPECT_TRUE(surface.Contains(c.expected)) << c.expected << "\n" << surface.Dump();
        EXPECT_TRUE(surface.Contains("FillRect(0,0,300,80,RGB(255,255,235))"));
    }
}

TEST(PreviewPainterTest, BarPreviewScalesToHeightOrWidth) {
    PreviewPainter painter(PreviewKind::Bar);
    painter.SetExtent(400, 100);  // 40 mm by 10 mm: 151 by 38 pixels at 96 dpi
    painter.SetLineHeight(100);
    // Wide enough: scaled to the height, centred with at least 20 pixels each side.
    auto g = painter.Measure(400, 58, 96.0, 96.0);
    EXPECT_DOUBLE_EQ(g.scale, 1.0);
    // (400 − 151) / 2 = 124 centres the page.
    EXPECT_EQ(g.left, (400 - 151) / 2);
    EXPECT_EQ(g.top, (58 - g.line) / 2);
    // Too narrow: scaled to the width, margins 20 x scale.
    g = painter.Measure(160, 58, 96.0, 96.0);
    // 160 is less than 191, so the scale is 160/191, about 0.838, which shrinks the 191 pixels to
    // exactly 160.
    EXPECT_DOUBLE_EQ(g.scale, 160.0 / 191.0);
    // 20 × 0.838 = 16.75, truncated to 16.
    EXPECT_EQ(g.left, static_cast<int>(20 * g.scale));
    EXPECT_EQ(g.right, g.left);
}

// One bar of four crotchets on a pipe staff, as a bar property page previews it.
struct PreviewScore {
    // The staff owns the bar through AddBar, and the raw bar pointer stays valid for as long as
    // the staff does.
    PreviewScore() {
        staff = std::make_unique<CStaff>();
        staff->m_fonts[CStaff::kFontStaff].logFont.faceName = "VantraSymbols";
        staff->m_fonts[CStaff::kFontStaff].logFont.height = -20;
        staff->m_lineSpace = 250;
        auto made = std::make_unique<CBar>();
        made->m_flags = CBar::kBarLineSingle | CBar::kFlagLineStart;
        // Four crotchets of duration 16 make 64, so the bar is exactly full.
        made->m_capacity = 64;
        bar = made.get();
        staff->AddBar(std::move(made));
        for (int pitch : {3, 5, 7, 5}) {
            auto note = std::make_unique<CNote>();
            note->m_pitch = static_cast<uint8_t>(pitch);
            note->m_duration = 16;
            bar->AddNote(std::move(note));
        }
    }
    std::unique_ptr<CStaff> staff;
    CBar* bar = nullptr;
};

TEST(PreviewPainterTest, BarPreviewDrawsTheBarAndLendsItsStackOnlyWhilePainting) {
    auto painter = std::make_unique<PreviewPainter>(PreviewKind::Bar);
    {
        // The score lives only in this block, so it is destroyed while the painter still holds
        // pointers to its staff and bar.
        PreviewScore score;
        painter->SetExtent(1000, 250);
        painter->SetLineHeight(250);
        painter->SetFonts(&score.staff->m_fonts[CStaff::kFontStaff], nullptr, nullptr);
        painter->AttachObjects(nullptr, score.staff.get(), score.bar, 0);
        // The stack is unset before painting and must be unset again afterwards, so the painter
        // may set it only during Paint.
        EXPECT_EQ(score.staff->m_varStack, nullptr);
        RecordingSurface surface = DeviceSurface();
        painter->Paint(surface, kWidth, kHeight, 96.0, 96.0);
        int glyphs = 0;
        for (const auto& t : surface.Texts()) glyphs += t.font.faceName == "VantraSymbols" ? 1 : 0;
        EXPECT_GE(glyphs, 5) << surface.Dump();  // staff and the four notes at least
        EXPECT_EQ(score.staff->m_varStack, nullptr);
        EXPECT_EQ(score.staff->m_draw.stack, nullptr);
        EXPECT_EQ(surface.GetMapMode(), MapMode::Device) << "the page's mapping is given back";
    }
    // The page's staff copy went first; the preview touches nothing of it.
    painter.reset();
}

TEST(SampleBoxPainterTest, TextSitsInTheCellOfItsAlignment) {
    // Alignments 0 to 8 form a three-by-three grid read row by row, and 9 falls outside it, so
    // Placement returns false. The centre x is (3 + 97) / 2 = 50.
    const Rect shrunk(3, 3, 97, 57);
    struct Case {
        int alignment;
        Point at;
        unsigned align;
    } const cases[] = {
        {0, {3, 3}, kTextLeft | kTextTop},
        {4, {50, 24}, kTextCenter | kTextTop},  // (54 + 5) / 2 - 10 / 2
        {8, {97, 57}, kTextRight | kTextBottom},
        {6, {3, 57}, kTextLeft | kTextBottom},
    };
    for (const Case& c : cases) {
        Point at;
        unsigned align = 0;
        ASSERT_TRUE(SampleBoxPainter::Placement(c.alignment, shrunk, 10, at, align));
        EXPECT_EQ(at, c.at) << c.alignment;
        EXPECT_EQ(align, c.align) << c.alignment;
    }
    Point at;
    unsigned align = 0;
    EXPECT_FALSE(SampleBoxPainter::Placement(9, shrunk, 10, at, align));
}

TEST(SampleBoxPainterTest, PaintsGridAndFontInPixels) {
    FontSpec font = TextFont(8);
    // This height is in points: 12 × 96 / 72 = 16 pixels, recorded as -16.
    font.logFont.height = -12;
    SampleBoxPainter box;
    box.SetFontSpec(&font);
    box.SetGrid(true);
    RecordingSurface surface(SurfaceMapping::Device(96.0, 96.0), false, Size(90, 60));
    box.Paint(surface, 90, 60);
    EXPECT_TRUE(surface.Contains("FillRect(0,0,90,60,RGB(255,255,255))"));
    // Grid lines run edge to edge: horizontal ones end at x 90 and vertical ones at y 60.
    EXPECT_TRUE(surface.Contains("LineTo(90,20)"));
    EXPECT_TRUE(surface.Contains("LineTo(60,60)"));
    EXPECT_TRUE(surface.Texts().empty()) << "an empty sample draws only the background and grid";

    box.SetSampleText("AaBb");
    RecordingSurface second(SurfaceMapping::Device(96.0, 96.0), false, Size(90, 60));
    box.Paint(second, 90, 60);
    ASSERT_EQ(second.Texts().size(), 1u);
    EXPECT_EQ(second.Texts()[0].font.height, -16);  // 12 points at 96 dpi
    // Alignment 8 puts the text at the bottom-right corner, 3 pixels in from 90,60, the same inset
    // as the shrunk rectangle above.
    EXPECT_EQ(second.Texts()[0].at, Point(87, 57));
}

}  // namespace
}  // namespace vantra

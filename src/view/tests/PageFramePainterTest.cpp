/*
 * Checks PageFramePainter's frames. In page view, each page gets a black outline, a shadow drawn
 * with two lines, and a margin rectangle; in continuous view, it draws one margin rectangle. It
 * also checks the background colour. FrameSurface logs each rectangle with the pen in force, and
 * PenRects picks them out by pen width and colour. The fixture sets three pages (last index 2) at
 * zoom 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/RecordingSurface.h"
#include "view/PageFramePainter.h"

namespace vantra {
namespace {

// Records each rectangle with the pen it was drawn with, and each line.
class FrameSurface : public RecordingSurface {
public:
    struct Drawn {
        Rect rect;
        Pen pen;
    };
    // The pen is read before forwarding, so the record and RecordingSurface's call log both hold
    // the rectangle.
    void Rectangle(const Rect& r) override {
        rects.push_back({r, GetPen()});
        RecordingSurface::Rectangle(r);
    }

    std::vector<Drawn> PenRects(int width, ColorRef colour) const {
        std::vector<Drawn> out;
        for (const Drawn& d : rects) {
            if (d.pen.width == width && d.pen.colour == colour) out.push_back(d);
        }
        return out;
    }

    std::vector<Drawn> rects;
};

class PageFramePainterTest : public ::testing::Test {
protected:
    PageFramePainterTest() {
        in.pageView = true;
        // y grows upwards here, so the page bottom of -3020 is also the step from one page down to
        // the next.
        in.pageRect = Rect(50, -50, 2150, -3020);
        // The expectations read these as 250 left, 100 top, 150 right and 100 bottom.
        in.margins = Rect(250, 100, 150, 100);
        in.zoom = ZoomFactors{1.0f, 1.0f};
        in.lastPageIndex = 2;
    }
    PageFramePainter::Input in;
    FrameSurface surface;
};

TEST_F(PageFramePainterTest, ThreePagesEachWithOutlineShadowAndMargins) {
    PageFramePainter::Paint(surface, in);
    // Page outlines use a width-0 pen of colour 0, which keeps them apart from the width-1 margin
    // rects.
    const auto pages = surface.PenRects(0, 0);
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Each page one page step (the first page's bottom) below the last.
        EXPECT_EQ(pages[static_cast<size_t>(i)].rect, Rect(50, -50 - 3020 * i, 2150, -3020 - 3020 * i)) << i;
    }
    // Each page's shadow: down its right side and along its bottom, 5 wide.
    const auto lines = surface.CallsStartingWith("LineTo");
    // Two lines per page: one down the right side from MoveTo(2152,-60) to y -3022, then one along
    // the bottom to x 60. The third page's bottom falls at -3022 - 2·3020 = -9062.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "LineTo(2152,-3022)");
    EXPECT_EQ(lines[1], "LineTo(60,-3022)");
    EXPECT_EQ(lines[5], "LineTo(60,-9062)");
    EXPECT_TRUE(surface.Contains("MoveTo(2152,-60)"));

    const auto margins = surface.PenRects(1, PageFramePainter::kMarginColour);
    ASSERT_EQ(margins.size(), 3u);
    // The margin box is inset by the margins and grown by 2 all round: 298, -148, 2002, -2922.
    EXPECT_EQ(margins[0].rect, Rect(50 + 250 - 2, -50 - 100 + 2, 2150 - 150 + 2, -3020 + 100 - 2));
    // Without mirrored margins every page has them in the same place.
    EXPECT_EQ(margins[1].rect.left, margins[0].rect.left);
    EXPECT_EQ(margins[2].rect.left, margins[0].rect.left);
}

// At zoom 1.5, the second page's margins move left by (250 - 150)·1.5 = 150 and the third page's
// return. The second page's top is one page step (-3020) lower.
TEST_F(PageFramePainterTest, MirroredMarginsShiftEveryOtherPage) {
    in.mirroredMargins = true;
    in.zoom = ZoomFactors{1.5f, 1.5f};
    PageFramePainter::Paint(surface, in);
    const auto margins = surface.PenRects(1, PageFramePainter::kMarginColour);
    ASSERT_EQ(margins.size(), 3u);
    const int d = static_cast<int>((250 - 150) * 1.5f);
    EXPECT_EQ(margins[1].rect.left, margins[0].rect.left - d);
    EXPECT_EQ(margins[1].rect.right, margins[0].rect.right - d);
    EXPECT_EQ(margins[2].rect.left, margins[0].rect.left);
    EXPECT_EQ(margins[1].rect.top, margins[0].rect.top + in.pageRect.bottom);
}

// Continuous view draws printRect grown by 2 on each side, in the margin colour, with no shadow
// lines and nothing else.
TEST_F(PageFramePainterTest, ContinuousViewDrawsOnlyTheStripMargin) {
    in.pageView = false;
    in.printRect = Rect(50, -50, 1800, -2700);
    PageFramePainter::Paint(surface, in);
    ASSERT_EQ(surface.rects.size(), 1u);
    EXPECT_EQ(surface.rects[0].rect, Rect(48, -48, 1802, -2702));
    EXPECT_EQ(surface.rects[0].pen.colour, PageFramePainter::kMarginColour);
    EXPECT_TRUE(surface.CallsStartingWith("LineTo").empty());
}

// The page view erases in mid grey (128) and the continuous view in white.
TEST_F(PageFramePainterTest, BackgroundIsGreyInPageViewWhiteOtherwise) {
    PageFramePainter::EraseBackground(surface, Rect(0, 0, 10, -10), true);
    PageFramePainter::EraseBackground(surface, Rect(0, 0, 10, -10), false);
    const auto fills = surface.CallsStartingWith("FillRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_NE(fills[0].find("RGB(128,128,128)"), std::string::npos);
    EXPECT_NE(fills[1].find("RGB(255,255,255)"), std::string::npos);
}

}  // namespace
}  // namespace vantra

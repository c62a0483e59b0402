/*
 * Tests ViewGeometry, which turns a GeometryInput into a PageFrame of zoom factors, a paper
 * rectangle and a printable rectangle. The input holds the page settings, border, client
 * rectangle, scale word, current zoom and header and footer heights. SpanPages and SpanStrip then
 * stretch that frame over all laid-out pages or over a continuous strip. The fixture's paper is
 * 2100 by 2970 units with a border of 50. The margins, as the expected numbers show, are left 200,
 * top 100, right 150 and bottom 120. Y runs negative downward.
 */
#include <gtest/gtest.h>

#include "score/document/ScaleWord.h"
#include "view/ViewGeometry.h"

namespace vantra {
namespace {

class ViewGeometryTest : public ::testing::Test {
protected:
    ViewGeometryTest() {
        page.paperSize = Size(2100, 2970);
        page.margins = Rect(200, 100, 150, 120);
        in.page = &page;
        in.border = 50;
        in.client = Rect(0, 0, 3000, -2000);
    }

    PageSettings page;
    GeometryInput in;
};

// At 100 % both factors must equal 1.0 exactly, not only nearly.
TEST_F(ViewGeometryTest, HundredPercentGivesFactorsOfExactlyOne) {
    in.scaleWord = 100 | ScaleWord::kPageView;
    const PageFrame f = ViewGeometry::Compute(in);
    EXPECT_EQ(f.zoom.x, 1.0f);
    EXPECT_EQ(f.zoom.y, 1.0f);
}

TEST_F(ViewGeometryTest, ZeroPercentTakesTheContainersSizes) {
    // A zero percent takes each factor from the two sizes: 300 / 200 = 1.5 across and 500 / 400 =
    // 1.25 down.
    const ZoomFactors z = ViewGeometry::ZoomFromScaleWord(0, Size(300, 500), Size(200, 400));
    EXPECT_FLOAT_EQ(z.x, 1.5f);
    EXPECT_FLOAT_EQ(z.y, 1.25f);
    // A container reporting a zero size cannot zoom to nothing.
    const ZoomFactors none = ViewGeometry::ZoomFromScaleWord(0, Size(300, 500), Size(0, 0));
    EXPECT_EQ(none, ZoomFactors{});
}

struct FitCase {
    const char* name;
    uint16_t scaleWord;
    Rect client;
    float expected;  // both factors
};

// Page view fits paper plus three borders: 2250 / (2100 + 150) = 1.0. Continuous width fits 2100 −
// (200 + 150) + 2 × 50 = 1850. Continuous height fits 2970 − (100 + 120) + 100 = 2850.
TEST_F(ViewGeometryTest, FitModesDivideByWhatEachViewShows) {
    // Page view: paper plus three borders; continuous: paper less the side
    // (or top and bottom) margins plus two borders.
    const FitCase cases[] = {
        {"page view, width", ScaleWord::kPageView | ScaleWord::kFitWidth | 100, Rect(0, 0, 2250, -900),
         2250.0f / (2100 + 150)},
        {"page view, height", ScaleWord::kPageView | ScaleWord::kFitHeight | 100, Rect(0, 0, 900, -1560),
         1560.0f / (2970 + 150)},
        {"continuous, width", ScaleWord::kFitWidth | 100, Rect(0, 0, 1750, -900), 1750.0f / (2100 - 350 + 100)},
        {"continuous, height", ScaleWord::kFitHeight | 100, Rect(0, 0, 900, -2000), 2000.0f / (2970 - 220 + 100)},
    };
    for (const FitCase& c : cases) {
        in.scaleWord = c.scaleWord;
        in.client = c.client;
        const PageFrame f = ViewGeometry::Compute(in);
        EXPECT_FLOAT_EQ(f.zoom.x, c.expected) << c.name;
        EXPECT_FLOAT_EQ(f.zoom.y, c.expected) << c.name;
    }
}

TEST_F(ViewGeometryTest, EmptyClientKeepsTheZoomItHad) {
    for (uint16_t word : {uint16_t(ScaleWord::kPageView | ScaleWord::kFitWidth | 100),
                          uint16_t(ScaleWord::kFitWidth | 100), uint16_t(ScaleWord::kFitHeight | 100)}) {
        in.scaleWord = word;
        in.client = Rect(0, 0, 0, 0);
        in.current = ZoomFactors{0.73f, 0.73f};
        EXPECT_EQ(ViewGeometry::Compute(in).zoom, (ZoomFactors{0.73f, 0.73f})) << word;
    }
}

TEST_F(ViewGeometryTest, NarrowPageIsCentredWidePageStaysAtTheBorder) {
    in.scaleWord = 100 | ScaleWord::kPageView;
    in.client = Rect(0, 0, 3000, -2000);
    PageFrame f = ViewGeometry::Compute(in);
    // The spare width (3000 − 2100 − 75) / 2 = 412 in integer division moves the page right. The
    // page then spans 462 to 2562 and runs from −50 down to −(50 + 2970).
    const int gap = (3000 - 2100 - 75) / 2;
    EXPECT_EQ(f.pageRect, Rect(50 + gap, -50, 2150 + gap, -3020));
    EXPECT_EQ(f.printRect.left, f.pageRect.left + 200);
    EXPECT_EQ(f.printRect.right, f.pageRect.right - 150);

    // Client narrower than the page plus 75 units: no gap, no shift.
    for (int right : {2100 + 75, 2000, 0}) {
        in.client = Rect(0, 0, right, -2000);
        f = ViewGeometry::Compute(in);
        EXPECT_EQ(f.pageRect.left, 50) << right;
    }
}

TEST_F(ViewGeometryTest, PrintableAreaLeavesMarginsHeaderAndFooterScaled) {
    in.scaleWord = 150 | ScaleWord::kPageView;
    in.client = Rect(0, 0, 100, -100);
    in.headerHeight = 40;
    in.footerHeight = 30;
    const PageFrame f = ViewGeometry::Compute(in);
    // At 150 % the border is 75 and the paper 3150 by 4455. The top inset is (100 + 40 header) ×
    // 1.5 = 210, and the bottom inset is (120 + 30 footer) × 1.5 = 225.
    EXPECT_EQ(f.pageRect, Rect(75, -75, 3225, -4530));
    EXPECT_EQ(f.printRect, Rect(75 + 300, -75 - 210, 3225 - 225, -4530 + 225));
}

TEST_F(ViewGeometryTest, ContinuousStripIsThePrintableWidthWithBorders) {
    // A scale word without kPageView gives the continuous strip. At 200 % it starts at 2 × 50 and
    // is 2 × 1750 wide.
    in.scaleWord = 200;
    const PageFrame f = ViewGeometry::Compute(in);
    EXPECT_EQ(f.printRect, Rect(100, -100, 2 * (50 + 2100 - 350), -2 * (50 + 2970 - 220)));
    // The strip's paper is grown by the scaled border on every side.
    EXPECT_EQ(f.pageRect, Rect(0, 0, f.printRect.right + 100, f.printRect.bottom - 100));
}

TEST_F(ViewGeometryTest, PageViewSpansAllPagesAfterLayout) {
    in.scaleWord = 100 | ScaleWord::kPageView;
    in.client = Rect(0, 0, 1000, -1000);
    const PageFrame f = ViewGeometry::Compute(in);
    Rect print = f.printRect;
    Size extent;
    // Page index 2 means three pages. The printable bottom is three paper heights down less the
    // bottom margin, and the extent adds one border below.
    ViewGeometry::SpanPages(in, f, 2, print, extent);
    EXPECT_EQ(print.top, -50 - 100);
    EXPECT_EQ(print.bottom, 3 * -3020 + 120);
    EXPECT_EQ(extent, Size(2150 + 50, 3 * 3020 + 50));
}

TEST_F(ViewGeometryTest, ContinuousStripEndsOneLineBelowTheLastStaff) {
    in.scaleWord = 100;
    const PageFrame f = ViewGeometry::Compute(in);
    // The strip ends 130 below the given −1234 while embedded is false, and exactly at −1234 once
    // it is true. The paper edge lies 50 further down.
    ViewGeometry::StripInput strip{true, -1234, false, 80.0f};
    Rect print = f.printRect;
    Rect extentRect;
    Rect pageRect;
    Size total;
    ViewGeometry::SpanStrip(in, strip, f.zoom, print, extentRect, pageRect, total);
    EXPECT_EQ(print.bottom, -1234 - 130);
    EXPECT_EQ(pageRect.bottom, print.bottom - 50);
    EXPECT_EQ(total, Size(pageRect.right, -pageRect.bottom));
    EXPECT_EQ(extentRect.bottom, print.bottom);

    strip.embedded = true;
    print = f.printRect;
    ViewGeometry::SpanStrip(in, strip, f.zoom, print, extentRect, pageRect, total);
    EXPECT_EQ(print.bottom, -1234);
}

}  // namespace
}  // namespace vantra

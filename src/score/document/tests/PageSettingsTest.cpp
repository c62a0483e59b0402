/*
 * Checks the page geometry of PageSettings and its exchange with the page-setup dialog. Rectangles
 * run downward into negative y, so their tops and bottoms are negative. The dialog's lengths are
 * ten times the page's, and ToDialog and FromDialog convert both ways while keeping the page's own
 * flag bits out of the dialog. SetMarginsFromRect turns a rectangle dragged on a zoomed view back
 * into margins.
 */
#include "score/document/PageSettings.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

TEST(PageSettingsTest, RectanglesFollowBorderPaperAndMargins) {
    PageSettings page;
    page.border = 50;
    page.paperSize = {2100, 2970};
    page.margins = {150, 120, 100, 80};
    // Margins read left, top, right, bottom. The print rectangle's left is border 50 plus 150, its
    // top -(50 + 120), its right 2150 - 100 and its bottom -3020 + 80. PrintRectOrigin moves it to
    // 0, 0 and keeps its 1850 by 2770 size.
    EXPECT_EQ(page.PageRect(), Rect(50, -50, 2150, -3020));
    EXPECT_EQ(page.PrintRect(), Rect(200, -170, 2050, -2940));
    EXPECT_EQ(page.PrintRectOrigin(), Rect(0, 0, 1850, -2770));
}

TEST(PageSettingsTest, MirrorBitIsBit28AndLeavesOtherFlags) {
    PageSettings page;
    page.SetMirrorMargins(true);
    EXPECT_TRUE(page.HasMirrorMargins());
    EXPECT_EQ(page.pageSetupFlags, PageSettings::kDefaultFlags | 0x10000000u);
    page.SetMirrorMargins(false);
    EXPECT_EQ(page.pageSetupFlags, PageSettings::kDefaultFlags);
}

TEST(PageSettingsTest, DialogGetsHundredthsAndTheOwnBitsStayHome) {
    PageSettings page;
    page.pageSetupFlags = PageSettings::kDefaultFlags | PageSettings::kMirrorMargins | PageSettings::kReturnDefault;
    page.margins = {200, 100, 150, 50};
    page.paperCode = 9;
    PageSetupDialogData d = page.ToDialog();
    // The mirror and return-default bits stay out of the dialog's flags, 0xA002 is added and 0x400
    // cleared. Margins and the paper size are multiplied by ten.
    EXPECT_EQ(d.flags, (PageSettings::kDefaultFlags | 0xA002u) & ~0x400u);
    EXPECT_EQ(d.margins, Rect(2000, 1000, 1500, 500));
    EXPECT_EQ(d.paperSize, Size(21000, 29700));

    d.flags = 0x2;
    d.margins = {1234, 1000, 1000, 999};
    d.paperSize = {21590, 27940};
    d.paperCode = 1;
    d.orientation = 2;
    page.FromDialog(d);
    // The dialog's flags replace the page's, but the page's own mirror bit is kept. Lengths are
    // divided by ten and truncated, so 1234 becomes 123 and 999 becomes 99.
    EXPECT_EQ(page.pageSetupFlags, 0x2u | PageSettings::kMirrorMargins);
    EXPECT_EQ(page.margins, Rect(123, 100, 100, 99));
    EXPECT_EQ(page.paperSize, Size(2159, 2794));
    EXPECT_EQ(page.paperCode, 1);
    EXPECT_EQ(page.orientation, 2);
}

struct MarginCase {
    const char* name;
    uint32_t flags;
    float scaleX, scaleY;
    Rect dragged;
    Rect expected;
};

class MarginsFromRectTest : public ::testing::TestWithParam<MarginCase> {};

TEST_P(MarginsFromRectTest, DistancesToThePageEdgesDividedByZoom) {
    const MarginCase& c = GetParam();
    PageSettings page;
    page.pageSetupFlags = c.flags;
    // The page as the view draws it at the zoom (border 50).
    Rect pageRect(static_cast<int>(50 * c.scaleX), static_cast<int>(-50 * c.scaleY),
                  static_cast<int>(2150 * c.scaleX), static_cast<int>(-3020 * c.scaleY));
    // The page rectangle is the unzoomed one scaled by the same factors, so at 200 % every
    // distance from it is doubled.
    page.SetMarginsFromRect(pageRect, c.dragged, c.scaleX, c.scaleY);
    EXPECT_EQ(page.margins, c.expected);
}

// In the inch case the left distance of 250 ends as 98, while 255 gives 100. A zero zoom leaves
// the margins as a fresh PageSettings holds them.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarginsFromRectTest,
    ::testing::Values(
        MarginCase{"at100", 0, 1.0f, 1.0f, Rect(250, -150, 1950, -2920), Rect(200, 100, 200, 100)},
        // At 200 % the dragged distances are twice the margins.
        MarginCase{"at200", 0, 2.0f, 2.0f, Rect(500, -300, 3900, -5840), Rect(200, 100, 200, 100)},
        // Inch units: each distance divided by 2.54 first, then truncated.
        MarginCase{"inches", PageSettings::kInchUnits, 1.0f, 1.0f, Rect(300, -305, 1895, -2765), Rect(98, 100, 100, 100)},
        MarginCase{"zeroZoomKeepsMargins", 0, 0.0f, 1.0f, Rect(0, 0, 0, 0), Rect(200, 100, 200, 100)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantra

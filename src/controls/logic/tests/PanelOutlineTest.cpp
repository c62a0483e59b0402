/*
 * Checks PanelOutline, which describes a window with its four corners cut away in one-pixel steps
 * as a stack of row rectangles. The tests cover the rows' edges and order, the number of pixels
 * left out, point tests at corners and borders, and how the cut shrinks or disappears for small or
 * empty windows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/logic/PanelOutline.h"

namespace vantra {
namespace {

// The pixels of a window that the outline leaves out.
int Missing(int width, int height, int cut) {
    int inside = 0;
    // The rows run edge to edge without overlapping, so the full area minus the sum of their areas
    // is exactly the number of cut-away pixels.
    for (const Rect& row : PanelOutline::CutCorners(width, height, cut)) inside += row.Width() * row.Height();
    return width * height - inside;
}

TEST(PanelOutlineTest, EachCornerIsCutOnePixelARowAndTheRowsRunTopToBottom) {
    const std::vector<Rect> rows = PanelOutline::CutCorners(315, 117, 5);
    // Five one-pixel rows at the top, one middle block and five at the bottom: 2 × 5 + 1 = 11.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.front().left, 5);
    EXPECT_EQ(rows.front().right, 310);
    EXPECT_EQ(rows.front().top, 0);
    // Row i of the top is inset 5 − i on each side, so row 4, the last stepped row, is inset 1:
    // left 1, right 314.
    EXPECT_EQ(rows[4].left, 1);
    EXPECT_EQ(rows[4].right, 314);
    EXPECT_EQ(rows[5].left, 0);
    EXPECT_EQ(rows[5].top, 5);
    EXPECT_EQ(rows[5].bottom, 112);
    EXPECT_EQ(rows.back().left, 5);
    EXPECT_EQ(rows.back().top, 116);
    EXPECT_EQ(rows.back().bottom, 117);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].top, rows[i - 1].bottom) << i;
    // Each corner loses 1 + 2 + ... + cut pixels.
    EXPECT_EQ(Missing(315, 117, 5), 4 * 15);
    // A cut of 29 gives 2 × 29 + 1 = 59 rows.
    EXPECT_EQ(PanelOutline::CutCorners(710, 328, 29).size(), 59u);
    // Each corner loses 1 + 2 + ... + 29 = 435 pixels.
    EXPECT_EQ(Missing(710, 328, 29), 4 * 29 * 30 / 2);
}

TEST(PanelOutlineTest, PointsAtTheCornersAndEdges) {
    // The right edge is exclusive: row 0 spans 5 to 310, so 309 is inside and 310 is not. Row 3
    // starts at 5 − 3 = 2, so (1,3) is out and (2,3) is in.
    const struct {
        int x, y;
        bool inside;
    } cases[] = {
        {0, 0, false},     {4, 0, false},    {5, 0, true},      {0, 4, false},   {0, 5, true},
        {1, 3, false},     {2, 3, true},     {314, 0, false},   {309, 0, true},  {310, 0, false},
        {314, 116, false}, {309, 116, true}, {0, 111, true},    {0, 112, false}, {157, 58, true},
        {-1, 58, false},   {315, 58, false}, {157, 117, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelOutline::Contains(315, 117, 5, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST(PanelOutlineTest, ASmallWindowGetsASmallerCutAndOneWithoutAreaNone) {
    const struct {
        int width, height, cut;
        size_t rows;
        int fitting;
    } cases[] = {
        {6, 40, 5, 5, 2},    // two rows cut at each end, each keeping two pixels
        {40, 7, 5, 7, 3},    // the height limits it
        {1, 1, 5, 1, 0},     // a single pixel stays whole
        {20, 20, 0, 1, 0},   // no cut: the rectangle
        {20, 20, -3, 1, 0},  // a cut below zero is none
        {0, 10, 5, 0, 0},    // no area: no outline
        {10, -2, 5, 0, 0},
    };
    for (const auto& c : cases) {
        const std::vector<Rect> rows = PanelOutline::CutCorners(c.width, c.height, c.cut);
        EXPECT_EQ(rows.size(), c.rows) << c.width << "x" << c.height;
        if (c.rows > 0) {
            // FittingCut is only compared where an outline exists; for the empty windows it is not
            // checked.
            EXPECT_EQ(PanelOutline::FittingCut(c.width, c.height, c.cut), c.fitting);
        }
        // A cut larger than the window fits must still leave no row with zero width or height.
        for (const Rect& row : rows) EXPECT_FALSE(row.IsRectEmpty()) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace vantra

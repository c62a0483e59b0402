// Where a held selection edge or band scrolls the view to when the mouse is
// near or past the window's edges: the step is how far past the 10-pixel
// margin the mouse is, landing exactly on the first or last position near
// either end; which way a selection may scroll depends on what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

constexpr Size kClient{1000, 800};

// A score of eight staffs with its scroll limits set, the mouse holding the
// bottom edge of the second staff (staffs) or the right edge of a bar.
struct HeldEdge {
    explicit HeldEdge(bool bars, uint16_t scaleWord = 100) : s(scaleWord, kClient) {
        s.AddMusicStaffs(8);
        s.Show();
        s.view->Port().SetTotalExtent(Size(40000, 40000));
        limit = s.view->Port().ScrollLimit();
        CVantraView& view = *s.view;
        const CStaff* staff = s.Staff(1);
        if (bars) {
            const Rect bar = view.LogicalToDevice(ViewTestScore::Bar(staff, 1)->m_rect).Normalized();
            view.SelectBarAt(Point(bar.left + bar.Width() / 2, bar.top + 2), false);
        } else {
            view.SelectStaffAt(view.LogicalToDevice(staff->m_rect).Normalized().CenterPoint());
        }
        const Rect selected = view.SelectionDeviceRect();
        const Point edge = bars ? Point(selected.right, selected.CenterPoint().y)
                                : Point(selected.CenterPoint().x, selected.bottom);
        view.OnLButtonDown(1, edge);
    }
    Point TargetFrom(Point scrolled, Point mouse) {
        s.view->Port().SetScrollPosition(scrolled);
        return s.view->AutoScrollTarget(mouse);
    }

    ViewTestScore s;
    Point limit;
};

TEST(AutoScrollTest, AStaffEdgeScrollsByHowFarPastTheMarginTheMouseIs) {
    HeldEdge held(false);
    ASSERT_TRUE(held.s.view->IsResizing());
    ASSERT_GT(held.limit.x, 100);
    ASSERT_GT(held.limit.y, 100);
    const Point l = held.limit;
    struct Case {
        const char* what;
        Point scrolled;
        Point mouse;
        Point target;
    };
    const std::vector<Case> cases = {
        {"held still 5 pixels below the window", {0, 100}, {500, 805}, {0, 115}},
        {"inside the margin at the bottom", {0, 100}, {500, 795}, {0, 105}},
        {"on the margin's edge", {0, 100}, {500, 790}, {0, 100}},
        {"in the middle", {0, 100}, {500, 400}, {0, 100}},
        {"5 pixels above the window", {0, 100}, {500, -5}, {0, 85}},
        {"near the top: lands on 0", {0, 20}, {500, -5}, {0, 0}},
        {"near the end: lands on the limit", {0, l.y - 20}, {500, 805}, {0, l.y}},
        {"at the limit already", {0, l.y}, {500, 805}, {0, l.y}},
        {"past the right edge", {100, 100}, {1005, 400}, {115, 100}},
        {"left of the window near its start", {5, 100}, {-5, 400}, {0, 100}},
        {"past a corner", {100, 100}, {1005, 805}, {115, 115}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(held.TargetFrom(c.scrolled, c.mouse), c.target);
    }
}

// A bar's right edge moves sideways only; a score fitted to the window's
// width does not scroll sideways; and with nothing held nothing scrolls.
TEST(AutoScrollTest, WhatIsHeldSaysWhichWayTheViewScrolls) {
    HeldEdge bars(true);
    ASSERT_TRUE(bars.s.view->IsResizing());
    EXPECT_EQ(bars.TargetFrom({100, 100}, {1005, 805}), Point(115, 100));

    HeldEdge fitted(false, 100 | ScaleWord::kFitWidth);
    ASSERT_TRUE(fitted.s.view->IsResizing());
    EXPECT_EQ(fitted.TargetFrom({100, 100}, {1005, 805}), Point(100, 115));

    ViewTestScore idle(100, kClient);
    idle.AddMusicStaffs(8);
    idle.Show();
    idle.view->Port().SetTotalExtent(Size(40000, 40000));
    idle.view->Port().SetScrollPosition(Point(100, 100));
    EXPECT_EQ(idle.view->AutoScrollTarget(Point(500, 805)), Point(100, 100));
}

// A step moves the score, and the held edge follows the mouse over the
// score now shown, inside the window and its bounds, the line space it
// would give in the status bar.
TEST(AutoScrollTest, AStepScrollsAndTheEdgeStaysInTheWindow) {
    HeldEdge held(false);
    held.s.view->Port().SetScrollPosition(Point(0, 0));
    ASSERT_TRUE(held.s.view->AutoScroll(Point(500, 805)));
    EXPECT_EQ(held.s.view->Port().ScrollPosition(), Point(0, 15));
    EXPECT_EQ(held.s.host.scrolls.back(), Point(0, -15));
    const Rect bounds = held.s.view->LogicalToDevice(held.s.view->Selection().limit).Normalized();
    EXPECT_EQ(held.s.view->SelectionDeviceRect().bottom, std::min(kClient.cy, bounds.bottom));
    EXPECT_FALSE(held.s.view->LineSpaceTip().empty());
    EXPECT_EQ(held.s.host.panes[0], held.s.view->LineSpaceTip());
}

}  // namespace
}  // namespace vantra

/*
 * Checks Rect's conventions: coordinates stay as given, so a rectangle with top below bottom keeps
 * a negative height and counts as empty until Normalized; hit tests are half-open; rectangles
 * touching only at an edge do not intersect; union ignores an empty input.
 */
#include <gtest/gtest.h>

#include "platform/Rect.h"

namespace vantra {
namespace {

TEST(Rect, YUpRectangleKeepsNegativeHeightAndIsEmpty) {
    Rect r(100, 500, 300, 200);  // metric mode: top above bottom
    EXPECT_EQ(r.Width(), 200);
    EXPECT_EQ(r.Height(), -300);
    EXPECT_TRUE(r.IsRectEmpty());
    EXPECT_FALSE(r.PtInRect({150, 300}));  // hit tests work on the rectangle as given
    EXPECT_TRUE(r.Normalized().PtInRect({150, 300}));
    EXPECT_EQ(r.Normalized(), Rect(100, 200, 300, 500));
}

TEST(Rect, HitTestIsHalfOpen) {
    Rect r(0, 0, 10, 10);
    struct Case { Point p; bool inside; } cases[] = {
        {{0, 0}, true}, {{9, 9}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-1, 5}, false},
    };
    // The right and bottom edges are excluded, so (10, 5) and (5, 10) fall outside a 10 by 10
    // rectangle.
    for (auto c : cases) EXPECT_EQ(r.PtInRect(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Rect, IntersectAndUnion) {
    Rect a(0, 0, 10, 10), b(5, 5, 20, 20), out;
    EXPECT_TRUE(out.IntersectRect(a, b));
    EXPECT_EQ(out, Rect(5, 5, 10, 10));
    EXPECT_FALSE(out.IntersectRect(a, Rect(10, 0, 20, 10)));  // touching edges share nothing
    EXPECT_TRUE(out.IsRectNull());
    EXPECT_TRUE(out.UnionRect(a, b));
    EXPECT_EQ(out, Rect(0, 0, 20, 20));
    // A default Rect is empty, so the union is just b.
    EXPECT_TRUE(out.UnionRect(Rect(), b));
    EXPECT_EQ(out, b);
}

TEST(Rect, OffsetInflateAndCentre) {
    Rect r(0, 0, 10, 20);
    r.OffsetRect(5, -5);
    EXPECT_EQ(r, Rect(5, -5, 15, 15));
    r.InflateRect(1, 2);
    EXPECT_EQ(r, Rect(4, -7, 16, 17));
    // Centre is the midpoint: (4 + 16) / 2 = 10 and (-7 + 17) / 2 = 5.
    EXPECT_EQ(r.CenterPoint(), Point(10, 5));
    // Size is added to the point, so a height of -4 from y 2 gives bottom -2.
    EXPECT_EQ(Rect(Point(1, 2), Size(3, -4)), Rect(1, 2, 4, -2));
}

}  // namespace
}  // namespace vantra

#include <gtest/gtest.h>

#include "app/WindowPlacement.h"

namespace vantra {
namespace {

constexpr Size kScreen{1920, 1080};

TEST(WindowPlacementTest, EmptySettingGivesTheCentredThreeQuarterRectangle) {
    const WindowPlacement p = WindowPlacement::FromSettings("", 1, kScreen);
    EXPECT_EQ(p.normal, (Rect{240, 135, 1680, 945}));
    EXPECT_TRUE(p.maximised);
    EXPECT_FALSE(p.centre);
}

TEST(WindowPlacementTest, StateSettingDecidesMaximisedAndCentred) {
    struct Case {
        int state;
        bool maximised;
        bool centre;
    };
    for (const Case c : {Case{1, true, false}, Case{0, false, false}, Case{-1, false, true}, Case{7, false, false}}) {
        const WindowPlacement p = WindowPlacement::FromSettings("0010 0020 0810 0620", c.state, kScreen);
        EXPECT_EQ(p.maximised, c.maximised) << c.state;
        EXPECT_EQ(p.centre, c.centre) << c.state;
        EXPECT_EQ(p.normal, (Rect{10, 20, 810, 620}));
    }
}

TEST(WindowPlacementTest, WrittenRectangleReadsBack) {
    for (const Rect r : {Rect{10, 20, 810, 620}, Rect{-8, -8, 1928, 1088}, Rect{12000, 5, 13000, 900}}) {
        Rect back;
        ASSERT_TRUE(WindowPlacement::ParseRect(WindowPlacement::FormatRect(r), back));
        EXPECT_EQ(back, r);
    }
    EXPECT_EQ(WindowPlacement::FormatRect({1, 2, 300, 400}), "0001 0002 0300 0400");
}

TEST(WindowPlacementTest, UnusableRectangleFallsBackToTheDefault) {
    for (const char* text : {"garbage", "0100 0100", "0500 0100 0100 0400", "0100 0400 0500 0100"}) {
        EXPECT_EQ(WindowPlacement::FromSettings(text, 0, kScreen).normal, WindowPlacement::DefaultRect(kScreen))
            << text;
    }
}

TEST(WindowPlacementTest, DefaultRectTruncatesTheEighths) {
    EXPECT_EQ(WindowPlacement::DefaultRect({1023, 767}), (Rect{127, 95, 896, 672}));
}

TEST(WindowPlacementTest, PanelPlaceReadsBackAndOnlyTwoNumbersMakeOne) {
    for (const Point p : {Point{0, 0}, Point{812, 455}, Point{-40, -7}, Point{3100, 12}}) {
        Point back{99, 99};
        ASSERT_TRUE(WindowPlacement::ParsePoint(WindowPlacement::FormatPoint(p), back)) << p.x << "," << p.y;
        EXPECT_EQ(back, p);
    }
    EXPECT_EQ(WindowPlacement::FormatPoint({7, 250}), "0007 0250");
    for (const char* text : {"", "   ", "0100", "0100 0200 0300"}) {
        Point back{5, 6};
        EXPECT_FALSE(WindowPlacement::ParsePoint(text, back)) << text;
        EXPECT_EQ(back, (Point{5, 6})) << "left as it was";
    }
}

// Two screens side by side, the right one lower and shorter.
TEST(WindowPlacementTest, APanelIsOnAScreenWhenEnoughOfItCanBeTaken) {
    const std::vector<Rect> screens{{0, 0, 1920, 1080}, {1920, 200, 3200, 1000}};
    struct Case {
        Rect panel;
        bool reachable;
    };
    const int k = WindowPlacement::kReachable;
    for (const Case c : {
             Case{{100, 100, 500, 300}, true},               // wholly on the first
             Case{{2000, 300, 2400, 500}, true},             // wholly on the second
             Case{{1800, 500, 2200, 700}, true},             // across both
             Case{{-400 + k, 100, k, 300}, true},            // just enough left in at the left
             Case{{-400 + k - 1, 100, k - 1, 300}, false},   // one pixel less
             Case{{2000, 1000 - k + 1, 2400, 1200}, false},  // below the shorter screen
             Case{{2000, 1000 - k, 2400, 1200}, true},       // its last rows
             Case{{2000, 0, 2400, 200}, false},              // above the lower screen, right of the first
             Case{{-5000, -5000, -4600, -4800}, false},      // a screen no longer there
         }) {
        EXPECT_EQ(WindowPlacement::OnSomeScreen(c.panel, screens), c.reachable)
            << c.panel.left << "," << c.panel.top << " " << c.panel.right << "," << c.panel.bottom;
    }
    EXPECT_FALSE(WindowPlacement::OnSomeScreen({0, 0, 100, 100}, {}));
}

}  // namespace
}  // namespace vantra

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

}  // namespace
}  // namespace vantra

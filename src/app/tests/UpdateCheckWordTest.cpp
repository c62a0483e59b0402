#include <gtest/gtest.h>

#include <vector>

#include "app/UpdateCheckWord.h"

namespace vantra {
namespace {

TEST(UpdateCheckWordTest, TimeIsStoredHalvedBesideTheOffBit) {
    UpdateCheckWord word;
    word.SetNextTime(1'800'000'001);
    EXPECT_EQ(word.Word(), 900'000'000u);
    EXPECT_EQ(word.NextTime(), 1'800'000'000);
    word.SetAuto(false);
    EXPECT_FALSE(word.IsAutoOn());
    EXPECT_EQ(word.NextTime(), 1'800'000'000);
    word.SetNextTime(1'900'000'000);
    EXPECT_FALSE(word.IsAutoOn()) << "a new time keeps the off bit";
    word.SetAuto(true);
    EXPECT_EQ(word.Word(), 950'000'000u);
}

TEST(UpdateCheckWordTest, WhatIsDue) {
    const int64_t now = 1'800'000'000;
    struct Case {
        uint32_t word;
        UpdateCheckWord::Due due;
    };
    const Case cases[] = {
        {0, UpdateCheckWord::Due::ScheduleFirst},
        {UpdateCheckWord::kOffBit, UpdateCheckWord::Due::No},
        {static_cast<uint32_t>(now / 2), UpdateCheckWord::Due::No},  // exactly now: not later
        {static_cast<uint32_t>(now / 2 - 1), UpdateCheckWord::Due::Check},
        {static_cast<uint32_t>(now / 2 - 1) | UpdateCheckWord::kOffBit, UpdateCheckWord::Due::No},
        {static_cast<uint32_t>(now / 2 + 100), UpdateCheckWord::Due::No},
    };
    for (const Case& c : cases) EXPECT_EQ(UpdateCheckWord(c.word).WhatIsDue(now), c.due) << c.word;
}

TEST(UpdateCheckWordTest, DelayIsDrawnAgainUntilTwoDays) {
    std::vector<int> draws = {0, 5000, 32767};
    size_t next = 0;
    const int64_t delay = UpdateCheckWord::DrawDelay([&] { return draws[next++]; });
    EXPECT_EQ(next, 3u) << "0 and 5000 give less than two days";
    EXPECT_EQ(delay, 1036800);
    next = 0;
    draws = {6000};
    EXPECT_EQ(UpdateCheckWord::DrawDelay([&] { return draws[next]; }), 189849);
}

TEST(UpdateCheckWordTest, StuckSourceStillEnds) {
    EXPECT_EQ(UpdateCheckWord::DrawDelay([] { return 0; }), UpdateCheckWord::kMinDelay);
}

}  // namespace
}  // namespace vantra

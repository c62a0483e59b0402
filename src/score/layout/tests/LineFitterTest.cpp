#include <gtest/gtest.h>

#include <vector>

#include "score/layout/LineFitter.h"

namespace vantra {
namespace {

TEST(LineFitterTest, SplitsOnlyWhatDoesNotFitIntoAsFewAndEvenLinesAsCanBe) {
    struct Case {
        const char* what;
        std::vector<int> minimums;
        int width;
        int headerExtra;
        std::vector<int> starts;
    };
    const Case cases[] = {
        {"fits", {100, 100, 100}, 400, 0, {0}},
        {"exactly fits", {100, 100}, 200, 50, {0}},
        {"one bar never splits", {900}, 400, 0, {0}},
        {"no bars", {}, 400, 0, {0}},
        // Six bars of 120 need two lines: three and three, not five and one.
        {"even halves", std::vector<int>(6, 120), 600, 0, {0, 3}},
        // Seven: four and three, whichever way round keeps the fullest line least full.
        {"nearly even", std::vector<int>(7, 120), 600, 0, {0, 4}},
        // A continuation line also carries its clef and key.
        {"header pushes a bar on", std::vector<int>(4, 100), 250, 60, {0, 2, 3}},
        {"wide bar alone", {100, 700, 100}, 400, 0, {0, 1, 2}},
        // Unequal bars: the split falls where the two lines come out nearest alike.
        {"balanced by width", {300, 100, 100, 100, 300}, 600, 0, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LineFitter(c.headerExtra).BreakLines(c.minimums, c.width), c.starts);
    }
}

// A line of thousands of bars (a whole tune written on one source line) is
// broken in one pass: every line but the last holds as many bars as fit.
TEST(LineFitterTest, AVeryLongLineBreaksIntoFullLines) {
    const std::vector<int> minimums(20000, 450);
    const std::vector<int> starts = LineFitter(100).BreakLines(minimums, 1900);
    ASSERT_EQ(starts.size(), 5000u);  // four bars of 450 a line
    for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], static_cast<int>(4 * i));
}

}  // namespace
}  // namespace vantra

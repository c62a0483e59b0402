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

// The lines of a part share their bars again only when one of them no
// longer fits: then among as many lines as the part has, or as few more as
// its bars need, as evenly filled as the bar boundaries allow, its own line
// breaks kept where giving them up would even the lines out by little.
// A drum roll tied into the stroke of the next bar: a line opened at that
// bar draws the tie from the line's edge with no room kept for it before the
// accented stroke, so the part's bars are shared so that no line opens
// there where another way reads nearly as well; one that evens the lines
// out by much still does.
TEST(LineFitterTest, APartSharedOutOpensNoLineAtABarATieRunsInto) {
    // The first line too full by a grip: shared over three lines, the second
    // opening at the third bar, or as nearly well at the fourth.
    const std::vector<int> minimums{240, 260, 300, 220, 220, 200, 300, 200};
    const LineFitter fitter(0);
    ASSERT_EQ(fitter.ShareLines(minimums, {0, 4}, 1000), (std::vector<int>{0, 2, 5}));
    std::vector<bool> tied(8, false);
    tied[2] = true;  // a tie runs from the second bar into the third
    EXPECT_EQ(fitter.ShareLines(minimums, {0, 4}, 1000, tied), (std::vector<int>{0, 3, 6}));
    // Lines that fit are kept, ties into their first bars or not.
    EXPECT_EQ(fitter.ShareLines(std::vector<int>(8, 240), {0, 4}, 1000, std::vector<bool>(8, true)),
              (std::vector<int>{0, 4}));
}

TEST(LineFitterTest, APartSharesItsBarsAmongItsLinesWhenOneOverflows) {
    struct Case {
        const char* what;
        std::vector<int> minimums;
        std::vector<int> lines;
        int width;
        std::vector<int> starts;
    };
    const std::vector<int> dense(8, 240);
    std::vector<int> overfull = dense;
    overfull[3] = 300;  // a grip added to the fourth bar
    const Case cases[] = {
        {"every line fits: kept", dense, {0, 4}, 1000, {0, 4}},
        {"uneven lines that fit are kept", {100, 100, 100, 100, 100, 100, 100}, {0, 1}, 1000, {0, 1}},
        // Not three and one before a line of four: three lines of the eight
        // bars, none of them far sparser than the others.
        {"a full line overflows before a full line", overfull, {0, 4}, 1000, {0, 3, 5}},
        {"the last line overflows", {240, 240, 240, 240, 240, 240, 240, 300}, {0, 4}, 1000, {0, 3, 6}},
        // The line before has room: the bars are shared between the two
        // lines, no third comes.
        {"a line with room takes bars over", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
                                              100, 100, 100},
         {0, 6}, 1000, {0, 9}},
        // Splitting the overflowing line alone gives lines as full as those
        // around it: the part's other line breaks stay.
        {"a split that reads alike keeps the other lines", std::vector<int>(16, 240), {0, 4, 8}, 1000, {0, 4, 8, 12}},
        // Split alone, the last line would stand at 60 % under lines at
        // 100 % and 96 %: all four lines are shared anew.
        {"a split that jumps shares the part", {250, 250, 250, 250, 240, 240, 240, 240, 300, 300, 300, 300},
         {0, 4, 8}, 1000, {0, 3, 6, 9}},
        {"one line alone splits as a line does", std::vector<int>(7, 120), {0}, 600, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LineFitter(0).ShareLines(c.minimums, c.lines, c.width), c.starts);
    }
}

// A part of thousands of bars on several lines, one of them too full, is
// shared at once: split line by line.
TEST(LineFitterTest, AVeryLongPartSharesItsLinesAtOnce) {
    std::vector<int> minimums(20000, 450);
    minimums[1] = 900;
    const std::vector<int> starts = LineFitter(100).ShareLines(minimums, {0, 4, 8}, 1900);
    ASSERT_GE(starts.size(), 5000u);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 2) << "the first line split";
    EXPECT_EQ(starts[2], 4) << "the second line kept";
}

}  // namespace
}  // namespace vantra

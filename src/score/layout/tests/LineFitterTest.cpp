#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "score/layout/LineFitter.h"

namespace vantra {
namespace {

TEST(LineFitterTest, MinimumWidthAddsTheGapAfterEachMainNote) {
    const LineFitter fitter(10, 0);
    EXPECT_EQ(fitter.MinimumWidth({200, 48, 6}), 260);
    EXPECT_EQ(fitter.MinimumWidth({90, 0, 0}), 90);
}

TEST(LineFitterTest, BreaksOnlyWhatDoesNotFitAndSpreadsTheBarsEvenly) {
    struct Case {
        const char* what;
        std::vector<BarNeed> bars;
        int width;
        int headerExtra;
        std::vector<int> starts;
    };
    const Case cases[] = {
        {"fits", {{100, 16, 2}, {100, 16, 2}, {100, 16, 2}}, 400, 0, {0}},
        {"exactly fits", {{100, 0, 0}, {100, 0, 0}}, 200, 50, {0}},
        {"one bar never splits", {{900, 16, 4}}, 400, 0, {0}},
        // Six bars of 120 need two lines; three and three, not five and one.
        {"even halves", std::vector<BarNeed>(6, BarNeed{120, 16, 0}), 600, 0, {0, 3}},
        // A continuation line also carries its clef and key.
        {"header pushes a bar on", std::vector<BarNeed>(4, BarNeed{100, 16, 0}), 250, 60, {0, 2, 3}},
        {"wide bar alone", {{100, 0, 0}, {700, 0, 0}, {100, 0, 0}}, 400, 0, {0, 1, 2}},
        {"gaps count", std::vector<BarNeed>(4, BarNeed{80, 16, 2}), 399, 0, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LineFitter fitter(10, c.headerExtra);
        EXPECT_EQ(fitter.BreakLines(c.bars, c.width), c.starts);
    }
}

TEST(LineFitterTest, ShareFillsTheLineByNoteValuesAndGlyphs) {
    // A one-quaver pickup and two full bars of the same glyph width: the
    // pickup gets less than a full bar but more than its glyphs.
    const std::vector<BarNeed> bars{{60, 8, 1}, {200, 32, 4}, {200, 32, 4}};
    const std::vector<int> widths = LineFitter::Share(bars, 1000);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), 1000);
    EXPECT_NEAR(widths[1], widths[2], 1);
    EXPECT_GT(widths[0], 60);
    EXPECT_LT(widths[0], widths[1] / 2);
    for (size_t i = 0; i < bars.size(); ++i) EXPECT_GE(widths[i], bars[i].natural);
}

TEST(LineFitterTest, ShareNarrowsInProportionWhenTheGlyphsAloneOverflow) {
    const std::vector<int> widths = LineFitter::Share({{300, 16, 2}, {600, 16, 4}}, 600);
    EXPECT_EQ(widths, (std::vector<int>{200, 400}));
    EXPECT_EQ(LineFitter::Share({{0, 0, 0}, {0, 0, 0}}, 100), (std::vector<int>{50, 50}));
    EXPECT_TRUE(LineFitter::Share({}, 100).empty());
}

}  // namespace
}  // namespace vantra

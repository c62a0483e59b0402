#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "score/layout/BarSpacing.h"
#include "score/layout/LineSpacing.h"

namespace vantra {
namespace {

using Spaced = BarSpacing::Spaced;

// Spaced notes of the given durations, each keeping at least gap after it.
std::vector<Spaced> Notes(std::initializer_list<uint16_t> durations, uint16_t gap = 10) {
    std::vector<Spaced> notes;
    for (const uint16_t d : durations) notes.push_back({d, gap});
    return notes;
}

// Tightest 300 wide, 100 more at its natural width, three spaced notes
// (two quavers and a crotchet) with at least 10 after each.
BarSpacing Quavers() { return BarSpacing{300, 100, Notes({8, 8, 16}), 0}; }

TEST(BarSpacingTest, WidthRunsFromTightestThroughNaturalToSpreadDurations) {
    const BarSpacing bar = Quavers();
    EXPECT_EQ(bar.Minimum(), 330);
    EXPECT_EQ(bar.Natural(), 430);
    struct Case {
        double u;
        double width;
    };
    for (const Case c : {Case{-1.0, 330}, Case{-0.5, 380}, Case{0.0, 430},
                         // Below 10 / 8 a quaver keeps its gap; above, room by duration.
                         Case{1.0, 400 + 10 + 10 + 16}, Case{2.0, 400 + 16 + 16 + 32}, Case{-3.0, 330}}) {
        SCOPED_TRACE(c.u);
        EXPECT_DOUBLE_EQ(bar.WidthAt(c.u), c.width);
        if (c.u >= -1.0) {
            EXPECT_NEAR(bar.SpacingFor(static_cast<int>(c.width)), c.u, 1e-6);
        }
    }
    EXPECT_EQ(bar.SpacingFor(200), -1.0);
    // Durations stay ordered however tight: a crotchet never gets less room than a quaver.
    for (const double u : {-0.5, 0.3, 0.7, 1.5}) {
        EXPECT_GE(BarSpacing::RoomAfter({16, 10}, u), BarSpacing::RoomAfter({8, 10}, u));
    }
    // A note with what follows well above or below it keeps no gap.
    EXPECT_EQ(BarSpacing({300, 100, {{8, 10}, {8, 0}}, 0}).Minimum(), 310);
    // Nothing to spread over: never wider than natural.
    EXPECT_EQ(BarSpacing({200, 50, {}, 0}).SpacingFor(900), 0.0);
    // A note's room that the bar is wide by but that goes to the other notes.
    const BarSpacing pair{300, 100, Notes({8}), 8};
    EXPECT_DOUBLE_EQ(pair.WidthAt(2.0), 400 + 16 + 16);
    EXPECT_DOUBLE_EQ(pair.WidthAt(2.0, false), 400 + 16);
    EXPECT_NEAR(pair.SpacingFor(432, false), 4.0, 1e-6);
    EXPECT_FALSE(BarSpacing({200, 50, {}, 8}).Stretches(false));
}

// A bar of main notes at the times, told stretch by stretch: lead before
// the first, then from each main note to the next (the last to the bar's
// end), each stretch tight as given and 10 more at its natural size, every
// main note but the last spaced with a gap of 10 after it and the last's
// duration trailing.
BarSpacing Stretched(const std::vector<float>& times, const std::vector<int>& tight, uint16_t duration) {
    BarSpacing bar;
    bar.times = times;
    for (size_t k = 0; k < tight.size(); ++k) {
        bar.fixed += tight[k];
        bar.slack += 10;
        if (k > 0 && k < times.size()) bar.spaced.push_back({duration, 10});
        bar.stretches.push_back({tight[k], 10, bar.spaced.size()});
    }
    bar.trailing = duration;
    return bar;
}

// Bars set in one column share the positions of the notes that sound
// together: each beat is as wide as the two bars need side by side, not
// the wider bar as a whole. Pipes whose gracenotes fill the first beat
// over drums whose flams and taps fill the second need both beats wide;
// a drum tap between two pipe notes needs room on both sides of it.
// Before, a column was as wide as its wider bar, and a drum roll stood
// under the pipes' gracenotes where its beat had no room for both.
TEST(BarSpacingTest, AColumnGivesEachBeatTheRoomItsBarsNeedSideBySide) {
    // Both 300 tight on their own: lead 20, the beats 200 and 50 or 50
    // and 200, the end 30.
    const BarSpacing pipes = Stretched({0, 16}, {20, 200, 50}, 16);
    const BarSpacing drums = Stretched({0, 16}, {20, 50, 200}, 16);
    EXPECT_EQ(pipes.Minimum(), 280);
    EXPECT_EQ(drums.Minimum(), 280);
    const BarSpacing column = pipes.InColumnWith({&drums});
    // 20 + 200 + 200 + 30 (the end after the pipes' last note), and the gap.
    EXPECT_EQ(column.Minimum(), 20 + 200 + 200 + 10);
    // At its natural size, the lead and the two wide beats give 10 each.
    EXPECT_EQ(column.Natural(), column.Minimum() + 3 * 10);
    // Spread by duration, each beat keeps the wider of its two notes'
    // advances besides the room of its duration (a crotchet at 20 a tick).
    EXPECT_DOUBLE_EQ(column.WidthAt(20.0), 30 + (210 + 320) + (210 + 320));
    for (const double u : {-1.0, -0.5, 0.0, 0.5, 3.0, 20.0, 200.0}) {
        EXPECT_GE(column.WidthAt(u), std::max(pipes.WidthAt(u), drums.WidthAt(u))) << u;
    }
    EXPECT_NEAR(column.SpacingFor(column.Natural()), 0.0, 1e-6);
    // A tap halfway through the pipes' first beat: its own room before and
    // after it adds to the pipes' room for the beat when that is longer.
    const BarSpacing tap = Stretched({0, 8, 16}, {20, 150, 150, 10}, 8);
    EXPECT_EQ(pipes.InColumnWith({&tap}).Minimum(), 20 + 150 + 10 + 150 + 10 + 50);
    // A bar alongside the same notes keeps the bar's width; a bar of no
    // main notes counts by its own width.
    EXPECT_EQ(pipes.InColumnWith({&pipes}).Minimum(), pipes.Minimum());
    EXPECT_EQ(pipes.InColumnWith({&drums, &pipes}).Minimum(), column.Minimum());
    const BarSpacing empty{500, 0, {{64, 0}}, 0};
    EXPECT_EQ(pipes.InColumnWith({&empty}).Minimum(), 500);
    EXPECT_EQ(pipes.InColumnWith({}).Minimum(), pipes.Minimum());
}

void ExpectSame(const BarSpacing& got, const BarSpacing& want) {
    EXPECT_EQ(got.fixed, want.fixed);
    EXPECT_EQ(got.slack, want.slack);
    EXPECT_EQ(got.trailing, want.trailing);
    EXPECT_EQ(got.spaced, want.spaced);
    EXPECT_EQ(got.times, want.times);
    EXPECT_EQ(got.stretches, want.stretches);
    EXPECT_TRUE(got.alongside.empty());
}

// A bar keeps its measure packed: unpacked, it is the measure it was given
// to the last field, whether the bar has no notes, spaced notes alone or
// main notes told stretch by stretch (with widths below zero and the
// largest durations and gaps), and a copy of it, or one assigned, holds
// the same apart from the original.
TEST(BarSpacingTest, APackedMeasureUnpacksToTheMeasureItWasGiven) {
    BarSpacing extremes = Stretched({0.0f, 5.5f, 1.0f / 3.0f}, {-40, 65536, 7, 0}, 65535);
    extremes.spaced.push_back({0, 65535});
    extremes.stretches.back().spacedEnd = 70000;
    extremes.slack = -3;
    const BarSpacing barLine{-12, 0, {}, 0};
    // Stretches whose numbers all fit a half word are held in half words:
    // at the edges of that (an odd count of them, the last word half
    // filled), and one number past it, which holds them all in words.
    BarSpacing halfWords = Stretched({0.0f, 16.0f}, {0, 65535, 50}, 16);
    halfWords.stretches[1].slack = 65535;
    BarSpacing pastHalfWords = halfWords;
    pastHalfWords.stretches[2].slack = 65536;
    for (const BarSpacing& bar : {BarSpacing{}, Quavers(), barLine, Stretched({0, 16}, {20, 200, 50}, 16), extremes,
                                  halfWords, pastHalfWords, Stretched({4.0f}, {7, 9}, 4)}) {
        const PackedBarSpacing packed(bar);
        ExpectSame(packed.Unpacked(), bar);
        EXPECT_EQ(packed.Minimum(), bar.Minimum());
        EXPECT_EQ(packed.Natural(), bar.Natural());
        EXPECT_EQ(packed.Fixed(), bar.fixed);
        PackedBarSpacing assigned(Quavers());
        assigned = packed;
        PackedBarSpacing copied(packed);
        { const PackedBarSpacing gone(std::move(copied)); ExpectSame(gone.Unpacked(), bar); }
        ExpectSame(assigned.Unpacked(), bar);
        assigned = BarSpacing{};
        ExpectSame(assigned.Unpacked(), BarSpacing{});
        ExpectSame(packed.Unpacked(), bar);
    }
}

int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

// A line measured on paper whose tightest just fits its paper width, set
// on a staff at zooms a window may give: the bars fill the staff's room
// exactly, none below its tightest at that zoom (the bar distribution's
// floor), and each edge stands where the paper's setting puts it, scaled.
// (Measures scaled bar by bar, or taken from a screen's glyphs, made such
// lines overfill a narrow window's staff.)
TEST(LineSpacingTest, ALineThatFitsOnPaperFitsTheStaffAtEveryZoom) {
    const BarSpacing leadIn{212, 0, {}, 0};
    const BarSpacing a{381, 65, Notes({8, 8, 8}, 3), 8};
    const BarSpacing b{392, 72, Notes({12, 4, 16}, 3), 8};
    const std::vector<const BarSpacing*> line{&leadIn, &a, &b, &a, &b};
    const int paper = static_cast<int>(LineSpacing::Minimum(line));
    const std::vector<int> onPaper = LineSpacing::Widths(line, paper);
    for (const double zoom : {0.406842, 0.5, 0.75, 1.0, 1.34, 2.0}) {
        SCOPED_TRACE(zoom);
        const int room = static_cast<int>(std::ceil(paper * zoom));
        const std::vector<int> widths = LineSpacing::WidthsAtZoom(line, room, zoom);
        ASSERT_EQ(widths.size(), line.size());
        EXPECT_EQ(Sum(widths), room);
        int edge = 0;
        int paperEdge = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            EXPECT_GE(widths[i], static_cast<int>(line[i]->Minimum() * zoom)) << "bar " << i;
            edge += widths[i];
            paperEdge += onPaper[i];
            EXPECT_NEAR(edge, paperEdge * zoom, static_cast<double>(i + 2)) << "bar " << i;
        }
    }
}

TEST(LineSpacingTest, BarsOfALineShareOneSpacing) {
    // A line-start bar holding only clef, key and time (and a start repeat),
    // a one-quaver pickup and two bars of four quavers (the last quaver of
    // each sits close to the bar line, its room going to the others).
    const BarSpacing leadIn{180, 0, {}, 0};
    const BarSpacing pickup{120, 60, {}, 8};
    const BarSpacing full{300, 100, Notes({8, 8, 8}), 8};
    const std::vector<const BarSpacing*> line{&leadIn, &pickup, &full, &full};
    const std::vector<int> widths = LineSpacing::Widths(line, 2000);
    EXPECT_EQ(Sum(widths), 2000);
    const double u = LineSpacing::SpacingFor(line, 2000);
    EXPECT_GT(8 * u, 10);
    // The lead-in takes the room of what it holds; the pickup the room of
    // its quaver, a quarter of a full bar's.
    EXPECT_EQ(widths[0], 180);
    EXPECT_NEAR(widths[1] - pickup.Natural(), (widths[2] - (full.fixed + full.slack)) / 4.0, 1.0);
    EXPECT_NEAR(widths[2], widths[3], 1);
    EXPECT_NEAR(full.WidthAt(u), widths[2], 1.0);
    // Within the bar the last quaver's room goes to the three before it.
    EXPECT_GT(full.SpacingFor(widths[2], false), u);
    EXPECT_NEAR(full.SpacingFor(widths[2]), u, 0.05);
}

TEST(LineSpacingTest, TooFullLinesGiveWayBeforeTheyOverflow) {
    const BarSpacing full = Quavers();
    const BarSpacing sparse{300, 100, Notes({32}), 0};
    struct Case {
        const char* what;
        int width;
        std::vector<int> widths;
    };
    const Case cases[] = {
        // Between tightest (330 + 310) and natural (430 + 410): both give way alike.
        {"halfway", 740, {380, 360}},
        {"tightest", 640, {330, 310}},
        // Even the tightest overflows: the bars narrow in proportion.
        {"overfull", 320, {165, 155}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LineSpacing::Widths({&full, &sparse}, c.width), c.widths);
    }
    EXPECT_EQ(LineSpacing::Minimum({&full, &sparse}), 640);
    EXPECT_EQ(LineSpacing::SpacingFor({&full, &sparse}, 320), -1.0);
    // Nothing stretches: the room is shared by natural widths.
    const BarSpacing a{100, 0, {}, 0};
    const BarSpacing b{300, 0, {}, 0};
    EXPECT_EQ(LineSpacing::Widths({&a, &b}, 800), (std::vector<int>{200, 600}));
    EXPECT_TRUE(LineSpacing::Widths({}, 100).empty());
}

// A band's line too full for its columns at their tightest (each column
// needs both staffs' notes side by side) but not for the pipes' bars
// alone: each bar keeps its own tightest width and the room left goes by
// what each column needs beyond it, so that a roll-in's column (an empty
// pipe bar of clef, key and time over the drums' taps) keeps room for its
// taps. Before, the line was shared by the pipes' own bars, and the
// roll-in's column shrank to the pipes' clef, key and time, its taps on
// the bar line.
TEST(LineSpacingTest, ALineTooFullForItsColumnsGivesEachBarItsTightestFirst) {
    const BarSpacing header{150, 0, {}, 0};
    const BarSpacing rollIn{300, 0, {}, 0};
    const BarSpacing pipes = Stretched({0, 16}, {20, 200, 50}, 16);
    const BarSpacing drums = Stretched({0, 16}, {20, 50, 200}, 16);
    const BarSpacing rollInColumn = header.InColumnWith({&rollIn});
    const BarSpacing column = pipes.InColumnWith({&drums});
    const std::vector<const BarSpacing*> own{&header, &pipes, &pipes};
    const std::vector<const BarSpacing*> columns{&rollInColumn, &column, &column};
    ASSERT_EQ(LineSpacing::Minimum(own), 150 + 280 + 280);
    ASSERT_EQ(LineSpacing::Minimum(columns), 300 + 430 + 430);
    struct Case {
        const char* what;
        int room;
        std::vector<int> widths;
    };
    const Case cases[] = {
        // 450 beyond the bars' own tightest, out of the 450 the columns
        // need beyond it: each column at its tightest.
        {"the columns just fit", 1160, {300, 430, 430}},
        // Half of it: each column half way from its own bar's tightest.
        {"half the columns' need", 935, {225, 355, 355}},
        {"only the bars' own tightest", 710, {150, 280, 280}},
        // Less even than that: the bars narrow by their own tightest.
        {"too full for the bars alone", 355, {75, 140, 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LineSpacing::WidthsOfFullColumnsAtZoom(own, columns, c.room, 1.0), c.widths);
        EXPECT_EQ(LineSpacing::WidthsOfFullColumnsAtZoom(own, columns, 2 * c.room, 2.0),
                  (std::vector<int>{2 * c.widths[0], 2 * c.widths[1], 2 * c.widths[2]}));
    }
}

// A bar without notes within a line keeps room for a bar's worth of notes:
// at its tightest, what the notes of the nearest full bar of its length
// need (without what leads to them: a line start's clef, key and time), so
// that a bar put into a full line stands a bar wide and the line sends
// bars on as a typed bar would; a file's empty bar that closes a part waits
// for no notes. Before, it shrank to its two bar lines.
TEST(LineSpacingTest, AnEmptyBarWithinALineHoldsTheRoomOfTheFullBarBesideIt) {
    // Full bars of 32 ticks: 280 at their tightest, 260 of it their notes';
    // the opening one 100 more for its clef, key and time.
    const BarSpacing full = Stretched({0, 16}, {20, 200, 50}, 16);
    const BarSpacing opening = Stretched({0, 16}, {120, 200, 50}, 16);
    const BarSpacing half = Stretched({0}, {20, 100}, 16);  // 16 ticks
    const BarSpacing empty{40, 30, {{32, 0}}, 0};
    const BarSpacing lineStart{150, 0, {}, 0};  // clef, key and time before a start repeat
    const BarSpacing emptyDrums{30, 0, {{32, 0}}, 0};
    const BarSpacing emptyColumn = empty.InColumnWith({&emptyDrums});
    const BarSpacing overTaps = empty.InColumnWith({&full});
    ASSERT_EQ(full.Minimum(), 280);
    ASSERT_EQ(half.Minimum(), 120);
    struct Case {
        const char* what;
        std::vector<const BarSpacing*> line;
        std::vector<int> minimums;
        std::vector<bool> waiting = {true, true, true};
    };
    const Case cases[] = {
        {"between full bars, as the notes of the bar before", {&opening, &empty, &full}, {380, 300, 280}},
        {"an empty bar before a final bar line waits for no notes", {&full, &full, &empty}, {280, 280, 40},
         {true, true, false}},
        {"at the line's end", {&full, &full, &empty}, {280, 280, 300}},
        {"after a bar half full, as the full bar after it", {&half, &empty, &full}, {120, 300, 280}},
        {"no full bar of its length beside it", {&half, &empty}, {120, 40}},
        {"alone on its line", {&empty}, {40}},
        {"clef, key and time before a start repeat keep to what they hold", {&lineStart, &full}, {150, 280},
         {false, true}},
        {"an empty bar put at the line's start is a bar wide", {&lineStart, &full}, {410, 280}},
        {"a column of empty pipe and drum bars", {&full, &emptyColumn, &full}, {280, 300, 280}},
        {"an empty pipe bar over taps is as wide as its column", {&full, &overTaps, &full}, {280, 280, 280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> minimums;
        for (const BarSpacing& bar : LineSpacing::WithRoomForEmptyBars(c.line, c.waiting)) {
            minimums.push_back(bar.Minimum());
        }
        EXPECT_EQ(minimums, c.minimums);
    }
    // Spread wider, it takes the room of its time as before.
    const std::vector<BarSpacing> roomy = LineSpacing::WithRoomForEmptyBars({&full, &empty}, {true, true});
    EXPECT_DOUBLE_EQ(roomy[1].WidthAt(20.0), 40 + 30 + 32 * 20.0);
}

}  // namespace
}  // namespace vantra

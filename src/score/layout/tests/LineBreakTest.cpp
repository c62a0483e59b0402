// Where an edited line overflows, and which staffs may send bars on to a
// new line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "score/layout/LineBreak.h"
#include "score/layout/LineSpacing.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

// A staff 1000 units wide whose bars, each with a note, were measured on
// paper with the given tightest widths.
std::unique_ptr<CStaff> LineOf(const std::vector<int>& tightest, uint16_t flags = 0) {
    auto staff = std::make_unique<CStaff>();
    staff->m_flags = flags;
    staff->m_rect = Rect(0, 0, 1000, -250);
    staff->m_beats = 2;
    staff->m_beatUnit = 4;
    int x = 0;
    for (const int width : tightest) {
        auto bar = std::make_unique<CBar>(staff.get(), x, 0, x + 100, -250, CBar::kFlagAutoSize, 0);
        bar->AddNote(std::make_unique<CNote>(static_cast<uint8_t>(5), 8, bar.get()));
        BarSpacing spacing;
        spacing.fixed = width;
        spacing.slack = 10;
        bar->m_spacing = spacing;
        x += 100;
        staff->AddBar(std::move(bar));
    }
    return staff;
}

TEST(LineBreakTest, TheFirstBarPastTheLinesRoomAtTheTightestOverflows) {
    struct Case {
        const char* what;
        std::vector<int> tightest;
        float zoom;
        uint16_t flags;
        int first;
    };
    const Case cases[] = {
        {"all fit", {300, 300, 300}, 1.0f, 0, 0},
        {"a unit over is the zoom's rounding", {300, 300, 401}, 1.0f, 0, 0},
        {"the last two no longer fit", {300, 300, 300, 200, 200}, 1.0f, 0, 3},
        {"the first bar alone too wide keeps its line", {1200, 100}, 1.0f, 0, 1},
        {"at half the paper's scale the room is twice the paper", {500, 500, 500, 500}, 0.5f, 0, 0},
        {"at twice the paper's scale half", {300, 300}, 2.0f, 0, 1},
        {"equal bars are each as wide as the widest needs", {100, 400, 100}, 1.0f, CStaff::kFlagEqualWidthBars, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto staff = LineOf(c.tightest, c.flags);
        EXPECT_EQ(LineBreak::FirstOverflowing({staff.get()}, c.zoom), c.first);
    }
}

// A band's line: pipes over drums, three bars each, every bar 280 tight
// on its own (lead 20, two beats, end 30 with a gap of 10), the pipes' first
// beat 200 wide (gracenotes before the second melody note) and the drums'
// second (flams and taps). Bar for bar the wider bar fits three times in
// the line's 1000 units, but notes that sound together stand one over the
// other, so each column needs both wide beats, 430: the third column goes
// on. Before, the line kept all three, and the drums' notes stood under
// the pipes' gracenotes.
TEST(LineBreakTest, ABandLineOverflowsWhereItsColumnsNeedBothStaffsBeatsSideBySide) {
    const auto stretched = [](int first, int second) {
        BarSpacing bar;
        bar.times = {0.0f, 16.0f};
        bar.stretches = {{20, 0, 0}, {first, 0, 1}, {second, 0, 1}};
        bar.fixed = 20 + first + second;
        bar.slack = 0;
        bar.spaced = {{16, 10}};
        bar.trailing = 16;
        return bar;
    };
    const auto pipes = LineOf({0, 0, 0});
    const auto drums = LineOf({0, 0, 0}, CStaff::kFlagAlignBars);
    for (auto& bar : pipes->m_bars) bar->m_spacing = stretched(200, 50);
    for (auto& bar : drums->m_bars) bar->m_spacing = stretched(50, 200);
    EXPECT_EQ(LineBreak::FirstOverflowing({pipes.get()}, 1.0), 0) << "the pipes alone fit";
    EXPECT_EQ(LineBreak::FirstOverflowing({pipes.get(), drums.get()}, 1.0), 2);
    // Drums whose wide beat falls with the pipes' keep the line whole.
    for (auto& bar : drums->m_bars) bar->m_spacing = stretched(200, 50);
    EXPECT_EQ(LineBreak::FirstOverflowing({pipes.get(), drums.get()}, 1.0), 0);
}

// A band's line laid out across its room, three columns of pipes over
// drums, each 300 at its tightest as measured bar by bar and set 333 wide:
// where the aligned spacing of a column could not keep its accents' and
// ties' room at that width (m_alignedNeed, the share of its width it
// needed), the line is too full, the column needing its share more and the
// others the widths they have; a need within the zoom's rounding keeps it.
TEST(LineBreakTest, ABandLineIsTooFullWhereAColumnCannotKeepItsAccentsRoom) {
    struct Case {
        const char* what;
        float need;  // the drums' second bar's
        int first;
    };
    const Case cases[] = {
        {"every column keeps the room", 1.0f, 0},
        {"the second column needs a twentieth more", 1.05f, 2},
        {"a need within the rounding", 1.002f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pipes = LineOf({300, 300, 300});
        const auto drums = LineOf({300, 300, 300}, CStaff::kFlagAlignBars);
        for (CStaff* staff : {pipes.get(), drums.get()}) {
            int column = 0;
            for (auto& bar : staff->m_bars) {
                bar->m_rect.left = 333 * column;
                bar->m_rect.right = column == 2 ? 1000 : 333 * (column + 1);
                ++column;
            }
        }
        drums->m_bars.GetAt(drums->m_bars.FindIndex(1))->m_alignedNeed = c.need;
        EXPECT_EQ(LineBreak::FirstOverflowing({pipes.get(), drums.get()}, 1.0), c.first);
        EXPECT_EQ(LineBreak::FirstOverflowing({drums.get()}, 1.0), 0) << "a staff alone sets no column";
    }
}

// A bar with notes never measured gives nothing to go by: the line stays.
TEST(LineBreakTest, ABarNeverMeasuredLeavesTheLineAlone) {
    const auto staff = LineOf({900, 900});
    staff->GetLastBar()->m_spacing = BarSpacing{};
    EXPECT_EQ(LineBreak::FirstOverflowing({staff.get()}, 1.0), 0);
    staff->GetLastBar()->m_notes.RemoveAll();
    EXPECT_EQ(LineBreak::FirstOverflowing({staff.get()}, 1.0), 0) << "an empty bar takes no room";
}

TEST(LineBreakTest, OnlyAStaffLaidOutByItsContentAndLinedUpWithNoOtherBreaks) {
    struct Case {
        const char* what;
        uint16_t flags;
        uint16_t nextFlags;
        bool hasNext;
        bool breaks;
    };
    const Case cases[] = {
        {"laid out by its content", 0, 0, true, true},
        {"the last staff", 0, 0, false, true},
        {"a title after it", 0, CStaff::kFlagTitle | CStaff::kFlagAlignBars, true, true},
        {"auto format off keeps the line whole", CStaff::kFlagManualFormat, 0, true, false},
        {"aligned with the staff above", CStaff::kFlagAlignBars, 0, true, false},
        {"a drum line aligned under it", 0, CStaff::kFlagAlignBars, true, false},
        {"a part of a group", CStaff::kFlagContinuedByNext, 0, true, false},
        {"a title", CStaff::kFlagTitle, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto staff = LineOf({300, 300}, c.flags);
        const auto next = LineOf({300}, c.nextFlags);
        EXPECT_EQ(LineBreak::MayBreak({staff.get()}, c.hasNext ? next.get() : nullptr), c.breaks);
    }
    EXPECT_FALSE(LineBreak::MayBreak({LineOf({900}).get()}, nullptr)) << "a single bar has nowhere to break";
}

// Two lines of a tune go on with one part, and may share their bars, unless
// a part's end or start stands between them, or they are set otherwise.
TEST(LineBreakTest, ALinesPartEndsAtAClosingBarLineOrWhereTheNextLineIsSetOtherwise) {
    struct Case {
        const char* what;
        int closing;  // the line's last bar line
        int opening;  // the next line's first bar line
        std::function<void(CStaff&)> change;  // done to the next line
        bool continues;
    };
    const auto none = [](CStaff&) {};
    const Case cases[] = {
        {"a single bar line", CBar::kBarLineSingle, CBar::kBarLineSingle, none, true},
        {"no bar line", CBar::kBarLineNone, CBar::kBarLineSingle, none, true},
        {"a final bar line", CBar::kBarLineThinThick, CBar::kBarLineSingle, none, false},
        {"a double bar line", CBar::kBarLineDouble, CBar::kBarLineSingle, none, false},
        {"an end repeat", CBar::kBarLineRightRepeat, CBar::kBarLineSingle, none, false},
        {"an end and start repeat", CBar::kBarLineRightLeftRepeat, CBar::kBarLineSingle, none, false},
        {"a start repeat opens the next", CBar::kBarLineSingle, CBar::kBarLineLeftRepeat, none, false},
        {"a part's opening bar line", CBar::kBarLineSingle, CBar::kBarLineThickThin, none, false},
        {"another key", CBar::kBarLineSingle, CBar::kBarLineSingle, [](CStaff& s) { s.SetKeySignature(3); }, false},
        {"another time", CBar::kBarLineSingle, CBar::kBarLineSingle, [](CStaff& s) { s.m_beats = 3; }, false},
        {"a drum staff", CBar::kBarLineSingle, CBar::kBarLineSingle, [](CStaff& s) { s.SetStaffType(CStaff::kKindDrum); }, false},
        {"narrower", CBar::kBarLineSingle, CBar::kBarLineSingle, [](CStaff& s) { s.m_rect.right = 900; }, false},
        {"a page break", CBar::kBarLineSingle, CBar::kBarLineSingle, [](CStaff& s) { s.SetPageBreak(true); }, false},
        {"a tune's first line", CBar::kBarLineSingle, CBar::kBarLineSingle,
         [](CStaff& s) { s.m_flags |= CStaff::kFlagFirstTimeSignature; }, false},
        {"formatted by hand", CBar::kBarLineSingle, CBar::kBarLineSingle, [](CStaff& s) { s.SetAutoFormat(false); }, false},
        {"a title", CBar::kBarLineSingle, CBar::kBarLineSingle, [](CStaff& s) { s.m_flags |= CStaff::kFlagTitle; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto line = LineOf({300, 300});
        const auto next = LineOf({300, 300});
        line->GetLastBar()->SetBarLineType(c.closing);
        next->GetFirstBar()->SetBarLineType(c.opening);
        c.change(*next);
        EXPECT_EQ(LineBreak::ContinuesPart(*line, *next), c.continues);
    }
}

// An empty bar waits for notes (keeps the room of a bar for them) only
// where an edit put it (Insert Bar) and its bar line closes no part: a
// file's empty bar (a bar line doubled at a line's end leaves one) stands as
// narrow as its bar lines, which read as the double bar line written there.
TEST(LineBreakTest, OnlyAnEmptyBarPutInByAnEditWaitsForNotes) {
    struct Case {
        const char* what;
        bool putIn;  // the empty bar put in by an edit
        int barLine;
        bool waits;
    };
    const Case cases[] = {
        {"a file's empty bar", false, CBar::kBarLineSingle, false},
        {"a bar put in", true, CBar::kBarLineSingle, true},
        {"a bar put in without a bar line", true, CBar::kBarLineNone, true},
        {"a bar put in before a final bar line", true, CBar::kBarLineThinThick, false},
        {"a bar put in before a double bar line", true, CBar::kBarLineDouble, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto line = LineOf({300, 300});
        CBar& empty = *line->GetLastBar();
        empty.m_notes.RemoveAll();
        empty.m_waitsForNotes = c.putIn;
        empty.SetBarLineType(c.barLine);
        EXPECT_EQ(LineSpacing::WaitsForNotes(empty), c.waits);
    }
}

// A band's line: the pipes and a drum staff lining its bars up under them,
// bar for bar. Each column of bars is as wide as the wider of its two bars
// needs, and the line overflows where the columns no longer fit.
TEST(LineBreakTest, ABandsLineOverflowsWhereItsColumnsAtTheirWidestNoLongerFit) {
    struct Case {
        const char* what;
        std::vector<int> pipes;
        std::vector<int> drums;  // 0: a bar without notes
        uint16_t pipeFlags;
        int first;
    };
    const Case cases[] = {
        {"both staffs fit, each bar within its column", {300, 300, 300}, {200, 350, 300}, 0, 0},
        {"a drum bar wider than its pipe bar widens the column", {300, 300, 300}, {300, 450, 300}, 0, 2},
        {"empty drum bars take no room", {300, 300, 300, 200}, {0, 0, 0, 0}, 0, 3},
        {"the last drum bar alone overflows", {300, 300, 100}, {100, 100, 420}, 0, 2},
        {"equal bars are each as wide as the widest of either staff", {100, 100, 100}, {100, 400, 100},
         CStaff::kFlagEqualWidthBars, 2},
        {"drums of a bar fewer give nothing to go by", {300, 300, 300}, {800, 800}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pipes = LineOf(c.pipes, c.pipeFlags);
        const auto drums = LineOf(c.drums, CStaff::kFlagAlignBars | CStaff::kFlagManualFormat);
        for (auto& bar : drums->m_bars) {
            if (bar->m_spacing.Fixed() != 0) continue;
            bar->m_notes.RemoveAll();
            bar->m_spacing = BarSpacing{};
        }
        EXPECT_EQ(LineBreak::FirstOverflowing({pipes.get(), drums.get()}, 1.0), c.first);
    }
    const auto pipes = LineOf({600, 600});
    const auto drums = LineOf({600, 600}, CStaff::kFlagAlignBars);
    drums->GetLastBar()->m_spacing = BarSpacing{};
    EXPECT_EQ(LineBreak::FirstOverflowing({pipes.get(), drums.get()}, 1.0), 0) << "a drum bar never measured";
}

// A band's line breaks as a whole: its pipes laid out by their content,
// its drum staffs lined up under them bar for bar, the line a part group of
// its own or none.
TEST(LineBreakTest, ABandsLineBreaksWholeOrNotAtAll) {
    constexpr uint16_t kDrums = CStaff::kFlagAlignBars | CStaff::kFlagManualFormat;
    struct Case {
        const char* what;
        uint16_t pipeFlags;
        uint16_t drumFlags;
        size_t drumBars;
        uint16_t nextFlags;  // the staff after the line
        bool breaks;
    };
    const Case cases[] = {
        {"drums played with the pipes as a part", CStaff::kFlagContinuedByNext, kDrums | CStaff::kFlagContinuesGroup, 2,
         0, true},
        {"drums lined up with the pipes, no part", 0, kDrums, 2, 0, true},
        {"a drum bar fewer", 0, kDrums, 1, 0, false},
        {"the pipes' auto format off", CStaff::kFlagManualFormat, kDrums, 2, 0, false},
        {"a staff under them not lined up", 0, CStaff::kFlagManualFormat, 2, 0, false},
        {"the group goes on past the drums", CStaff::kFlagContinuedByNext,
         kDrums | CStaff::kFlagContinuesGroup | CStaff::kFlagContinuedByNext, 2, CStaff::kFlagContinuesGroup, false},
        {"the line continues a group above it", CStaff::kFlagContinuesGroup | CStaff::kFlagContinuedByNext,
         kDrums | CStaff::kFlagContinuesGroup, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pipes = LineOf({300, 300}, c.pipeFlags);
        const auto drums = LineOf(std::vector<int>(c.drumBars, 300), c.drumFlags);
        const auto next = LineOf({300}, c.nextFlags);
        EXPECT_EQ(LineBreak::MayBreak({pipes.get(), drums.get()}, next.get()), c.breaks);
    }
}

TEST(LineBreakTest, AContinuationShowsNothingOnlyATunesFirstLineShows) {
    const auto staff = LineOf({300}, CStaff::kFlagFirstTimeSignature | CStaff::kFlagPageBreak | CStaff::kFlagEqualWidthBars);
    staff->m_options = CStaff::kOptionRestatesTime | CStaff::kOptionPrintBarNumbers;
    LineBreak::MakeContinuation(*staff);
    EXPECT_EQ(staff->m_flags, CStaff::kFlagEqualWidthBars);
    EXPECT_EQ(staff->m_options, CStaff::kOptionPrintBarNumbers);
}

// The lines of a band's part (the pipes with a drum staff under them) when
// one of them overflows: the part's columns of bars are shared among its
// lines as evenly as they go, never three and one before a line of four.
// Lines that fit, and bars never measured, keep their lines.
TEST(LineBreakTest, ABandsPartSharesItsColumnsAmongItsLines) {
    const auto band = [](const std::vector<int>& pipes, const std::vector<int>& drums) {
        std::vector<std::unique_ptr<CStaff>> line;
        line.push_back(LineOf(pipes));
        line.push_back(LineOf(drums, CStaff::kFlagAlignBars | CStaff::kFlagManualFormat));
        return line;
    };
    const auto share = [](const std::vector<std::vector<std::unique_ptr<CStaff>>*>& lines) {
        std::vector<std::vector<const CStaff*>> part;
        for (const auto* line : lines) part.push_back({(*line)[0].get(), (*line)[1].get()});
        return LineBreak::SharePart(part, 1.0);
    };
    auto full = band({240, 240, 240, 240}, {200, 200, 200, 200});
    auto gripped = band({240, 240, 240, 240}, {200, 200, 200, 320});  // a drum bar widens the last column
    EXPECT_EQ(share({&full, &full}), std::vector<int>{}) << "both lines fit";
    EXPECT_EQ(share({&gripped, &full}), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(share({&full, &gripped}), (std::vector<int>{0, 3, 6}));
    auto unmeasured = band({240, 240, 240, 240}, {200, 200, 200, 320});
    unmeasured[1]->GetLastBar()->m_spacing = BarSpacing{};
    EXPECT_EQ(share({&unmeasured, &gripped}), std::vector<int>{}) << "a bar never measured";
}

}  // namespace
}  // namespace vantra

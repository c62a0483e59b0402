#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "score/layout/StaffLayoutContext.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

// A staff list built by hand: staffs of bars with given edges.
class StaffFixture : public ::testing::Test {
protected:
    CStaff* AddStaff(const std::vector<std::pair<int, int>>& bars, uint16_t flags = 0) {
        auto staff = std::make_unique<CStaff>();
        staff->m_flags = flags;
        staff->m_lineSpace = 250.0f;
        const int top = m_staffs.IsEmpty() ? 0 : m_staffs.GetTail()->m_rect.bottom;
        staff->m_rect = Rect(bars.empty() ? 0 : bars.front().first, top, bars.empty() ? 1000 : bars.back().second,
                             top - 250);
        staff->m_beats = 2;
        staff->m_beatUnit = 4;
        for (const auto& [left, right] : bars) {
            staff->AddBar(std::make_unique<CBar>(staff.get(), left, top, right, top - 250, 0x2, 0));
        }
        staff->SetSavedExtent(staff->m_rect.left, staff->m_rect.right);
        CStaff* raw = staff.get();
        m_staffs.AddTail(std::move(staff));
        return raw;
    }

    static std::vector<Rect> BarRects(const CStaff& staff) {
        std::vector<Rect> rects;
        for (const auto& bar : staff.m_bars) rects.push_back(bar->m_rect);
        return rects;
    }

    StaffLayoutContext Context(float zoom = 1.0f, Rect printRect = {}) { return {&m_staffs, zoom, printRect}; }

    ObjectList<CStaff> m_staffs;
};

TEST_F(StaffFixture, RefitWithoutBarsChangesNothing) {
    CStaff* staff = AddStaff({});
    staff->SetSavedExtent(11, 22);
    staff->m_rect.right = 5000;
    staff->RefitBars(true, true);
    int left = 0;
    int right = 0;
    staff->GetSavedExtent(left, right);
    EXPECT_EQ(left, 11);
    EXPECT_EQ(right, 22);
}

TEST_F(StaffFixture, WideningToTheRightMapsBarEdgesFromTheRight) {
    CStaff* staff = AddStaff({{100, 400}, {400, 700}, {700, 1000}});
    staff->m_rect.right = 1900;
    staff->RefitBars(false, false);
    const auto rects = BarRects(*staff);
    // ratio 1800 / 900 = 2, measured from the right edge.
    EXPECT_EQ(rects[0].left, 100);
    EXPECT_EQ(rects[0].right, 1900 + (400 - 1000) * 2);
    EXPECT_EQ(rects[1].left, 1900 + (400 - 1000) * 2);
    EXPECT_EQ(rects[2].right, 1900);
    EXPECT_EQ(staff->m_savedRight, 1900);
    EXPECT_EQ(staff->m_remeasure, 1);
}

TEST_F(StaffFixture, MovingTheLeftEdgeMapsFromTheLeft) {
    CStaff* staff = AddStaff({{100, 400}, {400, 1000}});
    staff->m_rect.left = 200;
    staff->m_rect.top = -500;
    staff->m_rect.bottom = -750;
    staff->RefitBars(false, false);
    const auto rects = BarRects(*staff);
    const float ratio = 800.0f / 900.0f;
    EXPECT_EQ(rects[0].left, 200);
    EXPECT_EQ(rects[0].right, 200 + static_cast<int>(300 * ratio));
    EXPECT_EQ(rects[1].right, 1000);
    EXPECT_EQ(rects[1].top, -500);
    EXPECT_EQ(rects[1].bottom, -750);
}

TEST_F(StaffFixture, ZeroSavedWidthFallsBackToTheBarsExtent) {
    CStaff* staff = AddStaff({{100, 400}, {400, 1000}});
    staff->SetSavedExtent(0, 0);
    staff->m_rect.right = 1900;
    staff->RefitBars(false, false);
    EXPECT_EQ(BarRects(*staff)[1].right, 1900);

    CStaff* degenerate = AddStaff({{300, 300}, {300, 300}});
    degenerate->SetSavedExtent(0, 0);
    degenerate->m_rect = Rect(100, -300, 900, -550);
    degenerate->RefitBars(false, false);
    const auto rects = BarRects(*degenerate);
    EXPECT_EQ(rects[0], Rect(100, -300, 500, -550));
    EXPECT_EQ(rects[1], Rect(500, -300, 900, -550));
}

TEST_F(StaffFixture, PartGroupStaffKeepsEveryBarTogether) {
    CStaff* staff = AddStaff({{0, 500}, {500, 1000}}, CStaff::kFlagContinuesGroup);
    staff->RefitBars(false, false);
    for (const auto& bar : staff->m_bars) EXPECT_TRUE(bar->IsKeptTogether());
}

struct TimeCase {
    int beats, unit, beatCount, ticksPerBeat, capacity;
};

class RefitTimeTest : public StaffFixture, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(RefitTimeTest, AppliedTimeSignatureReachesAutoFormatBars) {
    const TimeCase& c = GetParam();
    CStaff* staff = AddStaff({{0, 500}, {500, 1000}});
    staff->m_beats = static_cast<uint8_t>(c.beats);
    staff->m_beatUnit = static_cast<uint8_t>(c.unit);
    staff->RefitBars(true, true);
    for (const auto& bar : staff->m_bars) {
        EXPECT_EQ(bar->m_beatCount, c.beatCount);
        EXPECT_EQ(bar->m_ticksPerBeat, c.ticksPerBeat);
        EXPECT_EQ(bar->m_capacity, c.capacity);
    }
    // A manual-format staff keeps its bars' time.
    staff->SetAutoFormat(false);
    staff->m_beats = 4;
    staff->m_beatUnit = 4;
    staff->RefitBars(true, true);
    EXPECT_EQ(staff->GetFirstBar()->m_capacity, c.capacity);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefitTimeTest,
                         ::testing::Values(TimeCase{6, 8, 2, 24, 48}, TimeCase{3, 2, 3, 32, 96},
                                           TimeCase{3, 4, 3, 16, 48}, TimeCase{5, 8, 5, 8, 40}));

TEST_F(StaffFixture, AlignBarsBelowTitleStaffDoesNothing) {
    AddStaff({}, CStaff::kFlagTitle);
    CStaff* staff = AddStaff({{0, 300}, {300, 1000}}, CStaff::kFlagAlignBars);
    const auto before = BarRects(*staff);
    EXPECT_FALSE(staff->AlignBarsWithPrevious(Context()));
    EXPECT_EQ(BarRects(*staff), before);
}

TEST_F(StaffFixture, AlignBarsTakesTheSourceEdges) {
    CStaff* source = AddStaff({{50, 250}, {250, 600}, {600, 950}});
    CStaff* staff = AddStaff({{0, 300}, {300, 700}, {700, 1000}}, CStaff::kFlagAlignBars);
    EXPECT_TRUE(staff->AlignBarsWithPrevious(Context()));
    const auto source_ = BarRects(*source);
    const auto rects = BarRects(*staff);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rects[i].left, source_[i].left);
        EXPECT_EQ(rects[i].right, source_[i].right);
    }
    EXPECT_EQ(staff->m_rect.left, source->m_rect.left);
}

TEST_F(StaffFixture, AlignBarsWithFewerBarsPairsWithTheLastSourceBars) {
    AddStaff({{0, 200}, {200, 500}, {500, 800}, {800, 1000}});
    // Through a chain of aligned staffs the source is the first of them.
    AddStaff({{0, 500}, {500, 1000}}, CStaff::kFlagAlignBars);
    CStaff* staff = AddStaff({{0, 500}, {500, 1000}}, CStaff::kFlagAlignBars);
    ASSERT_TRUE(staff->AlignBarsWithPrevious(Context()));
    const auto rects = BarRects(*staff);
    EXPECT_EQ(rects[0].left, 0);  // the first bar starts where the source's first does
    EXPECT_EQ(rects[0].right, 800);
    EXPECT_EQ(rects[1], Rect(800, staff->m_rect.top, 1000, staff->m_rect.bottom));
}

TEST_F(StaffFixture, AlignBarsWithMoreBarsSharesTheLastSourceBar) {
    AddStaff({{0, 500}, {500, 1000}});
    CStaff* staff = AddStaff({{0, 250}, {250, 500}, {500, 750}, {750, 1000}}, CStaff::kFlagAlignBars);
    ASSERT_TRUE(staff->AlignBarsWithPrevious(Context()));
    const auto rects = BarRects(*staff);
    // Two bars are left over: the last source bar (500 wide) is split in three.
    EXPECT_EQ(rects[1].left, 500);
    EXPECT_EQ(rects[1].Width(), 166);
    EXPECT_EQ(rects[2].left, rects[1].right);
    EXPECT_EQ(rects[3].Width(), 166);
}

// Under a drum staff whose second bar is not full, the first bar of the
// staff that follows runs on over the source's second bar; the bars it has
// more than the source then share the source's last bar with the bar placed
// under it, edge to edge, from that bar's left, and end under the source's
// end, not past it. When the second bar ends the source, the first bar
// keeps the source's first and its share of the second.
TEST_F(StaffFixture, AlignBarsFirstBarOverAnIncompleteDrumBarKeepsTheRestUnderTheSource) {
    struct Case {
        std::vector<std::pair<int, int>> source;
        int bars;                 // the following staff's
        int firstRight;           // where its first bar ends
        std::vector<int> lefts;   // where its bars under the source's last start
    };
    const Case cases[] = {
        {{{0, 200}, {200, 500}, {500, 800}, {800, 1000}}, 4, 500, {800, 900}},
        {{{0, 200}, {200, 500}, {500, 800}, {800, 1000}}, 5, 500, {800, 866, 932}},
        {{{0, 200}, {200, 500}, {500, 800}, {800, 1000}}, 6, 500, {800, 850, 900, 950}},
        {{{0, 400}, {400, 1000}}, 4, 550, {550, 700, 850}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bars) + " bars under " + std::to_string(c.source.size()));
        m_staffs.RemoveAll();
        CStaff* source = AddStaff(c.source);
        source->m_kind = CStaff::kKindDrum;
        CBar* second = source->m_bars.GetAt(source->m_bars.FindIndex(1));
        second->m_capacity = 32;  // nothing typed into it
        std::vector<std::pair<int, int>> edges;
        for (int i = 0; i < c.bars; ++i) edges.push_back({i * 1000 / c.bars, (i + 1) * 1000 / c.bars});
        CStaff* staff = AddStaff(edges, CStaff::kFlagAlignBars);
        staff->m_kind = CStaff::kKindDrum;
        ASSERT_TRUE(staff->AlignBarsWithPrevious(Context()));
        const auto rects = BarRects(*staff);
        EXPECT_EQ(rects[0].left, 0);
        EXPECT_EQ(rects[0].right, c.firstRight) << "the first bar runs on over the source's second";
        for (size_t i = 1; i < rects.size(); ++i) EXPECT_EQ(rects[i].left, rects[i - 1].right) << i;
        for (size_t i = 0; i < rects.size(); ++i) EXPECT_LE(rects[i].right, 1000) << i;
        const size_t from = rects.size() - c.lefts.size();
        for (size_t i = 0; i < c.lefts.size(); ++i) EXPECT_EQ(rects[from + i].left, c.lefts[i]) << from + i;
    }
}

// A staff that follows a leader with fewer bars stands its extra bars in
// the leader's last column, each as wide as the others there: the leader's
// columns make room for the notes of the bars set under them, so that none
// of them comes out narrower than its notes need while the line has room.
TEST_F(StaffFixture, ExtraBarsOfAFollowingStaffFindTheRoomTheirNotesNeedInTheLeadersLastColumn) {
    struct Case {
        const char* what;
        int leaderBars;
        int followerBars;
    };
    const Case cases[] = {
        {"two bars more", 2, 4},
        {"one bar more", 3, 4},
        {"as many bars", 3, 3},
    };
    const auto measure = [](CBar& bar, int fixed) {
        bar.m_flags |= CBar::kFlagAutoSize | CBar::kFlagKeepTogether;
        bar.AddNote(std::make_unique<CNote>(static_cast<uint8_t>(5), 16, &bar));
        BarSpacing spacing;
        spacing.fixed = fixed;
        spacing.slack = 20;
        spacing.spaced = {{16, 10}};
        bar.m_spacing = spacing;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_staffs.RemoveAll();
        std::vector<std::pair<int, int>> leaderEdges;
        for (int i = 0; i < c.leaderBars; ++i) leaderEdges.push_back({i * 1200 / c.leaderBars, (i + 1) * 1200 / c.leaderBars});
        CStaff* leader = AddStaff(leaderEdges);
        for (auto& bar : leader->m_bars) measure(*bar, 60);
        std::vector<std::pair<int, int>> edges;
        for (int i = 0; i < c.followerBars; ++i) edges.push_back({i * 1200 / c.followerBars, (i + 1) * 1200 / c.followerBars});
        CStaff* follower = AddStaff(edges, CStaff::kFlagAlignBars);
        for (auto& bar : follower->m_bars) measure(*bar, 200);
        const Rect extent(0, 0, 1200, -250);
        leader->LayoutBars(Context(), nullptr, extent, extent, c.leaderBars);
        ASSERT_TRUE(follower->AlignBarsWithPrevious(Context()));
        const auto rects = BarRects(*follower);
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_GE(rects[i].Width(), follower->GetFirstBar()->m_spacing.Minimum()) << "bar " << i + 1;
            EXPECT_LE(rects[i].right, 1200) << "bar " << i + 1;
        }
    }
}

TEST_F(StaffFixture, SqueezedBarsBeforeTheRunKeepTheSmallestWidth) {
    CStaff* staff = AddStaff({{0, 300}, {300, 600}, {600, 1000}});
    CBar* third = staff->GetLastBar();
    staff->LayoutBars(Context(), third, third->m_rect, Rect(200, 0, 1000, -250), 1);
    for (const Rect& r : BarRects(*staff)) EXPECT_GE(r.Width(), 53) << r.left;
    const auto rects = BarRects(*staff);
    EXPECT_EQ(rects[1].right, 200);  // the bar before the run ends at the run's new left
    EXPECT_EQ(rects[1].left, 200 - 53);
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[2].left, 200);
    EXPECT_EQ(rects[2].right, 1000);
}

TEST_F(StaffFixture, LayoutBarsShareTheExtentByNaturalWidth) {
    CStaff* staff = AddStaff({{0, 500}, {500, 1000}});
    int natural = 100;
    for (auto& bar : staff->m_bars) {
        bar->m_flags |= CBar::kFlagAutoSize | CBar::kFlagKeepTogether;
        bar->m_fixedWidth = natural;
        natural *= 3;
    }
    const Rect extent(0, 0, 1000, -250);
    staff->LayoutBars(Context(), nullptr, extent, extent, 2);
    const auto rects = BarRects(*staff);
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[0].right, 250);  // 100 / 400 of the budget
    EXPECT_EQ(rects[1].left, 250);
    EXPECT_EQ(rects[1].right, 1000);
}

// A bar is never narrower than its notes need while the line has room for
// that; bars that do not fit the staff even then narrow together, edge to
// edge, and the line ends at the staff's end instead of running past the
// page.
TEST_F(StaffFixture, BarsKeepWhatTheirNotesNeedAndNeverRunPastTheStaff) {
    struct Case {
        const char* what;
        int natural;   // each of three bars
        int least;     // the narrowest a bar may come out
    };
    for (const Case& c : {Case{"room for all", 300, 300}, Case{"too wide for the staff", 450, 333}}) {
        SCOPED_TRACE(c.what);
        m_staffs.RemoveAll();
        CStaff* staff = AddStaff({{0, 300}, {300, 600}, {600, 1000}});
        for (auto& bar : staff->m_bars) {
            bar->m_flags |= CBar::kFlagAutoSize | CBar::kFlagKeepTogether;
            bar->m_fixedWidth = c.natural;
            bar->AddNote(std::make_unique<CNote>(static_cast<uint8_t>(5), 16, bar.get()));
        }
        const Rect extent(0, 0, 1000, -250);
        staff->LayoutBars(Context(), nullptr, extent, extent, 3);
        const auto rects = BarRects(*staff);
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_GE(rects[i].Width(), c.least) << i;
            if (i > 0) {
                EXPECT_EQ(rects[i].left, rects[i - 1].right) << i;
            }
        }
        EXPECT_EQ(rects.front().left, 0);
        EXPECT_EQ(rects.back().right, staff->m_rect.right);
    }
}

// With equal widths the bars with notes share what the empty bars leave of
// the line, and an empty bar keeps its width wherever the bars before it
// end: it moves along whole, so that laying the line out again puts every
// bar where the first layout did.
TEST_F(StaffFixture, EqualWidthBarsMoveAnEmptyBarAlongWholeAndLayOutAlikeAgain) {
    CStaff* staff = AddStaff({{0, 200}, {200, 600}, {600, 1000}});
    staff->m_flags |= CStaff::kFlagEqualWidthBars;
    int index = 0;
    for (auto& bar : staff->m_bars) {
        bar->m_flags |= CBar::kFlagAutoSize | CBar::kFlagKeepTogether;
        if (index++ != 1) bar->AddNote(std::make_unique<CNote>(static_cast<uint8_t>(5), 16, bar.get()));
    }
    const Rect extent(0, 0, 1000, -250);
    staff->LayoutBars(Context(), nullptr, extent, extent, 3);
    const auto first = BarRects(*staff);
    EXPECT_EQ(first[0].left, 0);
    EXPECT_EQ(first[0].Width(), 300);
    EXPECT_EQ(first[1].left, 300);
    EXPECT_EQ(first[1].Width(), 400) << "the empty bar keeps its width";
    EXPECT_EQ(first[2].left, 700);
    EXPECT_EQ(first[2].right, 1000);
    staff->LayoutBars(Context(), nullptr, extent, extent, 3);
    EXPECT_EQ(BarRects(*staff), first);
}

TEST_F(StaffFixture, LayoutBarsWithoutNaturalWidthsKeepsWidths) {
    CStaff* staff = AddStaff({{0, 400}, {400, 1000}});
    for (auto& bar : staff->m_bars) bar->m_flags |= CBar::kFlagAutoSize | CBar::kFlagKeepTogether;
    staff->GetFirstBar()->m_fixedWidth = 0;
    const Rect extent(0, 0, 1000, -250);
    staff->LayoutBars(Context(), nullptr, extent, extent, 2);
    const auto rects = BarRects(*staff);
    EXPECT_EQ(rects[0].Width(), 400);
    EXPECT_EQ(rects[1].right, 1000);
    EXPECT_TRUE(staff->LayoutBars(Context(), nullptr, extent, extent, 0));
}

TEST_F(StaffFixture, RemovingTheLastRunExtendsTheBarBefore) {
    CStaff* staff = AddStaff({{0, 300}, {300, 600}, {600, 1000}});
    CBar* last = staff->GetLastBar();
    staff->LayoutBars(Context(), last, last->m_rect, Rect(), 1);
    EXPECT_EQ(BarRects(*staff)[1].right, 1000);
}

TEST_F(StaffFixture, UnscaleThenScaleRestoresTheStaff) {
    CStaff* staff = AddStaff({{100, 400}, {400, 700}, {700, 1900}});
    const Rect printRect(100, -200, 1900, -2800);
    staff->m_rect = Rect(100, -200, 1900, -575);
    staff->m_lineSpace = 375.0f;
    staff->SetSavedExtent(100, 1900);
    const StaffLayoutContext context = Context(1.5f, printRect);
    staff->UnscaleByZoom(context);
    EXPECT_EQ(staff->m_rect.top, 0);
    EXPECT_FLOAT_EQ(staff->m_lineSpace, 250.0f);
    EXPECT_EQ(staff->m_origin, Point(-staff->m_rect.left, 0));
    staff->ScaleByZoom(context);
    EXPECT_NEAR(staff->m_rect.left, 100, 1);
    EXPECT_NEAR(staff->m_rect.right, 1900, 1);
    EXPECT_EQ(staff->m_rect.top, printRect.top);
    EXPECT_FLOAT_EQ(staff->m_lineSpace, 375.0f);
    EXPECT_EQ(staff->m_rect.bottom, printRect.top - 375);
    EXPECT_EQ(staff->GetLastBar()->m_rect.right, staff->m_rect.right);
}

// A title staff's height is its own (its texts), not its line spacing, which
// it does not have: the round trip through the unzoomed form keeps it.
TEST_F(StaffFixture, UnscaleThenScaleKeepsTheTitleStaffHeight) {
    CStaff* staff = AddStaff({{100, 1900}}, CStaff::kFlagTitle);
    const Rect printRect(100, -200, 1900, -2800);
    staff->m_rect = Rect(100, -200, 1900, -500);
    staff->m_lineSpace = 0.0f;
    const StaffLayoutContext context = Context(1.5f, printRect);
    staff->UnscaleByZoom(context);
    EXPECT_EQ(staff->m_rect.top - staff->m_rect.bottom, 200);
    staff->ScaleByZoom(context);
    EXPECT_EQ(staff->m_rect.top, printRect.top);
    EXPECT_EQ(staff->m_rect.top - staff->m_rect.bottom, 300);
}

}  // namespace
}  // namespace vantra

/*
 * Tests PageLayout and ExchangeGeometry by building a LayoutTestScore, laying it out and then
 * checking the staff and bar rectangles it leaves in the document. The tests cover page filling
 * and page breaks, relayout after zoom or margin changes, the format pass that groups staffs and
 * applies key and time defaults, and the Enter/Leave round trip of the exchange geometry. Y grows
 * downward as negative numbers, so page p begins at p times the negative page-rect bottom.
 * Relayout tests lay out a second score with the same settings and compare it against the first
 * through Placements.
 */
#include <gtest/gtest.h>

#include <vector>

#include "score/layout/ExchangeGeometry.h"
#include "score/layout/PageLayout.h"
#include "score/layout/tests/LayoutTestScore.h"

namespace vantra {
namespace {

using testing::LayoutTestScore;

// Where each staff landed: its page (from its top) and its rectangle.
struct Placement {
    // Zero-based page index counted from the page view area's top, as computed in Placements.
    int page;
    Rect rect;
    // Defaulted equality lets whole placement vectors be compared in one EXPECT_EQ.
    bool operator==(const Placement&) const = default;
};

// Builds a layout for the score and reduces each staff to its page and rectangle, in the
// document's staff order.
std::vector<Placement> Placements(LayoutTestScore& score) {
    PageLayout layout = score.Layout();
    const Rect area = layout.PageViewArea();
    // The page-rect bottom is negative, so negating it gives a positive page height; for example,
    // with a height of 3000 and a staff top of -3100 below an area top of 0, the page is 3100 /
    // 3000 = 1.
    const int step = -score.doc.m_pageRect.bottom;
    std::vector<Placement> result;
    for (auto& staff : score.doc.m_staffs) result.push_back({(area.top - staff->m_rect.top) / step, staff->m_rect});
    return result;
}

// The page-limit arithmetic: a staff that brings the page's used height to
// the limit or past it starts the next page.
int StaffsPerPage(int limit, int height) { return (limit + height - 1) / height - 1; }

TEST(PageLayoutTest, ThirtyStaffsOnA4FillPagesAsTheLimitSays) {
    LayoutTestScore score;
    score.AddMusicStaffs(30);
    // LayOut returns how many staffs it visited, which must be all 30.
    ASSERT_EQ(score.LayOut(), 30);

    PageLayout layout = score.Layout();
    const Rect area = layout.PageViewArea();
    const int height = static_cast<int>(LayoutTestScore::kLineSpace);
    const int perPage = StaffsPerPage(area.top - area.bottom, height);
    ASSERT_GT(perPage, 0);
    // Unlike in Placements, step keeps its negative sign here, so step * p is already the top of
    // page p.
    const int step = score.doc.m_pageRect.bottom;
    const PageSettings& page = score.doc.m_pageSettings;
    // Pages after the first start below their top margin, border and header; the first page starts
    // at the view area's top.
    const int firstTopBelowPage = page.margins.top + page.border + score.doc.m_headerHeight;

    for (int k = 0; k < 30; ++k) {
        const int p = k / perPage;
        const int pageTop = p == 0 ? area.top : step * p - firstTopBelowPage;
        const CStaff* staff = score.Staff(k);
        EXPECT_EQ(staff->m_rect.top, pageTop - (k % perPage) * height) << "staff " << k;
        EXPECT_EQ(staff->m_rect.top - staff->m_rect.bottom, height);
        EXPECT_EQ(staff->m_rect.left, area.left);
        EXPECT_EQ(staff->m_rect.right, area.right);
        // The last bar is stretched to the staff's right edge.
        EXPECT_EQ(staff->GetLastBar()->m_rect.right, area.right);
    }
    // Staff 29 is the last one, so its page index is the last page index.
    EXPECT_EQ(score.doc.m_lastPageIndex, 29 / perPage);
}

TEST(PageLayoutTest, RelayoutAfterZoomChangeMatchesFreshLayout) {
    LayoutTestScore score;
    score.AddMusicStaffs(30);
    score.LayOut();
    // The zoom is changed first and RelayoutScore then rescales the existing layout, while fresh
    // is built at 1.5 from the start.
    score.SetZoom(1.5f);
    score.Layout().RelayoutScore(1.0f);

    LayoutTestScore fresh(1.5f);
    fresh.AddMusicStaffs(30);
    fresh.LayOut();

    const auto relaid = Placements(score);
    const auto expected = Placements(fresh);
    ASSERT_EQ(relaid.size(), expected.size());
    for (size_t k = 0; k < relaid.size(); ++k) {
        EXPECT_EQ(relaid[k].page, expected[k].page) << "staff " << k;
        // The rescaled line spaces come from a ratio of truncated areas.
        EXPECT_NEAR(relaid[k].rect.top, expected[k].rect.top, 2) << "staff " << k;
        // Horizontal edges must match exactly; only the vertical positions allow for rounding.
        EXPECT_EQ(relaid[k].rect.left, expected[k].rect.left);
        EXPECT_EQ(relaid[k].rect.right, expected[k].rect.right);
    }
    EXPECT_EQ(score.doc.m_lastPageIndex, fresh.doc.m_lastPageIndex);
}

// A title staff has no line spacing: its height comes from its texts. Laying
// the score out again, at the same or another zoom, keeps that height (scaled
// by the zoom), so the first music staff stays below the titles.
TEST(PageLayoutTest, RelayoutKeepsTheTitleStaffHeight) {
    for (float zoom : {1.0f, 1.5f, 0.75f}) {
        SCOPED_TRACE(zoom);
        LayoutTestScore score;
        CStaff* title = score.AddTitleStaff();
        score.AddMusicStaffs(2);
        // The title height is measured before any layout, because it comes from the title's texts
        // and not from a line space.
        const int height = title->m_rect.top - title->m_rect.bottom;
        ASSERT_GT(height, 0);
        score.LayOut();
        EXPECT_EQ(title->m_rect.top - title->m_rect.bottom, height);
        score.SetZoom(zoom);
        score.Layout().RelayoutScore(1.0f);
        EXPECT_NEAR(title->m_rect.top - title->m_rect.bottom, height * zoom, 2);
        // Staff(0) is the title, so Staff(1) is the first music staff and must sit directly under
        // it.
        EXPECT_EQ(score.Staff(1)->m_rect.top, title->m_rect.bottom);
    }
}

TEST(PageLayoutTest, RelayoutAfterMarginChangeMatchesFreshLayout) {
    LayoutTestScore score;
    score.AddMusicStaffs(30);
    score.LayOut();
    // Rect takes left, top, right, bottom, so the left margin is 300 and the right margin is 150.
    const Rect margins{300, 400, 150, 350};
    score.doc.m_pageSettings.margins = margins;
    score.Layout().RelayoutScore(1.0f);

    LayoutTestScore fresh;
    fresh.doc.m_pageSettings.margins = margins;
    fresh.AddMusicStaffs(30);
    fresh.LayOut();

    EXPECT_EQ(Placements(score), Placements(fresh));
    EXPECT_EQ(score.doc.m_lastPageIndex, fresh.doc.m_lastPageIndex);
    // Bars must follow the new left margin too, not just the staff rectangles.
    EXPECT_EQ(score.Staff(29)->GetFirstBar()->m_rect.left, fresh.Staff(29)->GetFirstBar()->m_rect.left);
}

TEST(PageLayoutTest, CountZeroChangesNothing) {
    LayoutTestScore score;
    score.AddMusicStaffs(3);
    const Rect before = score.Staff(1)->m_rect;
    PageLayout layout = score.Layout();
    // A count of zero returns before any staff is touched, even with a null start staff and
    // arbitrary areas.
    EXPECT_EQ(layout.LayoutStaffs(nullptr, Rect(0, 0, 10, -10), Rect(0, -500, 900, -900), 0, true, true, true), 0);
    EXPECT_EQ(score.Staff(1)->m_rect, before);
}

TEST(PageLayoutTest, CountOneInTheMiddleWidensOnlyThatStaffAndMovesTheRest) {
    LayoutTestScore score;
    score.AddMusicStaffs(4);
    score.LayOut();
    const Rect wide(100, -300, 1900, -2800);
    CStaff* second = score.Staff(1);
    // All flags are off, so only geometry changes; the return value counts the refitted staff plus
    // the two later staffs it pushes down.
    const int visited = score.Layout().LayoutStaffs(second, wide, wide, 1, false, false, false);
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(second->m_rect.left, 100);
    EXPECT_EQ(second->m_rect.right, 1900);
    EXPECT_EQ(second->m_rect.top, -300);
    EXPECT_EQ(second->GetLastBar()->m_rect.right, 1900);
    // Later staffs follow vertically but keep their width.
    EXPECT_EQ(score.Staff(2)->m_rect.top, second->m_rect.bottom);
    EXPECT_EQ(score.Staff(3)->m_rect.top, score.Staff(2)->m_rect.bottom);
    // Later staffs are moved down without being refitted to the wider area.
    EXPECT_NE(score.Staff(2)->m_rect.right, 1900);
}

TEST(PageLayoutTest, StaffThatExactlyFillsThePageStartsTheNextPage) {
    LayoutTestScore score;
    score.AddMusicStaffs(4);
    // With staffs 250 tall, staff 2 would bring the used height to exactly 750, which equals the
    // limit and therefore starts page 1.
    const Rect area(0, 0, 1000, -750);  // the third staff of 250 reaches the limit
    score.doc.m_pageRect = Rect(0, 0, 1000, -3000);
    // Only the last flag, paging, is set here, so the page limit takes effect.
    score.Layout().LayoutStaffs(nullptr, area, area, 4, false, false, true);
    EXPECT_EQ(score.Staff(0)->m_rect.top, 0);
    EXPECT_EQ(score.Staff(1)->m_rect.top, -250);
    EXPECT_EQ(score.doc.m_lastPageIndex, 1);
    const PageSettings& page = score.doc.m_pageSettings;
    // Page 1 begins at -3000, and the staff sits below the top margin and border.
    EXPECT_EQ(score.Staff(2)->m_rect.top, -3000 - (page.margins.top + page.border));
    EXPECT_EQ(score.Staff(3)->m_rect.top, score.Staff(2)->m_rect.bottom);
}

struct PageBreakCase {
    const char* name;
    int breakAt;
    // Expected count of pages, compared against m_lastPageIndex + 1.
    int expectedPages;  // m_lastPageIndex + 1
};

class PageBreakTest : public ::testing::TestWithParam<PageBreakCase> {};

TEST_P(PageBreakTest, PageBreakStaffStartsAPageButNeverLeavesOneEmpty) {
    const PageBreakCase& c = GetParam();
    LayoutTestScore score;
    score.AddMusicStaffs(3);
    // A break on staff 0 must not leave page 0 empty: FirstStaff expects one page, while a break
    // on the second or third staff adds one page.
    score.Staff(c.breakAt)->SetPageBreak(true);
    score.LayOut();
    EXPECT_EQ(score.doc.m_lastPageIndex + 1, c.expectedPages);
    // Whichever staff carries the break, the first staff stays at the view area's top.
    EXPECT_EQ(score.Staff(0)->m_rect.top, score.Layout().PageViewArea().top);
}

// The case name becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P(Cases, PageBreakTest,
                         ::testing::Values(PageBreakCase{"FirstStaff", 0, 1}, PageBreakCase{"SecondStaff", 1, 2},
                                           PageBreakCase{"ThirdStaff", 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageLayoutTest, MirroredMarginsShiftStaffsOfEvenNumberedPages) {
    for (const bool mirrored : {false, true}) {
        LayoutTestScore score;
        // The left margin is 300 and the right margin is 100, a difference of 200.
        score.doc.m_pageSettings.margins = Rect(300, 100, 100, 100);
        score.doc.m_pageSettings.SetMirrorMargins(mirrored);
        score.AddMusicStaffs(2);
        score.Staff(1)->SetPageBreak(true);
        // An arbitrary left edge proves that the layout sets the edge instead of keeping it.
        score.Staff(1)->m_rect.left = 7;  // reset by the layout either way
        score.LayOut();
        const Rect area = score.Layout().PageViewArea();
        // When mirrored, the second page takes the right margin on its left, moving its staffs
        // left by 300 - 100.
        const int shift = mirrored ? 200 : 0;
        EXPECT_EQ(score.Staff(0)->m_rect.left, area.left) << mirrored;
        EXPECT_EQ(score.Staff(1)->m_rect.left, area.left - shift) << mirrored;
        EXPECT_EQ(score.Staff(1)->m_rect.right, area.right - shift) << mirrored;
    }
}

class FormatRunTest : public ::testing::Test {
protected:
    // Runs a format-only pass over the first count staffs, with the view area as both the old and
    // the new area.
    void Format(int count) {
        const Rect area = score.Layout().PageViewArea();
        score.Layout().LayoutStaffs(nullptr, area, area, count, false, true, false);
    }
    LayoutTestScore score;
};

TEST_F(FormatRunTest, MultiplePartsGroupsTheRunUnderItsFirstStaff) {
    score.AddMusicStaffs(3);
    score.doc.m_defaultFormat.staffFlags = CStaff::kFlagContinuedByNext;
    // Only the staff-flags part of the default format is applied.
    score.doc.m_formatApplyMask = PageLayout::kApplyStaffFlags;
    Format(3);
    CStaff* a = score.Staff(0);
    CStaff* b = score.Staff(1);
    CStaff* c = score.Staff(2);
    EXPECT_EQ(a->GetPartGroupHead(), a);
    EXPECT_EQ(b->GetPartGroupHead(), a);
    EXPECT_EQ(c->GetPartGroupHead(), a);
    EXPECT_TRUE(b->IsAlignBars());
    EXPECT_TRUE(c->IsAlignBars());
    EXPECT_EQ(a->m_flags & CStaff::kMaskPartGroup, CStaff::kFlagContinuedByNext);
    // The middle staff both continues the group and is continued by the next, so it carries every
    // part-group bit; the last staff only continues the group.
    EXPECT_EQ(b->m_flags & CStaff::kMaskPartGroup, CStaff::kMaskPartGroup);
    EXPECT_EQ(c->m_flags & CStaff::kMaskPartGroup, CStaff::kFlagContinuesGroup);
    EXPECT_EQ(c->m_rect.left, a->m_rect.left);
    EXPECT_EQ(c->m_rect.right, a->m_rect.right);
    // Grouped staffs keep their bars together.
    EXPECT_TRUE(c->GetFirstBar()->IsKeptTogether());
}

// Staffs are added as music, music, title, music, so the title is Staff(2).
TEST_F(FormatRunTest, TitleStaffEndsTheGroupWithoutTouchingTheDefaults) {
    score.AddMusicStaffs(2);
    CStaff* title = score.AddTitleStaff();
    score.AddMusicStaff();
    score.doc.m_defaultFormat.staffFlags = CStaff::kFlagContinuedByNext;
    score.doc.m_formatApplyMask = PageLayout::kApplyStaffFlags;
    Format(4);
    // The title ends the run without the defaults being rewritten.
    EXPECT_EQ(score.doc.m_defaultFormat.staffFlags, CStaff::kFlagContinuedByNext);
    // Staff(1) is followed by the title, so it is not continued by the next staff.
    EXPECT_FALSE(score.Staff(1)->IsContinuedByNext());
    EXPECT_FALSE(title->IsInPartGroup());
    EXPECT_FALSE(score.Staff(3)->IsInPartGroup());
    // The staff after the title has nothing after it to continue into, so it forms no group and
    // has no head.
    EXPECT_EQ(score.Staff(3)->GetPartGroupHead(), nullptr);
}

TEST_F(FormatRunTest, KeyAndKindRulesMarkTheFirstBarOnly) {
    score.AddMusicStaffs(1);
    // The shown bit is OR'd into the key, and GetKeySignature returns only the 3.
    score.doc.m_defaultFormat.key = 3 | CBar::kKeyShown;
    score.doc.m_defaultFormat.kind = CStaff::kKindOther;
    score.doc.m_formatApplyMask = PageLayout::kApplyKeyAndKind | PageLayout::kApplyTimeSignature;
    score.doc.m_defaultFormat.beats = 6;
    score.doc.m_defaultFormat.beatUnit = 8;
    Format(1);
    CStaff* staff = score.Staff(0);
    EXPECT_EQ(staff->m_kind, CStaff::kKindOther);
    EXPECT_EQ(staff->GetKeySignature(), 3);
    CBar* first = staff->GetFirstBar();
    EXPECT_TRUE(first->ShowsKeySignature());
    EXPECT_TRUE(first->ShowsClef());
    EXPECT_TRUE(first->ShowsTimeSignature());
    CBar* second = staff->GetNextBar(first);
    // Only the first bar shows the key; later bars carry it without showing it.
    EXPECT_FALSE(second->ShowsKeySignature());
    EXPECT_EQ(second->GetKeySignature(), 3);
    // 6/8 counts as two beats of 24 ticks, giving 48, the same figures as the 6/8 row of
    // RefitTimeTest.
    EXPECT_EQ(second->m_beatCount, 2);
    EXPECT_EQ(second->m_capacity, 48);
}

TEST(PageLayoutTest, StaffsWithoutBarsAreLaidOutSafely) {
    LayoutTestScore score(1.0f, 1);
    score.AddMusicStaffs(2);
    // Staff 0 has no bars at all and a zero saved extent, yet grouping, formatting and paging all
    // run over it.
    score.Staff(0)->m_bars.RemoveAll();
    score.Staff(0)->SetSavedExtent(0, 0);
    score.doc.m_defaultFormat.staffFlags = CStaff::kFlagContinuedByNext | CStaff::kFlagAlignBars;
    score.doc.m_formatApplyMask = 0x1FF;
    const Rect area = score.Layout().PageViewArea();
    EXPECT_EQ(score.Layout().LayoutStaffs(nullptr, area, area, 2, false, true, true), 2);
    // The saved left edge of the barless staff stays at zero.
    EXPECT_EQ(score.Staff(0)->m_savedLeft, 0);
}

TEST(ExchangeGeometryTest, LeavingRestoresZoomWordsRectanglesKindAndStaffs) {
    LayoutTestScore score(1.5f);
    score.AddMusicStaffs(12);
    score.Staff(3)->SetPageBreak(true);
    score.LayOut();
    score.doc.m_defaultFormat.kind = CStaff::kKindDrum;
    score.doc.m_savedScaleWord = 0x1234;
    // A const view is used to observe what Enter and Leave change.
    const CVantraDoc& d = score.doc;
    std::vector<Rect> staffRects;
    std::vector<Rect> barRects;
    for (auto& staff : score.doc.m_staffs) {
        staffRects.push_back(staff->m_rect);
        for (auto& bar : staff->m_bars) barRects.push_back(bar->m_rect);
    }
    const auto printRect = d.m_printRect;
    const auto origin = d.m_printRectOrigin;
    const auto pageRect = d.m_pageRect;
    const auto scaleWord = d.m_scaleWord;
    const auto lineSpace = d.m_defaultFormat.lineSpace;

    PageLayout layout = score.Layout();
    ExchangeGeometry exchange;
    ASSERT_TRUE(exchange.Enter(layout));
    EXPECT_FLOAT_EQ(d.m_scaleY, ExchangeGeometry::kExchangeZoom);
    EXPECT_EQ(d.m_scaleWord, ExchangeGeometry::kExchangeScaleWord);
    EXPECT_EQ(d.m_defaultFormat.kind, 0);
    // While entered, the print rect is the layout's body.
    EXPECT_EQ(d.m_printRect, layout.Body());
    exchange.Leave(layout);

    EXPECT_FLOAT_EQ(d.m_scaleX, 1.5f);
    EXPECT_FLOAT_EQ(d.m_scaleY, 1.5f);
    EXPECT_EQ(d.m_scaleWord, scaleWord);
    // Leave restores the scale word but leaves the saved scale word as it was set.
    EXPECT_EQ(d.m_savedScaleWord, 0x1234);
    EXPECT_EQ(d.m_defaultFormat.kind, CStaff::kKindDrum);
    EXPECT_EQ(d.m_defaultFormat.lineSpace, lineSpace);
    EXPECT_EQ(d.m_printRect, printRect);
    EXPECT_EQ(d.m_printRectOrigin, origin);
    EXPECT_EQ(d.m_pageRect, pageRect);
    size_t s = 0;
    size_t b = 0;
    for (auto& staff : score.doc.m_staffs) {
        EXPECT_EQ(staff->m_rect, staffRects[s++]);
        for (auto& bar : staff->m_bars) EXPECT_EQ(bar->m_rect, barRects[b++]);
    }
}

TEST(ExchangeGeometryTest, StaffAddedInTheExchangeGeometryIsScaledToTheUserZoom) {
    LayoutTestScore score(1.5f);
    score.AddMusicStaffs(2);
    score.LayOut();
    PageLayout layout = score.Layout();
    ExchangeGeometry exchange;
    exchange.Enter(layout);
    EXPECT_FLOAT_EQ(score.Staff(0)->m_lineSpace, LayoutTestScore::kLineSpace * ExchangeGeometry::kExchangeZoom);
    CStaff* imported = score.AddMusicStaff();
    // The imported staff is given the exchange zoom's line space, the same as the staffs converted
    // by Enter.
    imported->m_lineSpace = LayoutTestScore::kLineSpace * ExchangeGeometry::kExchangeZoom;
    exchange.Leave(layout);
    // Leave scales the added staff from the exchange zoom to the user's 1.5.
    EXPECT_NEAR(imported->m_lineSpace, LayoutTestScore::kLineSpace * 1.5f, 0.01f);
    EXPECT_EQ(imported->m_rect.top, score.Staff(1)->m_rect.bottom);
    // After Leave the exchange is inactive, so a second Leave does nothing.
    EXPECT_FALSE(exchange.IsActive());
    exchange.Leave(layout);  // leaving twice changes nothing
    EXPECT_FLOAT_EQ(score.doc.m_scaleY, 1.5f);
}

TEST(PageLayoutTest, RescaleOfARunScalesLineSpacesByTheAreaRatio) {
    LayoutTestScore score;
    score.AddMusicStaffs(3);
    score.LayOut();
    const Rect oldArea(0, 0, 1000, -1000);
    const Rect newArea(0, 0, 2000, -2000);
    // Both areas double in width and height, and only the first two staffs are rescaled.
    score.Layout().LayoutStaffs(nullptr, oldArea, newArea, 2, true, false, false);
    EXPECT_FLOAT_EQ(score.Staff(0)->m_lineSpace, 2 * LayoutTestScore::kLineSpace);
    EXPECT_FLOAT_EQ(score.Staff(1)->m_lineSpace, 2 * LayoutTestScore::kLineSpace);
    // Staff 2 lies outside the count, so it keeps its line space but is still moved below staff 1.
    EXPECT_FLOAT_EQ(score.Staff(2)->m_lineSpace, LayoutTestScore::kLineSpace);
    EXPECT_EQ(score.Staff(2)->m_rect.top, score.Staff(1)->m_rect.bottom);
    // An old area without height leaves the lengths alone.
    score.Layout().LayoutStaffs(nullptr, Rect(0, 0, 1000, 0), newArea, 3, true, false, false);
    EXPECT_FLOAT_EQ(score.Staff(2)->m_lineSpace, LayoutTestScore::kLineSpace);
}

}  // namespace
}  // namespace vantra

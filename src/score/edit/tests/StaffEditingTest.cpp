/*
 * Checks bar insertion on a staff (splitting the clicked bar, adding at the head or the tail, a
 * cancelled sheet, a given bar, and copying settings over a run of bars) and staff insertion
 * through StaffInsertion on a laid-out test score. Each test reads the result from bar edges,
 * staff rectangles, the fake view's current objects and the sheet counters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "score/edit/StaffInsertion.h"
#include "score/edit/tests/FakeEditView.h"
#include "score/layout/StaffLayoutContext.h"
#include "score/layout/tests/LayoutTestScore.h"

namespace vantra {
namespace {

using testing::FakeEditView;
using testing::FakeSheets;
using testing::LayoutTestScore;

// Command ids passed to InsertBars: one shows the bar sheet first, one inserts without it, and one
// inserts a bar the caller supplies.
constexpr int kInsertNewBar = 32850;
constexpr int kInsertNewBarDirect = 32951;
constexpr int kInsertGivenBar = 32859;

// A staff from x 100 to 1000 with three bars; the view's device y is the
// logical y turned downward.
class BarInsertionTest : public ::testing::Test {
protected:
    // The bars cover 200 to 900 and leave 100 to 200 and 900 to 1000 of the staff empty, so clicks
    // there fall outside every bar. The print rectangle reaches from 50 to 1100.
    BarInsertionTest() {
        staff.m_rect = Rect(100, 0, 1000, -250);
        staff.m_beats = 2;
        staff.m_beatUnit = 4;
        staff.m_instrument = 7;
        for (auto [l, r] : std::vector<std::pair<int, int>>{{200, 400}, {400, 700}, {700, 900}}) {
            staff.AddBar(std::make_unique<CBar>(&staff, l, 0, r, -250, 0x2, 0));
        }
        context.printRect = Rect(50, 0, 1100, -2800);
    }

    std::vector<std::pair<int, int>> Edges() const {
        std::vector<std::pair<int, int>> edges;
        for (const auto& bar : staff.m_bars) edges.emplace_back(bar->m_rect.left, bar->m_rect.right);
        return edges;
    }

    // Device y 100 becomes logical -100, which lies inside the staff's 0 to -250 height.
    int Insert(int command, int x, std::unique_ptr<CBar> bar = nullptr) {
        point = Point(x, 100);
        return staff.InsertBars(view, sheets, context, command, point, std::move(bar));
    }

    CStaff staff;
    FakeEditView view;
    FakeSheets sheets;
    StaffLayoutContext context;
    Point point;
};

// x 650 is right of the 400 to 700 bar's middle at 550, so the bar splits at 550 and the new,
// current bar is the right half, 550 to 700.
TEST_F(BarInsertionTest, ClickInTheRightHalfSplitsTheBar) {
    EXPECT_EQ(Insert(kInsertNewBar, 650), 1);
    EXPECT_EQ(Edges(), (std::vector<std::pair<int, int>>{{200, 400}, {400, 550}, {550, 700}, {700, 900}}));
    EXPECT_EQ(view.m_bar, staff.GetNextBar(staff.GetNextBar(staff.GetFirstBar())));
    EXPECT_EQ(view.m_note, nullptr);
    EXPECT_EQ(sheets.m_barSheets, 1);
    EXPECT_EQ(view.m_bar->m_instrument, 7);  // a new bar takes the staff's settings
    EXPECT_FALSE(view.m_bar->ShowsKeySignature());
}

// x 450 is left of the middle, so the same split makes the left half, 400 to 550, the new current
// bar; the direct command shows no sheet.
TEST_F(BarInsertionTest, ClickInTheLeftHalfPutsTheNewBarFirst) {
    Insert(kInsertNewBarDirect, 450);
    EXPECT_EQ(Edges(), (std::vector<std::pair<int, int>>{{200, 400}, {400, 550}, {550, 700}, {700, 900}}));
    EXPECT_EQ(view.m_bar, staff.GetNextBar(staff.GetFirstBar()));
    EXPECT_EQ(sheets.m_barSheets, 0);
}

// The new head bar reaches from the print rectangle's left edge, 50, to the old first bar's left
// edge at 200.
TEST_F(BarInsertionTest, ClickLeftOfTheFirstBarAddsAtTheHead) {
    Insert(kInsertNewBarDirect, 150);
    EXPECT_EQ(Edges().front(), std::make_pair(context.printRect.left, 200));
    EXPECT_EQ(view.m_bar, staff.GetFirstBar());
}

// The last bar is 200 wide, so the appended bar runs from 900 to 1100, which is also the print
// rectangle's right edge.
TEST_F(BarInsertionTest, ClickBeyondTheLastBarAppendsABarAsWide) {
    Insert(kInsertNewBarDirect, 950);
    EXPECT_EQ(Edges().back(), std::make_pair(900, 1100));
}

// The test expects a return of 0, unchanged edges and the current bar cleared.
TEST_F(BarInsertionTest, CancellingTheSheetLeavesTheStaff) {
    sheets.m_answer = false;
    const auto before = Edges();
    view.m_bar = staff.GetFirstBar();
    EXPECT_EQ(Insert(kInsertNewBar, 650), 0);
    EXPECT_EQ(Edges(), before);
    EXPECT_EQ(view.m_bar, nullptr);
    EXPECT_TRUE(staff.GetFirstBar()->IsAutoSize());
    EXPECT_FALSE(staff.GetLastBar()->IsAutoSize());
}

// The given bar is 300 wide, but placed at 900 it is cut back to 1100. It takes the staff and its
// instrument, and the cursor point becomes (1102, 0).
TEST_F(BarInsertionTest, GivenBarGoesAfterThePreviousAndMovesTheCursor) {
    auto bar = std::make_unique<CBar>();
    bar->m_rect = Rect(0, 0, 300, -250);
    CBar* raw = bar.get();
    Insert(kInsertGivenBar, 950, std::move(bar));
    EXPECT_EQ(raw->m_rect.left, 900);
    EXPECT_EQ(raw->m_rect.right, 1100);  // no further than the printable right
    EXPECT_EQ(raw->GetStaff(), &staff);
    EXPECT_EQ(raw->m_instrument, 7);
    EXPECT_EQ(point, Point(1102, 0));
}

// 6/8 gives a capacity of 6 × 8 = 48 ticks. The key and the keep-together flag are copied to all
// three bars, but only the first shows the key.
TEST_F(BarInsertionTest, CopyingSettingsForwardRelaysTheRun) {
    CBar* first = staff.GetFirstBar();
    first->SetTimeSignature(6, 8);
    first->SetKeySignature(3);
    first->SetShowKeySignature(true);
    for (auto& bar : staff.m_bars) bar->m_fixedWidth = 100;
    first->m_flags |= CBar::kFlagAutoSize | CBar::kFlagKeepTogether;
    EXPECT_TRUE(staff.CopyBarSettingsForward(context, sheets, first, 3));
    for (const auto& bar : staff.m_bars) {
        EXPECT_EQ(bar->m_capacity, 48);
        EXPECT_EQ(bar->GetKeySignature(), 3);
        EXPECT_EQ(bar->IsKeptTogether(), 1);
        if (bar.get() != first) {
            EXPECT_FALSE(bar->ShowsKeySignature());
        }
    }
    // Equal natural widths share the run's extent equally.
    EXPECT_EQ(Edges().front().first, staff.m_rect.left);
    EXPECT_EQ(Edges().back().second, 900);
    EXPECT_EQ(staff.m_remeasure, 1);

    // A bar not in this staff, or a cancelled sheet, makes the copy return false.
    CBar stranger;
    EXPECT_FALSE(staff.CopyBarSettingsForward(context, sheets, &stranger, 2));
    sheets.m_answer = false;
    EXPECT_FALSE(staff.CopyBarSettingsForward(context, sheets, first, 2));
}

// ---------------------------------------------------------------- staffs

class StaffInsertionTest : public ::testing::Test {
protected:
    // The print rectangle is set to the page's view area, so staffs are placed within it.
    StaffInsertionTest() { score.doc.m_printRect = score.Layout().PageViewArea(); }

    bool Insert(int command, Point at, std::unique_ptr<CStaff> staff = nullptr) {
        point = at;
        StaffInsertion insertion(score.doc, view, sheets);
        return insertion.InsertStaff(command, point, std::move(staff));
    }

    // A device point inside the staff's rectangle.
    Point Inside(const CStaff* staff) const { return {staff->m_rect.left + 10, -(staff->m_rect.top - 10)}; }

    LayoutTestScore score;
    FakeEditView view;
    FakeSheets sheets;
    Point point;
};

// The point lies inside the second staff, so the new staff takes index 1 and the old second staff
// moves to index 2. The new staff becomes current, its first bar becomes the current bar, and the
// edit caret is hidden.
TEST_F(StaffInsertionTest, CursorOnTheSecondStaffInsertsBeforeIt) {
    score.AddMusicStaffs(3);
    score.LayOut();
    CStaff* second = score.Staff(1);
    ASSERT_TRUE(Insert(StaffInsertion::kInsertStaffDirect, Inside(second)));
    EXPECT_EQ(score.StaffCount(), 4);
    EXPECT_EQ(score.Staff(2), second);
    CStaff* inserted = score.Staff(1);
    EXPECT_EQ(view.m_staff, inserted);
    EXPECT_EQ(view.m_bar, inserted->GetFirstBar());
    EXPECT_TRUE(view.m_caretHidden);
    // The staffs below follow the new one.
    EXPECT_EQ(second->m_rect.top, inserted->m_rect.bottom);
}

// Point (0, 0) means the end of the score, and a point far below every staff also appends; each
// new staff's top sits on the previous staff's bottom.
TEST_F(StaffInsertionTest, NoCursorOrBelowTheLastStaffAppends) {
    score.AddMusicStaffs(2);
    score.LayOut();
    ASSERT_TRUE(Insert(StaffInsertion::kInsertStaffDirect, Point(0, 0)));
    EXPECT_EQ(view.m_staff, score.Staff(2));
    ASSERT_TRUE(Insert(StaffInsertion::kInsertStaffDirect, Point(500, 100000)));
    EXPECT_EQ(view.m_staff, score.Staff(3));
    EXPECT_EQ(score.Staff(3)->m_rect.top, score.Staff(2)->m_rect.bottom);
}

// The print rectangle starts at the page origin, and the first staff of an empty score gets top 0.
TEST_F(StaffInsertionTest, EmptyScoreGetsAStaffAtTheHeadAtTopZero) {
    score.doc.m_printRectOrigin = score.doc.m_pageSettings.PrintRectOrigin();
    score.doc.m_printRect = score.doc.m_printRectOrigin;
    ASSERT_TRUE(Insert(StaffInsertion::kInsertStaffDirect, Point(0, 0)));
    ASSERT_EQ(score.StaffCount(), 1);
    EXPECT_EQ(score.Staff(0)->m_rect.top, 0);
}

// With three staffs per insert, three music staffs are appended. Each takes the reference staff's
// gracing, beating and flag bits and sits below the one before it, and the first new staff becomes
// current.
TEST_F(StaffInsertionTest, SeveralStaffsPerInsertTakeTheReferenceSettings) {
    score.AddMusicStaffs(1);
    score.LayOut();
    CStaff* reference = score.Staff(0);
    reference->m_gracing = 3;
    reference->m_pointing = 4;
    reference->m_beating = 5;
    reference->m_flags |= 0x1000;
    score.doc.m_defaultFormat.staffsPerInsert = 3;
    ASSERT_TRUE(Insert(StaffInsertion::kInsertStaffDirect, Point(0, 0)));
    ASSERT_EQ(score.StaffCount(), 4);
    for (int i = 1; i < 4; ++i) {
        const CStaff* staff = score.Staff(i);
        EXPECT_EQ(staff->m_gracing, 3);
        EXPECT_EQ(staff->m_beating, 5);
        EXPECT_TRUE(staff->m_flags & 0x1000);
        EXPECT_EQ(staff->m_rect.top, score.Staff(i - 1)->m_rect.bottom);
    }
    EXPECT_EQ(view.m_staff, score.Staff(1));
}

// Cancelling either sheet returns false, adds no staff and leaves the document's title fonts as
// they were.
TEST_F(StaffInsertionTest, CancelledSheetsInsertNothing) {
    score.AddMusicStaffs(1);
    score.LayOut();
    sheets.m_answer = false;
    const auto fonts = score.doc.m_titleFonts;
    EXPECT_FALSE(Insert(StaffInsertion::kInsertTitle, Point(0, 0)));
    EXPECT_FALSE(Insert(StaffInsertion::kInsertStaff, Point(0, 0)));
    EXPECT_EQ(score.StaffCount(), 1);
    EXPECT_EQ(score.doc.m_titleFonts, fonts);
}

// FakeSheets supplies the text "Tune". The document's first title font comes from the new title
// staff, and the next music staff starts at the title's bottom.
TEST_F(StaffInsertionTest, StaffAfterATitleIsPlacedByTheLayout) {
    ASSERT_TRUE(Insert(StaffInsertion::kInsertTitle, Point(0, 0)));
    CStaff* title = score.Staff(0);
    EXPECT_EQ(title->m_titleText, "Tune");
    EXPECT_EQ(score.doc.m_titleFonts[0], title->m_fonts[CStaff::kFontTitle]);
    ASSERT_TRUE(Insert(StaffInsertion::kInsertStaffDirect, Point(0, 0)));
    EXPECT_EQ(score.Staff(1)->m_rect.top, title->m_rect.bottom);
}

// The copy is unscaled by zoom before insertion, and the test expects it back at full height:
// appended, at the print left edge, with the document's format mask left at 0. The cursor point
// goes a fifth of the staff height below its bottom, so device y is -(bottom + height / 5).
TEST_F(StaffInsertionTest, GivenStaffIsScaledPlacedAndMovesTheCursor) {
    score.AddMusicStaffs(2);
    score.LayOut();
    auto copy = std::make_unique<CStaff>(*score.Staff(0));
    PageLayout layout = score.Layout();
    copy->UnscaleByZoom(layout.Context());
    ASSERT_TRUE(Insert(StaffInsertion::kInsertGiven, Point(0, 0), std::move(copy)));
    CStaff* inserted = score.Staff(2);
    EXPECT_EQ(inserted->m_rect.top, score.Staff(1)->m_rect.bottom);
    EXPECT_EQ(inserted->m_rect.Height(), score.Staff(0)->m_rect.Height());
    EXPECT_EQ(inserted->m_rect.left, score.doc.m_printRect.left);
    EXPECT_EQ(score.doc.m_formatApplyMask, 0u);
    EXPECT_EQ(point, Point(inserted->m_rect.left, -(inserted->m_rect.bottom + inserted->m_rect.Height() / 5)));
    // Without a given staff, the given-staff command returns false.
    EXPECT_FALSE(Insert(StaffInsertion::kInsertGiven, Point(0, 0)));
}

}  // namespace
}  // namespace vantra

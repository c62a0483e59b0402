/*
 * Tests where the edit caret stands, when it is shown, and how the view scrolls to bring the
 * current position into sight. Each fixture builds a ViewTestScore, sets the view's current staff,
 * bar and note pointers directly, and reads the caret's logical rectangle or the host's record of
 * caret and scroll calls. The caret's place comes from those three pointers, from most to least
 * specific. Showing it also needs focus, and playback-following must be off.
 */
#include <gtest/gtest.h>

#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

class CaretTest : public ::testing::Test {
protected:
    // Bar 1 of staff 0 gets a fixed logical box, 500 to 900 across and -200 to -450 down, with its
    // first note 40 in from the left. Its first note gets the box 600 to 660, so each expected
    // caret position below can be worked out by hand.
    CaretTest() {
        score.AddMusicStaffs(2);
        score.Show();
        staff = score.Staff(0);
        bar = ViewTestScore::Bar(staff, 1);
        bar->m_rect = Rect(500, -200, 900, -450);
        bar->m_firstNoteX = 40;
        note = ViewTestScore::Note(bar, 0);
        note->m_rect = Rect(600, -300, 660, -340);
    }

    void Focus() {
        score.view->m_bHasFocus = true;
    }

    ViewTestScore score;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;
    CNote* note = nullptr;
};

TEST_F(CaretTest, CaretStandsWhereTheCurrentPositionIs) {
    CVantraView& view = *score.view;
    view.m_pCurStaff = staff;
    view.m_pCurBar = bar;
    view.m_pCurNote = note;
    // The note is 60 wide, so three quarters across is 600 + 45 = 645. The caret keeps the full
    // height of the bar.
    EXPECT_EQ(view.CaretRectLogical(), Rect(600 + 45, -200, 900, -450));  // three quarters across

    note->m_duration = 1;  // a gracenote: at its right edge less the caret
    EXPECT_EQ(view.CaretRectLogical().left, 660 - 2);

    note->m_duration = 8;
    note->m_rect = Rect(880, -300, 960, -340);  // would pass the bar's end
    // Three quarters across this note would be 880 + 60 = 940, past the bar's right edge at 900,
    // so the caret is held at 900.
    EXPECT_EQ(view.CaretRectLogical().left, 900);

    view.m_pCurNote = nullptr;
    // With no current note, the caret goes to the bar's left edge plus its first-note offset: 500
    // + 40 = 540.
    EXPECT_EQ(view.CaretRectLogical().left, 540);

    view.m_pCurBar = nullptr;
    EXPECT_EQ(view.CaretRectLogical(), staff->m_rect);
}

TEST_F(CaretTest, WithoutACurrentStaffTheCaretGoesBelowTheLastStaff) {
    CVantraView& view = *score.view;
    view.m_pCurStaff = nullptr;
    Rect expected = score.Staff(1)->m_rect;
    // With no current staff, the caret stands one staff height past the last staff, where a new
    // staff would go.
    expected.OffsetRect(0, expected.Height());
    EXPECT_EQ(view.CaretRectLogical(), expected);

    Focus();
    view.m_pCurBar = bar;
    // ShowEditCaret also clears the current bar when there is no current staff. The device caret
    // is placed 2 in from the left of that rectangle and is as tall as it.
    view.ShowEditCaret();
    EXPECT_EQ(view.m_pCurBar, nullptr);
    Rect device = view.LogicalToDevice(expected);
    EXPECT_EQ(view.m_ptCaret, Point(device.left + 2, device.top));
    EXPECT_EQ(view.m_sizeCaret.cy, device.Height());
}

TEST_F(CaretTest, EmptyScoreCaretIsOneLineAtTheTopOfThePrintableArea) {
    ViewTestScore empty;
    empty.Show();
    const Rect r = empty.view->CaretRectLogical();
    EXPECT_EQ(r.top, empty.doc.m_printRect.top);
    // An empty score has no staff to measure, so the caret starts at the print area's top and runs
    // down one line space. Logical y falls going down the page.
    EXPECT_EQ(r.bottom, r.top - static_cast<int>(ViewTestScore::kLineSpace));
}

TEST_F(CaretTest, ShownOnlyWithFocusAndNotWhileFollowingPlayback) {
    CVantraView& view = *score.view;
    view.m_pCurStaff = staff;
    view.m_pCurBar = bar;
    view.ShowEditCaret();
    // Without focus, asking to show the caret does nothing.
    EXPECT_FALSE(view.m_bCaretShown);

    score.app.m_bFollowPlayback = 1;
    Focus();
    view.ShowEditCaret();
    EXPECT_FALSE(view.m_bCaretShown);

    score.app.m_bFollowPlayback = 0;
    view.ShowEditCaret();
    EXPECT_TRUE(view.m_bCaretShown);
    // The show count goes up once per real show, so a second show while the caret is up leaves it
    // at 1. One hide brings it back to 0.
    EXPECT_EQ(view.m_nCaretShowCount, 1);
    ASSERT_FALSE(score.host.caretSizes.empty());
    EXPECT_EQ(score.host.caretSizes.back().cx, CVantraView::kCaretWidth);
    EXPECT_EQ(score.host.caretPos, view.m_ptCaret);
    // A second show while it is up changes nothing.
    view.ShowEditCaret();
    EXPECT_EQ(view.m_nCaretShowCount, 1);

    view.HideEditCaret(false);
    EXPECT_FALSE(view.m_bCaretShown);
    EXPECT_EQ(view.m_nCaretShowCount, 0);
}

TEST_F(CaretTest, LosingFocusToAButtonKeepsTheCaretAnyOtherWindowDestroysIt) {
    CVantraView& view = *score.view;
    view.m_pCurStaff = staff;
    view.OnSetFocus();
    ASSERT_TRUE(view.m_bCaretShown);
    view.m_ptCursor = Point(5, 5);

    // When focus goes to a button, the view keeps its focus flag and its caret, and only resets
    // the cursor point to (-1, -1).
    view.OnKillFocus(true);
    EXPECT_TRUE(view.m_bHasFocus);
    EXPECT_TRUE(view.m_bCaretShown);
    EXPECT_EQ(score.host.destroys, 0);
    EXPECT_EQ(view.m_ptCursor, Point(-1, -1));

    // When focus goes anywhere else, the caret is destroyed once and its height is zeroed, so the
    // next show has to size it again.
    view.OnKillFocus(false);
    EXPECT_FALSE(view.m_bHasFocus);
    EXPECT_FALSE(view.m_bCaretShown);
    EXPECT_EQ(score.host.destroys, 1);
    EXPECT_EQ(view.m_sizeCaret.cy, 0);
}

TEST_F(CaretTest, PlacingTheCaretAtAPointFindsStaffBarAndNote) {
    CVantraView& view = *score.view;
    Focus();
    CBar* first = ViewTestScore::Bar(staff, 0);
    // The point is built from the bar's logical rectangle, its middle in both directions.
    const Point inside((first->m_rect.left + first->m_rect.right) / 2, (first->m_rect.top + first->m_rect.bottom) / 2);
    view.PlaceCaretAtPoint(inside);
    EXPECT_EQ(view.m_pCurStaff, staff);
    EXPECT_EQ(view.m_pCurBar, first);

    view.m_pCurStaff = nullptr;
    view.PlaceCaretAtPoint(Point(0, 0));  // (0,0) means no point
    EXPECT_EQ(view.m_pCurStaff, nullptr);
}

class ScrollTest : public ::testing::Test {
protected:
    // Thirty staffs in page view on a 400 by 300 client are far taller than the window, so staff
    // 12 starts out of sight.
    ScrollTest() : score(ScaleWord::kPageView | 100, Size(400, 300)) {
        score.AddMusicStaffs(30);
        score.Show();
        score.view->m_bHasFocus = true;
    }
    ViewTestScore score;
};

TEST_F(ScrollTest, ScrollsTheCurrentBarIntoViewAndClearsTheSelectionKind) {
    CVantraView& view = *score.view;
    view.m_pCurStaff = score.Staff(12);
    view.m_pCurBar = ViewTestScore::Bar(view.m_pCurStaff, 0);
    view.m_nSelectionKind = 32960;
    ASSERT_TRUE(view.ScrollCurrentIntoView());
    // A scroll that happens resets the selection kind to 0 and leaves the bar at least
    // kScrollMargin above the client's bottom. It goes through the host and leaves an update
    // pending.
    EXPECT_EQ(view.m_nSelectionKind, 0);
    EXPECT_GT(view.Port().ScrollPosition().y, 0);
    const Rect device = view.LogicalToDevice(view.m_pCurBar->m_rect);
    EXPECT_LE(device.bottom, 300 - CVantraView::kScrollMargin);
    EXPECT_FALSE(score.host.scrolls.empty());
    EXPECT_TRUE(view.m_bUpdateRectPending);
    // Already in view: nothing more to do.
    EXPECT_FALSE(view.ScrollCurrentIntoView());
}

TEST_F(ScrollTest, NeverScrollsToATargetLargerThanTheClientLessTwenty) {
    CVantraView& view = *score.view;
    view.m_pCurStaff = score.Staff(12);
    view.m_pCurBar = ViewTestScore::Bar(view.m_pCurStaff, 0);
    const Rect device = view.LogicalToDevice(view.m_pCurBar->m_rect);
    // The client is made 19 taller than the bar, 1 short of the bar's height plus the 20 the test
    // name requires. The view then refuses to scroll, and the selection kind and position stay as
    // they were.
    view.Port().SetClientSize(Size(400, device.Height() + 19));
    view.m_nSelectionKind = 32960;
    EXPECT_FALSE(view.ScrollCurrentIntoView());
    EXPECT_EQ(view.m_nSelectionKind, 32960);
    EXPECT_EQ(view.Port().ScrollPosition(), Point());
}

TEST_F(ScrollTest, ScrollBarScrollsStopTheViewFollowingTheCaret) {
    CVantraView& view = *score.view;
    score.app.m_bFollowPlayback = 1;
    // Scrolling up from the top clamps to where the view already is, so the call reports no
    // movement.
    EXPECT_FALSE(view.OnScrollBy(Point(0, -50), true));  // clamped to where it is
    ASSERT_TRUE(view.OnScrollBy(Point(0, 200), true));
    EXPECT_EQ(view.Port().ScrollPosition(), Point(0, 200));
    EXPECT_TRUE(view.m_bScrolled);
    // A real scroll-bar scroll sets m_bScrolled and turns off playback-following. After that,
    // ScrollCurrentIntoView leaves even a distant staff 25 where it is.
    EXPECT_EQ(score.app.m_bFollowPlayback, 0);
    view.m_pCurStaff = score.Staff(25);
    view.m_pCurBar = ViewTestScore::Bar(view.m_pCurStaff, 0);
    EXPECT_FALSE(view.ScrollCurrentIntoView());
}

}  // namespace
}  // namespace vantra

/*
 * These tests drive PlayHighlight through Show notices, each passing a note, a part index and
 * three or four flags, and check the takenDown/putUp pair it returns against the per-part slots
 * read back through Slot, Shown, SlotCount and IsShown. A separate test checks which note and
 * staff combinations DrawsLine accepts.
 */
#include "view/PlayHighlight.h"

#include <gtest/gtest.h>

#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

class PlayHighlightTest : public ::testing::Test {
protected:
    // The notes are never filled in; the tests compare only their addresses.
    CNote a, b, c, d;
    PlayHighlight highlight;
};

TEST_F(PlayHighlightTest, EachNoticeTakesThePartsOldNoteDownAndPutsTheNewOneUp) {
    auto first = highlight.Show(&a, 0, false, true);
    EXPECT_EQ(first.takenDown, nullptr);
    EXPECT_EQ(first.putUp, &a);
    auto next = highlight.Show(&b, 0, false, true);
    EXPECT_EQ(next.takenDown, &a);
    EXPECT_EQ(next.putUp, &b);
    // A second part has a slot of its own.
    auto other = highlight.Show(&c, 2, false, true);
    EXPECT_EQ(other.takenDown, nullptr);
    // Shown lists the notes in slot order and skips empty slots, so part 2's note lands in slot 2
    // and leaves slot 1 null.
    EXPECT_EQ(highlight.Shown(), (std::vector<const CNote*>{&b, &c}));
    EXPECT_EQ(highlight.Slot(1), nullptr);
}

TEST_F(PlayHighlightTest, AFinalNoticeOnlyTakesDownAndALaterEmptyNoticeTakesTheKeptNoteDownAgain) {
    highlight.Show(&a, 0, false, true);
    // With the third argument true, the slot's old note is reported taken down and nothing is put
    // up, yet Slot(0) still holds a, so the next empty notice reports a again.
    auto final = highlight.Show(&b, 0, true, true);
    EXPECT_EQ(final.takenDown, &a);
    EXPECT_EQ(final.putUp, nullptr) << "nothing new is drawn";
    EXPECT_EQ(highlight.Slot(0), &a) << "the slot keeps the old note";
    EXPECT_TRUE(highlight.Shown().empty());
    // A null note with part -1 takes down the lowest slot still holding a note and empties that
    // slot.
    auto empty = highlight.Show(nullptr, -1, false, true);
    EXPECT_EQ(empty.takenDown, &a);
    EXPECT_EQ(highlight.Slot(0), nullptr);
}

TEST_F(PlayHighlightTest, ANoticeWithoutANoteTakesDownTheLowestPartStillShownEmptyingTheSlotsPassed) {
    highlight.Show(&b, 1, false, true);
    highlight.Show(&c, 2, false, true);
    // Slot 0 was never filled, so the empty notice passes it and takes down b from slot 1 while
    // slot 2 keeps c.
    auto change = highlight.Show(nullptr, -1, false, true);
    EXPECT_EQ(change.takenDown, &b);
    EXPECT_EQ(highlight.Slot(1), nullptr);
    EXPECT_EQ(highlight.Slot(2), &c) << "higher parts stay";
}

TEST_F(PlayHighlightTest, NothingChangesBeforeAPaintAndAScrollHoldsTheNewHighlightBack) {
    // With the fourth argument false, no slot is even created, as SlotCount shows.
    auto unpainted = highlight.Show(&a, 0, false, false);
    EXPECT_EQ(unpainted.putUp, nullptr);
    EXPECT_EQ(highlight.SlotCount(), 0);
    highlight.Show(&a, 0, false, true);
    // A fifth argument of true takes a down but holds b back, so b is never shown; the following
    // notice puts d up normally.
    auto scrolled = highlight.Show(&b, 0, false, true, true);
    EXPECT_EQ(scrolled.takenDown, &a);
    EXPECT_EQ(scrolled.putUp, nullptr);
    EXPECT_FALSE(highlight.IsShown(&b));
    EXPECT_EQ(highlight.Show(&d, 0, false, true).putUp, &d) << "the next notice after the repaint shows";
}

TEST_F(PlayHighlightTest, ClearEmptiesEverySlot) {
    highlight.Show(&a, 0, false, true);
    highlight.Show(&b, 3, false, true);
    highlight.Clear();
    EXPECT_EQ(highlight.SlotCount(), 0);
    // After Clear there is no old note left for part 0 to take down.
    EXPECT_EQ(highlight.Show(&c, 0, false, true).takenDown, nullptr);
}

TEST(PlayHighlightLine, InvisibleNotesAndStavesShowingThemGetNoLine) {
    CStaff plain;
    CStaff showing;
    showing.m_flags |= CStaff::kFlagShowInvisible;
    CNote visible;
    CNote invisible;
    invisible.SetInvisible(true);
    struct Case {
        const CNote* note;
        const CStaff* staff;
        bool line;
    } cases[] = {{&visible, &plain, true}, {&invisible, &plain, false}, {&visible, &showing, false}, {&visible, nullptr, true}};
    for (const Case& c : cases) EXPECT_EQ(PlayHighlight::DrawsLine(*c.note, c.staff), c.line);
}

}  // namespace
}  // namespace vantra

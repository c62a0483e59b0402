/*
 * Checks NoteWalker on one bar of five notes (pitches 4 to 8, 8 ticks each). It covers stepping
 * forward and back past invisible notes, which a staff flag can show; a grouping walker passing
 * whole gracenote runs; an abbreviation handing its mark word and text to the end of its
 * expansion; and the rectangles of note runs and gaps. The fixture's walker is built with false
 * and does not group.
 */
#include <gtest/gtest.h>

#include "view/NoteWalker.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

class NoteWalkerTest : public ::testing::Test {
protected:
    NoteWalkerTest() {
        staff = score.AddMusicStaff(0);
        bar = ViewTestScore::Bar(staff, 0);
        for (int i = 0; i < 5; ++i) notes[i] = ViewTestScore::AddNote(bar, static_cast<uint8_t>(4 + i), 8);
    }

    ViewTestScore score;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;
    CNote* notes[5] = {};
    NoteWalker walker{false};
};

// Without the flag, next passes invisible notes[1] and stops on notes[2]. With the flag, notes[1]
// is reached, but the step after it goes to notes[3], passing the abbreviation. The last note has
// no next.
TEST_F(NoteWalkerTest, NextSkipsInvisibleNotesUnlessTheStaffShowsThem) {
    notes[1]->SetInvisible(true);
    notes[2]->SetAbbreviation(1);
    int counter = -1;
    EXPECT_EQ(walker.GetNextBarNote(bar, nullptr, counter), notes[0]);
    EXPECT_EQ(walker.GetNextBarNote(bar, notes[0], counter), notes[2]);
    staff->m_flags |= CStaff::kFlagShowInvisible;
    EXPECT_EQ(walker.GetNextBarNote(bar, notes[0], counter), notes[1]);
    EXPECT_EQ(walker.GetNextBarNote(bar, notes[1], counter), notes[3]);
    EXPECT_EQ(walker.GetNextBarNote(bar, notes[4], counter), nullptr);
}

// When only hidden notes follow, next gives null rather than a hidden note.
TEST_F(NoteWalkerTest, NextIsNullWhenOnlyHiddenNotesRemain) {
    notes[3]->SetInvisible(true);
    notes[4]->SetInvisible(true);
    int counter = 0;
    EXPECT_EQ(walker.GetNextBarNote(bar, notes[2], counter), nullptr);
}

// Stepping back from the first note gives null and sets counter to 1. An invisible note is passed
// going back as well.
TEST_F(NoteWalkerTest, PrevStopsAtTheStartWithCounterOne) {
    int counter = 0;
    EXPECT_EQ(walker.GetPrevBarNote(bar, notes[3], counter), notes[2]);
    EXPECT_EQ(walker.GetPrevBarNote(bar, notes[0], counter), nullptr);
    EXPECT_EQ(counter, 1);
    notes[1]->SetInvisible(true);
    EXPECT_EQ(walker.GetPrevBarNote(bar, notes[2], counter), notes[0]);
}

// notes[1] and notes[2] form a gracenote run. The grouping walker lands on its last note with
// counter at least 2, while the plain walker stops on notes[1].
TEST_F(NoteWalkerTest, GroupSteppingPassesWholeGracenoteRuns) {
    notes[1]->m_duration = 1;
    notes[2]->m_duration = 1;
    NoteWalker grouping(true);
    int counter = 0;
    CNote* reached = grouping.GetNextBarNote(bar, notes[0], counter);
    EXPECT_EQ(reached, notes[2]);
    EXPECT_GE(counter, 2);
    int single = 0;
    EXPECT_EQ(walker.GetNextBarNote(bar, notes[0], single), notes[1]);
}

// SetAbbreviation(2) with two invisible notes after it: the mark word and text are copied only to
// the second, notes[2], and notes[1] and notes[3] stay clear. A plain note passes nothing on.
TEST_F(NoteWalkerTest, AbbreviationHandsItsMarksToTheEndOfItsExpansion) {
    notes[0]->SetAbbreviation(2);
    notes[0]->m_markWord = 0x0C05;
    notes[0]->m_text = "chord";
    notes[1]->SetInvisible(true);
    notes[2]->SetInvisible(true);
    NoteWalker::PropagateToExpansion(notes[0]);
    EXPECT_EQ(notes[2]->m_markWord, 0x0C05u);
    EXPECT_EQ(notes[2]->m_text, "chord");
    EXPECT_EQ(notes[1]->m_markWord, 0u);
    EXPECT_EQ(notes[3]->m_markWord, 0u);

    notes[3]->m_markWord = 7;  // a plain note hands nothing on
    NoteWalker::PropagateToExpansion(notes[3]);
    EXPECT_EQ(notes[4]->m_markWord, 0u);
}

// The bar spans x 100 to 900, and note i starts at x 150 + 100·i. With no head offset, the given
// rect comes back unchanged. With an offset, a run starts at the previous note's right edge (290
// for notes[2]) and ends at the left edge of the note after it: 450 for one note and 550 for two.
// A run of three passes the last note and ends at the bar's right, 900. The first note starts at
// the bar's left, 100. Top and bottom come from the bar. In a gap rect, the first note keeps the
// given left and the last note keeps the given right; top and bottom stay as given.
TEST_F(NoteWalkerTest, RunAndGapRectanglesAreBoundedByTheNeighbours) {
    bar->m_rect = Rect(100, -50, 900, -300);
    for (int i = 0; i < 5; ++i) {
        notes[i]->m_rect = Rect(150 + 100 * i, -100, 190 + 100 * i, -140);
        notes[i]->m_advance = 30;
    }
    const Rect given(1, 2, 3, 4);
    EXPECT_EQ(NoteWalker::GetNoteRunRect(notes[2], 1, given), given);
    notes[2]->SetHeadOffset(3.0f);
    EXPECT_EQ(NoteWalker::GetNoteRunRect(notes[2], 1, given), Rect(290, -50, 450, -300));
    EXPECT_EQ(NoteWalker::GetNoteRunRect(notes[2], 2, given), Rect(290, -50, 550, -300));
    EXPECT_EQ(NoteWalker::GetNoteRunRect(notes[2], 3, given), Rect(290, -50, 900, -300));
    notes[0]->SetHeadOffset(3.0f);
    EXPECT_EQ(NoteWalker::GetNoteRunRect(notes[0], 1, given).left, 100);

    EXPECT_EQ(NoteWalker::GetNoteGapRect(notes[2], given), Rect(250 + 51, 2, 450, 4));
    EXPECT_EQ(NoteWalker::GetNoteGapRect(notes[0], given), Rect(1, 2, 250, 4));
    EXPECT_EQ(NoteWalker::GetNoteGapRect(notes[4], given), Rect(450 + 51, 2, 3, 4));
}

}  // namespace
}  // namespace vantra

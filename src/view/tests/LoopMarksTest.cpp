/*
 * Checks the loop marks: which selection kinds may be looped and when, which note a selection
 * loops at, and how setting or toggling a mark moves the single mark and changes its mode. The
 * fixture gives a title staff, which has no notes, and a music staff whose first two bars serve as
 * selections. Each test starts with a fresh LoopMarks.
 */
#include "view/LoopMarks.h"

#include <gtest/gtest.h>

#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

class LoopMarksTest : public ::testing::Test {
protected:
    // The title staff gives a selection with nothing to loop, and second is taken after first, so
    // the two bars are distinct and in order.
    void SetUp() override {
        title = score.AddTitleStaff("Tune");
        staff = score.AddMusicStaff(3);
        first = staff->GetFirstBar();
        second = staff->GetNextBar(first);
    }
    ViewTestScore score;
    CStaff* title = nullptr;
    CStaff* staff = nullptr;
    CBar* first = nullptr;
    CBar* second = nullptr;
    LoopMarks marks;
};

// Only the staff, bar and note kinds may loop, and only with no playback running: bars pass alone
// but fail when playing, while the title kind and zero always fail.
TEST_F(LoopMarksTest, OnlyStaffBarAndNoteSelectionsCanBeLoopedAndNotWhilePlaying) {
    struct Case {
        int kind;
        bool playing;
        bool can;
    } cases[] = {{LoopMarks::kKindStaffs, false, true}, {LoopMarks::kKindBars, false, true},
                 {LoopMarks::kKindNotes, false, true},  {LoopMarks::kKindTitle, false, false},
                 {0, false, false},                     {LoopMarks::kKindBars, true, false}};
    // Streaming c.kind names the failing case in the test output.
    for (const Case& c : cases) EXPECT_EQ(LoopMarks::CanLoop(c.kind, c.playing), c.can) << c.kind;
}

// A staff loops at the last note of its last bar, a bar at its tail note and a note selection at
// the note itself. A title staff, a title kind, or an object that does not match its kind gives
// null.
TEST_F(LoopMarksTest, TheLoopTurnsAtTheLastNoteOfTheSelection) {
    CNote* lastOfStaff = staff->GetLastBar()->m_notes.GetTail();
    CNote* lastOfSecond = second->m_notes.GetTail();
    CNote* middle = first->m_notes.GetHead();
    EXPECT_EQ(LoopMarks::LoopNoteOf(LoopMarks::kKindStaffs, staff), lastOfStaff);
    EXPECT_EQ(LoopMarks::LoopNoteOf(LoopMarks::kKindBars, second), lastOfSecond);
    EXPECT_EQ(LoopMarks::LoopNoteOf(LoopMarks::kKindNotes, middle), middle);
    EXPECT_EQ(LoopMarks::LoopNoteOf(LoopMarks::kKindStaffs, title), nullptr) << "a title staff has no note";
    EXPECT_EQ(LoopMarks::LoopNoteOf(LoopMarks::kKindBars, staff), nullptr) << "a staff given as a bar";
    EXPECT_EQ(LoopMarks::LoopNoteOf(LoopMarks::kKindTitle, title), nullptr);
}

TEST_F(LoopMarksTest, MarkingTheSelectionFlagsTheNoteWithTheKindAndMovesAnOldMark) {
    CNote* marked = nullptr;
    // Passing 0 as the third argument gives kRepeat and 1 gives kIgnoreRepeats; the optional
    // output pointer reports which note was marked.
    ASSERT_TRUE(marks.SetAtSelection(LoopMarks::kKindBars, first, 0, &marked));
    EXPECT_EQ(marked, first->m_notes.GetTail());
    EXPECT_TRUE(LoopMarks::HasMark(marked, 0));
    EXPECT_EQ(marks.Mode(), LoopMarks::kRepeat);
    ASSERT_TRUE(marks.SetAtSelection(LoopMarks::kKindBars, second, 1));
    // A second mark clears the first note's highlight, so only one mark exists at a time.
    EXPECT_FALSE(marked->IsHighlighted()) << "one mark at a time";
    EXPECT_TRUE(LoopMarks::HasMark(second->m_notes.GetTail(), 1));
    EXPECT_EQ(marks.Mode(), LoopMarks::kIgnoreRepeats);
    // A title selection has no note, so marking fails and Note() still returns the earlier mark.
    EXPECT_FALSE(marks.SetAtSelection(LoopMarks::kKindTitle, title, 0)) << "nothing to mark";
    EXPECT_EQ(marks.Note(), second->m_notes.GetTail()) << "a failed mark changes nothing";
}

// A toggle on another note while a mark exists only removes the old mark, reporting it through the
// flag. A later toggle then marks with the given kind, and a toggle on the marked note clears it
// and sets the mode to kNone.
TEST_F(LoopMarksTest, TheRepeatCommandTogglesTheCurrentNoteAndFirstRemovesAMarkElsewhere) {
    CNote* note = first->m_notes.GetHead();
    CNote* other = second->m_notes.GetHead();
    marks.ToggleAtNote(note, 0);
    EXPECT_TRUE(LoopMarks::HasMark(note, 0));
    bool removedElsewhere = false;
    marks.ToggleAtNote(other, 0, &removedElsewhere);
    EXPECT_TRUE(removedElsewhere);
    EXPECT_FALSE(note->IsHighlighted());
    EXPECT_FALSE(other->IsHighlighted()) << "the other note is not marked in the same step";
    marks.ToggleAtNote(other, 1);
    EXPECT_TRUE(LoopMarks::HasMark(other, 1));
    EXPECT_FALSE(LoopMarks::HasMark(other, 0));
    marks.ToggleAtNote(other, 1);
    EXPECT_FALSE(other->IsHighlighted());
    EXPECT_EQ(marks.Mode(), LoopMarks::kNone);
}

}  // namespace
}  // namespace vantra

// A note's play length typed by the user: "Unit duration" (Ctrl+U) or
// "Millisec duration" (Ctrl+Shift+U), then the digits and Enter, as real
// keys in the window. The note plays the typed length (by hand from
// then on), Enter alone gives it its automatic length back, Escape leaves
// it as it was, and Undo takes a typed length back.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/OneStaffTune.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::TypeKeys;

struct Typed {
    const char* command;  // the key of Unit duration or Millisec duration
    const char* keys;
    // The play length the note ends with; kAutomatic: its own again.
    int length;
    bool manual;
};

constexpr int kAutomatic = -1;
constexpr int kUntouched = -2;
constexpr int kTempo = 90;

class TypedPlayLengthTest : public testing::OneStaffTune {
protected:
    void SetUp() override {
        OneStaffTune::SetUp();
        if (HasFatalFailure()) return;
        staff->m_tempo = static_cast<uint16_t>((staff->m_tempo & 0xFF00) | kTempo);
        TypeKeys(keys, "Ctrl+8 A B C D");
        ASSERT_EQ(staff->GetFirstBar()->m_notes.GetCount(), 4u);
    }

    CNote& ThirdNote() {
        auto pos = staff->GetFirstBar()->m_notes.GetHeadPosition();
        staff->GetFirstBar()->m_notes.GetNext(pos);
        staff->GetFirstBar()->m_notes.GetNext(pos);
        return *staff->GetFirstBar()->m_notes.GetAt(pos);
    }

    // A click on the note's head makes it the current note; the command's
    // key (Ctrl+U, Ctrl+Shift+U) opens the typed length on it.
    void OpenTypedLength(CNote& note, const char* key) {
        testing::ClickNoteHead(*view, note);
        ASSERT_EQ(view->View().CurrentNote(), &note) << "the click makes the note current";
        TypeKeys(keys, key);
        ASSERT_EQ(view->View().CurrentNote(), &note);
        ASSERT_EQ(view->View().TypedPlayLengthPlace(), 1) << "the command opens a typed length on the note";
    }

    bool IsManual(const CNote& note) const { return (note.m_flags & CNote::kFlagManualPlayLength) != 0; }
};

// Digits, Backspace, Enter and Escape after each command; a number past
// the longest play length stops at it; milliseconds turn into the play
// length at the staff's tempo.
TEST_F(TypedPlayLengthTest, TheTypedDigitsBecomeTheNotesPlayLength) {
    const Typed cases[] = {
        {"Ctrl+U", "1 2 0 Return", 120, true},
        {"Ctrl+U", "4 Return", 4, true},
        {"Ctrl+U", "1 2 Backspace 5 Return", 15, true},
        {"Ctrl+U", "9 9 9 9 9 Return", 5000, true},
        {"Ctrl+U", "7 7 Escape", kUntouched, false},
        {"Ctrl+Shift+U", "6 0 0 Return", 600 * kTempo / 60, true},
        {"Ctrl+Shift+U", "2 0 Return", 20 * kTempo / 60, true},
    };
    for (const Typed& typed : cases) {
        SCOPED_TRACE(std::string(typed.command) + ": " + typed.keys);
        CNote& note = ThirdNote();
        const uint16_t before = note.m_playLength;
        const uint32_t flags = note.m_flags;
        ASSERT_NO_FATAL_FAILURE(OpenTypedLength(note, typed.command));
        TypeKeys(keys, typed.keys);
        EXPECT_EQ(view->View().TypedPlayLengthPlace(), 0) << "Enter and Escape end the typing";
        EXPECT_EQ(note.m_playLength, typed.length == kUntouched ? before : typed.length);
        EXPECT_EQ(IsManual(note), typed.manual);
        EXPECT_EQ(note.m_pitch, ThirdNote().m_pitch) << "the digits typed no notes";
        EXPECT_EQ(staff->GetFirstBar()->m_notes.GetCount(), 4u);
        if (typed.length != kUntouched) {
            TypeKeys(keys, "Ctrl+Z");
            EXPECT_EQ(ThirdNote().m_playLength, before) << "Undo takes the typed length back";
            EXPECT_EQ(ThirdNote().m_flags, flags);
        }
    }
}

// Enter on no digits gives a note with a typed length its automatic length
// back; the keys after the typing type notes again.
TEST_F(TypedPlayLengthTest, EnterAloneGivesTheAutomaticLengthBack) {
    CNote& note = ThirdNote();
    const uint16_t automatic = note.m_playLength;
    ASSERT_NO_FATAL_FAILURE(OpenTypedLength(note, "Ctrl+U"));
    TypeKeys(keys, "3 3 3 Return");
    ASSERT_EQ(note.m_playLength, 333);
    ASSERT_TRUE(IsManual(note));
    ASSERT_NO_FATAL_FAILURE(OpenTypedLength(note, "Ctrl+U"));
    TypeKeys(keys, "Return");
    EXPECT_FALSE(IsManual(note));
    view->viewport()->repaint();
    EXPECT_EQ(ThirdNote().m_playLength, automatic);

    const auto notes = [&] {
        size_t count = 0;
        for (const auto& bar : staff->m_bars) count += bar->m_notes.GetCount();
        return count;
    };
    const size_t typedNotes = notes();
    TypeKeys(keys, "End E");
    EXPECT_EQ(notes(), typedNotes + 1) << "a note letter types a note again";
}

}  // namespace
}  // namespace vantra

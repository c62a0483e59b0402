// The shortcut panels on a real view: what they show, how their edits
// change the score, and that one Undo takes each edit back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/ShortcutPanels.h"
#include "view/UndoActions.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

// Fixture that builds a shown score with one music staff and points the view's current staff, bar
// and note at its first bar and that bar's first note. View edits driven from a panel then act on
// these known objects. Bar and note are looked up only after Show().
struct PanelScore {
    PanelScore() {
        staff = score.AddMusicStaff(2);
        score.Show();
        bar = ViewTestScore::Bar(staff, 0);
        note = ViewTestScore::Note(bar, 0);
        View().m_pCurStaff = staff;
        View().m_pCurBar = bar;
        View().m_pCurNote = note;
    }
    CVantraView& View() { return *score.view; }
    // Writes the view's selection fields directly. The tests pass one of the view's kKind
    // constants, the object the selection starts from, and how many objects it covers: 2 staffs
    // here, 3 bars, or 4 staffs after AddMusicStaffs(3).
    void Select(int kind, ArchiveObject* first, int count) {
        View().m_selection.kind = kind;
        View().m_selection.first = first;
        View().m_selection.count = count;
    }

    ViewTestScore score;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;
    CNote* note = nullptr;
};

TEST(ShortcutPanelsTest, ShowBlankAnswersFollowTheSelection) {
    PanelScore s;
    CStaff* second = s.score.AddMusicStaff(1);
    second->SetStaffType(CStaff::kKindDrum);
    // PanelShowBlank is asked per panel kind. With nothing selected every answer is 0, so every
    // control shows.
    EXPECT_EQ(s.View().PanelShowBlank(CVantraView::kKindBars), 0) << "no selection: every panel shows";
    s.Select(CVantraView::kKindStaffs, s.staff, 2);
    EXPECT_EQ(s.View().PanelShowBlank(CVantraView::kKindBars), 2);
    EXPECT_EQ(s.View().PanelShowBlank(CVantraView::kKindNotes), 2);
    // For staffs, the bits from 16 up carry the mixed-kind answer. It is 1 here because the first
    // staff stays a pipe staff and the second is made a drum staff.
    EXPECT_EQ(s.View().PanelShowBlank(CVantraView::kKindStaffs) >> 16, 1) << "a pipe and a drum staff are mixed";

    BarPanel bars;
    // Loading the bar panel with the answer for two selected staffs (2) leaves every control
    // disabled. The staff panel keeps its time list but shuts the key list for the mixed kinds.
    bars.Load(s.bar, s.View().PanelShowBlank(CVantraView::kKindBars));
    EXPECT_EQ(bars.Shown().enableMask, 0);
    StaffPanel staffs;
    staffs.Load(s.staff, s.View().PanelShowBlank(CVantraView::kKindStaffs));
    EXPECT_FALSE(staffs.Shown().enableMask & StaffPanel::kKey) << "mixed kinds keep the key list shut";
    EXPECT_TRUE(staffs.Shown().enableMask & StaffPanel::kTime);
}

TEST(ShortcutPanelsTest, TitleStaffsAndDrumStaffsShowWhatTheyCanChange) {
    PanelScore s;
    CStaff* title = s.score.AddTitleStaff("Tune");
    StaffPanel staffs;
    // A title staff can only change its page break, so the mask is exactly kPageBreak.
    staffs.Load(title, 0);
    EXPECT_EQ(staffs.Shown().enableMask, StaffPanel::kPageBreak);

    // A drum staff's key list has "None" first; its item is the key byte's
    // low bits, so key 0 shows "None", in the staff and the bar panel.
    s.staff->SetStaffType(CStaff::kKindDrum);
    s.staff->SetKeySignature(0);
    s.bar->SetKeySignature(0);
    staffs.Load(s.staff, 0);
    const std::vector<std::string> drumKeys = KeyListItems(CStaff::kKindDrum);
    // The drum key list has nine items, with "None" first, so key 0 maps to item 0.
    ASSERT_EQ(drumKeys.size(), 9u);
    EXPECT_EQ(drumKeys.front(), "None");
    EXPECT_EQ(staffs.Shown().keyIndex, 0);
    EXPECT_FALSE(staffs.Shown().enableMask & (StaffPanel::kKey | StaffPanel::kShowKey));
    BarPanel bars;
    bars.Load(s.bar, 0);
    EXPECT_EQ(bars.Shown().keyIndex, 0);
    EXPECT_FALSE(bars.Shown().enableMask & BarPanel::kKey);
    // What the panels write back is the item: a click on another box keeps
    // the key; "None" is key 0 and the item after it key 1.
    BarPanel::Values v = bars.Shown();
    // Toggling an unrelated box and applying writes the shown key item back. For a drum staff,
    // item 0 is key 0, so the bar's key must still read 0.
    v.showClef = !v.showClef;
    ASSERT_NE(bars.Apply(v), nullptr);
    EXPECT_EQ(s.bar->GetKeySignature(), 0);
    int flags = 0;
    // SetKey takes the list item. Item 1 stores key 1 and item 0 stores key 0 again. flags is an
    // out parameter reused across calls.
    ASSERT_NE(staffs.SetKey(1, false, flags), nullptr);
    EXPECT_EQ(s.staff->GetKeySignature(), 1);
    ASSERT_NE(staffs.SetKey(0, false, flags), nullptr);
    EXPECT_EQ(s.staff->GetKeySignature(), 0);

    NotePanel notes;
    s.note->m_pitch = 6;
    notes.Load(s.note, 0);
    // On a drum staff, pitch 6 maps to value item 3, which the list names "Both".
    EXPECT_EQ(notes.Shown().valueIndex, 3) << "pitch 6 on a drum staff is Both";
    EXPECT_EQ(NotePanel::ValueItems(CStaff::kKindDrum)[3], "Both");
}

// Each entry is the text the time list shows, leading spaces included. Capacity is beatCount times
// ticksPerBeat. 6/8 is 2 beats of 24, giving 48. 2/2 is 2 of 32, giving 64. 5/8 is 5 of 8, giving
// 40. 3/4 is 3 of 16, giving 48.
TEST(ShortcutPanelsTest, BarTimeSignaturesKeepTheBarsOwnRule) {
    struct Case {
        const char* entry;
        int beats, unit, beatCount, ticksPerBeat, capacity;
    } const cases[] = {
        {"  6/8", 6, 8, 2, 24, 48},
        {"  2/2", 2, 2, 2, 32, 64},
        {"  5/8", 5, 8, 5, 8, 40},  // uneven eighths: every eighth a beat
        {"  3/4", 3, 4, 3, 16, 48},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.entry);
        // A fresh score for every case, so each starts from the default bar. That bar is 2/4,
        // which is why the snapshot's beats are 2 and why "  2/4" later changes nothing.
        PanelScore s;
        BarPanel panel;
        panel.Load(s.bar, 0);
        // ChooseTimeSignature changes the bar in place and returns the bar as it was. It returns
        // nullptr when the choice matches what is shown.
        std::unique_ptr<CBar> snapshot = panel.ChooseTimeSignature(k.entry);
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(s.bar->m_beats, k.beats);
        EXPECT_EQ(s.bar->m_beatUnit, k.unit);
        EXPECT_EQ(s.bar->m_beatCount, k.beatCount);
        EXPECT_EQ(s.bar->m_ticksPerBeat, k.ticksPerBeat);
        EXPECT_EQ(s.bar->m_capacity, k.capacity);
        EXPECT_EQ(snapshot->m_beats, 2) << "the snapshot keeps the bar as it was";
    }
    PanelScore s;
    BarPanel panel;
    panel.Load(s.bar, 0);
    EXPECT_EQ(panel.ChooseTimeSignature("  2/4"), nullptr) << "the signature shown changes nothing";
}

TEST(ShortcutPanelsTest, BarEndingFromThePanelIsOneUndoStep) {
    PanelScore s;
    // Every bit outside 0x2F is kept aside. The ending value 6 is written among the masked bits,
    // and the rest of m_flags must come through unchanged.
    const uint32_t otherFlags = s.bar->m_flags & ~0x2Fu;
    const int before = s.bar->GetBarLineType();
    BarPanel panel;
    panel.Load(s.bar, 0);
    BarPanel::Values v = panel.Shown();
    v.ending = 6;  // right repeat
    // Apply returns the snapshot. OnBarPanelEdit records it as one undo block with the kModifyBar
    // command, so a single Undo restores the earlier bar line.
    s.View().OnBarPanelEdit(panel.Apply(v));
    EXPECT_EQ(s.bar->GetBarLineType(), 6);
    EXPECT_EQ(s.bar->m_flags & ~0x2Fu, otherFlags) << "the other flag bits stay";
    ASSERT_NE(s.View().LatestUndoBlock(), nullptr);
    EXPECT_EQ(s.View().LatestUndoBlock()->m_nCommand, UndoActions::kModifyBar);
    s.View().OnEditUndo();
    EXPECT_EQ(s.bar->GetBarLineType(), before);
}

TEST(ShortcutPanelsTest, BarPanelChangeReachesEverySelectedBar) {
    PanelScore s;
    CBar* second = ViewTestScore::Bar(s.staff, 1);
    CBar* third = ViewTestScore::Bar(s.staff, 2);
    // The second bar gets its own bar line first. This checks that a time change spread over the
    // selection leaves each further bar's line alone.
    second->SetBarLineType(2);
    s.Select(CVantraView::kKindBars, s.bar, 3);
    BarPanel panel;
    panel.Load(s.bar, 0);
    // The panel is loaded from the first bar only. OnBarPanelEdit carries the new time to all
    // three selected bars: 6/8 gives capacity 48 each.
    s.View().OnBarPanelEdit(panel.ChooseTimeSignature("  6/8"));
    for (CBar* b : {s.bar, second, third}) EXPECT_EQ(b->m_capacity, 48);
    EXPECT_EQ(second->GetBarLineType(), 2) << "the further bars keep their own bar lines";
    s.View().OnEditUndo();
    // One Undo brings every bar back to the 2/4 it started with.
    for (CBar* b : {s.bar, second, third}) EXPECT_EQ(b->m_beats, 2) << "one Undo restores all three";
}

TEST(ShortcutPanelsTest, StaffPanelChangesEverySelectedStaffAndUndoRestoresThem) {
    PanelScore s;
    s.score.AddMusicStaffs(3);
    s.Select(CVantraView::kKindStaffs, s.staff, 4);
    StaffPanel panel;
    panel.Load(s.staff, s.View().PanelShowBlank(CVantraView::kKindStaffs));
    int flags = 0;
    // SetPageBreak changes the loaded staff, fills flags and returns the snapshot.
    // OnStaffPanelEdit uses both to bring the other three selected staffs into line and to record
    // the step.
    std::unique_ptr<CStaff> snapshot = panel.SetPageBreak(true, flags);
    s.View().OnStaffPanelEdit(flags, std::move(snapshot));
    // A page break is a flag of the staff itself; the change flags name it.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s.score.Staff(i)->HasPageBreak()) << i;
    s.View().OnEditUndo();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(s.score.Staff(i)->HasPageBreak()) << i;
}

TEST(ShortcutPanelsTest, StaffTimeSignatureReachesTheBars) {
    PanelScore s;
    StaffPanel panel;
    panel.Load(s.staff, 0);
    int flags = 0;
    std::unique_ptr<CStaff> snapshot = panel.ChooseTimeSignature("  6/8", flags);
    // Flag value 1 marks a time signature change. With it, OnStaffPanelEdit carries the time to
    // the staff's bars.
    EXPECT_EQ(flags, 1);
    s.View().OnStaffPanelEdit(flags, std::move(snapshot));
    EXPECT_EQ(s.staff->m_beats, 6);
    EXPECT_EQ(s.staff->m_beatUnit, 8);
    CStaff* staff = s.score.Staff(0);
    EXPECT_EQ(staff->GetFirstBar()->m_beats, 6) << "the staff's bars take the new time";
    s.View().OnEditUndo();
    // After Undo the staff is read through Staff(0) again, not through the pointer held from
    // before.
    EXPECT_EQ(s.score.Staff(0)->m_beats, 2);
}

// "None" from the staff list hides the time signature of the staff and its
// bars and keeps their count; 6/8 afterwards shows one again; undo
// restores each step.
TEST(ShortcutPanelsTest, StaffTimeSignatureNoneThenSixEight) {
    PanelScore s;
    StaffPanel panel;
    panel.Load(s.staff, 0);
    int flags = 0;
    // "  None" changes only the time signature kind. Beats 2 and unit 4 stay, and the first bar
    // stops drawing a signature.
    std::unique_ptr<CStaff> snapshot = panel.ChooseTimeSignature("  None", flags);
    s.View().OnStaffPanelEdit(flags, std::move(snapshot));
    CStaff* staff = s.score.Staff(0);
    EXPECT_EQ(staff->m_timeSigKind, kTimeSigNone);
    EXPECT_EQ(staff->m_beats, 2);
    EXPECT_EQ(staff->m_beatUnit, 4);
    EXPECT_EQ(staff->GetFirstBar()->m_timeSigKind, kTimeSigNone);
    EXPECT_FALSE(staff->GetFirstBar()->DrawsTimeSignature());
    EXPECT_EQ(panel.Shown().timeText, "  None");

    // flags is not reset between the two choices. The second call sets what this edit needs.
    snapshot = panel.ChooseTimeSignature("  6/8", flags);
    s.View().OnStaffPanelEdit(flags, std::move(snapshot));
    staff = s.score.Staff(0);
    EXPECT_EQ(staff->m_timeSigKind, kTimeSigSixEight);
    EXPECT_EQ(staff->GetFirstBar()->m_timeSigKind, kTimeSigSixEight);
    EXPECT_EQ(staff->GetFirstBar()->m_beats, 6);

    // Undo reverses only the latest step (6/8), so the staff is back at None, not 2/4.
    s.View().OnEditUndo();
    EXPECT_EQ(s.score.Staff(0)->m_timeSigKind, kTimeSigNone);
}

TEST(ShortcutPanelsTest, BarTimeSignatureNoneKeepsTheBarsCount) {
    PanelScore s;
    // The bar starts at 9/8 with the matching kind. Choosing None must keep 9 and 8 as the bar's
    // count.
    s.bar->SetTimeSignature(9, 8);
    s.bar->m_timeSigKind = kTimeSigNineEight;
    BarPanel panel;
    panel.Load(s.bar, 0);
    s.View().OnBarPanelEdit(panel.ChooseTimeSignature("  None"));
    EXPECT_EQ(s.bar->m_timeSigKind, kTimeSigNone);
    EXPECT_EQ(s.bar->m_beats, 9);
    EXPECT_EQ(s.bar->m_beatUnit, 8);
    // With None now shown, choosing None again returns nullptr and records nothing.
    EXPECT_EQ(panel.ChooseTimeSignature("  None"), nullptr) << "the signature shown changes nothing";
    s.View().OnBarPanelEdit(panel.ChooseTimeSignature("  6/8"));
    EXPECT_EQ(s.bar->m_timeSigKind, kTimeSigSixEight);
    EXPECT_EQ(s.bar->m_beats, 6);
}

// A typed tempo is stored as typed wherever the staff's byte holds it (the
// spin's narrower range is for its buttons); 0 and numbers past 255 are held
// at the ends of the byte instead of wrapping round in it.
TEST(ShortcutPanelsTest, TypedTempoIsKeptInTheByteAndKeepsTheDoublingTempo) {
    struct Case {
        const char* typed;
        int stored;
    } const cases[] = {{"12", 12},  {"1", 1},     {"0", 1},     {"000", 1},   {"19", 19},
                       {"96", 96},  {"251", 251}, {"255", 255}, {"256", 255}, {"300", 255},
                       {"512", 255}, {"99999999999", 255}};
    for (const Case& k : cases) {
        PanelScore s;
        // The low byte holds the typed tempo and the high byte, 0x5A, must survive every case.
        // Values are clamped to 1..255, not wrapped. So "0" and "000" store 1, and "256", "300",
        // "512" and the eleven-digit entry store 255, where wrapping would give 0 for 256 and 512.
        s.staff->m_tempo = 0x5A50;
        StaffPanel panel;
        panel.Load(s.staff, 0);
        int flags = 0;
        ASSERT_NE(panel.SetTempo(k.typed, flags), nullptr) << k.typed;
        EXPECT_EQ(s.staff->m_tempo & 0xFF, k.stored) << k.typed;
        EXPECT_EQ(s.staff->m_tempo >> 8, 0x5A) << k.typed;
    }
    PanelScore s;
    StaffPanel panel;
    panel.Load(s.staff, 0);
    int flags = 0;
    // Text with a non-digit in it returns nullptr and leaves the tempo as it was.
    EXPECT_EQ(panel.SetTempo("9a", flags), nullptr) << "text that is not a number changes nothing";
}

TEST(ShortcutPanelsTest, ADrumSampleMakesADrumStaff) {
    PanelScore s;
    CStaff* second = s.score.AddMusicStaff(1);
    // Bars are numbered before the edit, so GetStaffNumber has a value for the align-bars check at
    // the end.
    s.score.doc.NumberBars();
    StaffPanel panel;
    // Each description is a letter, a tab and the shown name, and SampleName keeps the text after
    // the tab. The stored instrument is the list index plus one: SetSample(1) gives instrument 2.
    // Instrument 0 shows the first item, and 9, past the three entries, shows -1.
    panel.SetSampleDescriptions({"P\tHighland pipes", "D\tSide drum", "O\tPiano"});
    second->m_instrument = 0;
    panel.Load(second, 0);
    EXPECT_EQ(panel.Shown().sampleIndex, 0) << "no sample shows the first";
    second->m_instrument = 9;
    panel.Load(second, 0);
    EXPECT_EQ(panel.Shown().sampleIndex, -1) << "a sample the library lacks shows none";
    second->m_instrument = 1;
    panel.Load(second, 0);
    EXPECT_TRUE(panel.Shown().enableMask & StaffPanel::kSample);
    EXPECT_EQ(StaffPanel::SampleName("D\tSide drum"), "Side drum");
    int flags = 0;
    // The view's current staff is pointed at the staff being edited.
    s.View().m_pCurStaff = second;
    std::unique_ptr<CStaff> snapshot = panel.SetSample(1, flags);
    // 0x40 alone marks a sample change, and the extra 0x08 appears when the staff's kind changes
    // as well. Compare the pipe sample below, which gives only 0x40.
    EXPECT_EQ(flags, 0x48) << "the kind changed as well";
    s.View().OnStaffPanelEdit(flags, std::move(snapshot));
    CStaff* drum = s.score.Staff(1);
    EXPECT_EQ(drum->GetKind(), CStaff::kKindDrum);
    EXPECT_EQ(drum->GetInstrument(), 2);
    EXPECT_EQ(drum->GetKeySignature(), 0);
    // After the switch to drums, the staff and its first bar both carry key 0.
    EXPECT_EQ(drum->GetFirstBar()->m_key & CBar::kMaskKey, 0) << "the bars take the staff's key";
    EXPECT_EQ(drum->IsAlignBars() != 0, drum->GetStaffNumber() != 1);
    s.View().OnEditUndo();
    EXPECT_EQ(s.score.Staff(1)->GetKind(), CStaff::kKindPipe);

    panel.Load(s.score.Staff(1), 0);
    flags = 0;
    // Item 0 is a sample of the staff's own pipe kind, so only the sample bit is set.
    ASSERT_NE(panel.SetSample(0, flags), nullptr);
    EXPECT_EQ(flags, 0x40) << "a sample of the staff's own kind changes only the sample";
}

TEST(ShortcutPanelsTest, NoteValueAndShapeFromThePanel) {
    PanelScore s;
    NotePanel panel;
    panel.Load(s.note, 0);
    // Pipes: index 1 is high A (12); C (7) and F (10) get their sharp.
    s.View().OnNotePanelEdit(panel.ChooseValue(6));
    EXPECT_EQ(s.note->m_pitch, 7);
    EXPECT_EQ(s.note->GetAccidental(), CNote::kAccidentalSharp);
    // The panel is reloaded after each edit, so it compares the next choice against the note's
    // current state. Choosing the same shape twice therefore returns nullptr.
    panel.Load(s.note, 0);
    s.View().OnNotePanelEdit(panel.ChooseShape(2));
    EXPECT_EQ(s.note->m_duration, 16) << "a crotchet";
    panel.Load(s.note, 0);
    EXPECT_EQ(panel.ChooseShape(2), nullptr) << "the shape shown changes nothing";
    // Undos come back in reverse order: the duration returns to 8 first, then the pitch.
    s.View().OnEditUndo();
    EXPECT_EQ(s.note->m_duration, 8);
    s.View().OnEditUndo();
    EXPECT_NE(s.note->m_pitch, 7);

    panel.Load(s.note, 0);
    const size_t last = NotePanel::ValueItems(CStaff::kKindPipe).size() - 1;
    // The last item of the pipe value list turns the note into a space. A reloaded panel then
    // disables every control.
    s.View().OnNotePanelEdit(panel.ChooseValue(static_cast<int>(last)));
    EXPECT_TRUE(s.note->IsNonNote()) << "the last item makes a space";
    panel.Load(s.note, 0);
    EXPECT_EQ(panel.Shown().enableMask, 0) << "a space shows with everything off";
}

TEST(ShortcutPanelsTest, RepeatMarksGoIntoTheChosenVariationsHalf) {
    PanelScore s;
    NotePanel panel;
    panel.Load(s.note, 0);
    ASSERT_TRUE(panel.Shown().enableMask & NotePanel::kVariation) << "the first note of its group takes marks";
    NotePanel::Marks marks;
    marks.repeat1 = true;
    // m_markWord holds two 16-bit halves, the major in the low half and the minor in the high
    // half. With no variation chosen, Shown().variation writes the low half.
    s.View().OnNotePanelEdit(panel.SetMarks(panel.Shown().variation, marks));
    EXPECT_EQ(s.note->m_markWord, 0x0801u) << "no variation chosen: the major half, open at its end";

    panel.Load(s.note, 0);
    EXPECT_EQ(panel.Shown().variation, 0);
    EXPECT_TRUE(panel.Shown().marks.repeat1);
    // ChooseVariation(1) switches the shown marks to the minor half, which is still empty.
    panel.ChooseVariation(1);
    EXPECT_FALSE(panel.Shown().marks.repeat1) << "the minor half is empty";
    NotePanel::Marks minor;
    minor.repeat2 = true;
    minor.parts[1] = true;
    s.View().OnNotePanelEdit(panel.SetMarks(1, minor));
    // Writing the minor half shifts its bits into the high 16 bits and keeps the low half.
    EXPECT_EQ(s.note->m_markWord, 0x080Au << 16 | 0x0801u) << "the major half stays";

    // A variation of -1 with empty marks clears both halves at once.
    s.View().OnNotePanelEdit(panel.SetMarks(-1, NotePanel::Marks()));
    EXPECT_EQ(s.note->m_markWord, 0u) << "Clear";
    // Two Undos reverse the clear and then the minor write, leaving the first major marks.
    s.View().OnEditUndo();
    s.View().OnEditUndo();
    EXPECT_EQ(s.note->m_markWord, 0x0801u);
}

TEST(ShortcutPanelsTest, NoteEditWithoutSnapshotLeavesTheNoteAndItsMarks) {
    PanelScore s;
    s.note->m_markWord = 0x0801;
    const int depth = s.View().m_undoStack.GetDepth();
    // A null snapshot means there is no edit: the note and the undo stack depth stay as they were.
    s.View().OnNotePanelEdit(nullptr);
    EXPECT_EQ(s.note->m_markWord, 0x0801u);
    EXPECT_EQ(s.View().m_undoStack.GetDepth(), depth);
}

TEST(ShortcutPanelsTest, ArrowsMoveTheCurrentNoteAndBar) {
    PanelScore s;
    // Each code moves the current position as the next line checks. The first moves to the bar's
    // second note, the second to the staff's second bar, and the third back to the first bar.
    s.View().OnPanelMove(1075, false);
    EXPECT_EQ(s.View().CurrentNote(), ViewTestScore::Note(s.bar, 1));
    s.View().OnPanelMove(1074, false);
    EXPECT_EQ(s.View().CurrentBar(), ViewTestScore::Bar(s.staff, 1));
    s.View().OnPanelMove(1071, false);
    EXPECT_EQ(s.View().CurrentBar(), s.bar);
}

// The head and tail boxes only take a hand-made offset away; on a drum
// staff the tail box is the chip. Each change is one undo step.
TEST(ShortcutPanelsTest, HeadTailAndChipBoxes) {
    PanelScore s;
    s.note->SetHeadOffset(12.0f);
    s.note->SetTailOffset(-5.0f);
    NotePanel panel;
    panel.Load(s.note, 0);
    EXPECT_TRUE(panel.Shown().manualHead);
    EXPECT_TRUE(panel.Shown().manualTail);
    EXPECT_NE(panel.Shown().enableMask & NotePanel::kManualHead, 0);
    // The head box cannot set an offset, so asking to make it manual returns nullptr.
    EXPECT_EQ(panel.SetManualHead(true), nullptr) << "a head is not moved from the panel";
    // Clearing the tail offset happens as soon as the panel applies it, before the view records
    // the step. The head offset is left in place.
    auto snapshot = panel.SetManualTail(false, "x");
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(s.note->HasManualTailOffset(), 0);
    EXPECT_NE(s.note->HasManualHeadOffset(), 0);
    s.View().OnNotePanelEdit(std::move(snapshot));
    s.View().OnEditUndo();
    EXPECT_NE(s.View().CurrentNote()->HasManualTailOffset(), 0);

    // On a drum staff the tail box reads the chip, not the tail offset. So it starts unticked
    // while the box stays enabled.
    s.staff->SetStaffType(CStaff::kKindDrum);
    CNote* drum = s.View().CurrentNote();
    panel.Load(drum, 0);
    EXPECT_FALSE(panel.Shown().manualTail);
    EXPECT_NE(panel.Shown().enableMask & NotePanel::kManualTail, 0);
    // Ticking the chip sets a span of 1 and stores the given text. Unticking removes both.
    ASSERT_NE(panel.SetManualTail(true, "chip"), nullptr);
    EXPECT_EQ(drum->GetChipSpan(), 1);
    EXPECT_EQ(drum->GetUserText(), "chip");
    ASSERT_NE(panel.SetManualTail(false, "chip"), nullptr);
    EXPECT_EQ(drum->HasChip(), 0);
    EXPECT_EQ(drum->GetUserText(), "");
}

TEST(ShortcutPanelsTest, BeatDurationTextSetsOrClearsTheManualPlayLength) {
    struct Case {
        std::string text;
        bool changes;
        bool manual;
        int playLength;
    };
    PanelScore s;
    // 250 is the note's automatic length here. Text equal to it clears the manual flag but still
    // counts as a change, and so does empty text.
    s.note->m_playLength = 250;
    // "5001", "12a" and "-3" are refused without any change. "0" is taken as a manual length of 0.
    const Case cases[] = {
        {"400", true, true, 400},
        {"250", true, false, 250},  // the automatic length
        {"", true, false, 250},
        {"5001", false, false, 250},
        {"12a", false, false, 250},
        {"-3", false, false, 250},
        {"0", true, true, 0},
    };
    for (const Case& c : cases) {
        // Length and manual flag are reset before each case, so every case starts from the
        // automatic 250.
        s.note->m_playLength = 250;
        s.note->m_flags &= ~CNote::kFlagManualPlayLength;
        NotePanel panel;
        panel.Load(s.note, 0);
        EXPECT_EQ(panel.Shown().beatText, "250");
        const bool changed = panel.SetBeatDuration(c.text) != nullptr;
        EXPECT_EQ(changed, c.changes) << c.text;
        EXPECT_EQ((s.note->m_flags & CNote::kFlagManualPlayLength) != 0, c.manual) << c.text;
        EXPECT_EQ(s.note->m_playLength, c.playLength) << c.text;
    }
}

}  // namespace
}  // namespace vantra

/*
 * Checks a bar's note editing through the fake view: inserting at a point or by command, which
 * pitches each staff kind accepts, duration modifiers and pending values, passing notes on from
 * full bars, deleting, the limits of tick counting, and moving embellishment groups by pitch. Each
 * test gets a fresh staff whose first bar is the target of the helpers, and a default
 * ScoreEnvironment installed as the current one for the whole test. Ticks run at 8 to an eighth,
 * so a 2/4 bar holds 32.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "score/edit/NoteEditRules.h"
#include "score/edit/tests/FakeEditView.h"
#include "score/model/ScoreEnvironment.h"

namespace vantra {
namespace {

using testing::FakeEditView;

// A pipe staff in D with two bars of 2/4, each 500 units wide.
class NoteEditingTest : public ::testing::Test {
protected:
    // The environment is made current here and cleared in the destructor, so no later test sees a
    // pointer to a fixture that no longer exists.
    NoteEditingTest() {
        staff.m_key = 2;
        staff.m_noteHitWidth = 300;
        staff.m_rect = Rect(0, 0, 1000, -250);
        for (int left : {0, 500}) {
            // Logical y grows upward, so each bar runs from top 0 down to -250; the two bars meet
            // at x 500.
            auto bar = std::make_unique<CBar>(&staff, left, 0, left + 500, -250, 0x2, 0);
            bar->SetTimeSignature(2, 4);
            staff.AddBar(std::move(bar));
        }
        bar = staff.GetFirstBar();
        environment.m_groupEmbellishments = true;
        ScoreEnvironment::SetCurrent(&environment);
    }
    ~NoteEditingTest() override { ScoreEnvironment::SetCurrent(nullptr); }

    // The note is appended directly and m_filledTicks is left alone, which is why tests set the
    // filled count themselves after adding. The returned pointer is not owning, because the bar
    // holds the note.
    CNote* Add(int pitch, int duration) {
        auto note = std::make_unique<CNote>(static_cast<uint8_t>(pitch), static_cast<uint16_t>(duration), bar);
        CNote* raw = note.get();
        bar->AddNote(std::move(note));
        return raw;
    }

    std::vector<int> Pitches() const {
        std::vector<int> pitches;
        for (const auto& note : bar->m_notes) pitches.push_back(note->m_pitch);
        return pitches;
    }

    static bool HasSharp(const CNote* note) { return note->GetAccidental() == CNote::kAccidentalSharp; }

    CStaff staff;
    CBar* bar = nullptr;
    FakeEditView view;
    DefaultScoreEnvironment environment;
};

// The expected duration is the base value 16 lengthened by the modifier: 7 gives 16 + 8 = 24,
// dotted, and 14 gives 16 + 8 + 4 = 28, double dotted.
struct ModifierCase {
    int modifier, duration;
    uint32_t flag;
};

class ModifierTest : public NoteEditingTest, public ::testing::WithParamInterface<ModifierCase> {};

// The device click (100, 100) is expected to come back as layout point (100, -100), because the
// fake view flips y.
TEST_P(ModifierTest, ValueModifierLengthensTheNote) {
    const ModifierCase& c = GetParam();
    ASSERT_TRUE(bar->InsertNoteAtPoint(view, 100, 100, NoteEditRules::kInsertOrReplace, 16, c.modifier, 6, nullptr));
    ASSERT_EQ(bar->m_notes.GetCount(), 1u);
    const CNote* note = bar->m_notes.GetHead();
    EXPECT_EQ(note->m_duration, c.duration);
    EXPECT_TRUE(note->m_flags & c.flag);
    EXPECT_EQ(note->m_layoutPoints[0], Point(100, -100));
    EXPECT_EQ(bar->m_filledTicks, c.duration);
    EXPECT_EQ(view.m_note, note);
    EXPECT_EQ(view.m_bar, bar);
    EXPECT_EQ(staff.m_remeasure, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModifierTest,
                         ::testing::Values(ModifierCase{7, 24, CNote::kFlagDotted},
                                           ModifierCase{14, 28, CNote::kFlagDoubleDotted}));

// Per case: the staff kind, the pitch asked for, whether the bar takes the note, and whether the
// taken note should carry a sharp.
struct PitchCase {
    uint8_t kind;
    int pitch;
    bool accepted;
    bool sharp;
};

class PitchRuleTest : public NoteEditingTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchRuleTest, StaffKindDecidesPitchAndSharp) {
    const PitchCase& c = GetParam();
    staff.m_kind = c.kind;
    const bool done = bar->InsertNoteAtPoint(view, 100, 100, NoteEditRules::kInsertOrReplace, 8, 0, c.pitch, nullptr);
    EXPECT_EQ(done, c.accepted);
    EXPECT_EQ(bar->m_notes.GetCount(), c.accepted ? 1u : 0u);
    if (c.accepted) {
        EXPECT_EQ(HasSharp(bar->m_notes.GetHead()), c.sharp);
    }
}

// On a pipe staff 3 and 30 are refused and 7 gets a sharp; the other staff kind sharpens 10 but
// not 9; a drum staff refuses pitch 8 but accepts a rest.
INSTANTIATE_TEST_SUITE_P(Cases, PitchRuleTest,
                         ::testing::Values(PitchCase{CStaff::kKindPipe, 3, false, false},
                                           PitchCase{CStaff::kKindPipe, 7, true, true},
                                           PitchCase{CStaff::kKindPipe, 8, true, false},
                                           PitchCase{CStaff::kKindOther, 9, true, false},
                                           PitchCase{CStaff::kKindOther, 10, true, true},
                                           PitchCase{CStaff::kKindDrum, 8, false, false},
                                           PitchCase{CStaff::kKindPipe, 30, false, false},
                                           PitchCase{CStaff::kKindDrum, CNote::kPitchRest, true, false}));

// The existing note sits at x 100 and the click lands at x 110, inside the 300-unit hit width, so
// the note is replaced rather than joined by another. Its 8 ticks become 16, and the block records
// one modify with a single saved entry.
TEST_F(NoteEditingTest, ReplacingAtAPointKeepsTheTotals) {
    CNote* note = Add(6, 8);
    note->m_layoutPoints[0].x = 100;
    bar->m_filledTicks = 8;
    bar->m_totalTicks = 8;
    CEditBlock block(0, 1.0f, nullptr);
    ASSERT_TRUE(bar->InsertNoteAtPoint(view, 110, 100, NoteEditRules::kInsertOrReplace, 16, 0, 8, &block));
    EXPECT_EQ(bar->m_notes.GetCount(), 1u);
    EXPECT_EQ(note->m_pitch, 8);
    EXPECT_EQ(bar->m_filledTicks, 16);
    EXPECT_EQ(block.m_nCommand, NoteEditRules::kUndoModifyNote);
    EXPECT_EQ(block.m_saved.size(), 1u);
}

// With 32 of 32 ticks already filled and no auto advance, the note still goes in; the only sign of
// overfilling is one beep.
TEST_F(NoteEditingTest, OverfillingABarOnlyBeeps) {
    bar->m_filledTicks = 32;
    EXPECT_TRUE(bar->InsertNoteAtPoint(view, 100, 100, NoteEditRules::kInsertOrReplace, 16, 0, 6, nullptr));
    EXPECT_EQ(view.m_beeps, 1);
    EXPECT_EQ(bar->m_notes.GetCount(), 1u);
}

// An auto-advance mark of 1 on a full bar sends the note on: the mark drops to 0, the full bar
// stays empty, and one beep is given.
TEST_F(NoteEditingTest, FullBarWithAutoAdvanceSendsTheNoteToTheNextBar) {
    bar->m_filledTicks = 32;
    bar->m_autoAdvance = 1;
    CBar* next = staff.GetNextBar(bar);
    ASSERT_TRUE(bar->ApplyNoteCommand(view, NoteEditRules::kInsertOrReplace, 8, 0, 6));
    EXPECT_EQ(bar->GetAutoAdvance(), 0);
    EXPECT_TRUE(bar->m_notes.IsEmpty());
    ASSERT_EQ(next->m_notes.GetCount(), 1u);
    EXPECT_EQ(view.m_note, next->m_notes.GetHead());
    // The next bar becomes current, so the notes typed after it follow it
    // there instead of going back into the full bar.
    EXPECT_EQ(view.m_bar, next);
    EXPECT_EQ(view.m_beeps, 1);
}

// A note passed on to a full bar that is still ready to pass notes on goes
// on to the first bar with room; a full bar not ready takes it at its
// start, overfilled.
TEST_F(NoteEditingTest, ANotePassedOnGoesThroughFullBarsStillReadyToPassItOn) {
    // nextMark is the second bar's auto-advance mark, and inThird tells whether the third bar
    // should end up with the note.
    struct Case {
        const char* what;
        int nextMark;
        bool inThird;
    };
    const Case cases[] = {
        {"the next bar typed full, ready", 1, true},
        {"the next bar full, not ready", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStaff line;
        line.m_rect = Rect(0, 0, 1500, -250);
        std::vector<CBar*> bars;
        for (int left : {0, 500, 1000}) {
            auto made = std::make_unique<CBar>(&line, left, 0, left + 500, -250, 0x2, 0);
            made->SetTimeSignature(2, 4);
            bars.push_back(made.get());
            line.AddBar(std::move(made));
        }
        // Each of the first two bars gets one 32-tick note, so both are exactly full before typing
        // starts.
        for (CBar* each : {bars[0], bars[1]}) {
            each->AddNote(std::make_unique<CNote>(static_cast<uint8_t>(7), static_cast<uint16_t>(32), each));
            each->m_filledTicks = 32;
        }
        bars[0]->m_autoAdvance = 1;
        bars[1]->m_autoAdvance = c.nextMark;
        FakeEditView typing;
        ASSERT_TRUE(bars[0]->ApplyNoteCommand(typing, NoteEditRules::kInsertOrReplace, 8, 0, 6));
        // With the second bar ready, the note passes through it to the third; otherwise the second
        // bar takes it at its start and ends up with two notes.
        CBar* took = c.inThird ? bars[2] : bars[1];
        EXPECT_EQ(took->m_notes.GetHead(), typing.m_note) << "at the start of the bar that took it";
        EXPECT_EQ(typing.m_bar, took);
        EXPECT_EQ(bars[1]->m_notes.GetCount(), c.inThird ? 1u : 2u);
        EXPECT_EQ(bars[2]->m_notes.GetCount(), c.inThird ? 1u : 0u);
        EXPECT_EQ(bars[0]->GetAutoAdvance(), 0);
        EXPECT_EQ(bars[1]->GetAutoAdvance(), 0) << "a bar passes one note on";
        EXPECT_EQ(typing.m_beeps, 2) << "a beep for each bar passed on from, or for the one overfilled";
        EXPECT_EQ(typing.m_explained.empty(), c.inThird) << "only an overfilled bar says so";
    }
}

// Appending keeps the notes in typing order, so durations can be compared position by position. -8
// gives 8 + 4 = 12, 4 is taken as it stands, and the third note has nothing pending.
TEST_F(NoteEditingTest, DurationComesFromPendingValuesThenDefaults) {
    view.m_pending = {-8, 4};
    view.m_place = FakeEditView::NotePlace::Append;
    ASSERT_TRUE(bar->ApplyNoteCommand(view, NoteEditRules::kInsertOrReplace, 0, 0, 6));
    ASSERT_TRUE(bar->ApplyNoteCommand(view, NoteEditRules::kInsertOrReplace, 0, 0, 6));
    ASSERT_TRUE(bar->ApplyNoteCommand(view, NoteEditRules::kInsertOrReplace, 0, 0, 6));
    std::vector<int> durations;
    for (const auto& note : bar->m_notes) durations.push_back(note->m_duration);
    // -8 is a dotted eighth; with nothing pending, 2 / 4 below 0.75 gives 4.
    EXPECT_EQ(durations, (std::vector<int>{12, 4, 4}));
    // Once a default value is set, it is used in place of the computed fallback.
    view.m_defaultValue = 32;
    ASSERT_TRUE(bar->ApplyNoteCommand(view, NoteEditRules::kInsertOrReplace, 0, 0, 6));
    EXPECT_EQ(bar->m_notes.GetTail()->m_duration, 32);
    EXPECT_TRUE(bar->m_notes.GetHead()->IsDotted());
}

// On a drum staff the tap value -2 becomes pitch 7, while a pipe staff refuses the same request.
TEST_F(NoteEditingTest, DrumTapsNameTheHand) {
    staff.m_kind = CStaff::kKindDrum;
    ASSERT_TRUE(bar->ApplyNoteCommand(view, NoteEditRules::kInsertOrReplace, 8, 0, -2));
    EXPECT_EQ(view.m_note->m_pitch, 7);
    staff.m_kind = CStaff::kKindPipe;
    EXPECT_FALSE(bar->ApplyNoteCommand(view, NoteEditRules::kInsertOrReplace, 8, 0, -2));
}

// Deleting the current 8-tick note takes 24 filled ticks down to 16 and clears the view's current
// note.
TEST_F(NoteEditingTest, DeletingTheCurrentNoteTakesItsTicks) {
    Add(6, 16);
    CNote* current = Add(7, 8);
    bar->m_filledTicks = 24;
    view.m_note = current;
    ASSERT_TRUE(bar->ApplyNoteCommand(view, NoteEditRules::kDelete, 8, 0, 0));
    EXPECT_EQ(bar->m_filledTicks, 16);
    EXPECT_EQ(view.m_note, nullptr);
    EXPECT_EQ(bar->m_notes.GetCount(), 1u);
}

// A bar's filled ticks count on past a 16-bit word (a bar of thousands of
// notes) and never below 0; the total of every note's ticks, which the
// file keeps in a word, stops at the word's largest value.
TEST_F(NoteEditingTest, FilledTicksCountPastASixteenBitWord) {
    // Adding 64 to 65500 gives 65564, past the 16-bit limit; 10 - 64 stops at 0; a grace note adds
    // nothing. The total is expected to stop at 65535 when adding and to drop to 65466 when
    // subtracting.
    struct Case {
        int filled;
        int duration;
        int sign;
        int expected;
    };
    const Case cases[] = {
        {65500, 64, +1, 65564}, {70400, 64, -1, 70336}, {70400, 64, +1, 70464}, {10, 64, -1, 0},
        {70400, CNote::kGraceDuration, +1, 70400},
    };
    for (const Case& c : cases) {
        bar->m_filledTicks = c.filled;
        bar->m_totalTicks = 65530;
        NoteEditRules::CountNote(*bar, c.duration, c.sign);
        EXPECT_EQ(bar->m_filledTicks, c.expected) << c.filled << " and " << c.sign * c.duration;
        EXPECT_EQ(bar->m_totalTicks, std::min(65535, 65530 + c.sign * c.duration)) << c.filled;
    }
}

// ---------------------------------------------------------------- embellishments

struct ShiftCase {
    // Every note before the last is a gracenote of one tick; the last note is the 16-tick melody
    // note.
    const char* name;
    std::vector<int> group;  // gracenotes, then the melody note
    int request;             // the melody note's new pitch
    bool ctrl;
    std::vector<int> expected;
};

class ShiftTest : public NoteEditingTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftTest, GroupMovesToItsNeighbourInTheTable) {
    const ShiftCase& c = GetParam();
    environment.m_ctrlDown = c.ctrl;
    CNote* melody = nullptr;
    for (size_t i = 0; i < c.group.size(); ++i) {
        melody = Add(c.group[i], i + 1 == c.group.size() ? 16 : 1);
        // Pitches 7 and 10 start out sharp. After the shift the test expects a sharp exactly on
        // the notes that IsCOrF reports, so sharps must follow the notes that moved.
        if (c.group[i] == 7 || c.group[i] == 10) melody->SetAccidental(CNote::kAccidentalSharp);
    }
    int pitch = c.request;
    bar->ShiftEmbellishment(view, melody, pitch);
    EXPECT_EQ(Pitches(), c.expected);
    for (const auto& note : bar->m_notes) EXPECT_EQ(HasSharp(note.get()), note->IsCOrF() != 0) << int(note->m_pitch);
}

// Moving {4, 8, 4} to 5 also moves the gracenote that matched the melody note. {11, 10, 11} asked
// down to 10 grows by one note. With Ctrl held, the same double move leaves the group unchanged. A
// group not in the table moves only its melody note.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftTest,
    ::testing::Values(ShiftCase{"LowGDUp", {4, 8, 4}, 5, false, {5, 8, 5}},
                      ShiftCase{"NoUpperNeighbour", {10, 11, 10}, 11, false, {10, 11, 10}},
                      ShiftCase{"DoubleDown", {11, 10, 11, 10}, 9, false, {11, 9, 10, 9}},
                      ShiftCase{"CtrlTakesLaterRow", {11, 10, 11, 10}, 9, true, {11, 10, 11, 10}},
                      ShiftCase{"GrowsByOneNote", {11, 10, 11}, 10, false, {11, 10, 11, 10}},
                      ShiftCase{"NotInTable", {6, 6}, 7, false, {6, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

// Asking for 14 is brought back to 12, and the new pitch is written back through the reference
// argument as well as into the note.
TEST_F(NoteEditingTest, ShiftOutsideThePipeScaleIsClamped) {
    CNote* note = Add(12, 16);
    note->SetAccidental(CNote::kAccidentalSharp);
    int pitch = 14;
    bar->ShiftEmbellishment(view, note, pitch);
    EXPECT_EQ(pitch, 12);
    EXPECT_EQ(note->m_pitch, 12);
}

// A group growing by a note leaves exactly one undo block, an insert with a second parameter of 1
// and a single target.
TEST_F(NoteEditingTest, GrowingGroupRecordsTheInsertion) {
    Add(11, 1);
    Add(10, 1);
    CNote* melody = Add(11, 16);
    view.m_note = melody;
    int pitch = 10;
    bar->ShiftEmbellishment(view, melody, pitch);
    ASSERT_EQ(view.m_undo.GetDepth(), 1);
    const CEditBlock* block = view.m_undo.GetTop();
    EXPECT_EQ(block->m_nCommand, NoteEditRules::kUndoInsert);
    EXPECT_EQ(block->m_nParam2, 1);
    EXPECT_EQ(block->m_targets.size(), 1u);
    EXPECT_EQ(view.m_note, melody);  // the current note is put back
}

// A full bar ready to pass the next note on to the bar after it keeps the
// note that a group moved down grows by: it is one of the group's.
TEST_F(NoteEditingTest, AGroupInAFullBarGrowsInItsOwnBar) {
    Add(11, 1);
    Add(10, 1);
    CNote* melody = Add(11, 16);
    Add(8, 16);
    bar->m_filledTicks = 32;
    bar->m_autoAdvance = 1;
    // This guards the premise: the bar must already be full, so the grown note could have been
    // passed on to the next bar.
    ASSERT_GE(bar->m_filledTicks, bar->m_capacity);
    view.m_note = melody;
    int pitch = 10;
    bar->ShiftEmbellishment(view, melody, pitch);
    EXPECT_EQ(Pitches(), (std::vector<int>{11, 10, 11, 10, 8}));
    EXPECT_TRUE(staff.GetNextBar(bar)->m_notes.IsEmpty());
    EXPECT_EQ(bar->m_autoAdvance, 1) << "the bar still passes the next typed note on";
}

}  // namespace
}  // namespace vantra

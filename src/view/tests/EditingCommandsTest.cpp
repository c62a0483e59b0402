#include <gtest/gtest.h>

#include <vector>

#include "view/EmbellishmentExpansion.h"
#include "view/UndoActions.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;
using Outcome = EmbellishmentExpansion::Outcome;

constexpr int lg = 4, la = 5, b = 6, c = 7, d = 8, e = 9, f = 10, g = 11, ha = 12;

TEST(EmbellishmentExpansionTest, PipeEmbellishmentsByMelodyAndPreviousNote) {
    struct Case {
        const char* what;
        int index, melody, previous;
        bool altD;
        Outcome outcome;
        std::vector<int> gracenotes;
    };
    const Case cases[] = {
        {"doubling on low G", 0, lg, -1, false, Outcome::Expand, {g, lg, d}},
        {"doubling on high A", 0, ha, -1, false, Outcome::Expand, {ha, g}},
        {"thumb doubling on high G", 1, g, -1, false, Outcome::Plain, {}},
        {"grip after low G", 6, c, lg, false, Outcome::Expand, {d, lg}},
        {"grip after D", 6, e, d, false, Outcome::Expand, {lg, b, lg}},
        {"double strike on Alt D", 13, d, -1, true, Outcome::Expand, {c, d, c}},
        {"double strike on D", 13, d, -1, false, Outcome::Expand, {lg, d, lg}},
        {"G grip on high A", 7, ha, -1, false, Outcome::Refused, {}},
        {"pele on F", 10, f, -1, false, Outcome::Expand, {g, f, g, f, e}},
        {"half triple strike on high A", 20, ha, -1, false, Outcome::Expand, {ha, g, ha, g, ha, g}},
        {"taorluath on D", 21, d, -1, false, Outcome::Refused, {}},
        {"birl brings its A", 23, lg, -1, false, Outcome::Expand, {lg, la, lg}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto s = EmbellishmentExpansion::Pipe(k.index, k.melody, k.previous, k.altD);
        EXPECT_EQ(s.outcome, k.outcome);
        EXPECT_EQ(s.gracenotes, k.gracenotes);
    }
    EXPECT_EQ(EmbellishmentExpansion::Pipe(23, lg, -1, false).melody, la);
    const auto heavy = EmbellishmentExpansion::Pipe(27, d, -1, false);
    EXPECT_EQ(heavy.gracenotes, (std::vector<int>{lg, d, lg, c}));
    EXPECT_EQ(heavy.invisibleIndex, 2) << "the second low G plays but does not print";
}

TEST(EmbellishmentExpansionTest, DrumRudimentsMirrorForTheLeftHand) {
    const auto flam = EmbellishmentExpansion::Drum(28, false);
    EXPECT_EQ(flam.gracenotes, (std::vector<int>{7}));
    EXPECT_EQ(flam.shape, 10);
    EXPECT_EQ(EmbellishmentExpansion::Drum(32, true).gracenotes, (std::vector<int>{7, 5, 5}));
}

TEST(ToolSteppingTest, RightClickStepsOnlyNoteValueTools) {
    struct Case {
        int tool;
        bool shorter;
        int expected;
    } const cases[] = {
        {32804, false, 32836}, {32836, false, 32836}, {32774, true, 32773}, {32773, true, 32773},
        {32788, true, 32780},  {32772, false, 32772}, {32768, false, 32768},  // pointer and delete: no step
    };
    for (const Case& k : cases) EXPECT_EQ(CVantraView::SteppedTool(k.tool, k.shorter), k.expected) << k.tool;
}

// An empty pipe bar with the caret in it.
struct EntryScore {
    EntryScore() {
        staff = score.AddMusicStaff(0);
        score.Show();
        bar = ViewTestScore::Bar(staff, 0);
        View().m_pCurStaff = staff;
        View().m_pCurBar = bar;
        View().m_pCurNote = nullptr;
    }
    CVantraView& View() { return *score.view; }
    std::vector<int> Pitches() const {
        std::vector<int> pitches;
        for (const auto& note : bar->m_notes) pitches.push_back(note->m_pitch);
        return pitches;
    }
    ViewTestScore score;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;
};

TEST(NoteEntryTest, AnEmbellishedNoteIsOneUndoStep) {
    EntryScore s;
    s.View().OnCommand(24662);          // A
    s.View().OnCommand(29696);          // Doubling, waiting for its note
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la}));
    s.View().OnCommand(24666);          // E
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la, g, e, f, e}));
    EXPECT_EQ(s.View().m_nEmbellishment, -1);
    s.View().OnEditUndo();
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la}));
    s.View().OnEditRedo();
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la, g, e, f, e}));
}

TEST(NoteEntryTest, ANoteTypedOnASelectionReplacesItAndUndoBringsItBack) {
    EntryScore s;
    for (int id : {24661, 24662, 24663}) s.View().OnCommand(id);  // low G, A, B
    CNote* middle = ViewTestScore::Note(s.bar, 1);
    s.View().SelectNoteRun(middle, 1);
    s.View().OnCommand(24665);  // D
    EXPECT_EQ(s.Pitches(), (std::vector<int>{lg, d, b}));
    EXPECT_EQ(UndoActions::Name(s.View().LatestUndoBlock()->m_nCommand), UndoActions::Name(UndoActions::kPasteNote));
    s.View().OnEditUndo();
    EXPECT_EQ(s.Pitches(), (std::vector<int>{lg, la, b}));
}

TEST(NoteEntryTest, NothingEditsWhileAPlaybackRuns) {
    EntryScore s;
    s.score.app.m_bPlaying = 1;
    EXPECT_FALSE(s.View().QueryCommand(24662).enabled);
    s.View().OnCommand(24662);
    EXPECT_TRUE(s.Pitches().empty());
    EXPECT_FALSE(s.View().CanUndo());
}

TEST(NoteEntryTest, BackspaceRemovesTheNoteWithItsGracenotes) {
    EntryScore s;
    s.score.app.m_bGroupStepping = true;
    s.View().OnCommand(24662);  // A
    s.View().OnCommand(29702);  // Grip
    s.View().OnCommand(24663);  // B
    ASSERT_EQ(s.Pitches(), (std::vector<int>{la, lg, d, lg, b}));
    s.View().OnCommand(0x5008);  // Backspace
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la}));
    s.View().OnEditUndo();
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la, lg, d, lg, b}));
}

TEST(NoteEntryTest, ForcedDurationTogglesAndShapesChangeTheCurrentNote) {
    EntryScore s;
    s.View().OnCommand(28948);  // Force quarter
    EXPECT_TRUE(s.View().QueryCommand(28948).checked);
    s.View().OnCommand(24662);
    EXPECT_EQ(ViewTestScore::Note(s.bar, 0)->m_duration, 16);
    s.View().OnCommand(28705);  // Dot
    EXPECT_EQ(ViewTestScore::Note(s.bar, 0)->m_duration, 24);
    s.View().OnCommand(28704);  // Tie
    EXPECT_TRUE(ViewTestScore::Note(s.bar, 0)->IsTied());
    s.View().OnCommand(28948);
    EXPECT_EQ(s.View().m_nForceMode, 0);
    s.View().OnEditUndo();
    EXPECT_FALSE(ViewTestScore::Note(s.bar, 0)->IsTied());
}

}  // namespace
}  // namespace vantra

/*
 * Drives the score view through the calls a window makes (command ids, mouse presses, moves and
 * releases, hovers, scrolls) and then reads back the bar's notes, the selection, the undo history
 * and what the recording host was told. The embellishment tables are checked first as pure
 * functions, and then through note entry, where an embellishment command waits for its melody note
 * and the two go in as one undo step. Each fixture builds a ViewTestScore, adds staffs and calls
 * Show before it places the caret or lays notes out with SpreadNotes, because hit tests and hot
 * spots read the rectangles and layout points set there. Tests that need measured text or a second
 * window build their own view over the same document and application.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "view/EmbellishmentExpansion.h"
#include "view/UndoActions.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;
using Outcome = EmbellishmentExpansion::Outcome;

// Pitch numbers that the expected gracenote lists and Pitches() are compared against. They run one
// by one from 4 to 12, so a loop from lg to ha visits every pitch.
constexpr int lg = 4, la = 5, b = 6, c = 7, d = 8, e = 9, f = 10, g = 11, ha = 12;

// Pipe takes an embellishment index, the melody pitch it goes before, the note before that (-1 for
// none) and the Alt D choice. It returns whether the embellishment is written out (Expand), writes
// nothing (Plain) or is refused on that note.
TEST(EmbellishmentExpansionTest, PipeEmbellishmentsByMelodyAndPreviousNote) {
    struct Case {
        const char* what;
        int index, melody, previous;
        bool altD;
        Outcome outcome;
        std::vector<int> gracenotes;
    };
    // Some results depend on more than the index. The grip (6) gives {d, lg} after low G but {lg,
    // b, lg} after D, and the double strike (13) on D gives {c, d, c} with Alt D but {lg, d, lg}
    // without it.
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
    // SCOPED_TRACE tags every failure with the case's text, so a wrong row can be found without
    // counting.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto s = EmbellishmentExpansion::Pipe(k.index, k.melody, k.previous, k.altD);
        EXPECT_EQ(s.outcome, k.outcome);
        EXPECT_EQ(s.gracenotes, k.gracenotes);
    }
    // The birl (23) asked for on low G hands back A as the note it belongs to. Entry code must
    // read the returned melody and not assume the pitch that was typed.
    EXPECT_EQ(EmbellishmentExpansion::Pipe(23, lg, -1, false).melody, la);
    // The heavy throw (27) writes D among its own gracenotes. invisibleIndex counts from zero into
    // that list, so 2 is the third entry.
    const auto heavy = EmbellishmentExpansion::Pipe(27, d, -1, false);
    EXPECT_EQ(heavy.gracenotes, (std::vector<int>{lg, d, lg, c}));
    EXPECT_EQ(heavy.invisibleIndex, 2) << "the second low G plays but does not print";
}

// Gracenotes written before a melody note are known again as the
// embellishment that writes them there, so that a retyped note can take it
// to its new pitch; those no key writes before that note are none.
TEST(EmbellishmentExpansionTest, WrittenGracenotesAreKnownAgainByTheirMelodyNote) {
    // index is what PipeIndexOf should find, and -1 means no key writes these gracenotes before
    // that melody note. altD is the Alt D value it should report when found.
    struct Case {
        const char* what;
        std::vector<int> gracenotes;
        int melody, previous;
        int index;
        bool altD;
    };
    const Case cases[] = {
        {"doubling on D", {g, d, e}, d, -1, 0, false},
        {"thumb doubling on E", {ha, e, f}, e, -1, 1, false},
        {"strike on D to C", {g, d, c}, d, -1, 3, true},
        {"grip after D", {lg, b, lg}, e, d, 6, false},
        {"a doubling on D is none on E", {g, d, e}, e, -1, -1, false},
        {"a birl's gracenotes are those of a double strike on A", {lg, la, lg}, la, -1, 13, false},
        {"a heavy D throw's gracenotes come with their own D", {lg, d, lg, c}, d, -1, -1, false},
        {"gracenotes typed one by one", {g, b}, c, -1, -1, false},
        {"no gracenotes", {}, c, -1, -1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // altD starts opposite to the expected value, so the check below only passes if
        // PipeIndexOf really wrote it and did not leave it as it came in.
        bool altD = !k.altD;
        EXPECT_EQ(EmbellishmentExpansion::PipeIndexOf(k.gracenotes, k.melody, k.previous, altD), k.index);
        // When nothing is found, altD is not checked, because the call is not required to set it
        // then.
        if (k.index >= 0) {
            EXPECT_EQ(altD, k.altD);
        }
    }
    // Every embellishment a key writes before a note is known again as one
    // that writes the same gracenotes there.
    for (int index = 0; index < EmbellishmentExpansion::kOwnMelodyFirst; ++index) {
        for (int melody = lg; melody <= ha; ++melody) {
            // Previous notes of none, low G and D cover the embellishments whose notes depend on
            // what came before, such as the grip.
            for (const int previous : {-1, lg, d}) {
                const auto written = EmbellishmentExpansion::Pipe(index, melody, previous, false);
                // Refused and plain results, and those writing no gracenotes, have nothing to find
                // again.
                if (written.outcome != Outcome::Expand || written.gracenotes.empty()) continue;
                // altD starts false, and whatever PipeIndexOf sets is passed back to Pipe, so an
                // Alt D match is rebuilt the way it was found.
                bool altD = false;
                const int known = EmbellishmentExpansion::PipeIndexOf(written.gracenotes, melody, previous, altD);
                // ASSERT stops at the first miss, since the Pipe call below would be made with
                // index -1.
                ASSERT_GE(known, 0) << index << " before " << melody;
                EXPECT_EQ(EmbellishmentExpansion::Pipe(known, melody, previous, altD).gracenotes, written.gracenotes);
            }
        }
    }
}

// Drum takes a rudiment index and a flag. The flam (28) without the flag writes a single gracenote
// 7 in shape 10, and rudiment 32 with the flag writes 7, 5, 5.
TEST(EmbellishmentExpansionTest, DrumRudimentsMirrorForTheLeftHand) {
    const auto flam = EmbellishmentExpansion::Drum(28, false);
    EXPECT_EQ(flam.gracenotes, (std::vector<int>{7}));
    EXPECT_EQ(flam.shape, 10);
    EXPECT_EQ(EmbellishmentExpansion::Drum(32, true).gracenotes, (std::vector<int>{7, 5, 5}));
}

// SteppedTool moves a note-value tool one value longer or shorter. A tool already at the end of
// the range stays where it is, and tools that are not note values come back unchanged.
TEST(ToolSteppingTest, RightClickStepsOnlyNoteValueTools) {
    struct Case {
        int tool;
        bool shorter;
        int expected;
    } const cases[] = {
        {32804, false, 32836}, {32836, false, 32836}, {32774, true, 32773}, {32773, true, 32773},
        {32788, true, 32780},  {32772, false, 32772}, {32768, false, 32768},  // pointer and delete: no step
    };
    // Each failure prints the tool id, because the cases carry no description.
    for (const Case& k : cases) EXPECT_EQ(CVantraView::SteppedTool(k.tool, k.shorter), k.expected) << k.tool;
}

// An empty pipe bar with the caret in it.
struct EntryScore {
    // AddMusicStaff(0) gives bars with no notes, which is why Pitches() starts empty in the entry
    // tests.
    EntryScore() {
        staff = score.AddMusicStaff(0);
        score.Show();
        bar = ViewTestScore::Bar(staff, 0);
        // The caret goes on the first bar with no current note, so the first typed note lands at
        // the bar's start.
        View().m_pCurStaff = staff;
        View().m_pCurBar = bar;
        View().m_pCurNote = nullptr;
    }
    CVantraView& View() { return *score.view; }
    // Returns every note of the first bar in order, gracenotes included, so an embellishment shows
    // up as pitches before its melody note.
    std::vector<int> Pitches() const {
        std::vector<int> pitches;
        for (const auto& note : bar->m_notes) pitches.push_back(note->m_pitch);
        return pitches;
    }
    ViewTestScore score;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;
};

// The embellishment command alone inserts nothing and is kept pending in m_nEmbellishment until a
// note arrives. The note then brings the doubling's gracenotes with it.
TEST(NoteEntryTest, AnEmbellishedNoteIsOneUndoStep) {
    EntryScore s;
    s.View().OnCommand(24662);          // A
    s.View().OnCommand(29696);          // Doubling, waiting for its note
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la}));
    s.View().OnCommand(24666);          // E
    // Doubling on E writes g, e, f before the E: the doubling's gracenotes followed by the melody
    // note.
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la, g, e, f, e}));
    EXPECT_EQ(s.View().m_nEmbellishment, -1);
    // A single undo removes the gracenotes and the E together, and a single redo puts all four
    // back.
    s.View().OnEditUndo();
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la}));
    s.View().OnEditRedo();
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la, g, e, f, e}));
}

// Typing a note on a selected note replaces it instead of inserting after it.
TEST(NoteEntryTest, ANoteTypedOnASelectionReplacesItAndUndoBringsItBack) {
    EntryScore s;
    for (int id : {24661, 24662, 24663}) s.View().OnCommand(id);  // low G, A, B
    CNote* middle = ViewTestScore::Note(s.bar, 1);
    s.View().SelectNoteRun(middle, 1);
    s.View().OnCommand(24665);  // D
    EXPECT_EQ(s.Pitches(), (std::vector<int>{lg, d, b}));
    // Only the names of the undo actions are compared, so the replacement has to be recorded as a
    // note paste.
    EXPECT_EQ(UndoActions::Name(s.View().LatestUndoBlock()->m_nCommand), UndoActions::Name(UndoActions::kPasteNote));
    s.View().OnEditUndo();
    EXPECT_EQ(s.Pitches(), (std::vector<int>{lg, la, b}));
}

TEST(NoteEntryTest, ANoteRepaintsItsStaffOnlyAndMarksTheScoreModified) {
    EntryScore s;
    // The modified flag and the invalidation record are reset so that only this keystroke's
    // effects are checked.
    s.score.doc.SetModifiedFlag(false);
    s.score.host.invalidated.clear();
    s.View().OnCommand(24662);
    EXPECT_TRUE(s.score.doc.IsModified());
    ASSERT_FALSE(s.score.host.invalidated.empty());
    // The staff rectangle is converted to device units and normalized so it can be compared with
    // the invalidated rectangles, which are in device units.
    const Rect staff = s.View().LogicalToDevice(s.staff->m_rect).Normalized();
    for (const Rect& r : s.score.host.invalidated) {
        EXPECT_NE(r, Rect(-1, -1, -1, -1)) << "not the whole window";
        // Touching the staff's edge counts as overlap, because the comparisons include equality.
        EXPECT_TRUE(r.top <= staff.bottom && r.bottom >= staff.top) << "only around the staff";
    }
}

// Both paths are checked: the command is disabled in the menu, and dispatching it directly also
// changes nothing and records no undo step.
TEST(NoteEntryTest, NothingEditsWhileAPlaybackRuns) {
    EntryScore s;
    // Any nonzero m_bPlaying stands for a running playback.
    s.score.app.m_bPlaying = 1;
    EXPECT_FALSE(s.View().QueryCommand(24662).enabled);
    s.View().OnCommand(24662);
    EXPECT_TRUE(s.Pitches().empty());
    EXPECT_FALSE(s.View().CanUndo());
}

// With group stepping on, Backspace takes out the B together with the grip written before it,
// leaving only the A.
TEST(NoteEntryTest, BackspaceRemovesTheNoteWithItsGracenotes) {
    EntryScore s;
    s.score.app.m_bGroupStepping = true;
    s.View().OnCommand(24662);  // A
    s.View().OnCommand(29702);  // Grip
    s.View().OnCommand(24663);  // B
    // The grip after A is lg, d, lg, and the B follows it.
    ASSERT_EQ(s.Pitches(), (std::vector<int>{la, lg, d, lg, b}));
    s.View().OnCommand(0x5008);  // Backspace
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la}));
    s.View().OnEditUndo();
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la, lg, d, lg, b}));
}

// Three quavers made a triplet fill a crotchet: a crotchet typed straight
// after them (before any layout) completes the 2/4 bar instead of
// overfilling it, and undoing the triplet gives the quavers their length back.
TEST(NoteEntryTest, ATripletMakesRoomForTheNotesTypedAfterIt) {
    EntryScore s;
    // The bar holds 32 ticks. A quaver is 8 ticks, so three quavers fill 24 ticks.
    ASSERT_EQ(s.bar->m_capacity, 32);
    s.View().OnCommand(28952);  // Force quaver
    for (int id : {24662, 24663, 24664}) s.View().OnCommand(id);  // A, B, C
    ASSERT_EQ(s.bar->m_filledTicks, 24);
    s.View().SelectNoteRun(ViewTestScore::Note(s.bar, 0), 3);
    // As a triplet the three quavers take two quavers' time: 24 × 2/3 = 16 ticks, leaving room for
    // a 16-tick crotchet.
    s.View().OnCommand(28698);  // Triplet
    EXPECT_EQ(s.bar->m_filledTicks, 16);
    // The selection is cleared and the caret put after the third note, so the D is added after it.
    // On a selection it would replace the notes instead.
    s.View().m_selection.Clear();
    s.View().m_pCurNote = ViewTestScore::Note(s.bar, 2);
    s.View().OnCommand(28948);  // Force crotchet
    // 16 + 16 = 32 ticks, exactly the capacity. If m_filledTicks were not updated by the triplet,
    // it would read 24 + 16 = 40.
    s.View().OnCommand(24665);  // D
    EXPECT_EQ(s.bar->m_notes.GetCount(), 4u);
    EXPECT_EQ(s.bar->m_filledTicks, s.bar->m_capacity) << "the bar is full, not overfilled";
    // The first undo removes the D and the second removes the triplet.
    s.View().OnEditUndo();
    s.View().OnEditUndo();
    EXPECT_FALSE(ViewTestScore::Note(s.bar, 0)->IsTuplet());
}

// A forced duration is a toggle shown checked in the menu, and the notes typed while it is on take
// its length.
TEST(NoteEntryTest, ForcedDurationTogglesAndShapesChangeTheCurrentNote) {
    EntryScore s;
    s.View().OnCommand(28948);  // Force quarter
    EXPECT_TRUE(s.View().QueryCommand(28948).checked);
    s.View().OnCommand(24662);
    EXPECT_EQ(ViewTestScore::Note(s.bar, 0)->m_duration, 16);
    s.View().OnCommand(28705);  // Dot
    // A dot adds half the length: 16 + 8 = 24.
    EXPECT_EQ(ViewTestScore::Note(s.bar, 0)->m_duration, 24);
    s.View().OnCommand(28704);  // Tie
    EXPECT_TRUE(ViewTestScore::Note(s.bar, 0)->IsTied());
    // Pressing the same force command again turns forcing off, which sets m_nForceMode to 0.
    s.View().OnCommand(28948);
    EXPECT_EQ(s.View().m_nForceMode, 0);
    // Undo takes back only the latest step, the tie, and leaves the dot.
    s.View().OnEditUndo();
    EXPECT_FALSE(ViewTestScore::Note(s.bar, 0)->IsTied());
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// A host that measures every font 80 units high, as a staff font of about
// 8 mm draws.
class MeasuringHost : public testing::RecordingHost {
public:
    // Every font measures 80 units, so the tool test's step g comes out as 80 / 20 = 4 units.
    int TextHeight(const LogFont&) override { return 80; }
};

// Notes laid out across their bar, as drawing leaves them: each note a box
// 20 units wide, 40 apart from the bar's first-note offset.
void SpreadNotes(CBar* bar) {
    // The first note starts 60 units into the bar, and each next one 40 units further on: left,
    // +60, +100, +140. The note rectangles reach 10 units beyond the bar's top and bottom.
    int x = bar->m_rect.left + 60;
    for (auto& note : bar->m_notes) {
        note->m_rect = Rect(x, bar->m_rect.top - 10, x + 20, bar->m_rect.bottom + 10);
        // The layout point keeps x relative to the bar's left edge, while m_rect stays in page
        // units.
        note->m_layoutPoints[0].x = x - bar->m_rect.left;
        x += 40;
    }
}

// A title staff followed by a music staff whose bars hold three notes each, laid out by
// SpreadNotes after Show so mouse hits find them. Staff(0) is the title.
struct MouseScore {
    MouseScore() {
        score.AddTitleStaff("Tune");
        staff = score.AddMusicStaff(3);
        score.Show();
        for (auto& bar : staff->m_bars) SpreadNotes(bar.get());
        bar = ViewTestScore::Bar(staff, 0);
    }
    CVantraView& View() { return *score.view; }
    // Returns the device point at the rectangle's middle, ready to pass to the mouse handlers. The
    // rectangle is normalized first so its edges are in order before averaging.
    Point Centre(const Rect& logical) const {
        const Rect d = score.view->LogicalToDevice(logical).Normalized();
        return Point((d.left + d.right) / 2, (d.top + d.bottom) / 2);
    }
    ViewTestScore score;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;
};

TEST(MouseSelectionTest, AClickSelectsWhatItHits) {
    MouseScore s;
    struct Case {
        const char* what;
        std::function<Point(MouseScore&)> where;
        int flags;
        int kind;
        int count;
    };
    // Each case gives the click point, the mouse flags and the selection kind and count expected
    // after pressing and releasing there.
    const Case cases[] = {
        {"a note", [](MouseScore& m) { return m.Centre(ViewTestScore::Note(m.bar, 1)->m_rect); }, 1,
         CVantraView::kKindNotes, 1},
        {"the title", [](MouseScore& m) { return m.Centre(m.score.Staff(0)->m_rect); }, 1, CVantraView::kKindTitle, 1},
        {"a bar with Ctrl", [](MouseScore& m) {
             Point p = m.Centre(m.bar->m_rect);
             // The x is placed 4 device units past the third note, so a Ctrl click lands on empty
             // paper in the bar and selects the bar instead of a note.
             p.x = m.score.view->LogicalToDevice(ViewTestScore::Note(m.bar, 2)->m_rect).Normalized().right + 4;
             return p;
         }, 1 | CVantraView::kMouseCtrl, CVantraView::kKindBars, 1},
        {"the staff at the first bar's edge", [](MouseScore& m) {
             const Rect d = m.score.view->LogicalToDevice(m.bar->m_rect).Normalized();
             // The click is 2 device units inside the first bar's left edge, which selects the
             // whole staff.
             return Point(d.left + 2, (d.top + d.bottom) / 2);
         }, 1, CVantraView::kKindStaffs, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Point p = c.where(s);
        s.View().OnLButtonDown(c.flags, p);
        s.View().OnLButtonUp(p);
        EXPECT_EQ(s.View().Selection().kind, c.kind);
        EXPECT_EQ(s.View().Selection().count, c.count);
        // Selecting is not an edit, so no case may leave an undo step.
        EXPECT_FALSE(s.View().CanUndo()) << "a click records nothing";
    }
}

// The window hears of a note the user entered or moved to at once, once per
// change, whether a key, a command or a click moved there.
TEST(CurrentNoteReportTest, EveryMoveToAnotherNoteIsReportedOnce) {
    EntryScore e;
    // The host records each note reported to the window, in order. Repeated reports and null
    // reports would both show up in the list.
    auto& reported = e.score.host.reportedNotes;
    e.View().OnCommand(24662);  // A
    e.View().OnCommand(24663);  // B
    ASSERT_EQ(e.bar->m_notes.GetCount(), 2u);
    CNote* a = ViewTestScore::Note(e.bar, 0);
    CNote* b = ViewTestScore::Note(e.bar, 1);
    EXPECT_EQ(reported, (std::vector<const CNote*>{a, b})) << "each note entered";
    e.View().OnCommand(28705);  // Dot: the same note stays current
    e.View().OnCommand(0x5025);  // Left
    // The second Left leaves the bar's first note for no note at all, and that move is not
    // reported.
    e.View().OnCommand(0x5025);  // Left again: off the bar's first note
    EXPECT_EQ(reported, (std::vector<const CNote*>{a, b, a})) << "a change of duration is no move; none is none";

    MouseScore m;
    auto& clicked = m.score.host.reportedNotes;
    CNote* second = ViewTestScore::Note(m.bar, 1);
    // The same note is clicked twice. Only the first click changes the current note, so it alone
    // is reported.
    for (int i = 0; i < 2; ++i) {
        const Point p = m.Centre(second->m_rect);
        m.View().OnLButtonDown(1, p);
        m.View().OnLButtonUp(p);
    }
    EXPECT_EQ(clicked, (std::vector<const CNote*>{second})) << "a click on a note, the second click on it no move";
}

TEST(MouseSelectionTest, ShiftAndABandSelectRunsOfNotes) {
    MouseScore s;
    // The first note is clicked and released. The Shift press below on the third note then extends
    // the selection from it.
    s.View().OnLButtonDown(1, s.Centre(ViewTestScore::Note(s.bar, 0)->m_rect));
    s.View().OnLButtonUp(s.Centre(ViewTestScore::Note(s.bar, 0)->m_rect));
    // No button-up follows this press, so tracking is still on when the selection start and end
    // are read.
    s.View().OnLButtonDown(1 | CVantraView::kMouseShift, s.Centre(ViewTestScore::Note(s.bar, 2)->m_rect));
    EXPECT_EQ(s.View().Selection().kind, CVantraView::kKindNotes);
    EXPECT_EQ(s.View().Selection().count, 3);
    EXPECT_EQ(s.View().Selection().first, ViewTestScore::Note(s.bar, 0));
    // What playback and the loop marks read of the selection.
    EXPECT_TRUE(s.View().m_bTracking);
    EXPECT_EQ(s.View().m_pSelectionStart, ViewTestScore::Note(s.bar, 0));
    EXPECT_EQ(s.View().m_pSelectionEnd, ViewTestScore::Note(s.bar, 2));

    // A band dragged over the second and third notes from empty paper
    // inside the bar.
    const Rect first = s.View().LogicalToDevice(ViewTestScore::Note(s.bar, 1)->m_rect).Normalized();
    const Rect last = s.View().LogicalToDevice(ViewTestScore::Note(s.bar, 2)->m_rect).Normalized();
    // The press is 3 device units left of the second note and 1 above it, on empty paper. It
    // starts a band and drops the earlier selection, as the next assertion checks.
    const Point start(first.left - 3, first.top - 1);
    s.View().OnLButtonDown(1, start);
    ASSERT_FALSE(s.View().Selection().IsActive());
    // Dragging past the third note's lower right corner gives the band a size, and releasing there
    // selects the notes it encloses.
    s.View().OnMouseMove(true, Point(last.right + 2, last.bottom - 2));
    EXPECT_FALSE(s.View().BandDeviceRect().IsRectEmpty());
    s.View().OnLButtonUp(Point(last.right + 2, last.bottom - 2));
    EXPECT_EQ(s.View().Selection().kind, CVantraView::kKindNotes);
    EXPECT_EQ(s.View().Selection().count, 2);
    EXPECT_EQ(s.View().Selection().first, ViewTestScore::Note(s.bar, 1));

    // Delete takes the selected notes out in one step.
    s.View().OnCommand(57646);
    EXPECT_EQ(s.bar->m_notes.GetCount(), 1u);
    s.View().OnEditUndo();
    EXPECT_EQ(s.bar->m_notes.GetCount(), 3u);
}

TEST(MouseSelectionTest, SelectAllTakesEveryStaffAndDeleteFollowsTheSelection) {
    MouseScore s;
    CVantraView& v = s.View();
    v.m_pCurStaff = s.staff;
    v.m_pCurBar = ViewTestScore::Bar(s.staff, 3);
    // The caret's bar is emptied, so with no selection the delete command has nothing to act on.
    ViewTestScore::Bar(s.staff, 3)->m_notes.RemoveAll();
    EXPECT_FALSE(v.QueryCommand(57646).enabled) << "an empty bar and no selection: nothing to delete";
    // Select all picks both staffs, the title and the music staff. Deleting then removes the
    // staffs themselves and leaves none.
    v.OnCommand(57642);
    EXPECT_EQ(v.Selection().kind, CVantraView::kKindStaffs);
    EXPECT_EQ(v.Selection().count, 2);
    EXPECT_TRUE(v.QueryCommand(57646).enabled);
    v.OnCommand(57646);
    EXPECT_TRUE(s.score.doc.m_staffs.IsEmpty());
    v.OnEditUndo();
    EXPECT_EQ(s.score.doc.m_staffs.GetCount(), 2u);
}

// The selection is stored in logical units and converted each time it is read. Scrolling 30 units
// down moves its device rectangle 30 up and leaves its left edge where it was.
TEST(MouseSelectionTest, TheSelectionKeepsItsPlaceInLogicalUnitsWhenTheViewScrolls) {
    MouseScore s;
    s.View().OnLButtonDown(1, s.Centre(ViewTestScore::Note(s.bar, 1)->m_rect));
    s.View().OnLButtonUp(s.Centre(ViewTestScore::Note(s.bar, 1)->m_rect));
    const Rect before = s.View().SelectionDeviceRect();
    s.View().OnScrollBy(Point(0, 30), true);
    const Rect after = s.View().SelectionDeviceRect();
    EXPECT_EQ(after.top, before.top - 30);
    EXPECT_EQ(after.left, before.left);
}

TEST(NoteToolTest, AClickWithAToolPutsANoteOfItsValueAtThePitchUnderTheMouse) {
    ViewTestScore score;
    MeasuringHost host;
    // A view of its own is built over the measuring host, so pitch positions follow the 80-unit
    // font height. The client size is set before any staff is added.
    score.view = std::make_unique<CVantraView>(score.doc, score.app, host);
    score.view->Port().SetClientSize(Size(1000, 800));
    CStaff* staff = score.AddMusicStaff(0);
    score.Show();
    CBar* bar = ViewTestScore::Bar(staff, 0);
    CVantraView& view = *score.view;
    view.OnCommand(32788);  // crotchet tool
    EXPECT_TRUE(view.QueryCommand(32788).checked);
    // g is one pitch step in logical units: 80 / 20 = 4.
    const float g = 80 / 20.0f;
    // Positions below are bottomY plus whole multiples of g. The casts truncate, which loses
    // nothing while g is exactly 4.
    const int bottomY = staff->GetClampedCentreY(bar->m_rect, static_cast<int>(g), true);
    const Point onD = view.LogicalToDevice(Point(bar->m_rect.left + bar->m_rect.Width() / 2,
                                                 bottomY + static_cast<int>(6 * g)));
    EXPECT_EQ(view.PitchAtPoint(onD), 8);
    EXPECT_EQ(view.ToolCursorAt(onD).id, 1495);
    EXPECT_TRUE(view.ToolCursorAt(onD).onLine) << "the D stands on a line";
    EXPECT_FALSE(view.ToolCursorAt(onD).stemUp) << "pipe notes have their stems down";
    const Point onC = view.LogicalToDevice(Point(bar->m_rect.left + bar->m_rect.Width() / 2,
                                                 bottomY + static_cast<int>(5 * g)));
    EXPECT_EQ(view.PitchAtPoint(onC), 7);
    EXPECT_FALSE(view.ToolCursorAt(onC).onLine) << "the C stands in a space";
    // With a note tool, a press alone puts the note in. It gets the pitch under the mouse and the
    // tool's value, 16 ticks for the crotchet.
    view.OnLButtonDown(1, onD);
    ASSERT_EQ(bar->m_notes.GetCount(), 1u);
    EXPECT_EQ(bar->m_notes.GetHead()->m_pitch, 8);
    EXPECT_EQ(bar->m_notes.GetHead()->m_duration, 16);
    view.OnEditUndo();
    EXPECT_TRUE(bar->m_notes.IsEmpty());

    // Far above the staff a pipe staff takes no note.
    const Point high = view.LogicalToDevice(Point(bar->m_rect.left + 100, bottomY + static_cast<int>(20 * g)));
    EXPECT_EQ(view.ToolCursorAt(high).id, 1448);
    // A right press there still steps the tool, from the crotchet tool 32788 one value longer to
    // 32804.
    view.OnRButtonDown(false, high);  // one value longer: the minim
    EXPECT_EQ(view.ToolCommand(), 32804);
}

TEST(InsertCommandsTest, ANewScoreIsWrittenFromNothing) {
    ViewTestScore score;
    score.Show();
    CVantraView& view = *score.view;
    // A bar needs a staff, so the bar command stays disabled in an empty score.
    EXPECT_FALSE(view.QueryCommand(32850).enabled) << "no staff for a bar yet";
    view.OnCommand(32849);  // staff
    // The title goes in before the staff at the caret, which is why Staff(0) is the title and
    // Staff(1) the music staff.
    view.OnCommand(32851);  // title, before the staff at the caret
    ASSERT_EQ(score.doc.m_staffs.GetCount(), 2u);
    EXPECT_TRUE(score.Staff(0)->IsTitleStaff());
    CStaff* staff = score.Staff(1);
    ASSERT_NE(staff->GetFirstBar(), nullptr);
    const size_t bars = staff->m_bars.GetCount();
    view.m_pCurStaff = staff;
    view.m_pCurBar = staff->GetLastBar();
    view.OnCommand(32850);  // bar
    EXPECT_EQ(staff->m_bars.GetCount(), bars + 1);
    EXPECT_TRUE(score.doc.IsModified());
    // Three undos take out the bar, the title and the staff, in the reverse of the order they went
    // in.
    for (int i = 0; i < 3; ++i) view.OnEditUndo();
    EXPECT_TRUE(score.doc.m_staffs.IsEmpty());
    view.OnEditRedo();
    // Two redos put back the staff and then the title, and the order they had before is kept.
    view.OnEditRedo();
    ASSERT_EQ(score.doc.m_staffs.GetCount(), 2u);
    EXPECT_TRUE(score.Staff(0)->IsTitleStaff()) << "redo keeps the order";
}

TEST(UndoHistoryTest, ARefusedEntryLeavesRedoAsItWas) {
    EntryScore s;
    s.View().OnCommand(24662);
    // After undoing the A there is a redo step, which the refused note below must leave in place.
    s.View().OnEditUndo();
    ASSERT_TRUE(s.View().CanRedo());
    // The refused command must neither push an undo step nor clear the redo history.
    s.View().OnCommand(24657);  // C: a pipe staff refuses it
    EXPECT_TRUE(s.Pitches().empty());
    EXPECT_TRUE(s.View().CanRedo());
    EXPECT_FALSE(s.View().CanUndo());
}

TEST(UndoHistoryTest, ACompoundEditIsOneStepAndAnEmptyOneLeavesNone) {
    EntryScore s;
    // Everything between Begin and End is gathered into one undo step.
    s.View().BeginCompoundEdit();
    for (int id : {24662, 24663, 24664}) s.View().OnCommand(id);
    s.View().EndCompoundEdit();
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la, b, c}));
    s.View().OnEditUndo();
    EXPECT_TRUE(s.Pitches().empty());
    EXPECT_FALSE(s.View().CanUndo());
    // A compound edit with nothing in it adds no step, so the redo left by the undo above
    // survives.
    s.View().BeginCompoundEdit();
    s.View().EndCompoundEdit();
    EXPECT_TRUE(s.View().CanRedo()) << "an empty run keeps the redo history";
}

TEST(KeyNavigationTest, ArrowsWalkNotesBarsAndStaffs) {
    MouseScore s;
    CVantraView& v = s.View();
    v.m_pCurStaff = s.staff;
    v.m_pCurBar = s.bar;
    // The caret starts on the bar's third and last note.
    v.m_pCurNote = ViewTestScore::Note(s.bar, 2);
    // Right from the last note goes to the next bar at bar level, with no current note.
    v.OnCommand(0x5027);  // Right at the last note: the next bar
    EXPECT_EQ(v.m_pCurBar, ViewTestScore::Bar(s.staff, 1));
    EXPECT_EQ(v.m_pCurNote, nullptr);
    // Left at bar level lands on the previous bar's last note, not on the bar's start.
    v.OnCommand(0x5025);  // Left at bar level: the previous bar's last note
    EXPECT_EQ(v.m_pCurBar, s.bar);
    EXPECT_EQ(v.m_pCurNote, ViewTestScore::Note(s.bar, 2));
    // Home leaves the staff at its start, with no bar current.
    v.OnCommand(0x5024);  // Home: the staff's start
    EXPECT_EQ(v.m_pCurBar, nullptr);
    v.OnCommand(0x5026);  // Up: the title
    EXPECT_EQ(v.m_pCurStaff, s.score.Staff(0));
    v.OnCommand(0x5027);  // Right on a title goes to the next staff
    EXPECT_EQ(v.m_pCurStaff, s.staff);
    // Ctrl+End leaves no staff current, which is the place past the last staff.
    v.OnCommand(0x5223);  // Ctrl+End: past the last staff
    EXPECT_EQ(v.m_pCurStaff, nullptr);
}

TEST(KeyNavigationTest, ShiftWithArrowsStretchesTheSelectionFromItsStart) {
    MouseScore s;
    CVantraView& v = s.View();
    // A single note is clicked, and the Shift moves below grow the selection from it.
    v.OnLButtonDown(1, s.Centre(ViewTestScore::Note(s.bar, 0)->m_rect));
    v.OnLButtonUp(s.Centre(ViewTestScore::Note(s.bar, 0)->m_rect));
    ASSERT_EQ(v.Selection().count, 1);
    // Each Shift+Right adds the next note: 1, then 2, then 3 notes counted from the first.
    v.OnCommand(0x5427);  // Shift+Right
    v.OnCommand(0x5427);
    EXPECT_EQ(v.Selection().kind, CVantraView::kKindNotes);
    EXPECT_EQ(v.Selection().first, ViewTestScore::Note(s.bar, 0));
    EXPECT_EQ(v.Selection().count, 3);
    ViewTestScore::Bar(s.staff, 1)->m_firstNoteX = 30;  // as drawing measures the bar's header
    // Stretching past the bar's last note into the next bar turns the selection into a bar
    // selection.
    v.OnCommand(0x5427);  // on into the next bar: the bars are selected
    EXPECT_EQ(v.Selection().kind, CVantraView::kKindBars);
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

TEST(HotSpotTest, ABeamLineIsHitByThePointsDistanceFromTheSegment) {
    struct Case {
        const char* what;
        Point start, end, point;
        int tolerance;
        bool hit;
    } const cases[] = {
        {"on a long sloped beam near its start", {0, 0}, {400, 40}, {10, 3}, 2, true},
        {"beside a long beam near its start", {0, 0}, {400, 40}, {10, 8}, 2, false},
        {"far along, just off the line", {0, 0}, {400, 40}, {300, 32}, 2, true},
        {"a flat beam hit 2 pixels above", {0, 50}, {200, 50}, {100, 48}, 1, false},
        {"a flat beam within its tolerance", {0, 50}, {200, 50}, {100, 49}, 1, true},
        {"past the segment's end", {0, 0}, {100, 10}, {130, 13}, 3, false},
    };
    // A flat beam at y = 50 with tolerance 1 is hit at distance exactly 1 (y = 49), so the bound
    // includes equality. (130,13) lies on the line through (0,0)-(100,10) but past its end, so it
    // misses.
    for (const Case& c : cases) EXPECT_EQ(CVantraView::PointOnSegment(c.start, c.end, c.point, c.tolerance), c.hit) << c.what;
}

// A bar of two beamed quavers with the hot spots drawing would leave.
struct HotSpotScore {
    // One bar with two notes, laid out by SpreadNotes, and hot spots set on the first note: a
    // 10-unit spot at its left (index 0) and a spot from 12 units in to its right edge (index 5).
    // The bottoms sit 10 below the tops, because y grows upward in logical units.
    HotSpotScore() {
        staff = score.AddMusicStaff(2);
        score.Show();
        bar = ViewTestScore::Bar(staff, 0);
        SpreadNotes(bar);
        first = ViewTestScore::Note(bar, 0);
        second = ViewTestScore::Note(bar, 1);
        first->m_hotSpots[0] = Rect(first->m_rect.left, first->m_rect.top, first->m_rect.left + 10, first->m_rect.top - 10);
        first->m_hotSpots[5] = Rect(first->m_rect.left + 12, first->m_rect.top, first->m_rect.right, first->m_rect.top - 10);
        // The beam line runs from the first note's x to the second's, bar-relative, 60 units below
        // the bar's top in logical units.
        first->m_layoutPoints[1] = Point(first->m_rect.left - bar->m_rect.left, -60);
        first->m_layoutPoints[2] = Point(second->m_rect.left - bar->m_rect.left, -60);
        first->m_levelSpacing = -8;
        bar->m_beamThickness = 4;
        // The beam state starts set, so the test below can see a click change it.
        first->SetBeamState(0, 1);  // the layout begins a beam here
    }
    Point Device(Point logical) const { return score.view->LogicalToDevice(logical); }
    ViewTestScore score;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;
    CNote* first = nullptr;
    CNote* second = nullptr;
};

// Hovering each spot in turn shows which kind is lit. Moving off the chip spot lights the head's
// kind, and the chip does not stay lit.
TEST(HotSpotTest, TheChipStartLightsAsItsOwnKind) {
    HotSpotScore s;
    const Rect chip = s.first->m_hotSpots[5];
    s.score.view->OnHover(s.Device(Point((chip.left + chip.right) / 2, (chip.top + chip.bottom) / 2)));
    EXPECT_EQ(s.score.view->LitHotSpot(), 9);
    const Rect head = s.first->m_hotSpots[0];
    s.score.view->OnHover(s.Device(Point((head.left + head.right) / 2, (head.top + head.bottom) / 2)));
    EXPECT_EQ(s.score.view->LitHotSpot(), 3) << "the chip spot was left, so the head lights";
    EXPECT_EQ(s.first->m_hotSpotWords[0], 1);
}

TEST(HotSpotTest, AClickOnALitBeamLineSwitchesTheBeamAsOneUndoStep) {
    HotSpotScore s;
    CVantraView& view = *s.score.view;
    // The point halfway along the beam line: the middle of the two layout x values plus the bar's
    // left edge, at the same 60 units below the bar's top.
    const Point middle(s.bar->m_rect.left + (s.first->m_layoutPoints[1].x + s.first->m_layoutPoints[2].x) / 2,
                       s.bar->m_rect.top - 60);
    view.OnHover(s.Device(middle));
    // The beam line must be lit by hovering, or the click below would not switch the beam.
    ASSERT_EQ(view.LitHotSpot(), CVantraView::kHotBeamLine);
    const uint16_t before = s.first->m_beamStates;
    // The click changes the beam states and leaves nothing lit. The undo restores the earlier
    // states exactly.
    view.OnLButtonDown(1, s.Device(middle));
    EXPECT_NE(s.first->m_beamStates, before);
    EXPECT_EQ(view.LitHotSpot(), 0);
    view.OnEditUndo();
    EXPECT_EQ(s.first->m_beamStates, before);

}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

TEST(SelectionHandleTest, DraggingABarsRightEdgeWidensItWithinTheStaffAsOneUndoStep) {
    MouseScore s;
    CVantraView& view = s.View();
    CBar* second = ViewTestScore::Bar(s.staff, 1);
    const int widthBefore = s.bar->m_rect.Width();
    const Point inBar = s.Centre(s.bar->m_rect);
    // A Ctrl click 4 device units past the third note selects the first bar.
    view.OnLButtonDown(1 | CVantraView::kMouseCtrl, Point(s.View().LogicalToDevice(ViewTestScore::Note(s.bar, 2)->m_rect).Normalized().right + 4, inBar.y));
    ASSERT_EQ(view.Selection().kind, CVantraView::kKindBars);
    const Rect shown = view.SelectionDeviceRect();
    const Point edge(shown.right, (shown.top + shown.bottom) / 2);
    // The middle of the selection's right edge is the handle that widens the bar.
    ASSERT_EQ(view.SelectionHandleAt(edge), 5);
    view.OnLButtonDown(1, edge);
    // The drag moves 15 device units right, and the following bar's left edge moves to the widened
    // bar's right edge.
    view.OnMouseMove(true, Point(edge.x + 15, edge.y));
    view.OnLButtonUp(Point(edge.x + 15, edge.y));
    EXPECT_GT(s.bar->m_rect.Width(), widthBefore);
    EXPECT_EQ(second->m_rect.left, s.bar->m_rect.right) << "the next bar starts where the widened bar ends";
    view.OnEditUndo();
    EXPECT_EQ(s.bar->m_rect.Width(), widthBefore);

    // Dragged far to the right the bar stops short of the staff's end, so
    // the bars after it keep room.
    view.OnLButtonDown(1 | CVantraView::kMouseCtrl, Point(s.View().LogicalToDevice(ViewTestScore::Note(s.bar, 2)->m_rect).Normalized().right + 4, inBar.y));
    const Rect again = view.SelectionDeviceRect();
    view.OnLButtonDown(1, Point(again.right, (again.top + again.bottom) / 2));
    // Only a press and a release, with no move in between: the release alone applies the drag.
    // Dragged to x = 5000, the bar still ends short of the staff's right edge.
    view.OnLButtonUp(Point(5000, (again.top + again.bottom) / 2));
    EXPECT_LT(s.bar->m_rect.right, s.staff->m_rect.right);
}

TEST(SelectionHandleTest, DraggingAStaffsBottomEdgeChangesItsLineSpacing) {
    MouseScore s;
    CVantraView& view = s.View();
    const float before = s.staff->m_lineSpace;
    const Rect first = view.LogicalToDevice(s.bar->m_rect).Normalized();
    // A click just inside the first bar's left edge selects the staff.
    view.OnLButtonDown(1, Point(first.left + 2, (first.top + first.bottom) / 2));
    ASSERT_EQ(view.Selection().kind, CVantraView::kKindStaffs);
    const Rect shown = view.SelectionDeviceRect();
    const Point edge((shown.left + shown.right) / 2, shown.bottom);
    // The middle of the selection's bottom edge is the handle that sets the staff's line spacing.
    ASSERT_EQ(view.SelectionHandleAt(edge), 6);
    view.OnLButtonDown(1, edge);
    view.OnMouseMove(true, Point(edge.x, edge.y + 30));
    // rfind with position 0 only matches at the start, so this checks that the status pane's text
    // begins with the prefix.
    EXPECT_EQ(s.score.host.panes[0].rfind("Line space=", 0), 0u) << s.score.host.panes[0];
    EXPECT_NE(s.score.host.panes[0], "Line space=25.0") << "the text follows the drag";
    // Dragging 30 device units down widens the spacing, and one undo puts the old value back
    // exactly.
    view.OnLButtonUp(Point(edge.x, edge.y + 30));
    EXPECT_GT(s.staff->m_lineSpace, before);
    view.OnEditUndo();
    EXPECT_FLOAT_EQ(s.staff->m_lineSpace, before);
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// One bar holding the given notes (pitch, duration), the caret after the
// note at index current.
struct ShapeScore {
    // The notes are added after Show, straight into the bar with the given pitch and duration, and
    // the caret is put on the note at index current.
    ShapeScore(std::vector<std::pair<int, int>> notes, int current) {
        staff = score.AddMusicStaff(0);
        score.Show();
        bar = ViewTestScore::Bar(staff, 0);
        for (auto [pitch, duration] : notes) ViewTestScore::AddNote(bar, static_cast<uint8_t>(pitch), static_cast<uint16_t>(duration));
        View().m_pCurStaff = staff;
        View().m_pCurBar = bar;
        View().m_pCurNote = ViewTestScore::Note(bar, current);
    }
    CVantraView& View() { return *score.view; }
    CNote* Note(int i) const { return ViewTestScore::Note(bar, i); }
    ViewTestScore score;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;
};

TEST(NoteShapeTest, ValuesDotsAndMarksChangeTheCurrentNote) {
    {
        SCOPED_TRACE("quarter on a dotted eighth gives a dotted quarter");
        ShapeScore s({{la, 12}}, 0);
        // The note is marked dotted directly, so the quarter command has to keep the dot: 16 × 1.5
        // = 24.
        s.Note(0)->m_flags |= CNote::kFlagDotted;
        s.View().OnCommand(28692);
        EXPECT_EQ(s.Note(0)->m_duration, 24);
    }
    {
        SCOPED_TRACE("a value on a gracenote sets its shape, not its duration; a tie is refused");
        // A one-tick note is treated as a gracenote. A value command changes only its shape, and a
        // tie on it is refused.
        ShapeScore s({{g, 1}}, 0);
        s.View().OnCommand(28696);
        EXPECT_EQ(s.Note(0)->m_duration, 1);
        EXPECT_EQ(s.Note(0)->m_shape, 8);
        s.View().OnCommand(28704);
        EXPECT_FALSE(s.Note(0)->IsTied());
    }
    {
        SCOPED_TRACE("a symbol set twice is removed");
        ShapeScore s({{la, 8}}, 0);
        // The same symbol command toggles: the first press sets the abbreviation to 1 and the
        // second clears it to 0.
        s.View().OnCommand(28717);
        EXPECT_EQ(s.Note(0)->GetAbbreviation(), 1);
        s.View().OnCommand(28717);
        EXPECT_EQ(s.Note(0)->GetAbbreviation(), 0);
    }
    {
        SCOPED_TRACE("cut dot on two eighths");
        ShapeScore s({{la, 8}, {b, 8}}, 0);
        // Cut dot on two eighths makes 4 and a dotted 12. The pair still sums to 16 ticks, and one
        // undo restores 8 and 8.
        s.View().OnCommand(28708);
        EXPECT_EQ(s.Note(0)->m_duration, 4);
        EXPECT_EQ(s.Note(1)->m_duration, 12);
        EXPECT_TRUE(s.Note(1)->IsDotted());
        s.View().OnEditUndo();
        EXPECT_EQ(s.Note(0)->m_duration, 8);
        EXPECT_EQ(s.Note(1)->m_duration, 8);
    }
    {
        SCOPED_TRACE("dot cut on the bar's last note queues its partner");
        ShapeScore s({{la, 8}}, 0);
        // Dot cut on the bar's only note makes it 12 ticks. The missing 4 ticks wait in
        // m_aEntryDurations for the next typed note, so 8 + 4 still fills the same time.
        s.View().OnCommand(28707);
        EXPECT_EQ(s.Note(0)->m_duration, 12);
        EXPECT_EQ(s.View().m_aEntryDurations, (std::array<int, 3>{4, 0, 8}));
        s.View().OnCommand(24663);  // B takes the semiquaver
        EXPECT_EQ(s.Note(1)->m_duration, 4);
    }
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

TEST(EmbellishmentEntryTest, ADoublingOnASelectedNoteReplacesItsGroupAndKeepsItsDot) {
    EntryScore s;
    // Group stepping is on here, as it is for Backspace, so the embellishment's gracenotes are
    // handled as one group with the note.
    s.score.app.m_bGroupStepping = true;
    s.View().OnCommand(24662);  // A
    s.View().OnCommand(29699);  // Strike
    s.View().OnCommand(24665);  // D with its strike: g d lg
    s.View().OnCommand(28705);  // dotted
    ASSERT_EQ(s.Pitches(), (std::vector<int>{la, g, d, lg, d}));
    CNote* melody = ViewTestScore::Note(s.bar, 4);
    const uint16_t dotted = melody->m_duration;
    // The run covers the strike's three gracenotes and the D, with the caret on the D.
    s.View().SelectNoteRun(ViewTestScore::Note(s.bar, 1), 4);
    s.View().m_pCurNote = melody;
    // The doubling replaces the strike's gracenotes with its own, g d e before the D, and the D
    // keeps its dotted length.
    s.View().OnCommand(29696);  // Doubling on the selection
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la, g, d, e, d}));
    EXPECT_EQ(ViewTestScore::Note(s.bar, 4)->m_duration, dotted);
    EXPECT_TRUE(ViewTestScore::Note(s.bar, 4)->IsDotted());
    s.View().OnEditUndo();
    EXPECT_EQ(s.Pitches(), (std::vector<int>{la, g, d, lg, d}));
}

TEST(EmbellishmentEntryTest, ARefusedCombinationEntersNothing) {
    EntryScore s;
    // G grip then high A is a refused pair: nothing is entered and no undo step is recorded.
    s.View().OnCommand(29703);  // G grip
    s.View().OnCommand(24669);  // high A
    EXPECT_TRUE(s.Pitches().empty());
    EXPECT_FALSE(s.View().CanUndo());
    // The refused grip is not kept waiting, so the next high A goes in without it.
    s.View().OnCommand(24669);  // the next note goes in plainly
    EXPECT_EQ(s.Pitches(), (std::vector<int>{ha}));
}

TEST(EmbellishmentEntryTest, AFlamBeforeALeftTapIsARightHandGracenote) {
    ViewTestScore score;
    // The default format is also set to drum, so anything made from the document's defaults is a
    // drum staff as well.
    score.doc.m_defaultFormat.kind = CStaff::kKindDrum;
    CStaff* staff = score.AddMusicStaff(0);
    staff->SetStaffType(CStaff::kKindDrum);
    score.Show();
    // The caret goes on the staff's second bar, and the flam and the tap land there.
    CBar* bar = ViewTestScore::Bar(staff, 1);
    CVantraView& view = *score.view;
    view.m_pCurStaff = staff;
    view.m_pCurBar = bar;
    view.OnCommand(29724);  // Flam
    // The flam writes gracenote 7 in shape 10, the same as Drum(28, false), before the left-hand
    // tap at pitch 5.
    view.OnCommand(24656);  // left-hand tap
    ASSERT_EQ(bar->m_notes.GetCount(), 2u);
    EXPECT_EQ(ViewTestScore::Note(bar, 0)->m_pitch, 7);
    EXPECT_EQ(ViewTestScore::Note(bar, 0)->m_shape, 10);
    EXPECT_EQ(ViewTestScore::Note(bar, 1)->m_pitch, 5);
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

TEST(SelectionHandleTest, DraggingThePagesLeftEdgeSetsTheLeftMarginWithinThePaper) {
    MouseScore s;
    CVantraView& v = s.View();
    const Rect paper = v.LogicalToDevice(s.score.doc.m_pageRect).Normalized();
    // A double click in the margin near the paper's top left corner selects the page.
    v.OnLButtonDblClk(1, Point(paper.left + 3, paper.top + 3));  // in the margin
    ASSERT_EQ(v.Selection().kind, CVantraView::kKindPage);
    const int marginBefore = s.score.doc.m_pageSettings.margins.left;
    const Rect shown = v.SelectionDeviceRect();
    const Point edge(shown.left, (shown.top + shown.bottom) / 2);
    // The middle of the selection's left edge is the handle for the left margin. A drag of 20
    // device units right widens that margin and marks the document modified.
    ASSERT_EQ(v.SelectionHandleAt(edge), 7);
    v.OnLButtonDown(1, edge);
    v.OnLButtonUp(Point(edge.x + 20, edge.y));
    EXPECT_GT(s.score.doc.m_pageSettings.margins.left, marginBefore);
    EXPECT_TRUE(s.score.doc.IsModified());

    // Dragged off the paper the margin stops at the paper's edge.
    v.OnLButtonDblClk(1, Point(paper.left + 3, paper.top + 3));
    const Rect again = v.SelectionDeviceRect();
    v.OnLButtonDown(1, Point(again.left, (again.top + again.bottom) / 2));
    // The release is 200 device units left of the paper, and the margin stops at zero instead of
    // going negative.
    v.OnLButtonUp(Point(paper.left - 200, (again.top + again.bottom) / 2));
    EXPECT_GE(s.score.doc.m_pageSettings.margins.left, 0);
}

// Alt with a click on the paper opens the page's own sheets: on a page
// inside its margins the Headers & Footers, in the margins Page Setup (the
// page selected); Properties on a page selection is Page Setup too.
TEST(SelectionHandleTest, AltOnThePaperOpensHeadersAndFootersOrPageSetup) {
    MouseScore s;
    CVantraView& v = s.View();
    const Rect paper = v.LogicalToDevice(s.score.doc.m_pageRect).Normalized();
    const Rect lastStaff = v.LogicalToDevice(s.staff->m_rect).Normalized();
    const Point margin(paper.left + 3, paper.top + 3);
    const Point underStaffs((lastStaff.left + lastStaff.right) / 2, lastStaff.bottom + 40);
    // The point under the staffs must still be on the paper, at least 40 units above its bottom,
    // or the cases below would click off the page.
    ASSERT_LT(underStaffs.y, paper.bottom - 40) << "the page goes on under the staffs";
    constexpr int kAlt = CVantraView::kMouseAlt;
    const struct {
        const char* what;
        Point at;
        int flags;
        std::vector<int> commands;
        int kind;
    } cases[] = {
        {"double click in the margin", margin, 1, {}, CVantraView::kKindPage},
        {"Alt+double click in the margin", margin, 1 | kAlt, {CVantraView::kPageSetupCommand}, CVantraView::kKindPage},
        {"double click under the staffs", underStaffs, 1, {}, 0},
        {"Alt+double click under the staffs", underStaffs, 1 | kAlt, {CVantraView::kHeadersFootersCommand}, 0},
    };
    for (const auto& c : cases) {
        // Any tracking from the case before is ended and the recorded commands cleared, so each
        // case sees only its own double click.
        v.EndTracking(false);
        s.score.host.commands.clear();
        v.OnLButtonDblClk(c.flags, c.at);
        EXPECT_EQ(s.score.host.commands, c.commands) << c.what;
        EXPECT_EQ(v.Selection().kind, c.kind) << c.what;
    }

    // Ctrl+Alt+click: in the margin the page and Page Setup.
    v.EndTracking(false);
    s.score.host.commands.clear();
    // A press and release with Ctrl and Alt in the margin selects the page and sends Page Setup.
    v.OnLButtonDown(1 | CVantraView::kMouseCtrl | kAlt, margin);
    v.OnLButtonUp(margin);
    EXPECT_EQ(v.Selection().kind, CVantraView::kKindPage);
    EXPECT_EQ(s.score.host.commands, std::vector<int>{CVantraView::kPageSetupCommand});

    // Properties of the page selected by a double click.
    v.OnLButtonDblClk(1, margin);
    ASSERT_EQ(v.Selection().kind, CVantraView::kKindPage);
    s.score.host.commands.clear();
    ASSERT_TRUE(v.QueryCommand(CVantraView::kPropertiesCommand).enabled);
    // On a page selection, Properties sends Page Setup and nothing else.
    v.OnCommand(CVantraView::kPropertiesCommand);
    EXPECT_EQ(s.score.host.commands, std::vector<int>{CVantraView::kPageSetupCommand});
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

TEST(TwoViewsTest, AViewLetsGoOfNotesAnotherViewDeleted) {
    MouseScore s;
    testing::RecordingHost otherHost;
    // A second view over the same document and application, with its own recording host and size,
    // initialised as a window would be.
    CVantraView other(s.score.doc, s.score.app, otherHost);
    other.Port().SetClientSize(Size(1000, 800));
    other.OnInitialUpdate();
    other.OnLButtonDown(1, s.Centre(ViewTestScore::Note(s.bar, 1)->m_rect));
    other.OnLButtonUp(s.Centre(ViewTestScore::Note(s.bar, 1)->m_rect));
    ASSERT_EQ(other.Selection().kind, CVantraView::kKindNotes);
    // The other view now has the second note selected and current. That note is deleted below.
    ASSERT_EQ(other.m_pCurNote, ViewTestScore::Note(s.bar, 1));

    s.View().SelectNoteRun(ViewTestScore::Note(s.bar, 0), 3);
    s.View().OnCommand(57646);
    ASSERT_TRUE(s.bar->m_notes.IsEmpty());
    // Until this call the other view still holds the deleted note. Afterwards it has no selection
    // or current note but keeps the bar, which still exists.
    other.ForgetChangedObjects();
    EXPECT_FALSE(other.Selection().IsActive());
    EXPECT_EQ(other.m_pCurNote, nullptr);
    EXPECT_EQ(other.m_pCurBar, s.bar);
    // With the bar empty and nothing selected, the delete command is disabled in the other view.
    EXPECT_FALSE(other.QueryCommand(57646).enabled) << "nothing left to delete there";
}

}  // namespace
}  // namespace vantra

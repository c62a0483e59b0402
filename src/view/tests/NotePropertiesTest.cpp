/*
 * Checks the view's note properties command without a dialog. ScriptedSheet plays the sheet: it
 * counts openings, records the first-of-group flag and any reports, and lets a test edit the
 * NoteSheetData before answering OK or Cancel. PropertiesScore builds a shown one-bar score of a
 * chosen staff kind and installs that sheet. Each test adds notes, selects them and calls
 * ShowNoteProperties, then checks the notes, the bar total, the modified flag and the undo
 * history, often undoing once to check that one step restores everything.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "score/edit/NoteSheetData.h"
#include "view/UndoActions.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

// Stands in for the sheet: edits the working note as a page would and
// answers OK or Cancel.
class ScriptedSheet : public NotePropertySheet {
public:
    // firstOfGroup is captured before the script runs, so cases that cancel still record it. With
    // no script, the call answers OK and changes nothing.
    bool EditNoteProperties(NoteSheetData& data) override {
        ++opened;
        firstOfGroup = data.firstOfGroup;
        return edit ? edit(data) : true;
    }
    // Messages are kept rather than shown, so tests can compare their exact text.
    void Report(const std::string& text) override { reports.push_back(text); }

    // Returning true stands for OK and false for Cancel.
    std::function<bool(NoteSheetData&)> edit;
    std::vector<std::string> reports;
    int opened = 0;
    bool firstOfGroup = false;
};

struct PropertiesScore {
    // The staff kind goes into the document's default format before the staff is added. The sheet
    // is installed on the view only after Show().
    explicit PropertiesScore(int kind = CStaff::kKindPipe) {
        score.doc.m_defaultFormat.kind = static_cast<uint8_t>(kind);
        staff = score.AddMusicStaff(0);
        score.Show();
        bar = ViewTestScore::Bar(staff, 0);
        View().SetNotePropertySheet(&sheet);
    }
    CVantraView& View() { return *score.view; }
    // Every note goes into the single bar, in order. The shape is set after the note is added.
    CNote* Add(uint8_t pitch, uint16_t duration, uint8_t shape = 0) {
        CNote* note = ViewTestScore::AddNote(bar, pitch, duration);
        note->m_shape = shape;
        return note;
    }
    // Durations are listed in bar order so tests can compare whole bars.
    std::vector<int> Durations() const {
        std::vector<int> values;
        for (const auto& note : bar->m_notes) values.push_back(note->m_duration);
        return values;
    }
    ViewTestScore score;
    ScriptedSheet sheet;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;
};

// A space never opens the sheet. It gets one report, adds no undo step and leaves the document
// unmodified.
TEST(NotePropertiesTest, ASpaceHasNoProperties) {
    PropertiesScore s;
    CNote* space = s.Add(CNote::kPitchNonNote, 1);
    s.View().SelectNoteRun(space, 1);
    s.View().ShowNoteProperties();
    EXPECT_EQ(s.sheet.opened, 0);
    EXPECT_EQ(s.sheet.reports, (std::vector<std::string>{"A space has no properties."}));
    EXPECT_FALSE(s.View().CanUndo());
    EXPECT_FALSE(s.score.doc.IsModified());
}

// A current note alone is enough to offer the command. A bar selection, made by a click near the
// bar's top-left corner converted to device coordinates, is refused.
TEST(NotePropertiesTest, OfferedForSelectedNotesOrTheCurrentNoteButNotForABarSelection) {
    PropertiesScore s;
    CNote* note = s.Add(8, 16);
    s.View().m_pCurBar = s.bar;
    s.View().m_pCurNote = note;
    EXPECT_TRUE(s.View().CanShowNoteProperties());
    s.View().SelectBarAt(s.View().LogicalToDevice(Point(s.bar->m_rect.left + 5, s.bar->m_rect.top - 5)), false);
    ASSERT_EQ(s.View().Selection().kind, CVantraView::kKindBars);
    EXPECT_FALSE(s.View().CanShowNoteProperties());
    s.View().ShowNoteProperties();
    EXPECT_EQ(s.sheet.opened, 0);
    // With the playback flag set, even a selected note is refused.
    s.score.app.m_bPlaying = 1;
    s.View().SelectNoteRun(note, 1);
    EXPECT_FALSE(s.View().CanShowNoteProperties()) << "nothing edits while a playback runs";
}

// The eighth gives 8 ticks, so the bar holds 16 + 8 = 24. The same note object stays at index 1,
// and one undo restores 16, 16 with nothing left to undo.
TEST(NotePropertiesTest, AQuarterBecomesAnEighthInPlaceAndOneUndoRestoresIt) {
    PropertiesScore s;
    s.Add(8, 16);
    CNote* note = s.Add(9, 16);
    s.View().SelectNoteRun(note, 1);
    s.sheet.edit = [](NoteSheetData& d) {
        d.shapeIndex = 3;  // eighth
        return true;
    };
    s.View().ShowNoteProperties();
    EXPECT_EQ(s.Durations(), (std::vector<int>{16, 8}));
    EXPECT_EQ(ViewTestScore::Note(s.bar, 1), note) << "the note is changed, not replaced";
    EXPECT_EQ(s.bar->m_totalTicks, 24);
    EXPECT_EQ(s.View().LatestUndoBlock()->m_nCommand, UndoActions::kModifyNote);
    EXPECT_TRUE(s.score.doc.IsModified());
    s.View().OnEditUndo();
    EXPECT_EQ(s.Durations(), (std::vector<int>{16, 16}));
    EXPECT_FALSE(s.View().CanUndo());
}

// The dot applies to the new quarter: 16 + 8 = 24, not the old eighth's 8 + 4 = 12.
TEST(NotePropertiesTest, TheSettingsPageDotsGoWithTheNewValue) {
    PropertiesScore s;
    CNote* note = s.Add(9, 8);
    s.View().SelectNoteRun(note, 1);
    s.sheet.edit = [](NoteSheetData& d) {
        d.shapeIndex = 2;  // quarter
        d.dotsIndex = 1;
        d.note->SetDots(1);
        return true;
    };
    s.View().ShowNoteProperties();
    EXPECT_EQ(note->m_duration, 24);
    EXPECT_TRUE(note->IsDotted());
}

// Each case builds a fresh one-note score, so the bar total must equal the note's new duration.
TEST(NotePropertiesTest, GracenotesAndNotesTurnIntoEachOther) {
    struct Case {
        const char* what;
        uint16_t duration;
        uint8_t shape;
        int shapeIndex;      // what the Properties page hands back
        uint8_t newShape;    // the gracenote kind the page left on the working note
        int duration2, shape2;
    } const cases[] = {
        {"gracenote of kind 3 made a crotchet", 1, 3, 2, 3, 16, 0},
        {"quaver made a gracenote of kind 2", 8, 0, 8, 2, 1, 2},
        {"gracenote given another kind", 1, 3, 11, 5, 1, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PropertiesScore s;
        CNote* note = s.Add(8, k.duration, k.shape);
        s.View().SelectNoteRun(note, 1);
        // The script acts as the page does: an index of 6 or more makes a gracenote with duration
        // 1 and the page's kind. A lower index sets 64 >> index ticks, so index 2 gives 16 and
        // index 3 gives 8. Turning a gracenote into a crotchet also clears its shape to 0.
        s.sheet.edit = [&k](NoteSheetData& d) {
            d.shapeIndex = k.shapeIndex;
            if (k.shapeIndex >= 6) {
                d.note->m_duration = 1;
                d.note->m_shape = k.newShape;
            } else {
                d.note->m_duration = static_cast<uint16_t>(64 >> k.shapeIndex);
            }
            return true;
        };
        s.View().ShowNoteProperties();
        EXPECT_EQ(note->m_duration, k.duration2);
        EXPECT_EQ(note->m_shape, k.shape2);
        EXPECT_EQ(s.bar->m_totalTicks, k.duration2) << "the bar's total follows the note";
    }
}

// The script changes the tie, the text and the shape index, then cancels. Comparing the serialized
// bytes shows the whole score is unchanged, not just the one note.
TEST(NotePropertiesTest, CancelLeavesTheScoreAndItsModifiedStateAlone) {
    PropertiesScore s;
    CNote* note = s.Add(9, 16);
    note->SetTied(true);
    s.View().SelectNoteRun(note, 1);
    const std::string before = s.score.Bytes();
    s.sheet.edit = [](NoteSheetData& d) {
        d.note->SetTied(false);
        d.note->m_text = "^Changed";
        d.shapeIndex = 4;
        return false;
    };
    s.View().ShowNoteProperties();
    EXPECT_EQ(s.score.Bytes(), before);
    EXPECT_FALSE(s.score.doc.IsModified());
    EXPECT_FALSE(s.View().CanUndo());
}

// Four tied notes, with the first three selected. The sheet sees severalNotes, and the one cleared
// tie reaches each selected note; a single undo brings back all four ties.
TEST(NotePropertiesTest, ATieClearedOnThreeSelectedNotesClearsAllThreeInOneStep) {
    PropertiesScore s;
    for (uint8_t pitch : {6, 7, 8, 9}) s.Add(pitch, 16)->SetTied(true);
    s.View().SelectNoteRun(ViewTestScore::Note(s.bar, 0), 3);
    s.sheet.edit = [](NoteSheetData& d) {
        EXPECT_TRUE(d.severalNotes);
        d.shapeIndex = 2;
        d.note->SetTied(false);
        return true;
    };
    s.View().ShowNoteProperties();
    auto tied = [&] {
        std::vector<int> flags;
        for (const auto& note : s.bar->m_notes) flags.push_back(note->IsTied());
        return flags;
    };
    EXPECT_EQ(tied(), (std::vector<int>{0, 0, 0, 1})) << "the note after the selection keeps its tie";
    s.View().OnEditUndo();
    EXPECT_EQ(tied(), (std::vector<int>{1, 1, 1, 1}));
}

// On a drum staff, a flam turned into a drag becomes two drag gracenotes of the same pitch ahead
// of the tap. The tap keeps its text, and one undo brings back the single flam.
TEST(NotePropertiesTest, ADrumFlamChangedToADragIsExpandedAgain) {
    PropertiesScore s(CStaff::kKindDrum);
    CNote* grace = s.Add(5, 1, CNote::kShapeFlam);  // left-hand flam
    CNote* tap = s.Add(7, 16);                       // before a right-hand tap
    tap->m_text = "^Kept";
    s.View().SelectNoteRun(grace, 1);
    s.sheet.edit = [](NoteSheetData& d) {
        d.note->m_shape = CNote::kShapeDrag;
        return true;
    };
    s.View().ShowNoteProperties();
    struct Seen {
        int pitch, duration, shape;
        // The defaulted comparison compares pitch, duration and shape together.
        bool operator==(const Seen&) const = default;
    };
    auto notes = [&] {
        std::vector<Seen> seen;
        for (const auto& n : s.bar->m_notes) seen.push_back({n->m_pitch, n->m_duration, n->m_shape});
        return seen;
    };
    EXPECT_EQ(notes(), (std::vector<Seen>{{5, 1, 11}, {5, 1, 11}, {7, 16, 0}}));
    EXPECT_EQ(s.bar->m_notes.GetTail()->m_text, "^Kept");
    s.View().OnEditUndo();
    EXPECT_EQ(notes(), (std::vector<Seen>{{5, 1, 10}, {7, 16, 0}}));
}

// The bar holds three gracenotes (duration 1), the melody note after them, and a plain note. Only
// the first gracenote and the plain note are offered the page. Each case cancels, so the score
// stays the same between cases.
TEST(NotePropertiesTest, TheVariationPageIsOfferedOnlyOnTheFirstNoteOfAGroup) {
    PropertiesScore s;
    CNote* first = s.Add(11, 1);
    CNote* second = s.Add(4, 1);
    s.Add(8, 1);
    CNote* melody = s.Add(5, 16);
    CNote* plain = s.Add(9, 16);
    struct Case {
        const char* what;
        CNote* note;
        bool offered;
    } const cases[] = {
        {"first gracenote", first, true},
        {"second gracenote", second, false},
        {"melody note after its gracenotes", melody, false},
        {"plain melody note", plain, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        s.View().SelectNoteRun(k.note, 1);
        s.sheet.edit = [](NoteSheetData&) { return false; };
        s.View().ShowNoteProperties();
        EXPECT_EQ(s.sheet.firstOfGroup, k.offered);
    }
}

// The flags pair the staffs 0+1 and 2+3 as lines whose parts play together. The expectations show
// that only the third staff's first note receives the continuation word, and that the same undo
// step removes it.
TEST(NotePropertiesTest, AnOpenVariationLineGoesOnToTheSamePartOnTheNextLine) {
    PropertiesScore s;
    // Two lines of two parts played together: the pipes' line continues on
    // the third staff, not on the drums' staff beside it.
    std::vector<CStaff*> staffs{s.staff};
    for (int i = 0; i < 3; ++i) staffs.push_back(s.score.AddMusicStaff(1));
    const uint16_t groups[4] = {CStaff::kFlagContinuedByNext, CStaff::kFlagContinuesGroup,
                                CStaff::kFlagContinuedByNext, CStaff::kFlagContinuesGroup};
    for (int i = 0; i < 4; ++i) staffs[static_cast<size_t>(i)]->m_flags |= groups[i];
    CNote* note = s.Add(9, 16);
    // Assumes that each added staff already has a note in its first bar.
    auto firstNote = [](CStaff* staff) { return ViewTestScore::Note(ViewTestScore::Bar(staff, 0), 0); };
    s.View().SelectNoteRun(note, 1);
    s.sheet.edit = [](NoteSheetData& d) {
        d.note->m_markWord = 0x0801;  // major variation on the first repeat, line open at its end
        return true;
    };
    s.View().ShowNoteProperties();
    EXPECT_EQ(note->m_markWord, 0x0801u);
    EXPECT_EQ(firstNote(staffs[1])->m_markWord, 0u) << "another part";
    EXPECT_EQ(firstNote(staffs[2])->m_markWord, 0x0C00u) << "the same part, next line";
    EXPECT_EQ(firstNote(staffs[3])->m_markWord, 0u);
    s.View().OnEditUndo();
    EXPECT_EQ(note->m_markWord, 0u);
    EXPECT_EQ(firstNote(staffs[2])->m_markWord, 0u);
}

}  // namespace
}  // namespace vantra

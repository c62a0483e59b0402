// The keyboard map drawn as a score: which entries the chart shows, on
// which staffs, what each bar holds, and how the view appends it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "input/CommandIds.h"
#include "input/CommandText.h"
#include "input/KeyBindingTable.h"
#include "input/KeyString.h"
#include "input/KeyboardMapFile.h"
#include "view/KeymapChart.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

std::string Id(const char* name) { return FormatCommandId(FindCommandByName(name)->id); }

KeyBindingTable MapOf(int notes, int modifiers, int others) {
    std::vector<KeyBinding> bindings;
    for (int i = 0; i < notes; ++i) bindings.push_back({"Note.N" + std::to_string(i), 0x41u + static_cast<uint32_t>(i), Id("NoteB")});
    for (int i = 0; i < modifiers; ++i) bindings.push_back({"NoteModifier.Dot_" + std::to_string(i), 0, Id("Dot")});
    for (int i = 0; i < others; ++i) bindings.push_back({"Edit.Cmd" + std::to_string(i), 0, Id("Undo")});
    return KeyBindingTable(std::move(bindings));
}

std::vector<std::string> Titles(const std::vector<KeymapChartRow>& rows) {
    std::vector<std::string> titles;
    for (const KeymapChartRow& row : rows) {
        if (row.title && !row.text.empty()) titles.push_back(row.text);
    }
    return titles;
}

// The list of every entry comes last, in rows of four padded with empty bars.
std::vector<const KeymapChartRow*> AllEntryRows(const std::vector<KeymapChartRow>& rows) {
    std::vector<const KeymapChartRow*> found;
    bool inList = false;
    for (const KeymapChartRow& row : rows) {
        if (row.title && row.text == "User Defined Shortcuts") inList = true;
        if (inList && !row.title) found.push_back(&row);
    }
    return found;
}

TEST(KeymapChartTest, SectionsFollowTheMapsCategoriesWhateverItsSize) {
    struct Case {
        int notes, modifiers, others;
        std::vector<std::string> titles;
        size_t allRows;
    };
    const Case cases[] = {
        // A small map: no entry is read past the end (the sections once took
        // fixed entry numbers up to 52).
        {2, 0, 1, {"Keyboard Map", "Notes", "User Defined Shortcuts"}, 1},
        {0, 0, 0, {"Keyboard Map"}, 0},
        {13, 3, 42, {"Keyboard Map", "Notes", "Note Modifiers", "User Defined Shortcuts"}, 15},
    };
    for (const Case& c : cases) {
        const KeyBindingTable table = MapOf(c.notes, c.modifiers, c.others);
        const auto rows = KeymapChart::Build(table);
        EXPECT_EQ(Titles(rows), c.titles) << c.notes << " notes";
        const auto all = AllEntryRows(rows);
        ASSERT_EQ(all.size(), c.allRows) << c.notes << " notes";
        int next = 0;
        for (const KeymapChartRow* row : all) {
            ASSERT_EQ(row->bars.size(), 4u);
            for (const KeymapChartBar& bar : row->bars) {
                EXPECT_EQ(bar.entry, next < table.Count() ? next : -1);
                ++next;
            }
        }
    }
}

// The sections stand in rows of six (four where a name is too long for a
// sixth of the line), the entries bound for drums on drum
// staffs and those for other instruments (and the accidentals, which the
// chanter's E does not take) on staffs of their own, after the rest; the
// bar endings are the entries that end a bar or start an ending.
TEST(KeymapChartTest, SectionsStandInRowsOfSixOnTheStaffsTheirEntriesAreFor) {
    const KeyBindingTable table(std::vector<KeyBinding>{
        {"Note.G", 0x47, Id("NoteLowG")},
        {"Note.Right\t(Drums)", 0x8052, Id("DrumRightHand")},
        {"Note.A", 0x41, Id("NoteLowA")},
        {"Note.B", 0x42, Id("NoteB")},
        {"Note.C'", 0x43, Id("NoteC1")},
        {"Note.C\t(Other)", 0xC043, Id("NoteC")},
        {"Note.D'", 0x44, Id("NoteD1")},
        {"Note.E'", 0x45, Id("NoteE1")},
        {"Note.F'", 0x46, Id("NoteF1")},
        {"NoteModifier.Medium_tap\t(Drums)", 0x804D, Id("MediumTap")},
        {"NoteModifier.Dot", 0xBE, Id("Dot")},
        {"NoteModifier.Sharp", 0, Id("Sharp")},
        {"NoteModifier.Tie", 0, Id("Tie")},
        {"NoteModifier.Triplet_alternate", 0, Id("TripletAlternate")},
        {"NoteModifier.Fermata", 0, Id("Fermata")},
        {"NoteModifier.Double_dot", 0, Id("DoubleDot")},
        {"NoteModifier.Cut_Dot", 0, Id("CutDot")},
        {"Bar.End_repeat", 0, Id("BarEndRepeat")},
        {"Bar.Insert_bar", 0, Id("InsertBar")},
        {"Bar.First_ending", 0, Id("FirstEnding")},
    });
    std::ostringstream seen;
    for (const KeymapChartRow& row : KeymapChart::Build(table)) {
        if (!row.text.empty() && row.text == "User Defined Shortcuts") break;
        if (row.title) {
            seen << (row.text.empty() ? "|" : "\n" + row.text + ":");
            continue;
        }
        seen << " [" << int(row.staffKind) << "]";
        for (const KeymapChartBar& bar : row.bars) seen << " " << bar.name;
    }
    EXPECT_EQ(seen.str(),
              "\nKeyboard Map:"
              "\nNotes: [0] G A B C' D' E'| [0] F'| [1] Right (Drums)| [2] C (Other)"
              "\nNote Modifiers: [0] Dot Tie Triplet alternate Fermata| [0] Double dot Cut Dot| [1] Medium tap (Drums)"
              "| [2] Sharp"
              "\nBar Endings: [0] End repeat First ending");
}

// The bars typed from the program's own keyboard map, found by their
// labels: each holds what its keys type, the notes of a modifier, tie,
// triplet or bar line around it; a command that types no note holds a
// space that carries its label.
class ChartBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const KeyboardMapReadResult read =
            KeyboardMapFile::Load(std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "default-keymap.txt");
        ASSERT_TRUE(read.Ok()) << read.error;
        table = KeyBindingTable(read.bindings);
        score.AddMusicStaff(2);
        score.Show();
        score.view->OnKeymapScore(table);
        // The first and the last bar labelled with each name: the sections
        // come before the list of every entry.
        for (const auto& staff : score.doc.m_staffs) {
            for (const auto& bar : staff->m_bars) {
                if (bar->m_notes.IsEmpty()) continue;
                labelled.emplace(bar->m_notes.GetHead()->GetUserText(), bar.get());
                listed[bar->m_notes.GetHead()->GetUserText()] = bar.get();
            }
        }
    }

    // Each note as pitch/ticks, with a dot, tie, triplet, sharp and accent
    // marked; the bar's line after it.
    std::string Shown(const std::string& label, const std::map<std::string, const CBar*>& bars) {
        const auto found = bars.find(label);
        if (found == bars.end()) return "(no bar labelled " + label + ")";
        std::ostringstream out;
        const CBar& bar = *found->second;
        out << (bar.GetStaff()->IsDrumStaff() ? "drum:" : bar.GetStaff()->IsOtherStaff() ? "other:" : "pipe:");
        for (const auto& note : bar.m_notes) {
            out << " " << int(note->m_pitch) << "/" << note->m_duration;
            if (note->IsDotted()) out << ".";
            if (note->IsTied()) out << "-";
            if (note->IsTuplet()) out << "(3";
            if (note->GetAccidental() == CNote::kAccidentalSharp) out << "#";
            if (note->GetAccent() != 0) out << ">";
            if ((note->m_markWord & kEndingFirst) != 0) out << "[1";
        }
        if (bar.GetBarLineType() != 2) out << " |" << bar.GetBarLineType();
        return out.str();
    }

    KeyBindingTable table;
    ViewTestScore score;
    std::map<std::string, const CBar*> labelled;  // the first bar of each label
    std::map<std::string, const CBar*> listed;     // the last, in the list of every entry
};

TEST_F(ChartBarsTest, EachBarHoldsWhatItsEntryTypes) {
    struct Case {
        const char* label;
        const char* shown;
    };
    const Case cases[] = {
        {"G", "pipe: 4/16"},                                // crotchet on the row's even places
        {"A", "pipe: 5/8"},                                 // the entry value on the odd ones
        {"Rest", "pipe: 21/16"},
        {"AltD' (Pipes)", "pipe: 11/1 8/1 7/1# 8/8"},     // a strike's alternative D
        {"Right (Drums)", "drum: 7/16"},
        {"Left (Drums)", "drum: 5/8"},
        {"C (Other)", "other: 0/16"},
        {"Dot", "pipe: 5/12."},
        {"Tie", "pipe: 5/16- 5/16"},
        {"Triplet", "pipe: 5/8(3 4/8 5/8"},
        {"Dot Cut", "pipe: 5/12. 4/4"},
        {"Cut Dot", "pipe: 5/4 4/12."},
        {"Sharp", "other: 2/8#"},                        // the chanter takes none on an E
        {"Medium tap (Drums)", "drum: 7/8>"},
        {"End repeat", "pipe: 21/16 |6"},
        {"First ending", "pipe: 21/16[1"},
        {"File Open", "pipe: 255/1"},                      // a menu command types nothing
        {"Quavers A B C", "pipe: 5/8 6/8 7/8#"},           // a command string of notes
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.label, labelled), c.shown) << c.label;
}

// The list of every entry keeps the map's order in rows of four, and a
// row ends early before an entry bound for another instrument: each bar
// holds what its entry types on a staff of that instrument (the drum taps
// once fell on the pipes' row before them, and the alternative D typed
// nothing by itself).
TEST_F(ChartBarsTest, TheListOfEveryEntryTypesEachOnAStaffOfItsInstrument) {
    struct Case {
        const char* label;
        const char* shown;
    };
    const Case cases[] = {
        {"A'", "pipe: 12/8"},
        {"AltD' (Pipes)", "pipe: 11/1 8/1 7/1# 8/8"},
        {"Rest", "pipe: 21/8"},
        {"Right (Drums)", "drum: 7/1"},  // a drum staff's quaver
        {"Left (Drums)", "drum: 5/1"},
        {"Rest (Drums)", "drum: 21/8"},
        {"C (Other)", "other: 0/8"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.label, listed), c.shown) << c.label;
    // Every bar of a note entry holds a note of its own.
    for (const auto& [label, bar] : listed) {
        const int entry = [&] {
            for (int i = 0; i < table.Count(); ++i) {
                if (KeymapChart::BarFor(table, i).name == label) return i;
            }
            return -1;
        }();
        if (entry < 0 || table.Binding(entry).name.rfind("Note.", 0) != 0) continue;
        EXPECT_NE(bar->m_notes.GetHead()->m_pitch, 255) << label << " types a note";
    }
}

TEST(KeymapChartTest, ViewAppendsTheChartLabelsNotesAndCannotUndoIt) {
    ViewTestScore score;
    score.AddMusicStaff(2);
    score.Show();
    const KeyBindingTable table = MapOf(3, 0, 2);
    const std::string before = score.Bytes();
    score.view->OnCommand(static_cast<int>(FindCommandByName("ForceSixteenth")->id));
    const int entryValue = score.view->DefaultNoteValue();
    CStaff* heading = score.view->OnKeymapScore(table);

    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->m_titleText, "Keyboard Map");
    EXPECT_EQ(score.view->CurrentStaff(), heading);
    EXPECT_EQ(score.view->CurrentBar(), nullptr);
    EXPECT_FALSE(score.view->CanUndo());
    EXPECT_TRUE(score.doc.IsModified());
    EXPECT_NE(score.Bytes(), before);
    EXPECT_EQ(score.view->DefaultNoteValue(), entryValue) << "the user's entry value is kept";
    // The tune's own staff stays first, the chart follows it.
    EXPECT_FALSE(score.Staff(0)->IsTitleStaff());
    EXPECT_EQ(score.Staff(1), heading);

    // "Notes" title, its staff of three labelled bars, each holding a B.
    CStaff* notes = score.Staff(3);
    ASSERT_FALSE(notes->IsTitleStaff());
    ASSERT_EQ(notes->m_bars.GetCount(), 3u);
    const CNote* first = ViewTestScore::Note(ViewTestScore::Bar(notes, 0), 0);
    EXPECT_EQ(first->m_text, "_" + GetKeyString(0x41));
    EXPECT_EQ(first->GetUserText(), "N0");
    EXPECT_EQ(first->m_pitch, 6);
    EXPECT_NE(notes->m_flags & CStaff::kFlagEqualWidthBars, 0);

    // Every entry: 5 entries in two rows of four, the last three bars empty.
    CStaff* last = score.doc.m_staffs.GetTail();
    ASSERT_EQ(last->m_bars.GetCount(), 4u);
    EXPECT_EQ(ViewTestScore::Bar(last, 0)->m_notes.GetCount(), 1u);
    EXPECT_TRUE(ViewTestScore::Bar(last, 1)->HasNoNotes());
    // Staffs are laid out top down (y grows upwards).
    int previousBottom = heading->m_rect.bottom;
    for (auto pos = score.doc.m_staffs.Find(heading); pos;) {
        CStaff* staff = score.doc.m_staffs.GetNext(pos);
        if (staff == heading) continue;
        EXPECT_LE(staff->m_rect.top, previousBottom);
        previousBottom = staff->m_rect.bottom;
    }
}

}  // namespace
}  // namespace vantra

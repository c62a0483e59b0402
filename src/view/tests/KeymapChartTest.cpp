// The keyboard map drawn as a score: which entries the chart shows and how
// the view appends it.
#include <gtest/gtest.h>

#include "input/KeyBindingTable.h"
#include "input/KeyString.h"
#include "view/KeymapChart.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

KeyBindingTable MapOf(int notes, int modifiers, int others) {
    std::vector<KeyBinding> bindings;
    for (int i = 0; i < notes; ++i) bindings.push_back({"Note.N" + std::to_string(i), 0x41u + static_cast<uint32_t>(i), "{NoteB}"});
    for (int i = 0; i < modifiers; ++i) bindings.push_back({"NoteModifier.Dot_" + std::to_string(i), 0, "{Dot}"});
    for (int i = 0; i < others; ++i) bindings.push_back({"Edit.Cmd" + std::to_string(i), 0, "{Undo}"});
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

TEST(KeymapChartTest, NotesAreInRowsOfFourLabelledWithKeyAndName) {
    const KeyBindingTable table = MapOf(7, 1, 0);
    const auto rows = KeymapChart::Build(table);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[1].text, "Notes");
    ASSERT_EQ(rows[2].bars.size(), 4u);
    EXPECT_TRUE(rows[3].title);  // spacer
    EXPECT_TRUE(rows[3].text.empty());
    ASSERT_EQ(rows[4].bars.size(), 3u);  // the fifth to seventh notes, no filler bars
    EXPECT_EQ(rows[2].bars[0].keyText, GetKeyString(0x41));
    EXPECT_EQ(rows[2].bars[0].name, "N0");
    EXPECT_EQ(rows[5].text, "Note Modifiers");
    EXPECT_EQ(rows[6].bars[0].name, "Dot 0");  // underscores are blanks
    EXPECT_EQ(rows[6].bars[0].keyText, "");
}

// A binding for one staff kind is labelled with it; one for every staff is
// not, so two commands on one key read apart.
TEST(KeymapChartTest, ABindingForOneStaffKindIsLabelledWithIt) {
    const KeyBindingTable table(std::vector<KeyBinding>{{"Note.Rest", 0x52, "{Rest}"},
                                                        {"Note.Right\t(Drums)", 0x8052, "{DrumRightHand}"},
                                                        {"Note.AltD'\t(Pipes)", 0x4444, "{AltD}"},
                                                        {"Note.Medium_tap\t(Other)", 0, "{MediumTap}"},
                                                        {"Collection.Delete\t(Colln)", 0x202E, "{Delete}"}});
    std::vector<std::string> names;
    for (int i = 0; i < table.Count(); ++i) names.push_back(KeymapChart::BarFor(table, i).name);
    EXPECT_EQ(names, (std::vector<std::string>{"Rest", "Right (Drums)", "AltD' (Pipes)", "Medium tap (Other)",
                                               "Delete (Collection)"}));
    EXPECT_EQ(KeymapChart::BarFor(table, 1).keyText, GetKeyString(0x52)) << "the key itself is shown as typed";
}

TEST(KeymapChartTest, ViewAppendsTheChartLabelsNotesAndCannotUndoIt) {
    ViewTestScore score;
    score.AddMusicStaff(2);
    score.Show();
    const KeyBindingTable table = MapOf(3, 0, 2);
    const std::string before = score.Bytes();
    CStaff* heading = score.view->OnKeymapScore(table);

    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->m_titleText, "Keyboard Map");
    EXPECT_EQ(score.view->CurrentStaff(), heading);
    EXPECT_EQ(score.view->CurrentBar(), nullptr);
    EXPECT_FALSE(score.view->CanUndo());
    EXPECT_TRUE(score.doc.IsModified());
    EXPECT_NE(score.Bytes(), before);
    // The tune's own staff stays first, the chart follows it.
    EXPECT_FALSE(score.Staff(0)->IsTitleStaff());
    EXPECT_EQ(score.Staff(1), heading);

    // "Notes" title, its staff of three labelled bars.
    CStaff* notes = score.Staff(3);
    ASSERT_FALSE(notes->IsTitleStaff());
    ASSERT_EQ(notes->m_bars.GetCount(), 3u);
    const CNote* first = ViewTestScore::Note(ViewTestScore::Bar(notes, 0), 0);
    EXPECT_EQ(first->m_text, "_" + GetKeyString(0x41));
    EXPECT_EQ(first->GetUserText(), "N0");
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

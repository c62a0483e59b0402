/*
 * Tests ListBoxModel, the data side of an editable multi-column list: rows split at tabs, in-place
 * edits, moves and drag drops, column spans, tab stops and a combo column. The notices meant for
 * the owner are captured through the notice sink, so each test can check exactly what the owner
 * would be told.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/logic/ListBoxModel.h"

namespace vantra {
namespace {

// A list of three rows with two columns, column 1 editable, as the
// Samples page builds it; every notice is recorded.
class ListBoxModelTest : public ::testing::Test {
protected:
    // Each row i holds "P" in column 0 and "Sample i" in column 1, image i, param 10 + i and word
    // 100 + i. The sink is attached last, so the rows added here record no notices.
    void SetUp() override {
        list.SetColumnCount(2);
        list.SetColumnWidth(0, 60);
        list.SetColumnEditable(1, true);
        list.SetEditingEnabled(true);
        for (int i = 0; i < 3; ++i) {
            const int row = list.AddItem("P\tSample " + std::to_string(i), i);
            list.SetItemParam(row, 10 + i);
            list.SetItemWord(row, static_cast<uint16_t>(100 + i));
        }
        list.SetNoticeSink([this](const ListBoxNotice& n) { notices.push_back(n); });
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < list.Count(); ++i) texts.push_back(list.GetItemText(i, 1));
        return texts;
    }

    ListBoxModel list;
    std::vector<ListBoxNotice> notices;
};

TEST_F(ListBoxModelTest, CommittedEditsTellTheOwner) {
    ASSERT_TRUE(list.BeginEdit(1, 1));
    EXPECT_EQ(list.Editing()->text, "Sample 1");
    list.EndEdit(false, "Chanter");
    EXPECT_EQ(list.GetItemText(1, 1), "Chanter");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (ListBoxNotice{kListChanged, 1, 1, 0}));
    // For this change, WParam puts the row in the low word and the column in the high word: row 1
    // and column 1 give 0x00010001.
    EXPECT_EQ(notices[0].WParam(), 0x00010001u);

    notices.clear();
    ASSERT_TRUE(list.BeginEditNew());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].id, kListNewRow);
    list.EndEdit(false, "Drones");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], (ListBoxNotice{kListChanged, -1, 3, 0}));
    // The new row is index 3. Its -1 field fills the low word as 0xFFFF and the 3 sits in the high
    // word.
    EXPECT_EQ(notices[1].WParam(), 0x0003FFFFu);
    EXPECT_EQ(list.Count(), 4);
}

TEST_F(ListBoxModelTest, EscapeOnANewRowRemovesItWhateverWasTyped) {
    for (const char* typed : {"", "half-typed"}) {
        ASSERT_TRUE(list.BeginEditNew());
        // The kListNewRow notice from BeginEditNew is cleared here, so the check below sees only
        // what the cancel sends.
        notices.clear();
        list.EndEdit(true, typed);
        EXPECT_EQ(list.Count(), 3) << typed;
        // After the new row is removed, the selection falls back to the last existing row.
        EXPECT_EQ(list.CurrentRow(), 2) << typed;
        EXPECT_TRUE(notices.empty()) << "the owner never had the row";
    }
}

TEST_F(ListBoxModelTest, EveryRemovalAndMoveIsTold) {
    // Clearing the text of an existing row and pressing Enter removes it.
    ASSERT_TRUE(list.BeginEdit(0, 1));
    // Committing empty text deletes an existing row, and the notice carries its param, 10.
    list.EndEdit(false, "");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (ListBoxNotice{kListDeleted, 0, -1, 10}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Sample 1", "Sample 2"}));

    notices.clear();
    // A move returns the row's new index, or -1 at either end. Refused moves send nothing, so four
    // calls give two notices.
    EXPECT_EQ(list.MoveItemDown(0), 1);
    EXPECT_EQ(list.MoveItemDown(1), -1);  // already last
    EXPECT_EQ(list.MoveItemUp(0), -1);    // already first
    EXPECT_EQ(list.MoveItemUp(1), 0);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], (ListBoxNotice{kListMovedDown, 0, 1, 0}));
    EXPECT_EQ(notices[1], (ListBoxNotice{kListMovedUp, 1, 0, 0}));

    notices.clear();
    // After the delete and the two moves, row 1 holds "Sample 2", whose param is 12. The removal
    // notice packs row 1 in the low word and 12 in the high word.
    EXPECT_EQ(list.RemoveItem(1), 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].WParam(), 0x000C0001u);  // row 1, caller value 12
}

TEST_F(ListBoxModelTest, MovesKeepTheWholeRecord) {
    list.SetItemBold(0, true);
    list.SetItemItalic(0, true);
    // The move gives [S1, S0, S2]. Dropping row 1 before index 3, the end, puts S0 at index 2, and
    // the notice carries from 1 to 2.
    ASSERT_EQ(list.MoveItemDown(0), 1);
    ASSERT_EQ(list.DropItem(1, 3), 2);  // drag to the end
    const ListBoxRow* row = list.Row(2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->columns.at(1), "Sample 0");
    EXPECT_EQ(row->image, 0);
    EXPECT_TRUE(row->bold);
    EXPECT_TRUE(row->italic);
    EXPECT_EQ(row->callerValue, 10);
    EXPECT_EQ(row->callerWord, 100);
    EXPECT_EQ(notices.back(), (ListBoxNotice{kListChanged, 1, 2, 0}));
}

TEST_F(ListBoxModelTest, DropsOnItselfOrJustBelowChangeNothing) {
    // The target is the row a dragged row goes before, so targets 1 and 2 leave row 1 where it is.
    // Dropping row 2 at 0 moves "Sample 2" to the top.
    for (int target : {1, 2}) EXPECT_EQ(list.DropItem(1, target), -1);
    EXPECT_EQ(list.DropItem(2, 0), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Sample 2", "Sample 0", "Sample 1"}));
    ASSERT_TRUE(list.BeginEdit(0, 1));
    EXPECT_EQ(list.DropItem(0, 3), -1) << "no drags while an edit runs";
    // BeginEdit on an existing row sends no notice, so the single notice is the earlier drop.
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(ListBoxModelTest, F2AndDeleteActOnTheLastEditedRowOnly) {
    // Row -1 with column -1 means the last edited row, so it is refused until an edit has been
    // committed.
    EXPECT_FALSE(list.BeginEdit(-1, -1)) << "no edit has begun yet";
    ASSERT_TRUE(list.BeginEdit(2, 0));  // column 0 is not editable: column 1 is chosen
    EXPECT_EQ(list.Editing()->column, 1);
    list.EndEdit(false, "X");
    EXPECT_EQ(list.LastEditedRow(), 2);
    ASSERT_TRUE(list.BeginEdit(-1, -1));
    EXPECT_EQ(list.Editing()->row, 2);
    list.EndEdit(true, "X");
    // Cancelling an edit of an existing row moves the selection one row up, from 2 to 1.
    EXPECT_EQ(list.CurrentRow(), 1);  // a cancel selects the row above
}

TEST(ListBoxModelColumnsTest, MissingColumnsGiveTheRowAndUneditableListsRefuse) {
    ListBoxModel list;
    list.SetEditingEnabled(true);
    list.AddPlainItem("only text");
    // Without columns the row text is edited, over the whole row.
    EXPECT_EQ(list.ColumnSpan(0, 4, 200), std::make_pair(4, 200));
    EXPECT_EQ(list.ColumnSpan(5, 4, 200), std::make_pair(4, 200));
    ASSERT_TRUE(list.BeginEdit(0, 3));
    EXPECT_EQ(list.Editing()->column, 0);
    list.EndEdit(true, "only text");

    list.SetColumnCount(3);
    list.SetColumnWidth(0, 30);
    list.SetColumnWidth(1, 40);
    // Widths 30 and 40 starting at 4 give column 1 the span 34 to 74. The last column runs to the
    // right edge, and an index out of range gives the whole row.
    EXPECT_EQ(list.ColumnSpan(1, 4, 200), std::make_pair(34, 74));
    EXPECT_EQ(list.ColumnSpan(2, 4, 200), std::make_pair(74, 200));  // the last runs to the end
    EXPECT_EQ(list.ColumnSpan(3, 4, 200), std::make_pair(4, 200));
    EXPECT_EQ(list.ColumnAt(50, 4, 200), 1);
    EXPECT_FALSE(list.BeginEdit(0, 0)) << "no column is editable";
}

TEST(ListBoxModelTextTest, TabsSplitColumnsAsEachOperationSays) {
    ListBoxModel list;
    list.SetColumnCount(2);
    // AddItem splits at the first tab only, and InsertItem also treats a typed backslash-t as a
    // tab. AddPlainItem never splits, and column -1 returns the whole text.
    list.AddItem("a\tb\tc", -1);
    list.InsertItem(1, "d\\te", 2);
    list.AddPlainItem("f\tg");
    EXPECT_EQ(list.GetItemText(0, 0), "a");
    EXPECT_EQ(list.GetItemText(0, 1), "b\tc");
    EXPECT_EQ(list.GetItemText(1, 1), "e");
    EXPECT_EQ(list.GetItemText(2, 0), "f\tg");
    EXPECT_EQ(list.GetItemText(0, -1), "a\tb\tc");
    const auto split = ListBoxModel::SplitAtTabs("left\tmiddle\tright");
    ASSERT_TRUE(split);
    // SplitAtTabs takes the text before the first tab and the text after the last one, so the
    // middle piece is dropped.
    EXPECT_EQ(split->first, "left");
    EXPECT_EQ(split->second, "right");
}

TEST(ListBoxModelTabsTest, PiecesSitOnTheTabStops) {
    ListBoxModel list;
    // Stop 16 with base 6 gives 16 x 6 / 4 = 24 pixels, and stop 40 gives 60. From left 10 the
    // pieces start at 10, 34 and 70, each ending one pixel before the next start.
    list.SetTabStops({16, 40}, 6);  // stops at 24 and 60 pixels
    EXPECT_EQ(list.TabPieces("Ctrl+A\tSelect\tall", 10, 300),
              (std::vector<ListBoxModel::Piece>{{10, 33, "Ctrl+A"}, {34, 69, "Select"}, {70, 300, "all"}}));
    EXPECT_EQ(list.TabPieces("plain", 10, 300), (std::vector<ListBoxModel::Piece>{{10, 300, "plain"}}));
    list.SetEqualTabStops(8);  // every 4 pixels
    EXPECT_EQ(list.TabPieces("a\tb", 0, 50)[1].left, 4);
}

TEST(ListBoxModelComboTest, CommitTakesTheChosenEntryAndStartsAtTheRowsEntry) {
    ListBoxModel list;
    list.SetColumnCount(2);
    list.SetColumnEditable(1, true);
    list.SetEditingEnabled(true);
    list.SetComboColumn(0);
    list.SetComboChoices("Pipes|Drums|Other", 2);
    list.AddItem("drums\tSide drum", 1);
    list.AddItem("x\tMetronome", -1);
    list.SetDefaultImage(0);
    // Column 0 is matched against the choices in any case, so "drums" picks entry 1. With no
    // match, the default image is used.
    EXPECT_EQ(list.InitialComboEntry(0), 1);  // text, any case
    EXPECT_EQ(list.InitialComboEntry(1), 0);  // no text match: the default image
    ASSERT_TRUE(list.BeginEdit(1, 1));
    // The third argument picks combo entry 2: column 0 takes its text and the row takes its image,
    // -1. Column 1 gets the typed text.
    list.EndEdit(false, "Click", 2);
    EXPECT_EQ(list.GetItemText(1, 0), "Other");
    EXPECT_EQ(list.GetItemImage(1), -1);  // the third entry has no picture
    EXPECT_EQ(list.GetItemText(1, 1), "Click");
}

}  // namespace
}  // namespace vantra

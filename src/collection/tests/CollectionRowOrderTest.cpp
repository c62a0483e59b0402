#include "collection/CollectionColumn.h"
#include "collection/CollectionModel.h"
#include "collection/CollectionRecordTable.h"
#include "collection/CollectionRowOrder.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

// Five tunes added in this order; the arrangement must never lose or
// duplicate one, and ties keep the order of adding.
class CollectionRowOrderTest : public testing::Test {
protected:
    void SetUp() override {
        Add("REEL", "2/4", "Mrs MacPherson", 4, true);
        Add("MARCH", "2/4", "Brown Haired Maiden", 2, false);
        Add("reel", "2/2", "ale is dear", 12, false);
        Add("MARCH", "6/8", "Bonnie Dundee", 2, true);
        Add("JIG", "6/8", "Jig of Slurs", 4, false);
    }
    void Add(const char* category, const char* signature, const char* title, int parts, bool check) {
        // Categories kept as given, so that order by case can be seen.
        CCollectionRecord record;
        record.m_category = category;
        record.m_signature = signature;
        record.m_title = title;
        record.m_parts = parts;
        record.m_check = check;
        m_model.AddRecord(record);
    }
    // The arrangement as text: "#caption" for headings, the title for rows.
    std::vector<std::string> Arranged(std::string_view filter = {}) const {
        CollectionRecordTable table(m_model);
        std::vector<std::string> out;
        for (const DisplayRow& row : ArrangeRows(table, m_model.Layout(), filter))
            out.push_back(row.m_group ? "#" + row.m_caption : table.Record(row.m_row).m_title);
        return out;
    }
    CollectionModel m_model;
};

TEST_F(CollectionRowOrderTest, SortsByOneColumnInEitherDirection) {
    struct Case {
        int column;
        bool ascending;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        // Text without regard to case.
        {kColTitle, true, {"ale is dear", "Bonnie Dundee", "Brown Haired Maiden", "Jig of Slurs", "Mrs MacPherson"}},
        {kColTitle, false, {"Mrs MacPherson", "Jig of Slurs", "Brown Haired Maiden", "Bonnie Dundee", "ale is dear"}},
        // Parts as numbers (12 after 4), ties in the order of adding.
        {kColParts, true, {"Brown Haired Maiden", "Bonnie Dundee", "Mrs MacPherson", "Jig of Slurs", "ale is dear"}},
        {kColParts, false, {"ale is dear", "Mrs MacPherson", "Jig of Slurs", "Brown Haired Maiden", "Bonnie Dundee"}},
        // Unchecked before checked.
        {kColCheck, true, {"Brown Haired Maiden", "ale is dear", "Jig of Slurs", "Mrs MacPherson", "Bonnie Dundee"}},
    };
    for (const Case& c : cases) {
        m_model.Layout().SortBy(c.column, c.ascending);
        EXPECT_EQ(Arranged(), c.titles) << c.column << (c.ascending ? " ascending" : " descending");
    }
    m_model.Layout().ResetSort();
    EXPECT_EQ(Arranged(), (std::vector<std::string>{"Mrs MacPherson", "Brown Haired Maiden", "ale is dear",
                                                    "Bonnie Dundee", "Jig of Slurs"}));
}

TEST_F(CollectionRowOrderTest, GroupsUnderHeadingsAndSortsWithinGroups) {
    CollectionLayout& layout = m_model.Layout();
    EXPECT_TRUE(layout.GroupBy(kColCategory));
    EXPECT_FALSE(layout.GroupBy(kColCategory)) << "grouping twice by one column groups once";
    EXPECT_TRUE(layout.m_groupByBoxShown);
    layout.SortBy(kColTitle, true);
    // "REEL" and "reel" are one group (categories compare without regard to
    // case); the heading shows the value of the group's first row.
    EXPECT_EQ(Arranged(), (std::vector<std::string>{"#Category: JIG", "Jig of Slurs", "#Category: MARCH",
                                                    "Bonnie Dundee", "Brown Haired Maiden", "#Category: reel",
                                                    "ale is dear", "Mrs MacPherson"}));
    // A second level starts again under every outer heading; descending groups.
    layout.Column(kColCategory)->m_sortAscending = false;
    layout.GroupBy(kColCheck);
    EXPECT_EQ(Arranged(),
              (std::vector<std::string>{"#Category: reel", "#Check State: Unchecked", "ale is dear",
                                        "#Check State: Checked", "Mrs MacPherson", "#Category: MARCH",
                                        "#Check State: Unchecked", "Brown Haired Maiden", "#Check State: Checked",
                                        "Bonnie Dundee", "#Category: JIG", "#Check State: Unchecked",
                                        "Jig of Slurs"}));
    layout.Ungroup(kColCategory);
    layout.Ungroup(kColCheck);
    EXPECT_EQ(Arranged().front(), "ale is dear");
}

TEST_F(CollectionRowOrderTest, FilterKeepsRowsWhoseShownCellsContainTheText) {
    m_model.Records()[4]->m_user1 = "dundee";  // hidden column: not searched
    EXPECT_EQ(Arranged("DUNDEE"), (std::vector<std::string>{"Bonnie Dundee"}));
    EXPECT_EQ(Arranged("6/8"), (std::vector<std::string>{"Bonnie Dundee", "Jig of Slurs"}));
    EXPECT_TRUE(Arranged("no such tune").empty());
    m_model.Layout().SetVisible(kColUser1, true);
    EXPECT_EQ(Arranged("dundee").size(), 2u);
    m_model.Layout().GroupBy(kColCategory);
    EXPECT_EQ(Arranged("Jig"), (std::vector<std::string>{"#Category: JIG", "Jig of Slurs"}))
        << "groups without a matching row get no heading";
}

TEST(CollectionLayoutTest, MovingAndHidingColumnsKeepsEveryColumnOnce) {
    CollectionLayout layout = CollectionLayout::Default();
    layout.MoveColumn(2, 0);  // Title first
    layout.SetVisible(kColParts, false);
    EXPECT_EQ(layout.VisibleColumns(),
              (std::vector<int>{kColTitle, kColCategory, kColSignature, kColComposer, kColMusicfile, kColCheck}));
    layout.MoveColumn(0, 99);  // out of range: nothing moves
    EXPECT_EQ(layout.m_columns.front().m_column, kColTitle);
    EXPECT_EQ(layout.m_columns.size(), static_cast<size_t>(kCollectionColumnCount));
    EXPECT_TRUE(CollectionLayout::DecodeSection(layout.EncodeSection(), CollectionLayout::kVersion) == layout);
}

TEST(CollectionEditingTest, InsertTakesCategoryAndSignatureOfTheFirstSelectedRow) {
    CollectionModel model;
    CCollectionRecord* first = CollectionEditing::InsertRecord(model);
    EXPECT_EQ(*first, CCollectionRecord("MARCH", "2/4", "", "", 0, "", false, "", ""));
    CCollectionRecord* reel = model.AddRecord(CCollectionRecord("REEL", "4/4", "T", "C", 3, "x.vt3", true, "", ""));
    CCollectionRecord* blank = model.AddRecord(CCollectionRecord("", "", "", "", 0, "", false, "", ""));
    model.SetSelection({reel, blank});
    EXPECT_EQ(*CollectionEditing::InsertRecord(model), CCollectionRecord("REEL", "4/4", "", "", 0, "", false, "", ""));
    model.SetSelection({blank});
    EXPECT_EQ(*CollectionEditing::InsertRecord(model), CCollectionRecord("MARCH", "2/4", "", "", 0, "", false, "", ""));
    EXPECT_EQ(model.Records().back()->m_title, "") << "added at the end";
}

TEST(CollectionEditingTest, EditCellAppliesEachColumnsRule) {
    struct Case {
        int column;
        std::string typed;
        bool changed;
        std::string stored;  // ValueText afterwards
    };
    const Case cases[] = {
        {kColCategory, "slow air", true, "SLOW AIR"},
        {kColCategory, "MARCH", false, "MARCH"},
        {kColTitle, "Line\tand\nbreak", true, "Line and break"},
        {kColParts, "5", true, "5"},
        {kColParts, "9", false, "2"},
        {kColParts, "two", false, "2"},
        {kColCheck, "1", true, "1"},
        {kColCheck, "yes", false, "0"},
        {kColSignature, "9/8", true, "9/8"},
        {99, "x", false, ""},
    };
    for (const Case& c : cases) {
        CCollectionRecord record("MARCH", "2/4", "T", "", 2, "", false, "", "");
        EXPECT_EQ(CollectionEditing::EditCell(record, c.column, c.typed), c.changed) << c.column << " " << c.typed;
        EXPECT_EQ(record.ValueText(c.column), c.stored) << c.column << " " << c.typed;
    }
}

TEST(CollectionEditingTest, ChoicesFollowTheSettingsList) {
    const std::string list = "C|\xC2\xB8" "C \xC2\xB8" "2/4\xC2\xB8" "6/8\xC2\xB8" "Add new\xC2\xB8" "9/8";
    EXPECT_EQ(CollectionEditing::Choices(kColSignature, list), (std::vector<std::string>{"2/4", "6/8"}));
    EXPECT_EQ(CollectionEditing::Choices(kColSignature, "3/4\xC2\xB8\xC2\xB8" "4/4"), (std::vector<std::string>{"3/4"}));
    EXPECT_EQ(CollectionEditing::Choices(kColCategory, "").size(), 16u);
    EXPECT_EQ(CollectionEditing::Choices(kColParts, "").back(), "8");
    EXPECT_TRUE(CollectionEditing::ChoicesOnly(kColParts));
    EXPECT_FALSE(CollectionEditing::ChoicesOnly(kColCategory));
    EXPECT_TRUE(CollectionEditing::Choices(kColTitle, list).empty());
}

}  // namespace
}  // namespace vantra

#include "collection/CCollectionDoc.h"
#include "collection/KeyboardMapTable.h"
#include "input/KeyBindingTable.h"
#include "input/KeyString.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

KeyBindingTable MapOf(std::vector<KeyBinding> bindings) { return KeyBindingTable(std::move(bindings)); }

TEST(KeyboardMapTableTest, RowsSplitNamesIntoCategoryCommandAndContext) {
    const uint32_t ctrlK = 0x0800 | 'K';
    const KeyBindingTable map = MapOf({
        {"Note.Quarter_note", ctrlK, "0x6000"},
        {"Note.Dot\t(Drums)", 0, "0x6001"},
        {"Plain_name", 0, "Note.Dot"},
        {"Edit.Delete\t(Colln)", 0, "0xE12E"},
        {"\t(Pipes)", 0, "x"},  // a tag at the very start is no context
    });
    const std::vector<KeyboardMapRow> rows = KeyboardMapTable::RowsOf(map);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (KeyboardMapRow{"Note", -1, "Quarter note", GetKeyString(ctrlK), ""}));
    EXPECT_EQ(rows[1], (KeyboardMapRow{"Note", 1, "Dot", GetKeyString(0), ""}));
    EXPECT_EQ(rows[2], (KeyboardMapRow{"Note", -1, "Plain_name", GetKeyString(0), "Note.Dot"}))
        << "a name without a category keeps the previous one and its underscores";
    EXPECT_EQ(rows[3].m_context, 3);
    EXPECT_EQ(rows[4].m_context, -1);
    const KeyboardMapTable table(rows);
    EXPECT_EQ(table.Text(1, KeyboardMapTable::kContext), "(Drums)");
    EXPECT_EQ(table.Text(3, KeyboardMapTable::kContext), "") << "the collection context has no caption";
}

TEST(KeyboardMapTableTest, ContextSortsPipesDrumsOtherCollectionThenNone) {
    std::vector<KeyboardMapRow> rows;
    for (int context : {-1, 3, 2, 1, 0}) rows.push_back({"C", context, "X" + std::to_string(context), "", ""});
    CollectionLayout layout = KeyboardMapTable::Layout();
    layout.SortBy(KeyboardMapTable::kContext, true);
    const KeyboardMapTable table(rows);
    std::vector<int> order;
    for (const DisplayRow& row : ArrangeRows(table, layout)) order.push_back(rows[row.m_row].m_context);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, -1}));
    layout.ResetSort();
    layout.GroupBy(KeyboardMapTable::kContext);
    std::vector<std::string> headings;
    for (const DisplayRow& row : ArrangeRows(table, layout))
        if (row.m_group) headings.push_back(row.m_caption);
    EXPECT_EQ(headings, (std::vector<std::string>{"(Pipes)", "(Drums)", "(Other)", "(Collection)", "(No context)"}));
}

TEST(KeyboardMapTableTest, DocumentShowsTheMapReadOnlyAndExportsFiveFields) {
    CCollectionDoc doc;
    doc.SetTitle("Collection1");
    doc.Model().AddRecord(CCollectionRecord("REEL", "2/4", "T", "", 1, "", false, "", ""));
    doc.ShowKeyboardMap(MapOf({{"Note.Dot\t(Drums)", 0, "0x1"}, {"File.Open", 0, "File.Open"}}));
    EXPECT_EQ(doc.GetTitle(), "Keyboard Map");
    EXPECT_FALSE(doc.IsCollectionMode());
    EXPECT_EQ(doc.Model().RecordCount(), 0u);
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.IsModified()) << "the display is never marked modified";
    std::vector<std::string> written;
    const std::string txt = testing::TempDir() + "/keyboard-map.txt";
    const ColFileChooser choose = [&](ColSaveMode mode, const std::string&) -> std::optional<std::filesystem::path> {
        EXPECT_EQ(mode, kColExport);
        return txt;
    };
    ASSERT_TRUE(doc.Export(choose));
    ASSERT_EQ(doc.Lines().size(), 3u);
    EXPECT_EQ(doc.Lines()[0], "<Category\t<\t<Command\t<Shortcut\t<Command Definition");
    EXPECT_EQ(doc.Lines()[1], "Note\t(Drums)\tDot\t" + GetKeyString(0) + "\t");
    EXPECT_EQ(doc.Lines()[2], "File\t\tOpen\t" + GetKeyString(0) + "\tFile.Open");
    doc.RemoveKeyboardMapRows({0, 0, 7});
    ASSERT_EQ(doc.KeyboardMap().size(), 1u);
    EXPECT_EQ(doc.KeyboardMap()[0].m_command, "Open");
    std::filesystem::remove(txt);
}

}  // namespace
}  // namespace vantra

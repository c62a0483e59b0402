#include "prefs/logic/HeadingsPageValues.h"

#include <gtest/gtest.h>

#include "settings/ConfigSettingsTable.h"

namespace vantra {
namespace {

const std::string kSep = "\xC2\xB8";

ConfigSettingsTable TableWithHeaders(int count, const std::string& current) {
    ConfigSettingsTable table;
    table.SetSettingString(168, "(none)", 0);
    for (int i = 0; i < 7; ++i) {
        table.SetSettingString(169 + i, i < count ? "H" + std::to_string(i + 1) : std::string(), 0);
        table.SetSettingString(176 + i, i < count ? "F" + std::to_string(i + 1) : std::string(), 0);
    }
    table.SetSettingString(183, current, 0);
    table.SetSettingString(184, "", 0);
    return table;
}

TEST(HeadingsPageValuesTest, LimitedComboKeepsSevenRememberedAndOneCustom) {
    ConfigSettingsTable table = TableWithHeaders(7, "Custom A");
    HeadingsPageValues v = HeadingsPageValues::ForPreferences(table);
    ASSERT_EQ(v.header.Items().size(), 9u);
    EXPECT_EQ(v.header.Selection(), 8);
    EXPECT_EQ(v.footer.Items().size(), 8u);
    EXPECT_EQ(v.footer.Selection(), 0);

    // Another custom header built while item 0 is chosen replaces item 8.
    v.header.Select(0);
    EXPECT_TRUE(v.header.Current().empty());
    EXPECT_TRUE(v.header.Store("Custom B"));
    ASSERT_EQ(v.header.Items().size(), 9u);
    EXPECT_EQ(v.header.Items()[8], "Custom B");
    v.Apply(table);
    EXPECT_EQ(table.GetSettingString(183), "Custom B");
    for (int i = 0; i < 7; ++i) EXPECT_EQ(table.GetSettingString(169 + i), "H" + std::to_string(i + 1));
}

TEST(HeadingsPageValuesTest, DeletedEntriesStayDeletedAfterApply) {
    ConfigSettingsTable table = TableWithHeaders(7, "H2");
    HeadingsPageValues v = HeadingsPageValues::ForPreferences(table);
    ASSERT_EQ(v.header.Selection(), 2);
    // Clearing the text deletes the selected remembered entry and selects item 0.
    EXPECT_FALSE(v.header.Store(""));
    EXPECT_EQ(v.header.Selection(), 0);
    EXPECT_EQ(v.header.Items().size(), 7u);
    // Four more go the same way: three remain.
    for (int i = 0; i < 4; ++i) {
        v.header.Select(1);
        v.header.Store("");
    }
    v.Apply(table);
    EXPECT_EQ(table.GetSettingString(183), "");
    EXPECT_EQ(table.GetSettingString(169), "H6");
    EXPECT_EQ(table.GetSettingString(171), "");
    for (int n = 172; n <= 175; ++n) EXPECT_EQ(table.GetSettingString(n), "") << n;
    EXPECT_EQ(HeadingsPageValues::ForPreferences(table).header.Items().size(), 3u);
}

TEST(HeadingsPageValuesTest, TypingAndChoosing) {
    ConfigSettingsTable table = TableWithHeaders(2, "");
    HeadingsPageValues v = HeadingsPageValues::ForPreferences(table);
    // Backslash-t becomes the section separator at once, the caret after it.
    EXPECT_EQ(v.header.Type("left\\tmiddle"), static_cast<int>(4 + kSep.size()));
    EXPECT_EQ(v.header.Current(), "left" + kSep + "middle");
    EXPECT_EQ(v.header.Type("plain"), -1);
    // Choosing an entry does not change the list; a text equal to an entry selects it.
    v.header.Select(2);
    EXPECT_EQ(v.header.Current(), "H2");
    EXPECT_EQ(v.header.Items().size(), 3u);
    v.header.Select(0);
    EXPECT_TRUE(v.header.Store("H1"));
    EXPECT_EQ(v.header.Selection(), 1);
    // Editing a selected entry replaces it; backslash-n becomes a line break when applied.
    EXPECT_TRUE(v.header.Store("two\\nlines"));
    v.Apply(table);
    EXPECT_EQ(table.GetSettingString(169), "two<br>lines");
    EXPECT_EQ(table.GetSettingString(183), "two<br>lines");
}

TEST(HeadingsPageValuesTest, DocumentSheetAddsWithoutLimit) {
    ConfigSettingsTable table = TableWithHeaders(7, "");
    HeadingsPageValues v = HeadingsPageValues::ForDocument(table, "Doc header", "");
    EXPECT_EQ(v.header.Items().size(), 9u);
    for (int i = 0; i < 3; ++i) {
        v.header.Select(0);
        v.header.Store("Extra " + std::to_string(i));
    }
    EXPECT_EQ(v.header.Items().size(), 12u);
    EXPECT_EQ(v.header.CurrentForApply(), "Extra 2");
}

}  // namespace
}  // namespace vantra

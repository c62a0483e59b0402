/*
 * Tests loading and saving the user's configuration file through PromptCfgFile, always with the
 * built-in defaults as the fallback table. A saved table is loaded back and compared whole, then
 * saved again to check that the bytes repeat. A load that fails must leave the table equal to the
 * defaults, set usedDefaults and explain the cause in the message, while a file with bad lines is
 * still used. A save that fails must report "could not be saved" and leave whatever was at the
 * path unchanged.
 */
#include "settings/CfgFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/DefaultSettings.h"
#include "settings/tests/TempFolder.h"

namespace vantra {
namespace {

// The defaults with a handful of changes a user would make.
ConfigSettingsTable EditedTable() {
    // Starts from the built-in entries, so the table holds every default before the edits below.
    ConfigSettingsTable table;
    table.ReplaceEntries(BuiltInDefaultSettings());
    table.SetSettingInt(112, 96, 0);
    table.SetSettingString(103, "6/8", 1);
    table.SetSettingFloat(93, 120.0, 0);
    // The value holds the two-byte separator, a break tag and "&[...]" placeholders, so the file
    // must carry non-ASCII text and markup unchanged.
    table.SetSettingString(183, "&[Title]\xC2\xB8\xC2\xB8Page &[Page]<br>line two", 0);
    table.SetFlags(325, 17);  // a function button assigned to binding 17
    // Number 400 lies past the defaults, so the table grows and Count becomes 401, the highest
    // number plus one.
    table.SetSettingString(400, "beyond the defaults", 0);
    return table;
}

TEST(CfgFileTest, SaveThenLoadGivesAnIdenticalTable) {
    testing::TempFolder folder;
    const auto path = folder / "Vantra3.cfg";
    ConfigSettingsTable saved = EditedTable();
    ASSERT_TRUE(PromptCfgFile(path, saved, CfgFileMode::Save, BuiltInDefaultSettings()).ok);

    ConfigSettingsTable loaded;
    const auto result = PromptCfgFile(path, loaded, CfgFileMode::Load, BuiltInDefaultSettings());
    EXPECT_TRUE(result.ok);
    // A file that was read, even in part, does not count as falling back to the defaults.
    EXPECT_FALSE(result.usedDefaults);
    EXPECT_TRUE(result.message.empty()) << result.message;
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(loaded.Count(), 401);
    EXPECT_EQ(loaded.Flags(325), 17u);
    // Entry 103 was written with writer flag 1, so after the round trip it carries exactly the
    // write flag bit.
    EXPECT_EQ(loaded.Flags(103), ConfigSettingsTable::kWriteFlagBit);

    // Saving what was loaded writes the same bytes again.
    const std::string first = testing::ReadBytes(path);
    // Saving the loaded table must give the first file's bytes again, so formatting is stable and
    // loading alters nothing.
    ASSERT_TRUE(PromptCfgFile(path, loaded, CfgFileMode::Save, BuiltInDefaultSettings()).ok);
    EXPECT_EQ(testing::ReadBytes(path), first);
}

TEST(CfgFileTest, MissingOrUnreadableFileGivesTheDefaultsAndSaysWhy) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder / "a-folder");
    struct Case {
        const char* name;
        std::filesystem::path path;
        const char* mentions;
    } const cases[] = {
        {"missing", folder / "Vantra3.cfg", "No configuration file was found"},
        {"missing folder", folder / "no" / "such" / "Vantra3.cfg", "No configuration file was found"},
        {"a folder", folder / "a-folder", "a-folder"},
    };
    // Each table starts edited, so equality with the defaults afterwards proves that the load
    // replaced it.
    for (const auto& c : cases) {
        ConfigSettingsTable table = EditedTable();
        const auto result = PromptCfgFile(c.path, table, CfgFileMode::Load, BuiltInDefaultSettings());
        EXPECT_TRUE(result.ok) << c.name;
        EXPECT_TRUE(result.usedDefaults) << c.name;
        EXPECT_EQ(table, BuiltInDefaultSettings()) << c.name;
        // Both missing-file cases share one message, while a folder standing at the path is named
        // in the message.
        EXPECT_NE(result.message.find(c.mentions), std::string::npos) << c.name << ": " << result.message;
        EXPECT_NE(result.message.find("default settings"), std::string::npos) << c.name;
    }
}

TEST(CfgFileTest, SettingsTheFileLacksKeepTheirDefault) {
    testing::TempFolder folder;
    const auto path = folder / "Vantra3.cfg";
    // Only setting 112 is given, and the second line is not a setting line.
    testing::WriteBytes(path, "112\tTempo\t0\t100\nnonsense line\n");
    ConfigSettingsTable table;
    const auto result = PromptCfgFile(path, table, CfgFileMode::Load, BuiltInDefaultSettings());
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.usedDefaults);
    // The bad line is reported by its number but neither stops the load nor turns on the fallback.
    EXPECT_NE(result.message.find("line 2"), std::string::npos) << result.message;
    EXPECT_EQ(table.GetSettingInt(112), 100);
    // Setting 103 was not in the file, so it keeps its default "2/4" rather than being emptied.
    EXPECT_EQ(table.GetSettingString(103), "2/4");
    EXPECT_EQ(table.Count(), BuiltInDefaultSettings().Count());
}

TEST(CfgFileTest, AFailedSaveIsReportedAndLeavesWhatWasThere) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder / "Vantra3.cfg");  // a folder where the file should go
    ConfigSettingsTable table = EditedTable();
    // Two ways a save can fail: the parent folder does not exist, or a folder stands at the file's
    // path.
    for (const auto& path : {folder / "missing" / "Vantra3.cfg", folder / "Vantra3.cfg"}) {
        const auto result = PromptCfgFile(path, table, CfgFileMode::Save, BuiltInDefaultSettings());
        EXPECT_FALSE(result.ok) << path;
        EXPECT_NE(result.message.find("could not be saved"), std::string::npos) << result.message;
    }
    // The failed save must not have removed or replaced the folder.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Vantra3.cfg"));
}

TEST(CfgFileTest, ASaveIntoAReadOnlyFolderLeavesTheOldFileWhole) {
    testing::TempFolder folder;
    const auto path = folder / "Vantra3.cfg";
    const std::string old = "112\tTempo\t0\t100\n";
    testing::WriteBytes(path, old);
    // With only read and search rights, no entry can be created or removed in the folder.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ConfigSettingsTable table = EditedTable();
    const auto result = PromptCfgFile(path, table, CfgFileMode::Save, BuiltInDefaultSettings());
    // Rights are restored at once, before any expectation runs or the skip below returns, so the
    // folder can still be removed.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    // A process whose privileges bypass permission checks saves anyway, and then the case cannot
    // be tested.
    if (result.ok) {
        GTEST_SKIP() << "the folder stayed writable (privileges that ignore permissions)";
    }
    // The old content must survive byte for byte, so the refused save must not have truncated the
    // file.
    EXPECT_EQ(testing::ReadBytes(path), old);
}

}  // namespace
}  // namespace vantra

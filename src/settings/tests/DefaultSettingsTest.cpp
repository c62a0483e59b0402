/*
 * Tests the built-in default settings, which exist both as a resource file and as text compiled
 * into the program. The two copies must match byte for byte, parse without problems into the table
 * BuiltInDefaultSettings returns, and give the values a new user starts with. LoadDefaultSettings
 * reads the resource file from a folder and lays it over the built-in table. When the file is
 * missing or damaged it falls back to the built-in table and fills in a problem message.
 */
#include "settings/DefaultSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/ConfigFile.h"
#include "settings/tests/TempFolder.h"

namespace vantra {
namespace {

// VANTRA_SOURCE_DIR comes from the build and points at the source tree, so the tests read the
// checked-in resources.
const std::filesystem::path kResources = std::filesystem::path(VANTRA_SOURCE_DIR) / "resources";

TEST(DefaultSettingsTest, CompiledInCopyEqualsTheResourceFile) {
    const std::string file = testing::ReadBytes(kResources / kDefaultSettingsFileName);
    // An empty read means the file could not be opened, which would otherwise show only as a plain
    // mismatch.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file, BuiltInDefaultSettingsText())
        << "resources/default-settings.cfg and its compiled-in copy differ";
}

TEST(DefaultSettingsTest, ParseWithoutProblemsAndCoverEveryNumber) {
    ConfigSettingsTable table = ConfigSettingsTable::WithoutDefaults();
    EXPECT_TRUE(ConfigFile::Parse(BuiltInDefaultSettingsText(), table).empty());
    EXPECT_EQ(table, BuiltInDefaultSettings());
    // Up to the function-button words of 320 to 359.
    EXPECT_EQ(table.Count(), 360);
    // Numbering starts at 1, so entry 0 is skipped; every default entry carries zero flags.
    for (int n = 1; n < table.Count(); ++n) {
        EXPECT_EQ(table.Flags(n), 0u) << n;
    }
}

TEST(DefaultSettingsTest, EverySettingWithAMeaningHasAValue) {
    const auto& d = BuiltInDefaultSettings();
    // Settings whose default is deliberately empty text.
    const int emptyByDesign[] = {78, 183, 188, 305, 308, 311, 312, 313};
    const int meaningful[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  88,  89,  90,
                              91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 103, 104, 105, 106, 107, 108,
                              109, 110, 111, 112, 113, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126,
                              127, 129, 130, 131, 132, 167, 168, 169, 176, 184, 186, 187, 189, 190, 247, 265, 266,
                              267, 296, 297, 298, 299, 306, 307, 309, 310, 314, 315, 316, 317, 318};
    for (int n : meaningful) {
        EXPECT_FALSE(d.GetSettingString(n).empty()) << n;
        EXPECT_FALSE(d.Name(n).empty()) << n;
    }
    for (int n : emptyByDesign) {
        EXPECT_FALSE(d.Name(n).empty()) << n;
    }
    // Font groups begin every nine entries from 16 to 79; the eight value entries of each must be
    // set, and the ninth is not checked.
    for (int group = 16; group <= 79; group += 9) {
        for (int k = 0; k < 8; ++k) {
            EXPECT_FALSE(d.GetSettingString(group + k).empty()) << group + k;
        }
    }
    // Numbers with no setting have neither a value nor a name.
    for (int unused : {15, 102, 114, 128, 133, 185, 191, 300, 319}) {
        EXPECT_TRUE(d.GetSettingString(unused).empty()) << unused;
        EXPECT_TRUE(d.Name(unused).empty()) << unused;
    }
}

TEST(DefaultSettingsTest, ANewUserGetsAPipeScoreInTwoFourAndD) {
    const auto& d = BuiltInDefaultSettings();
    EXPECT_EQ(d.GetSettingString(103), "2/4");
    EXPECT_EQ(d.GetSettingInt(96), 2) << "key of D";
    EXPECT_EQ(d.GetSettingInt(112), 80) << "tempo";
    EXPECT_EQ(d.GetSettingString(79), "VantraSymbols") << "music font";
    EXPECT_EQ(d.GetSettingString(16), "Times New Roman");
    EXPECT_EQ(d.GetSettingString(61), "Arial");
    // The time-signature list: entries followed by U+00B8, "Add new" last.
    const std::string list = d.GetSettingString(104);
    // The separator is two bytes and "Add new" is seven, so a match at size minus 9 means the list
    // ends with it.
    EXPECT_EQ(list.rfind("\xC2\xB8" "Add new"), list.size() - 9);
    EXPECT_NE(list.find("2/4\xC2\xB8"), std::string::npos);
    EXPECT_NE(list.find("C|\xC2\xB8"), std::string::npos);
}

TEST(DefaultSettingsTest, LoadsTheResourceFileAndFallsBackWhenItIsMissingOrDamaged) {
    std::string problem;
    EXPECT_EQ(LoadDefaultSettings(kResources, &problem), BuiltInDefaultSettings());
    EXPECT_TRUE(problem.empty()) << problem;

    testing::TempFolder folder;
    testing::WriteBytes(folder / kDefaultSettingsFileName, "1\tPlayWhileComposing\t0\t0\n");
    const auto edited = LoadDefaultSettings(folder.Path(), &problem);
    EXPECT_EQ(edited.GetSettingString(1), "0") << "an administrator's edit of the resource counts";
    // Settings the edited file lacks keep their built-in values, and the count stays that of the
    // built-in table.
    EXPECT_EQ(edited.GetSettingString(112), "80") << "what the edit lacks stays built in";
    EXPECT_EQ(edited.Count(), BuiltInDefaultSettings().Count());
    EXPECT_TRUE(problem.empty()) << problem;

    // A line without a number makes the whole resource file count as damaged, unlike in the user's
    // configuration file.
    testing::WriteBytes(folder / kDefaultSettingsFileName, "garbage\n");
    EXPECT_EQ(LoadDefaultSettings(folder.Path(), &problem), BuiltInDefaultSettings());
    EXPECT_NE(problem.find("damaged"), std::string::npos) << problem;

    // Cleared so the check below sees only what the next call reports.
    problem.clear();
    EXPECT_EQ(LoadDefaultSettings(folder / "nowhere", &problem), BuiltInDefaultSettings());
    EXPECT_FALSE(problem.empty());
}

}  // namespace
}  // namespace vantra

/*
 * Tests ConfigSettingsTable, a numbered list of settings in which each entry has a name, a flags
 * word and a text value. The typed writers turn numbers into text and keep any "|" tail, setting
 * or clearing only the write flag bit, while the typed readers convert text the way the C library
 * does. Fonts use groups of nine consecutive entries: eight hold the values and the ninth takes
 * the writer's flag. Reads past the table fall back to the built-in defaults, writes past it grow
 * the table, and numbers that are not settings make the writers throw.
 */
#include "settings/ConfigSettingsTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "settings/DefaultSettings.h"

namespace vantra {
namespace {

// A table of a few entries, as a short configuration file would give.
ConfigSettingsTable SmallTable() {
    // Default-constructed here, unlike WithoutDefaults, so reads beyond entry 110 reach the
    // built-in defaults.
    ConfigSettingsTable table;
    table.SetEntry(1, "PlayWhileComposing", 0, "1");
    table.SetEntry(93, "LineSpace", 0, "55");
    // The "|x" part is the tail that the numeric writers must keep.
    table.SetEntry(110, "BeatEmphasis", 0, "62|x");
    return table;
}

struct WriterCase {
    const char* name;
    std::string before;
    void (*write)(ConfigSettingsTable&, int);
    std::string after;
};

TEST(ConfigSettingsTableTest, WritersKeepTheBarTailAndFormatNumbers) {
    // Each case sets entry 110 to the "before" text, runs one writer and expects the "after" text;
    // a float gets six decimals alone but prints 55.5 before a tail, and a byte keeps the low
    // eight bits, so both 0x1FF and -1 give 255.
    const WriterCase cases[] = {
        {"int keeps tail", "62|x", [](ConfigSettingsTable& t, int n) { t.SetSettingInt(n, 70, 0); }, "70|x"},
        {"int without tail", "62", [](ConfigSettingsTable& t, int n) { t.SetSettingInt(n, -7, 0); }, "-7"},
        {"int keeps whole tail", "1|a|b", [](ConfigSettingsTable& t, int n) { t.SetSettingInt(n, 2, 0); }, "2|a|b"},
        {"float six decimals", "55", [](ConfigSettingsTable& t, int n) { t.SetSettingFloat(n, 55.5, 0); },
         "55.500000"},
        {"float with tail one decimal", "55|y", [](ConfigSettingsTable& t, int n) { t.SetSettingFloat(n, 55.5, 0); },
         "55.5|y"},
        {"float rounds to six decimals", "0",
         [](ConfigSettingsTable& t, int n) { t.SetSettingFloat(n, 0.1234567, 0); }, "0.123457"},
        {"string replaces tail too", "62|x", [](ConfigSettingsTable& t, int n) { t.SetSettingString(n, "abc", 0); },
         "abc"},
        {"byte keeps low 8 bits", "0", [](ConfigSettingsTable& t, int n) { t.SetSettingByte(n, 0x1FF, 0); }, "255"},
        {"byte of negative", "0", [](ConfigSettingsTable& t, int n) { t.SetSettingByte(n, -1, 0); }, "255"},
    };
    for (const auto& c : cases) {
        ConfigSettingsTable table = SmallTable();
        table.SetEntry(110, "BeatEmphasis", 0, c.before);
        c.write(table, 110);
        EXPECT_EQ(table.GetSettingString(110), c.after) << c.name;
    }
}

TEST(ConfigSettingsTableTest, EveryWriterSetsOrClearsOnlyBit15) {
    ConfigSettingsTable table = SmallTable();
    // 0x12340000 | 0x8000 | 0x7 is 0x12348007; bit 15 is the 0x8000 of kWriteFlagBit.
    table.SetFlags(110, 0x12340000 | ConfigSettingsTable::kWriteFlagBit | 0x7);
    table.SetSettingInt(110, 5, 0);
    // A writer flag of 0 clears bit 15 alone and leaves every other bit as it was.
    EXPECT_EQ(table.Flags(110), 0x12340007u);
    table.SetSettingString(110, "x", 1);
    // A nonzero writer flag sets bit 15 again.
    EXPECT_EQ(table.Flags(110), 0x12348007u);
    table.SetSettingFloat(110, 1.0, 0);
    EXPECT_EQ(table.Flags(110), 0x12340007u);
    table.SetSettingByte(110, 1, 7);
    EXPECT_EQ(table.Flags(110), 0x12348007u);
}

TEST(ConfigSettingsTableTest, ReadersConvertLikeTheCLibrary) {
    ConfigSettingsTable table = SmallTable();
    // Leading blanks are skipped and conversion stops at the first non-digit, so this reads as 42
    // and as true.
    table.SetEntry(5, "", 0, "  42abc");
    table.SetEntry(6, "", 0, "not a number");
    table.SetEntry(7, "", 0, "199.9|z");
    EXPECT_EQ(table.GetSettingInt(5), 42);
    EXPECT_TRUE(table.GetSettingBool(5));
    EXPECT_EQ(table.GetSettingInt(6), 0);
    EXPECT_FALSE(table.GetSettingBool(6));
    EXPECT_FLOAT_EQ(table.GetSettingFloat(7), 199.9f);
    table.SetEntry(8, "", 0, "-1e300");
    // -1e300 is beyond float range, so the reader clamps it to the lowest finite float.
    EXPECT_EQ(table.GetSettingFloat(8), -std::numeric_limits<float>::max());
    // The "|x" tail stops the integer conversion, giving 62.
    EXPECT_EQ(table.GetSettingInt(110), 62);
}

TEST(ConfigSettingsTableTest, FontWriterWritesEightEntriesAndFlagsTheNinth) {
    ConfigSettingsTable table = BuiltInDefaultSettings();
    // Entries 60 to 70 are flagged so the test can see which flags the font writer touches.
    for (int n = 60; n <= 70; ++n) {
        table.SetFlags(n, ConfigSettingsTable::kWriteFlagBit);
    }
    FontSpec font;
    font.logFont.faceName = "Arial";
    font.logFont.height = -12;
    font.logFont.weight = 800;
    font.logFont.italic = 1;
    font.logFont.underline = 0;
    font.logFont.strikeOut = 1;
    // 0x1FF0000 is 511 × 65536 = 33488896, the colour text expected below.
    font.colour = 0x1FF0000;
    font.alignment = 4;
    int index = 61;
    // The writer fills entries 61 to 68, gives entry 69 the flag argument 0, and moves index past
    // the group to 69.
    table.SetSettingFont(index, font, 0);
    EXPECT_EQ(index, 69);
    // The order is face, height, weight, italic, underline, strike-out, colour and alignment; a
    // height of -12 is written as "12".
    const char* expected[] = {"Arial", "12", "800", "1", "0", "1", "33488896", "4"};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(table.GetSettingString(61 + k), expected[k]) << 61 + k;
        EXPECT_EQ(table.Flags(61 + k), ConfigSettingsTable::kWriteFlagBit) << "entry " << 61 + k << " untouched";
    }
    EXPECT_EQ(table.Flags(69), 0u) << "the ninth entry carries the writer's flag";
    EXPECT_EQ(table.Flags(60), ConfigSettingsTable::kWriteFlagBit);
    EXPECT_EQ(table.Flags(70), ConfigSettingsTable::kWriteFlagBit);

    FontSpec back;
    // Width is not stored, so the reader must reset it for the two fonts to compare equal.
    back.logFont.width = 99;  // cleared by the reader
    index = 61;
    table.GetSettingFont(index, back);
    EXPECT_EQ(index, 69);
    // The comparison includes height, so "12" must be read back as -12.
    EXPECT_EQ(back, font);
}

TEST(ConfigSettingsTableTest, FontFaceIsCutTo31Characters) {
    ConfigSettingsTable table = SmallTable();
    const std::string forty(40, 'F');
    table.SetEntry(16, "", 0, forty);
    FontSpec font;
    int index = 16;
    table.GetSettingFont(index, font);
    // Forty characters are cut to 31 on reading.
    EXPECT_EQ(font.logFont.faceName, std::string(31, 'F'));

    // Counted in characters: thirty "é" (two bytes each) and "ab" keep the
    // thirty and "a", never half a character.
    std::string accented;
    for (int k = 0; k < 30; ++k) {
        accented += "\xC3\xA9";
    }
    // Thirty two-byte characters plus "ab" make 32 characters; cutting to 31 keeps the "a", 61
    // bytes in all.
    EXPECT_EQ(ConfigSettingsTable::CutFaceName(accented + "ab"), accented + "a");

    font.logFont.faceName = forty;
    index = 16;
    table.SetSettingFont(index, font, 0);
    // The writer cuts to 31 characters as well.
    EXPECT_EQ(table.GetSettingString(16), std::string(31, 'F'));
}

TEST(ConfigSettingsTableTest, ReadingBeyondTheTableGivesTheBuiltInDefault) {
    const ConfigSettingsTable table = SmallTable();
    // SmallTable's highest number is 110, so Count is 111.
    ASSERT_EQ(table.Count(), 111);
    const auto& defaults = BuiltInDefaultSettings();
    for (int n : {111, 112, 184, 318, 359}) {
        EXPECT_EQ(table.GetSettingString(n), defaults.GetSettingString(n)) << n;
        EXPECT_EQ(table.Name(n), defaults.Name(n)) << n;
    }
    // The small table does not hold 112, so the built-in tempo of 80 is read.
    EXPECT_EQ(table.GetSettingInt(112), 80);
    // Numbers the defaults lack too, and zero or negative numbers, read as empty text.
    EXPECT_EQ(table.GetSettingString(4000), "");
    EXPECT_EQ(table.GetSettingString(0), "");
    EXPECT_EQ(table.GetSettingString(-3), "");
    EXPECT_EQ(table.GetSettingString(1 << 30), "");
}

TEST(ConfigSettingsTableTest, WritingBeyondTheTableGrowsItWithDefaultsBetween) {
    ConfigSettingsTable table = SmallTable();
    // Writing 318 grows the table to 319 entries and fills 111 to 317 from the defaults.
    table.SetSettingInt(318, 12345, 0);
    EXPECT_EQ(table.Count(), 319);
    EXPECT_EQ(table.GetSettingInt(318), 12345);
    EXPECT_EQ(table.Name(318), "UpdateCheck");
    EXPECT_EQ(table.GetSettingString(112), "80") << "entries between take their defaults";
    EXPECT_EQ(table.Name(112), "Tempo");
    EXPECT_EQ(table.GetSettingString(110), "62|x") << "entries already held are kept";

    // Without defaults, the entries that a write adds are left empty.
    ConfigSettingsTable bare = ConfigSettingsTable::WithoutDefaults();
    bare.SetSettingString(3, "x", 0);
    EXPECT_EQ(bare.Count(), 4);
    EXPECT_EQ(bare.GetSettingString(2), "");
    EXPECT_EQ(bare.GetSettingString(50), "");
}

TEST(ConfigSettingsTableTest, WritingANumberThatIsNoSettingThrows) {
    ConfigSettingsTable table = SmallTable();
    EXPECT_THROW(table.SetSettingInt(0, 1, 0), std::out_of_range);
    EXPECT_THROW(table.SetSettingString(-1, "x", 0), std::out_of_range);
    EXPECT_THROW(table.SetSettingInt(ConfigSettingsTable::kMaxNumber + 1, 1, 0), std::out_of_range);
    int index = ConfigSettingsTable::kMaxNumber - 3;
    // A font group starting at kMaxNumber - 3 would need entries up to kMaxNumber + 5, so the
    // writer throws.
    EXPECT_THROW(table.SetSettingFont(index, FontSpec{}, 0), std::out_of_range);
    // Count is still 111, so no part of the group was written before the throw.
    EXPECT_EQ(table.Count(), 111) << "a group that does not fit is not begun";
}

}  // namespace
}  // namespace vantra

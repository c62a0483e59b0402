/*
 * Tests ConfigFile::Format and ConfigFile::Parse, which turn a settings table into tab-separated
 * text lines and back again. Parse fills the given table and returns a list of problem messages,
 * which is empty when every line was read. The cases cover the escaping of control characters,
 * lines as hand editors leave them, and bad lines that are named and skipped without growing the
 * table.
 */
#include "settings/ConfigFile.h"

#include <gtest/gtest.h>

#include <string>

namespace vantra {
namespace {

TEST(ConfigFileTest, FormatThenParseGivesTheSameTable) {
    // WithoutDefaults gives a table with no built-in entries, so the comparison sees only what
    // these lines set.
    ConfigSettingsTable table = ConfigSettingsTable::WithoutDefaults();
    table.SetEntry(1, "Plain", 0, "1");
    // Tabs, line feeds and carriage returns in names and values must be escaped on writing, or
    // they would split the line.
    table.SetEntry(2, "Tabs\tand\nbreaks", 0x80000001u, "a\tb\nc\rd");
    table.SetEntry(3, "Backslashes", 7, "C:\\music\\tunes\\");
    table.SetEntry(4, "Separator", 0, "left\xC2\xB8" "centre\xC2\xB8" "right");
    // A literal backslash followed by t must come back as those two characters, not as a tab.
    table.SetEntry(5, "Escapes written out", 0, "\\t is not a tab");
    table.SetEntry(6, "Blanks", 0, "  both ends  ");
    table.SetEntry(9, "", ConfigSettingsTable::kWriteFlagBit, "");  // 7 and 8 stay empty
    const std::string text = ConfigFile::Format(table);

    ConfigSettingsTable back = ConfigSettingsTable::WithoutDefaults();
    EXPECT_TRUE(ConfigFile::Parse(text, back).empty());
    EXPECT_EQ(back, table);
    // Count is the highest number plus one: entry 9 makes it 10, and entries 7 and 8 are written
    // and read back empty.
    EXPECT_EQ(back.Count(), 10);
}

TEST(ConfigFileTest, WritesOneLinePerSettingWithTabs) {
    ConfigSettingsTable table = ConfigSettingsTable::WithoutDefaults();
    table.SetEntry(2, "Tempo", 32768, "80");
    const std::string text = ConfigFile::Format(table);
    // Every number from 1 upward is written, an empty one as its number, an empty name, flags 0
    // and an empty value; flags appear in decimal.
    EXPECT_NE(text.find("\n1\t\t0\t\n2\tTempo\t32768\t80\n"), std::string::npos) << text;
    EXPECT_EQ(text.front(), '#');
}

struct LineCase {
    const char* name;
    const char* text;
    int number;
    const char* value;
    unsigned flags;
};

TEST(ConfigFileTest, ReadsLinesAsHandEditorsLeaveThem) {
    // Each case parses into an empty table: a Windows-1252 byte becomes its UTF-8 form, an unknown
    // escape keeps its backslash, and a later line for the same number replaces an earlier one.
    const LineCase cases[] = {
        {"comment and blank lines", "# note\n\n   # indented\n7\tX\t0\tv\n", 7, "v", 0},
        {"CRLF line ends", "7\tX\t0\tv\r\n", 7, "v", 0},
        {"byte order mark", "\xEF\xBB\xBF" "7\tX\t0\tv\n", 7, "v", 0},
        {"no final line feed", "7\tX\t0\tv", 7, "v", 0},
        {"trailing tab dropped", "7\tX\t0\n", 7, "", 0},
        {"number only", "7\n", 7, "", 0},
        {"hex flags", "7\tX\t0x8001\tv\n", 7, "v", 0x8001},
        {"raw tab inside value kept", "7\tX\t0\ta\tb\n", 7, "a\tb", 0},
        {"unknown escape kept", "7\tX\t0\tC:\\music\n", 7, "C:\\music", 0},
        {"Windows-1252 line", "7\tX\t0\ta\xB8" "b\n", 7, "a\xC2\xB8" "b", 0},
        {"last line of a number wins", "7\tX\t0\told\n7\tX\t0\tnew\n", 7, "new", 0},
    };
    for (const auto& c : cases) {
        ConfigSettingsTable table = ConfigSettingsTable::WithoutDefaults();
        EXPECT_TRUE(ConfigFile::Parse(c.text, table).empty()) << c.name;
        EXPECT_EQ(table.GetSettingString(c.number), c.value) << c.name;
        EXPECT_EQ(table.Flags(c.number), c.flags) << c.name;
    }
}

TEST(ConfigFileTest, BadLinesAreSkippedAndNamed) {
    const char* text =
        "1\tGood\t0\tyes\n"
        "x\tLetters\t0\tv\n"
        "0\tZero\t0\tv\n"
        "99999999999\tHuge\t0\tv\n"
        "5000\tBeyond\t0\tv\n"
        "2\tBadFlags\tzz\tv\n"
        "3\tFlagsTooBig\t0x100000000\tv\n"
        "-4\tNegative\t0\tv\n"
        "4\tAlsoGood\t0\tfine\n";
    ConfigSettingsTable table = ConfigSettingsTable::WithoutDefaults();
    const auto problems = ConfigFile::Parse(text, table);
    ASSERT_EQ(problems.size(), 7u);
    EXPECT_EQ(problems[0].rfind("line 2:", 0), 0u) << problems[0];
    EXPECT_EQ(problems[6].rfind("line 8:", 0), 0u) << problems[6];
    EXPECT_EQ(table.GetSettingString(1), "yes");
    EXPECT_EQ(table.GetSettingString(4), "fine");
    // Setting 2's line was refused for its flags, so no part of it was stored.
    EXPECT_EQ(table.GetSettingString(2), "");
    // Only numbers 1 and 4 were stored, so Count is 5.
    EXPECT_EQ(table.Count(), 5) << "no line grew the table beyond the good ones";
}

}  // namespace
}  // namespace vantra

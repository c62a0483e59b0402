/*
 * Tests BwwReader::Read on whole file texts: line endings, the byte encoding of texts, files that
 * hold no tune, where problems are reported, and how an extension picks the parser rules. Most
 * cases go through ParseText and compare the notes through MusicText.
 */
#include "formats/bww/tests/BwwTestSupport.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

using bwwtest::MusicText;
using bwwtest::Parsed;
using bwwtest::ParseText;

TEST(BwwReader, LineEndingsOfEveryKindReadAlike) {
    const std::string lines[] = {"\"Tune\",(T)", "& LA_4 ! B_4 !t", "& C_4 !t"};
    std::string results[3];
    const char* endings[] = {"\n", "\r\n", "\r"};
    for (int i = 0; i < 3; ++i) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + endings[i];
        }
        const Parsed parsed = ParseText(text);
        ASSERT_TRUE(parsed.result.Ok());
        // Three staffs: the title becomes a staff of its own ahead of the two music lines.
        ASSERT_EQ(parsed.score.staffs.size(), 3u);
        EXPECT_EQ(parsed.score.staffs[0]->titleText, "Tune");
        results[i] = MusicText(parsed.score);
    }
    EXPECT_EQ(results[0], "LA16 | B16 || C16");
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
}

TEST(BwwReader, TextsAreReadAsWindows1252) {
    const Parsed parsed = ParseText(
        "\"Caf\xE9 \x93"
        "Ceilidh\x94\",(T)\n& LA_4 !t\n");
    // Each high byte is mapped through Windows-1252 to its UTF-8 sequence, so the title holds
    // multi-byte characters.
    EXPECT_EQ(parsed.score.staffs[0]->titleText,
              "Caf\xC3\xA9 \xE2\x80\x9C"
              "Ceilidh\xE2\x80\x9D");
}

TEST(BwwReader, AFileWithNoTuneFailsAndLeavesTheScoreAsItWas) {
    // The last text is built with an explicit length of 14 so that its NUL byte and the music
    // after it stay in the string; that file fails too.
    const std::string texts[] = {"", "\n\n", "Bagpipe Reader:1.0\nTuneTempo,90\n", "LA_4 B_4\n",
                                 std::string("\"x\",(T)\0& LA_4", 14)};
    for (const std::string& text : texts) {
        ImportedScore score;
        score.staffs.push_back(std::make_unique<ImportedStaff>());
        const ImportResult result = BwwReader::Read(text, BwwParser::Rules::Bww, ImportDefaults{}, score);
        EXPECT_FALSE(result.Ok()) << text;
        EXPECT_FALSE(result.Message().empty());
        // The staff placed in the score beforehand is still the only one, so a failed read adds no
        // staff.
        EXPECT_EQ(score.staffs.size(), 1u);
    }
}

TEST(BwwReader, ProblemsAreListedWithLineAndColumn) {
    const Parsed parsed = ParseText("\"t\",(T)\n& LA_4 bogus !t\n& 6_0 B_4 !t\n");
    ASSERT_TRUE(parsed.result.Ok());
    ASSERT_EQ(parsed.result.Problems().size(), 2u);
    EXPECT_EQ(parsed.result.Problems()[0], (ImportProblem{2, 8, "Unknown token \"bogus\"", "ignored"}));
    EXPECT_EQ(parsed.result.Problems()[1].line, 3);
    EXPECT_EQ(parsed.result.Problems()[1].column, 3);
    EXPECT_NE(parsed.result.UserText().find("Line 3, column 3: Bad time signature \"6_0\" (skipped)"),
              std::string::npos);
    // Both bad tokens are skipped, and the rest of each line still reads.
    EXPECT_EQ(MusicText(parsed.score), "LA16 || B16");
}

TEST(BwwReader, TheExtensionChoosesTheRules) {
    EXPECT_EQ(BwwReader::RulesForExtension(".bww"), BwwParser::Rules::Bww);
    EXPECT_EQ(BwwReader::RulesForExtension("BWW"), BwwParser::Rules::Bww);
    EXPECT_EQ(BwwReader::RulesForExtension(".bmw"), BwwParser::Rules::Bmw);
    // .txt also gets the Bmw rules; the dot and the letter case make no difference.
    EXPECT_EQ(BwwReader::RulesForExtension(".txt"), BwwParser::Rules::Bmw);
}

}  // namespace
}  // namespace vantra

/*
 * Checks how BwwLexer::TokenizeLine cuts one line into tokens. Words split at blanks and tabs,
 * each '&' stands alone, and a quoted text may carry a parenthesised definition. Each token
 * records its line, its 1-based column and whether it ends the line.
 */
#include "formats/bww/BwwLexer.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

// Reduces tokens to their texts so a whole line can be compared in one assertion.
std::vector<std::string> Texts(const std::vector<BwwToken>& tokens) {
    std::vector<std::string> texts;
    for (const BwwToken& token : tokens) {
        texts.push_back(token.text);
    }
    return texts;
}

TEST(BwwLexer, CutsWordsAtBlanksAndTabsWithPositions) {
    const auto tokens = BwwLexer::TokenizeLine("!\tgg Er_8  LAl_8 !t", 7);
    ASSERT_EQ(Texts(tokens), (std::vector<std::string>{"!", "gg", "Er_8", "LAl_8", "!t"}));
    EXPECT_EQ(tokens[2].line, 7);
    // Columns count characters from 1, and a tab counts as one. Er_8 starts at index 5, so it is
    // column 6; after two blanks, LAl_8 starts at index 11, column 12.
    EXPECT_EQ(tokens[2].column, 6);
    EXPECT_EQ(tokens[3].column, 12);
    EXPECT_FALSE(tokens[3].lastOnLine);
    EXPECT_TRUE(tokens[4].lastOnLine);
}

TEST(BwwLexer, AmpersandIsATokenOfItsOwn) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"!t&LA_4", {"!t", "&", "LA_4"}},
        {"&LA_4", {"&", "LA_4"}},
        {"&&", {"&", "&"}},
        {"& sharpf", {"&", "sharpf"}},
    };
    for (const Case& c : cases) {
        // The line is streamed into the failure message to tell the cases apart.
        EXPECT_EQ(Texts(BwwLexer::TokenizeLine(c.line, 1)), c.tokens) << c.line;
    }
}

TEST(BwwLexer, QuotedTextWithDefinitionAndAlignment) {
    const auto tokens = BwwLexer::TokenizeLine("\"Urlar\",(I,C,0,0,Times New Roman,11) LA_4", 3);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].kind, BwwTokenKind::Quoted);
    EXPECT_EQ(tokens[0].text, "Urlar");
    EXPECT_TRUE(tokens[0].closed);
    EXPECT_TRUE(tokens[0].hasDefinition);
    EXPECT_EQ(tokens[0].definition, "I,C,0,0,Times New Roman,11");
    // The alignment letter is the second field of the definition, here C.
    EXPECT_EQ(tokens[0].alignLetter, 'C');
    EXPECT_EQ(tokens[1].text, "LA_4");
}

TEST(BwwLexer, QuotedTextsWithoutDefinitionOrEnd) {
    auto tokens = BwwLexer::TokenizeLine("\"comment measure\" LA_4 \"open", 1);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].text, "comment measure");
    EXPECT_FALSE(tokens[0].hasDefinition);
    // A quote never closed takes the rest of the line as its text and is marked open.
    EXPECT_TRUE(tokens[2].kind == BwwTokenKind::Quoted && !tokens[2].closed);
    EXPECT_EQ(tokens[2].text, "open");

    // A definition whose closing parenthesis is missing is no definition, and
    // an alignment letter past the definition's end is none.
    tokens = BwwLexer::TokenizeLine("\"x\",(I", 1);
    EXPECT_FALSE(tokens[0].hasDefinition);
    tokens = BwwLexer::TokenizeLine("\"x\",(I)", 1);
    EXPECT_TRUE(tokens[0].hasDefinition);
    EXPECT_EQ(tokens[0].alignLetter, '\0');
}

TEST(BwwLexer, EmptyAndBlankLinesGiveNoTokens) {
    EXPECT_TRUE(BwwLexer::TokenizeLine("", 1).empty());
    // A carriage return counts as a blank, so a line left with its CR yields nothing.
    EXPECT_TRUE(BwwLexer::TokenizeLine(" \t \r", 1).empty());
}

}  // namespace
}  // namespace vantra

/*
 * Tests AbcNotation's helpers: how a length is written against the unit length, the letters of the
 * pitch values and their round trip, ending marks, abbreviation names and the count of bars the
 * longest ending spans. Each test is a table of inputs and the exact text or number expected.
 */
#include <gtest/gtest.h>

#include "formats/abc/AbcNotation.h"

namespace vantra {
namespace {

struct LengthCase {
    int length;
    int unit;
    const char* text;
};

TEST(AbcNotationTest, LengthsAreWrittenAgainstTheUnit) {
    // Lengths and units share one scale: 12 over a unit of 8 is 3/2, 2 over 8 is /4, and 7 over 16
    // is 7/16.
    const LengthCase cases[] = {
        {16, 8, "2"},   {8, 8, ""},     {4, 8, "/"},   {12, 8, "3/2"}, {64, 8, "8"},  {2, 8, "/4"},
        {24, 8, "3"},   {14, 8, "7/4"}, {6, 8, "3/4"}, {4, 4, ""},     {12, 4, "3"},  {2, 4, "/"},
        {28, 4, "7"},   {1, 8, "/8"},   {10, 8, ""},  {0, 8, ""},     {7, 16, "7/16"},
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(AbcNotation::FormatLength(c.length, c.unit), c.text) << c.length << " over " << c.unit;
    }
}

TEST(AbcNotationTest, NoteLettersCoverThreeOctavesAndTheRest) {
    EXPECT_EQ(AbcNotation::NoteLetter(0), "C");
    EXPECT_EQ(AbcNotation::NoteLetter(6), "B");
    EXPECT_EQ(AbcNotation::NoteLetter(7), "c");
    EXPECT_EQ(AbcNotation::NoteLetter(13), "b");
    EXPECT_EQ(AbcNotation::NoteLetter(14), "c'");
    EXPECT_EQ(AbcNotation::NoteLetter(20), "b'");
    EXPECT_EQ(AbcNotation::NoteLetter(21), "z");
    EXPECT_EQ(AbcNotation::NoteLetter(22), "");
    EXPECT_EQ(AbcNotation::NoteLetter(255), "");
    // Every pitch from 0 to 20 reads back from its own letter; the rest and values above 21 are
    // left out of the round trip.
    for (int pitch = 0; pitch <= 20; ++pitch) {
        size_t used = 0;
        EXPECT_EQ(AbcNotation::PitchOfLetter(AbcNotation::NoteLetter(pitch), used), pitch);
    }
}

struct MarkCase {
    uint32_t half;
    const char* text;
};

TEST(AbcNotationTest, EndingMarksNameEndingsPartsAndJumps) {
    // The low bits name endings and parts as the table shows, 0x1 as [1, 0x4 as [A, 0x5 as [1A,
    // while the 0x800 and 0x400 bits write nothing of their own.
    const MarkCase cases[] = {
        {0x0, ""},         {0x1, "[1"},       {0x2, "[2"},         {0x3, "[1,2"},
        {0x5, "[1A"},      {0x9, "[1B"},      {0x3 | 0x204, "[1,2A;1,2H"},
        {0x1000, "[1x2"},  {0x2000, "[1;\"S\""}, {0x4000, "[2;\"D\""}, {0x1001 | 0x8, "[1x2;1B"},
        {0x4, "[A"},       {0x800, ""},       {0xC01, "[1"},
    };
    for (const MarkCase& c : cases) {
        EXPECT_EQ(AbcNotation::FormatEndingMark(c.half), c.text) << std::hex << c.half;
    }
}

TEST(AbcNotationTest, AbbreviationNamesAndTheirDecorations) {
    EXPECT_EQ(AbcNotation::AbbreviationName(1), "upperdot");
    EXPECT_EQ(AbcNotation::AbbreviationName(3), "trill");
    EXPECT_EQ(AbcNotation::AbbreviationName(13), "tripling");
    EXPECT_EQ(AbcNotation::AbbreviationName(14), "");
    EXPECT_EQ(AbcNotation::AbbreviationName(0), "");
    // AbbreviationOfDecoration takes a name with the decoration's closing ! and gives 0 for a
    // decoration with no abbreviation.
    for (int n = 1; n <= 13; ++n) {
        EXPECT_EQ(AbcNotation::AbbreviationOfDecoration(AbcNotation::AbbreviationName(n) + "!"), n);
    }
    EXPECT_EQ(AbcNotation::AbbreviationOfDecoration("mordent!"), 0);
}

// The bars an ending spans as abcm2ps counts them, from its opening to the
// bar line that stops its bracket: repeat signs, "||", "|]" and "[|" do,
// a plain or dotted bar line does not; quoted texts, decorations, chords,
// inline fields and remarks hold no bar line.
TEST(AbcNotationTest, LongestEndingBarsCountsToTheBarLineThatEndsTheBracket) {
    struct Case {
        const char* abc;
        int bars;
    };
    // In the fifth tune the ending closes a and b only: the count stopping at 2, not 3, shows it
    // does not run on into the next tune's |:.
    const Case cases[] = {
        {"X:1\nK:HP\n|: A | B |1 c | d :|2 e | f |]\n", 2},
        {"X:1\nK:HP\n|: A |[1 \"|x|\"c !|! | [I:1] [CE] | .| d | e [r:bar 6]| f :|[2 g ||\n", 6},
        {"X:1\nK:HP\n[1 a | b | c |\\\nd | e |\nf :|\n", 6},
        {"X:1\nK:HP\n[1 a | b :: c | d | e |\n", 2},
        {"X:1\nK:HP\n[2 a | b | c\nX:2\nK:HP\n|: d [|\n", 2},
        {"X:1\nK:HP\n% [1 a | b | c ||\nA | B |]\n", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AbcNotation::LongestEndingBars(c.abc), c.bars) << c.abc;
    }
}

}  // namespace
}  // namespace vantra

/*
 * Tests the text helpers from score/model/TextHelpers.h: NextToken stepping through a source split
 * by any of several delimiter characters, TrimAndCheckEmpty trimming in place, halves-up rounding
 * for float and double, parsing and choosing time signatures, and building the label of a
 * repeat-ending bit word. Most tests run a table of cases, and SCOPED_TRACE names each input so a
 * failure shows which row broke. NextToken keeps its place in an int the caller owns and sets it
 * to -1 once the source is used up; AllTokens relies on that to collect every token.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "score/model/TextHelpers.h"

namespace vantra {
namespace {

// Calls NextToken until it reports the end with a negative position. The do-while always takes at
// least one token, so an empty or exhausted source still gives one empty string, as the cases
// starting at 3, 4 and -5 expect. position is left at whatever NextToken last wrote.
std::vector<std::string> AllTokens(std::string_view source, std::string_view delimiters, int& position) {
    std::vector<std::string> tokens;
    do {
        tokens.push_back(NextToken(source, delimiters, position));
    } while (position >= 0);
    return tokens;
}

// Each case lists every token NextToken gives from start, and after the last one position must be
// -1. In "a,b,,c" the two adjacent commas give one empty token between b and c, but a leading
// comma gives an empty first token.
TEST(NextToken, WalksTheSourceAndEndsWithMinusOne) {
    using V = std::vector<std::string>;
    struct Case {
        std::string_view source, delimiters;
        int start;
        V tokens;
    } cases[] = {
        {"a,b,,c", ",", 0, V{"a", "b", "", "c"}},
        {"a,b,", ",", 0, V{"a", "b"}},  // a closing delimiter yields no empty token
        {",a", ",", 0, V{"", "a"}},
        {"a;b,c", ",;", 0, V{"a", "b", "c"}},
        {"abc", ",", 0, V{"abc"}},
        {"abc", ",", 1, V{"bc"}},
        {"", ",", 0, V{""}},  // at the end already: one empty token
        {"abc", ",", 3, V{""}},
        {"abc", ",", 4, V{""}},   // beyond the end
        {"abc", ",", -5, V{""}},  // before the start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " from " + std::to_string(c.start));
        int position = c.start;
        EXPECT_EQ(AllTokens(c.source, c.delimiters, position), c.tokens);
        EXPECT_EQ(position, -1);
    }
}

// After a token, position is the index just past the delimiter that ended it. "ab" ends at the
// comma at index 2, so position becomes 3. The empty token at index 3 ends at the comma there, so
// position becomes 4.
TEST(NextToken, PositionPointsAtTheNextToken) {
    int position = 0;
    EXPECT_EQ(NextToken("ab,,cd", ",", position), "ab");
    EXPECT_EQ(position, 3);
    EXPECT_EQ(NextToken("ab,,cd", ",", position), "");
    EXPECT_EQ(position, 4);
}

// With an empty delimiter set, NextToken does not return the rest of the source as one token. It
// gives an empty token and leaves position where it was.
TEST(NextToken, NoDelimitersGiveNothingAndKeepThePosition) {
    int position = 1;
    EXPECT_EQ(NextToken("a,b", "", position), "");
    EXPECT_EQ(position, 1);
}

// TrimAndCheckEmpty strips spaces, tabs, CR, LF, vertical tabs and form feeds from both ends of
// the string it is given. It returns whether anything is left.
TEST(TrimAndCheckEmpty, TrimsInPlace) {
    struct Case {
        std::string in, out;
        bool empty;
    } cases[] = {
        {"  Tune title \t", "Tune title", false},
        {" \r\n\t\v\f", "", true},
        {"", "", true},
        {"x", "x", false},
    };
    // Each case is copied by value here, so its in can be trimmed in place and then compared with
    // out.
    for (auto c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TrimAndCheckEmpty(c.in), c.empty);
        EXPECT_EQ(c.in, c.out);
    }
}

// Halves round toward positive infinity, not away from zero: 2.5 gives 3, but -2.5 gives -2, while
// -2.51 gives -3. -0.4 gives -0.0, which compares equal to 0. 4194304.5 is 2^22 + 0.5, which a
// float holds exactly, so both overloads see the same half.
TEST(RoundToNearest, HalvesGoUp) {
    struct Case {
        double in;
        float out;
    } cases[] = {
        {2.49, 2.0f},   {2.5, 3.0f}, {2.51, 3.0f}, {-2.5, -2.0f}, {-2.51, -3.0f},
        {-2.49, -2.0f}, {0.0, 0.0f}, {7.0, 7.0f},  {-0.4, -0.0f}, {4194304.5, 4194305.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // Both overloads must give the same float. The double one is fed the unconverted value.
        EXPECT_EQ(RoundToNearest(static_cast<float>(c.in)), c.out);
        EXPECT_EQ(RoundToNearestDouble(c.in), c.out);
    }
}

// The double overload returns a float. Values past float range become an infinity of the same
// sign, and NaN stays NaN.
TEST(RoundToNearest, DoubleBeyondFloatRangeBecomesInfinity) {
    EXPECT_EQ(RoundToNearestDouble(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(RoundToNearestDouble(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(RoundToNearestDouble(std::nan(""))));
}

// Both forms of ParseTimeSignature are checked against one table: the one returning a
// TimeSignature and the one writing three out-parameters. Text is trimmed, and letter forms match
// in any case. "C" and "common" give 4/4 common time, and "C|" and "cut" give 2/2. 2/4, 3/4, 6/8
// and 9/8 get their own kinds only as spelled, so "06/8" and "4/4" are kTimeSigOther. Text that
// cannot be read, zero, negative, 100 or more beats, or a unit of 3 or 128 falls back to 2/4 of
// kind kTimeSigTwoFour.
TEST(ParseTimeSignature, KnownFormsOtherFormsAndFallbacks) {
    struct Case {
        std::string_view text;
        int kind, beats, unit;
    } cases[] = {
        {"2/4", kTimeSigTwoFour, 2, 4},
        {" 3/4 ", kTimeSigThreeFour, 3, 4},
        {"C", kTimeSigCommon, 4, 4},
        {"c", kTimeSigCommon, 4, 4},
        {"COMMON", kTimeSigCommon, 4, 4},
        {"C|", kTimeSigCut, 2, 2},
        {"Cut", kTimeSigCut, 2, 2},
        {"6/8", kTimeSigSixEight, 6, 8},
        {"\t9/8\n", kTimeSigNineEight, 9, 8},
        {"none", kTimeSigNone, 2, 4},
        {" NONE ", kTimeSigNone, 2, 4},
        {"None", kTimeSigNone, 2, 4},
        {"12/8", kTimeSigOther, 12, 8},
        {"5/8", kTimeSigOther, 5, 8},
        {"4/4", kTimeSigOther, 4, 4},
        {"1/1", kTimeSigOther, 1, 1},
        {"99/64", kTimeSigOther, 99, 64},
        {"3 / 16", kTimeSigOther, 3, 16},
        {"06/8", kTimeSigOther, 6, 8},  // the number forms compare exactly
        // Fallbacks: 2/4 of kind 0.
        {"/8", kTimeSigTwoFour, 2, 4},
        {"5", kTimeSigTwoFour, 2, 4},
        {"0/4", kTimeSigTwoFour, 2, 4},
        {"3/0", kTimeSigTwoFour, 2, 4},
        {"", kTimeSigTwoFour, 2, 4},
        {"common time", kTimeSigTwoFour, 2, 4},
        {"x/y", kTimeSigTwoFour, 2, 4},
        // Out of range instead of wrapping in a byte.
        {"100/4", kTimeSigTwoFour, 2, 4},
        {"255/4", kTimeSigTwoFour, 2, 4},
        {"256/4", kTimeSigTwoFour, 2, 4},  // would have wrapped to 0
        {"260/4", kTimeSigTwoFour, 2, 4},  // would have wrapped to 4
        {"3/260", kTimeSigTwoFour, 2, 4},  // would have wrapped to 4
        {"3/3", kTimeSigTwoFour, 2, 4},
        {"3/128", kTimeSigTwoFour, 2, 4},
        {"-3/4", kTimeSigTwoFour, 2, 4},
        {"3/-4", kTimeSigTwoFour, 2, 4},
        {"99999999999/4", kTimeSigTwoFour, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const TimeSignature parsed = ParseTimeSignature(c.text);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.beats, c.beats);
        EXPECT_EQ(parsed.unit, c.unit);

        // The out-parameters start at 77, so a case that left one unwritten fails instead of
        // passing on a zero.
        std::uint16_t kind = 77;
        std::uint8_t beats = 77;
        std::uint8_t unit = 77;
        ParseTimeSignature(c.text, kind, beats, unit);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(beats, c.beats);
        EXPECT_EQ(unit, c.unit);
    }
}

// Choosing "None" keeps the count it replaces (when it is one a bar can
// have); any other choice is read as typed.
TEST(ChooseTimeSignature, NoneKeepsTheCurrentCount) {
    // beats and unit are the current count. With "None", 0 or 100 beats give 2/4 rather than being
    // kept. Any other text gives its parsed count and ignores the current one.
    struct Case {
        std::string_view text;
        std::uint16_t beats, unit;
        int kind, wantBeats, wantUnit;
    } cases[] = {
        {"None", 6, 8, kTimeSigNone, 6, 8},
        {"none", 12, 16, kTimeSigNone, 12, 16},
        {"None", 0, 4, kTimeSigNone, 2, 4},    // no count to keep: 2/4
        {"None", 100, 4, kTimeSigNone, 2, 4},  // beyond a time signature's range
        {"6/8", 3, 4, kTimeSigSixEight, 6, 8},
        {"C|", 6, 8, kTimeSigCut, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " over " + std::to_string(c.beats) + "/" + std::to_string(c.unit));
        const TimeSignature chosen = ChooseTimeSignature(c.text, c.beats, c.unit);
        EXPECT_EQ(chosen.kind, c.kind);
        EXPECT_EQ(chosen.beats, c.wantBeats);
        EXPECT_EQ(chosen.unit, c.wantUnit);
    }
}

// The repeat bits print first as a comma list in the order 1, 2, bis, S, D. The part bits follow
// as " of " with part numbers joined by " & ". With no repeat bits the label starts directly with
// " of ", as for part(3). part(n) shifts kEndingPart1 left by n - 1, so parts 1 to 8 take eight
// consecutive bits.
TEST(FormatRepeatEndingLabel, RepeatsThenParts) {
    auto part = [](int n) { return static_cast<std::uint16_t>(kEndingPart1 << (n - 1)); };
    struct Case {
        std::uint16_t word;
        std::string_view label;
    } cases[] = {
        {0, ""},
        {kEndingFirst | kEndingSecond | part(1) | part(2), "1,2 of 1 & 2"},
        {kEndingBis, "bis"},
        {part(3), " of 3"},
        {kEndingFirst, "1"},
        {kEndingSecond | kEndingSegno | kEndingDaCapo, "2,S,D"},
        {kEndingFirst | kEndingBis | part(8), "1,bis of 8"},
        {static_cast<std::uint16_t>(part(2) | part(5) | part(7)), " of 2 & 5 & 7"},
        {0x0C00 | 0x8000, ""},  // bits 10, 11 and 15 carry no label
        {0xFFFF, "1,2,bis,S,D of 1 & 2 & 3 & 4 & 5 & 6 & 7 & 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(FormatRepeatEndingLabel(c.word), c.label);
    }
}

}  // namespace
}  // namespace vantra

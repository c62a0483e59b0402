/*
 * Tests the ABC lexer, which turns one line of music into a flat token list: notes with pitch and
 * length suffixes, bar lines, gracenote, tuplet, ending and inline-field openings, quoted texts,
 * decorations and line ends. Pitches follow AbcNotation's scale, C as 0 up to b' as 20, with the
 * rest at 21. A line ends in a StaffEnd token unless a continuation ends it, and Lex builds a
 * fresh lexer per line, so only the part-field test reads state one lexer keeps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/abc/AbcLexer.h"

namespace vantra {
namespace {

using K = AbcToken::Kind;

std::vector<AbcToken> Lex(std::string_view line, const std::vector<AbcUserSymbol>& symbols = {},
                          bool partLetters = true) {
    AbcLexer lexer(symbols, partLetters);
    return lexer.Tokenize(line);
}

std::vector<K> Kinds(const std::vector<AbcToken>& tokens) {
    std::vector<K> kinds;
    for (const AbcToken& t : tokens) kinds.push_back(t.kind);
    return kinds;
}

TEST(AbcLexerTest, NotesRestsBarsAndTheStaffEnd) {
    const auto tokens = Lex("{g}A2 z|c'");
    EXPECT_EQ(Kinds(tokens), (std::vector<K>{K::GraceOpen, K::Note, K::GraceClose, K::Note, K::Blank, K::Note,
                                             K::BarLine, K::Note, K::StaffEnd}));
    // g is 11 (c at 7 plus four steps), A is 5, z is the rest at 21, c' is 14, and a plain bar
    // line has the value -1.
    EXPECT_EQ(tokens[1].pitch, 11);
    EXPECT_EQ(tokens[3].pitch, 5);
    EXPECT_EQ(tokens[5].pitch, 21);
    EXPECT_EQ(tokens[6].value, -1);
    EXPECT_EQ(tokens[7].pitch, 14);
}

struct SuffixCase {
    const char* note;
    std::vector<AbcLengthSuffix::Kind> kinds;
    std::vector<int> values;
};

TEST(AbcLexerTest, LengthSuffixes) {
    using S = AbcLengthSuffix::Kind;
    // Each suffix keeps its own number: A7/4 is Multiply 7 then Divide 4, a bare slash divides by
    // 2, and a number too long to hold is cut to kMaxNumber.
    const SuffixCase cases[] = {
        {"A", {}, {}},
        {"A/", {S::Divide}, {2}},
        {"A/0", {S::Divide}, {0}},  // which the reader tells of and skips
        {"A/00B", {S::Divide}, {0}},
        {"A128", {S::Multiply}, {128}},  // every digit is the number's
        {"A999999999999", {S::Multiply}, {AbcLexer::kMaxNumber}},
        {"A3//", {S::Multiply, S::Divide, S::Divide}, {3, 2, 2}},
        {"A12", {S::Multiply}, {12}},
        {"A7/4", {S::Multiply, S::Divide}, {7, 4}},
        {"A/16", {S::Divide}, {16}},
        {"A>", {S::Broken}, {0}},
        {"A[I:250]3", {S::PlayLength, S::Multiply}, {250, 3}},
        {"A[I:]", {}, {}},
    };
    for (const SuffixCase& c : cases) {
        const auto tokens = Lex(c.note);
        ASSERT_FALSE(tokens.empty());
        const auto& suffixes = tokens[0].suffixes;
        ASSERT_EQ(suffixes.size(), c.kinds.size()) << c.note;
        for (size_t i = 0; i < suffixes.size(); ++i) {
            EXPECT_EQ(suffixes[i].kind, c.kinds[i]) << c.note;
            if (suffixes[i].kind != S::Broken) {
                EXPECT_EQ(suffixes[i].value, c.values[i]) << c.note;
            }
        }
    }
    EXPECT_EQ(Lex("A>>")[0].suffixes[0].broken, ">>");
    EXPECT_EQ(Lex("A<B")[0].suffixes[0].broken, "<");
}

TEST(AbcLexerTest, UnterminatedQuotesAndDecorationsEndWithTheLine) {
    // A quote or decoration that the line never closes runs to the line's end: the decoration
    // keeps its opening ! and swallows the following B.
    const auto text = Lex("A\"^open text");
    ASSERT_EQ(Kinds(text), (std::vector<K>{K::Note, K::Text, K::StaffEnd}));
    EXPECT_EQ(text[1].text, "^open text");
    const auto decoration = Lex("A !trill B");
    ASSERT_EQ(Kinds(decoration), (std::vector<K>{K::Note, K::Blank, K::Decoration, K::StaffEnd}));
    EXPECT_EQ(decoration[2].text, "!trill B");
}

// Tuplet numbers of one or two digits, and texts whose escaped quotes stay
// inside them.
TEST(AbcLexerTest, TupletNumbersAndQuotedTexts) {
    struct Case {
        const char* line;
        int p, q, r;
    };
    // A tuplet with only p leaves q and r at 0; numbers of two digits are read whole, as in
    // 12:10:12.
    const Case tuplets[] = {{"(3A", 3, 0, 0}, {"(15:4A", 15, 4, 0}, {"(7:3:7A", 7, 3, 7}, {"(12:10:12A", 12, 10, 12}};
    for (const Case& c : tuplets) {
        const auto tokens = Lex(c.line);
        ASSERT_EQ(Kinds(tokens), (std::vector<K>{K::Tuplet, K::Note, K::StaffEnd})) << c.line;
        EXPECT_EQ(tokens[0].p, c.p) << c.line;
        EXPECT_EQ(tokens[0].q, c.q) << c.line;
        EXPECT_EQ(tokens[0].r, c.r) << c.line;
    }
    const auto text = Lex(R"("^say \"hi\""A)");
    ASSERT_EQ(Kinds(text), (std::vector<K>{K::Text, K::Note, K::StaffEnd}));
    EXPECT_EQ(text[0].text, "^say \"hi\"");
}

TEST(AbcLexerTest, ContinuationsAndComments) {
    // A backslash, or a ! after the bar line, marks a continuation, which ends the tokens with no
    // StaffEnd; a % drops the rest of the line, and * yields a StaffEnd of its own in mid-line.
    EXPECT_EQ(Kinds(Lex("A|\\ ignored B")), (std::vector<K>{K::Note, K::BarLine, K::Continuation}));
    EXPECT_EQ(Kinds(Lex("A|!")), (std::vector<K>{K::Note, K::BarLine, K::Continuation}));
    EXPECT_EQ(Kinds(Lex("A % B c d")), (std::vector<K>{K::Note, K::Blank, K::StaffEnd}));
    EXPECT_EQ(Kinds(Lex("A*B")), (std::vector<K>{K::Note, K::StaffEnd, K::Note, K::StaffEnd}));
}

TEST(AbcLexerTest, BarLinesKnowWhetherTheLineEndsAfterThem) {
    const auto tokens = Lex("A:|B||C::D|]E|:F[|G[]A||");
    std::vector<int> types;
    std::vector<bool> ends;
    for (const AbcToken& t : tokens) {
        if (t.kind != K::BarLine) continue;
        types.push_back(t.value);
        ends.push_back(t.atLineEnd);
    }
    // Values as read here: :| 6, || 4, :: 8, |] 3, |: 7, [| 5, [] 1; only the last || stands at
    // the line's end.
    EXPECT_EQ(types, (std::vector<int>{6, 4, 8, 3, 7, 5, 1, 4}));
    EXPECT_EQ(ends, (std::vector<bool>{false, false, false, false, false, false, false, true}));
}

TEST(AbcLexerTest, UserSymbolsExpandOnceAndNeverFeedThemselves) {
    // An expansion is scanned once and its text is not expanded again, so ~ standing for ~~~
    // cannot grow without end, and the T inside T's own expansion does not call T again.
    const std::vector<AbcUserSymbol> symbols = {{"z", "\"@ \""}, {"T", "T!trill!"}, {"~", "~~~"}};
    const auto rest = Lex("z", symbols);
    ASSERT_EQ(Kinds(rest), (std::vector<K>{K::Text, K::StaffEnd}));
    EXPECT_EQ(rest[0].text, "@ ");
    const auto trill = Lex("TA", symbols);
    ASSERT_EQ(Kinds(trill), (std::vector<K>{K::Decoration, K::Note, K::StaffEnd}));
    EXPECT_EQ(trill[0].text, "!trill!");
    EXPECT_EQ(Kinds(Lex("~~A", symbols)), (std::vector<K>{K::Note, K::StaffEnd}));
}

TEST(AbcLexerTest, ExpansionStopsAtTheLengthLimit) {
    const std::vector<AbcUserSymbol> symbols = {{"~", std::string(1000, 'A')}};
    // A thousand symbols of a thousand notes each would give a million tokens; the count stays
    // within kMaxExpandedLength plus two, yet above the line's own thousand characters.
    const auto tokens = Lex(std::string(1000, '~'), symbols);
    EXPECT_LE(tokens.size(), AbcLexer::kMaxExpandedLength + 2);
    EXPECT_GT(tokens.size(), 1000u);
}

struct EndingCase {
    const char* text;
    uint32_t word;
    bool secondGroup;
    bool closesAtOnce;
};

TEST(AbcLexerTest, EndingOpenings) {
    const EndingCase cases[] = {
        {"[1 ", 0x801, false, false},       {"[[2 ", 0x802, true, false},   {"[1,2 ", 0x803, false, false},
        {"[1-3 ", 0x803, false, false},     {"[1A;2B ", 0x80F, false, false}, {"[1x2 ", 0x1800, false, false},
        {"[1;\"S\" ", 0x2800, false, false}, {"[2;\"d\" ", 0x4800, false, false}, {"[1^ ", 0xC01, false, false},
        {"[1d", 0x1, false, true},          {"[[P:AB] ", 0x80C, false, true},
    };
    for (const EndingCase& c : cases) {
        const auto tokens = Lex(c.text);
        ASSERT_EQ(tokens[0].kind, K::EndingOpen) << c.text;
        EXPECT_EQ(tokens[0].ending.word, c.word) << c.text;
        EXPECT_EQ(tokens[0].ending.secondGroup, c.secondGroup) << c.text;
        EXPECT_EQ(tokens[0].ending.closesAtOnce, c.closesAtOnce) << c.text;
    }
    const auto annotated = Lex("[1;\"text\" ");
    EXPECT_TRUE(annotated[0].ending.hasAnnotation);
    EXPECT_EQ(annotated[0].ending.annotation, "text");
}

TEST(AbcLexerTest, PartFieldTurnsLaterCapitalsIntoNotes) {
    AbcLexer lexer({}, true);
    // One lexer reads the line and is queried after it: once the [[P:A] field resets the version,
    // part letters are off, so the later [1B closes at once and B is a note.
    const auto tokens = lexer.Tokenize("[[P:A] [1B");
    EXPECT_TRUE(tokens[0].ending.resetsVersion);
    EXPECT_FALSE(lexer.PartLettersAllowed());
    ASSERT_EQ(Kinds(tokens), (std::vector<K>{K::EndingOpen, K::Blank, K::EndingOpen, K::Note, K::StaffEnd}));
    EXPECT_TRUE(tokens[2].ending.closesAtOnce);
    EXPECT_EQ(tokens[3].letter, 'B');
}

TEST(AbcLexerTest, ClosingBracketsKnowTheirNeighbours) {
    // Each ] records whether a blank stands before or after it and the character that follows; ]]
    // has the value 2 and notes that an ending opening comes right after it.
    const auto tokens = Lex("A ]|B] C ]][2");
    std::vector<AbcToken> closes;
    for (const AbcToken& t : tokens) {
        if (t.kind == K::Close) closes.push_back(t);
    }
    ASSERT_EQ(closes.size(), 3u);
    EXPECT_TRUE(closes[0].blankBefore);
    EXPECT_EQ(closes[0].following, '|');
    EXPECT_TRUE(closes[1].blankAfter);
    EXPECT_EQ(closes[2].value, 2);
    EXPECT_TRUE(closes[2].endingOpensSoon);
}

TEST(AbcLexerTest, OtherToolsInlineFieldsAreNotMusic) {
    // An inline field of another tool, here K:, yields no token at all, while an empty I: field
    // still gives an opening and a Close.
    EXPECT_EQ(Kinds(Lex("[K:HP]A")), (std::vector<K>{K::Note, K::StaffEnd}));
    EXPECT_EQ(Kinds(Lex("[I:]A")), (std::vector<K>{K::InlineOpen, K::Close, K::Note, K::StaffEnd}));
}

TEST(AbcLexerTest, LongLinesAreReadWhole) {
    EXPECT_EQ(Lex(std::string(100000, 'A')).size(), 100001u);
}

}  // namespace
}  // namespace vantra

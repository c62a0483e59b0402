#include "formats/bgp/BgpReader.h"
#include "formats/bgp/BgpShorthand.h"
#include "formats/common/tests/ImportedScoreText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantra {
namespace {

using scoretext::MusicStaff;
using scoretext::MusicText;

// Holds both outputs of Read so a case can check the score and its problems together; the result
// starts as success and Read overwrites it.
struct Parsed {
    ImportedScore score;
    ImportResult result = ImportResult::Success();
};

Parsed ParseBgp(const std::string& text) {
    Parsed parsed;
    parsed.result = BgpReader::Read(text, ImportDefaults{}, parsed.score);
    return parsed;
}

// A tune in 2/4 with the given music after "{".
Parsed ParseTune(const std::string& music) {
    return ParseBgp("test tune\nremark line\n{$24" + music + "\n");
}

TEST(BgpReader, TitleLineGivesTitleAndCategory) {
    // Leading blank and space-only lines are skipped before the title line. The text after " - "
    // becomes the upper-cased category, keeping its leading space, while the title keeps its
    // trailing space.
    const Parsed parsed = ParseBgp("\n  \namazing grace - slow air\n{$34 A4}\n");
    ASSERT_TRUE(parsed.result.Ok());
    const ImportedStaff& title = *parsed.score.staffs[0];
    EXPECT_EQ(title.kind, ImportedStaffKind::Title);
    EXPECT_EQ(title.titleText, "Amazing Grace ");
    EXPECT_EQ(title.categoryText, " SLOW AIR");
    // With several " - " separators only the part after the last one is the category.
    EXPECT_EQ(ParseBgp("the brown-haired maid - a - march\n{A}").score.staffs[0]->categoryText, " MARCH");
    // Without a separator the whole line is the title, capitalised word by word with "the" left in
    // lower case.
    EXPECT_EQ(ParseBgp("scotland the brave\n").score.staffs[0]->titleText, "Scotland the Brave");
}

struct MusicCase {
    const char* music;
    const char* notes;
    size_t problems;
};

TEST(BgpReader, CharactersGiveTheseNotes) {
    // Each case gives the music, the expected note text and the count of reported skipped spots.
    // "3A4" still reads, but its triplet has no note before it and counts as one problem.
    const MusicCase cases[] = {
        {"A4B8C2D1E6F5", "LA16 B8 C32 D64 E4 F2", 0},
        {"Ag", "LA4 HG4", 0},
        {"A4.B8.", "LA24. B12.", 0},
        {"A4A4", "LA16~ LA16", 0},
        {"A4,A4", "LA16 LG1 LA16", 0},
        {"B3C3D3", "B8t C8 D8", 0},
        {"B9C9D9E4", "B4t C4 D4 E16", 0},
        {"3A4", "LA16", 1},
        // The rewrite stops at the bar line after the digit, never before it.
        {"A4|3B3C3D", "LA8t | B8 C8 D4", 0},
        {"A4B3|C3D3", "LA16 B8t | C8t D8", 0},
        {"dA4cB", "D1 LA16 C1 B4", 0},
        {"A4-B4", "LA16 B1 D1 B16", 0},
        {"A4=B4", "LA16 HG1 B1 D1 B16", 0},
        {"C4=B4", "C16 HA1 B1 D1 B16", 0},
        {"A4-a4-g4", "LA16 HA1 HG1 HA16 HG1 F1 HG16", 0},
        {"E4\\D4", "E16 HG1 D1 LG1 D16", 0},
        {"A4 ?!~&B4", "LA16 B16", 0},
        {"A4B4|C4D4|E4F4|A4B4|C4D4}", "LA16 B16 | C16 D16 | E16 F16 | LA16 B16 || C16 D16", 0},
        {"A4B4]C4D4}", "LA16 B16 || C16 D16", 0},
        {"A4B4|C4", "LA16 B16 | C16", 0},
    };
    // Every case must read successfully, even one that reports problems.
    for (const MusicCase& c : cases) {
        SCOPED_TRACE(c.music);
        const Parsed parsed = ParseTune(c.music);
        ASSERT_TRUE(parsed.result.Ok()) << parsed.result.UserText();
        EXPECT_EQ(MusicText(parsed.score), c.notes);
        EXPECT_EQ(parsed.result.Problems().size(), c.problems) << parsed.result.UserText();
    }
}

TEST(BgpReader, TimeSignaturesSetTheStaffTheBarAndTheUnit) {
    // A skipped signature leaves the staff showing none while it still counts in the default 4/4.
    constexpr int kNone = ImportedTimeSignature::kNoneShown;
    struct Case {
        const char* text;
        ImportedTimeSignature time;
        int unit;
        bool reported;
    };
    // Only 2/4 gives unit length 4; the other good signatures give 8 and a skipped one 0. 12/8 and
    // 5/4 share the same first field.
    const Case cases[] = {
        {"$24", {0, 2, 4}, 4, false},   {"$34", {1, 3, 4}, 8, false}, {"$44", {2, 4, 4}, 8, false},
        {"$22", {3, 2, 2}, 8, false},   {"$68", {4, 6, 8}, 8, false}, {"$98", {5, 9, 8}, 8, false},
        {"$128", {6, 12, 8}, 8, false}, {"$54", {6, 5, 4}, 8, false},
        // A bad signature is skipped: the staff shows none, counting the default.
        {"$40", {kNone, 4, 4}, 0, true}, {"$7", {kNone, 4, 4}, 0, true}, {"$", {kNone, 4, 4}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One note follows each signature so that a music staff exists to inspect.
        const Parsed parsed = ParseBgp(std::string("t\n{") + c.text + " A}");
        const ImportedStaff* staff = MusicStaff(parsed.score, 0);
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(staff->time, c.time);
        EXPECT_EQ(staff->bars[0].time, c.time);
        EXPECT_EQ(parsed.score.importUnitLength, c.unit);
        EXPECT_EQ(parsed.result.Problems().size(), c.reported ? 1u : 0u);
    }
}

TEST(BgpReader, LongBarsBreakTheStaffAtEverySemicolon) {
    // In 12/8 each semicolon ends the staff line, shown as "||".
    const Parsed parsed = ParseBgp("t\n{$128 A4;B4;C4}");
    EXPECT_EQ(MusicText(parsed.score), "LA16 || B16 || C16");
    // In short bars a semicolon breaks only after three full bars.
    EXPECT_EQ(MusicText(ParseTune("A4;B4;C4}").score), "LA16 B16 C16");
}

TEST(BgpReader, ATimeSignatureAfterABarLineGoesToTheNextBar) {
    // The signature written just after the bar line belongs to the second bar, which is then
    // flagged to show it.
    const Parsed parsed = ParseTune("A4B4|$34C4D4E4}");
    const ImportedStaff* staff = MusicStaff(parsed.score, 0);
    ASSERT_EQ(staff->bars.size(), 2u);
    EXPECT_EQ(staff->bars[0].time.beats, 2);
    EXPECT_EQ(staff->bars[1].time.beats, 3);
    EXPECT_TRUE(staff->bars[1].flags & kBarShowTimeSignature);
}

TEST(BgpReader, BarLinesRepeatsAndEndings) {
    const Parsed parsed = ParseTune("[A4B4|xC4D4||yE4F4]");
    const ImportedStaff* staff = MusicStaff(parsed.score, 0);
    ASSERT_NE(staff, nullptr);
    ASSERT_EQ(staff->bars.size(), 4u);
    EXPECT_EQ(staff->bars[0].BarType(), kBarLineStartRepeat);
    EXPECT_EQ(staff->bars[1].BarType(), kBarLineSingle);
    EXPECT_EQ(staff->bars[2].BarType(), kBarLineDouble);
    EXPECT_EQ(staff->bars[3].BarType(), kBarLineEndRepeat);
    // First ending of part A; the double bar line closes it at its end.
    EXPECT_EQ(staff->bars[2].notes[0].markWord, 0x1u | 0x4u);
    EXPECT_EQ(staff->bars[3].notes[0].markWord, 0x2u | 0x4u);
    EXPECT_EQ(staff->bars[0].flags, 0xF007u);
}

TEST(BgpReader, TempoGoesToTheStaffAndIsKeptInItsByte) {
    // A tempo mark sets both the staff tempo and the score default.
    Parsed parsed = ParseTune("@90A4}");
    EXPECT_EQ(MusicStaff(parsed.score, 0)->tempoWord, 90);
    EXPECT_EQ(parsed.score.defaultTempoWord, 90);
    // An out-of-range tempo is reported and stored as the byte maximum 255.
    parsed = ParseTune("@999A4}");
    EXPECT_EQ(MusicStaff(parsed.score, 0)->tempoWord, 255);
    EXPECT_EQ(parsed.result.Problems().size(), 1u);
}

// A skipped spot is reported at its line and at its column in the file,
// also behind a shorthand whose gracenotes the reader wrote into the line
// (there the spot's column is still the one the file gives it).
TEST(BgpReader, ASkippedSpotIsReportedAtItsLineAndColumn) {
    struct Case {
        const char* music;  // line 3, after "{$24"
        int column;
        const char* what;
    } const cases[] = {
        {" 3A4}", 6, "A triplet without a note before it"},
        {" A4$0B4}", 8, "Bad time signature \"$0\""},
        {"'A4-B4$0B4}", 11, "Bad time signature \"$0\""},
        {"'A4 @999 B4}", 9, "Tempo 999 out of range"},
    };
    // Columns are 1-based from the start of the file line. In " 3A4}" the "3" follows "{$24 " and
    // so is column 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        const Parsed parsed = ParseTune(c.music);
        ASSERT_EQ(parsed.result.Problems().size(), 1u) << parsed.result.UserText();
        const ImportProblem& problem = parsed.result.Problems()[0];
        EXPECT_EQ(problem.line, 3);
        EXPECT_EQ(problem.column, c.column);
        EXPECT_EQ(problem.what, c.what);
    }
}

// Dots after dots lengthen the note only up to the longest length a note
// holds (each once multiplied the length by 1.5 without end).
TEST(BgpReader, EndlessDotsStopAtTheLongestLength) {
    // Eighty dots would multiply the length far beyond any note length, so the test checks that no
    // note of any staff exceeds the cap of 0xFFFF.
    const Parsed parsed = ParseTune("A4" + std::string(80, '.') + "}");
    ASSERT_TRUE(parsed.result.Ok());
    int longest = 0;
    for (const auto& staff : parsed.score.staffs) {
        for (const ImportedBar& bar : staff->bars) {
            for (const ImportedNote& note : bar.notes) longest = std::max(longest, note.length);
        }
    }
    EXPECT_EQ(longest, 0xFFFF);
}

TEST(BgpReader, FilesWithoutTitleFailAndUnclosedStaffsAreKept) {
    ImportedScore untouched;
    // Only blank lines give no title line, so Read fails.
    EXPECT_FALSE(BgpReader::Read("\n \r\n", ImportDefaults{}, untouched).Ok());
    // The explicit length keeps the NUL byte inside the text; such a file must also fail.
    EXPECT_FALSE(BgpReader::Read(std::string("t\0{A", 4), ImportDefaults{}, untouched).Ok());
    // Neither failed read touched the passed score.
    EXPECT_TRUE(untouched.staffs.empty());

    // CRLF line ends and a staff never closed by "}" still keep the music read so far.
    const Parsed open = ParseBgp("t\r\n{$24 A4B4|C4\r\n");
    EXPECT_EQ(MusicText(open.score), "LA16 B16 | C16");
    // The unclosed staff carries only the first-of-tune flag.
    EXPECT_EQ(MusicStaff(open.score, 0)->flagsWord, kStaffFirstOfTune);
    // Music on a line that begins with the closing "}" has no staff: skipped and reported.
    const Parsed after = ParseBgp("t\n{$24 A4\n}B4\n");
    EXPECT_EQ(MusicText(after.score), "LA16");
    EXPECT_EQ(after.result.Problems().size(), 1u);
}

struct ShorthandCase {
    char c;
    char next;
    char previousLetter;
    int previousPitch;
    const char* text;
};

// Each case names the shorthand, the character after it, the last melody letter and the last pitch
// byte. Every expanded character must also count as a shorthand.
TEST(BgpShorthand, ExpandsToItsGracenoteGroup) {
    const ShorthandCase cases[] = {
        {'\'', 'A', 'B', 6, "%(g)%"},      {'\'', 'g', 'B', 6, "%(a)%"},
        {'\'', 'A', 'C', 7, "%(a)%"},      {',', 'A', 'B', 6, "%(G)%"},
        {',', 'G', 'B', 6, "%(A)%"},       {'-', 'A', 'B', 6, "%(AD)%"},
        {'-', 'F', 'B', 6, "%(Fg)%"},      {'-', 'a', 'B', 6, "%(ag)%"},
        {'-', 'g', 'B', 6, "%(gF)%"},      {'-', 'x', 'B', 6, ""},
        {'=', 'B', 'B', 6, "%(gBD)%"},     {'=', 'B', 'C', 7, "%(aBD)%"},
        {'\\', 'A', 'B', 6, "%(gAG)%"},    {'\\', 'E', 'g', 11, "%(aEA)%"},
        {'\\', 'D', 'a', 12, "%(DG)%"},    {'\\', 'G', 'B', 6, ""},
        {'\\', 'a', 'B', 6, ""},           {'/', 'D', 'D', 8, "%(gDC)%"},
        {'/', 'D', 'B', 6, "%(GDC)%"},     {'>', 'D', 'G', 4, "%(DGCG)%"},
        {'>', 'D', 'A', 5, "%(GDGCG)%"},   {'<', 'A', 'B', 6, "%(EAFA)%"},
        {'^', 'B', 'B', 6, "%(GBG)%"},     {'l', 'A', 'D', 8, "%(GBG)%"},
        {'l', 'A', 'B', 6, "%(GDG)%"},     {'t', 'A', 'D', 8, "%(GBGE)%"},
        {'t', 'A', 'B', 6, "%(GDGE)%"},    {'h', 'D', 'B', 6, "%(gDEDC)%"},
        {'h', 'A', 'B', 6, "%(gDEDG)%"},   {'k', 'A', 'B', 6, "%(AGDG)%"},
        {'k', 'D', 'B', 6, "%(DGEG)%"},    {'k', 'E', 'B', 6, ""},
        {'W', 'A', 'B', 6, "%(AGAG)%"},    {'w', 'A', 'B', 6, "%(GAG)%"},
        {'*', 'A', 'B', 6, "%(GDGEAFA)%"}, {'#', 'A', 'B', 6, "%(GDGEAFA)%"},
    };
    for (const ShorthandCase& c : cases) {
        EXPECT_EQ(BgpShorthand::Expand(c.c, c.next, c.previousLetter, c.previousPitch), c.text)
            << c.c << " before " << c.next << " after " << c.previousLetter;
        EXPECT_TRUE(BgpShorthand::IsShorthand(c.c));
    }
    // Note letters, digits and other BGP syntax characters must never count as shorthands.
    for (char c : std::string("ABCDEFGabcdefg0123456789|[]xyz()%;{}$@. ")) {
        EXPECT_FALSE(BgpShorthand::IsShorthand(c)) << c;
    }
}

}  // namespace
}  // namespace vantra

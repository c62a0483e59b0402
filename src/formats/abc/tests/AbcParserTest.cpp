/*
 * Tests the ABC parser, which takes a file line by line through ReadLine and, after Finish, gives
 * an AbcImport: title, text and music staffs of bars and notes, each staff's settings in extras,
 * and notices for values it clamps or skips. Lengths count in 64ths of a whole note, so a letter
 * under L:1/8 is 8. The fixture gives gracenote shape n the play length 50 + n, which lets a test
 * tell a note's shape by its play length, and the helpers cut a read down to its music staffs or
 * to the notes of a one-tune file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/abc/AbcParser.h"
#include "score/model/TextHelpers.h"

namespace vantra {
namespace {

class AbcParserTest : public ::testing::Test {
protected:
    AbcParserTest() {
        // Distinct lengths per shape: a {d3} gracenote reads back with play length 53, a shape-0
        // one with 50.
        for (uint16_t shape = 0; shape < 10; ++shape) m_options.gracenoteLengths[shape] = static_cast<uint16_t>(50 + shape);
    }

    // All lines are read before Finish, which returns what the parser gathered.
    AbcImport Read(const std::vector<std::string>& lines) {
        AbcParser parser(m_options);
        for (const std::string& line : lines) parser.ReadLine(line);
        return parser.Finish();
    }

    // The music staffs of a read.
    static std::vector<const ImportedStaff*> Music(const AbcImport& result) {
        std::vector<const ImportedStaff*> staffs;
        for (const auto& staff : result.score.staffs) {
            if (staff->kind == ImportedStaffKind::Music) staffs.push_back(staff.get());
        }
        return staffs;
    }

    // The notes of a one-tune file whose header is "L:1/8" and "M:2/4".
    std::vector<ImportedNote> Notes(const std::string& music, const std::string& extraHeader = {}) {
        // The extra line goes before K:HP so it is read as part of the header.
        std::vector<std::string> lines = {"X:1", "L:1/8", "M:2/4"};
        if (!extraHeader.empty()) lines.push_back(extraHeader);
        lines.push_back("K:HP");
        lines.push_back(music);
        const AbcImport result = Read(lines);
        std::vector<ImportedNote> notes;
        for (const ImportedStaff* staff : Music(result)) {
            for (const ImportedBar& bar : staff->bars) notes.insert(notes.end(), bar.notes.begin(), bar.notes.end());
        }
        return notes;
    }

    AbcReadOptions m_options;
};

// "M:none" is free metre: the staff shows no time signature and, without
// an "L:" line, a note letter is an eighth (no ratio to take a sixteenth
// from, as 2/4 would give).
TEST_F(AbcParserTest, MeterNoneShowsNoTimeSignatureAndCountsEighths) {
    struct Case {
        const char* meter;
        int kind;
        int noteLength;
    } cases[] = {
        {"M:none", kTimeSigNone, 8},
        {"M:None", kTimeSigNone, 8},
        {"M:2/4", kTimeSigTwoFour, 4},
        {"M:6/8", kTimeSigSixEight, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meter);
        // Without an L: line the unit comes from the metre: 2/4 gives a sixteenth, 4, while 6/8
        // and free metre give an eighth, 8.
        const AbcImport result = Read({"X:1", c.meter, "K:HP", "AB|"});
        const std::vector<const ImportedStaff*> staffs = Music(result);
        ASSERT_EQ(staffs.size(), 1u);
        EXPECT_EQ(staffs[0]->time.kind, c.kind);
        ASSERT_FALSE(staffs[0]->bars.empty());
        EXPECT_EQ(staffs[0]->bars[0].time.kind, c.kind);
        ASSERT_FALSE(staffs[0]->bars[0].notes.empty());
        EXPECT_EQ(staffs[0]->bars[0].notes[0].length, c.noteLength);
    }
}

TEST_F(AbcParserTest, HeaderWithoutKeyMakesNoStaff) {
    // No K: line ends the header, so even the title and composer make no staff.
    EXPECT_TRUE(Read({"X:1", "T:Tune", "C:Composer", "M:2/4"}).score.staffs.empty());
}

// Text staffs come from "%%text" lines and, in older files, from "I:"
// lines that are not settings lines; other directives are no text staffs.
TEST_F(AbcParserTest, TextLinesMakeTextStaffs) {
    struct Case {
        const char* line;
        const char* text;  // nullptr: no text staff
    };
    const Case cases[] = {
        {"%%text Left part", "Left part"},
        {"%%text", ""},
        {"I:Second part", "Second part"},
        {"%%textfont Times 12", nullptr},
        {"%%Vantra[FW=N]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The case line stands between two music lines, so a text staff it makes lands among the
        // music staffs; the text is searched in composerText, where text staffs keep it.
        const AbcImport result = Read({"X:1", "T:Tune", "L:1/8", "K:HP", "A2|", c.line, "B2|"});
        std::vector<std::string> texts;
        for (const auto& staff : result.score.staffs) {
            if (staff->kind == ImportedStaffKind::Text) texts.push_back(staff->composerText);
        }
        if (c.text == nullptr) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(c.text), std::string::npos) << texts[0];
        }
    }
}

TEST_F(AbcParserTest, TitleLines) {
    const AbcImport two = Read({"X:1", "T:First", "T:Second", "C:Me", "R:Reel", "K:HP"});
    ASSERT_EQ(two.score.staffs.size(), 1u);
    const ImportedStaff& title = *two.score.staffs[0];
    EXPECT_EQ(title.kind, ImportedStaffKind::Title);
    // Two T: lines join with a slash, C: fills the composer and R: the category; a title of only
    // %% reads empty.
    EXPECT_EQ(title.titleText, "First/Second");
    EXPECT_EQ(title.composerText, "Me");
    EXPECT_EQ(title.categoryText, "Reel");
    EXPECT_EQ(Read({"X:1", "T:%%", "K:HP"}).score.staffs[0]->titleText, "");
}

struct LengthCase {
    const char* music;
    std::vector<int> lengths;
    std::vector<uint32_t> dots;  // flags & (0x1 | 0x800)
};

TEST_F(AbcParserTest, LengthsAndDots) {
    // With L:1/8 a letter is 8: A3// is 3 × 8 halved twice, 6, and keeps the single dot 0x1; A>B
    // moves half of B's 8 to A, giving 12 and 4, and >> moves three quarters, 14 and 2 with the
    // double dot 0x800; A/0 keeps 8.
    const LengthCase cases[] = {
        {"A", {8}, {0}},
        {"A2", {16}, {0}},
        {"A/", {4}, {0}},
        {"A3", {24}, {0x1}},
        {"A7/4", {14}, {0x800}},
        {"A3/2", {12}, {0x1}},
        {"A3//", {6}, {0x1}},
        {"A/0", {8}, {0}},
        {"A>B", {12, 4}, {0x1, 0}},
        {"A<B", {4, 12}, {0, 0x1}},
        {"A>>B", {14, 2}, {0x800, 0}},
        {"A<<B", {2, 14}, {0, 0x800}},
    };
    for (const LengthCase& c : cases) {
        const std::vector<ImportedNote> notes = Notes(c.music);
        ASSERT_EQ(notes.size(), c.lengths.size()) << c.music;
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].length, c.lengths[i]) << c.music << " note " << i;
            EXPECT_EQ(notes[i].flags & 0x801, c.dots[i]) << c.music << " note " << i;
        }
    }
}

TEST_F(AbcParserTest, UnitLengthOf1Over64LeavesTheUnit) {
    // 1/64 is not a unit the parser takes, so the header's L:1/8 stands and A stays 8; 1/16 halves
    // it to 4.
    EXPECT_EQ(Notes("A", "L:1/64")[0].length, 8);
    EXPECT_EQ(Notes("A", "L:1/16")[0].length, 4);
}

TEST_F(AbcParserTest, CAndFAreSharpInTheirLowOctaveOnly) {
    const std::vector<ImportedNote> notes = Notes("c c' f F");
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].pitch, 7);
    // The 0xC000 field is read here: low c and f hold 0x4000, while c' and capital F hold nothing.
    EXPECT_EQ(notes[0].flags & 0xC000, 0x4000u);
    EXPECT_EQ(notes[1].pitch, 14);
    EXPECT_EQ(notes[1].flags & 0xC000, 0u);
    EXPECT_EQ(notes[2].flags & 0xC000, 0x4000u);
    EXPECT_EQ(notes[3].flags & 0xC000, 0u);
}

TEST_F(AbcParserTest, GracenotesTupletsTiesAndDecorations) {
    // Eight notes: g, A, d, B, the tuplet's c d e, and f. Gracenotes are length 1, the shape-0 g
    // plays 50 and {d3} 53; B- sets 0x4, only the tuplet's first note carries 0x2, and the two
    // decorations give f the bit 0x400 and abbreviation 3, trill.
    const std::vector<ImportedNote> notes = Notes("{g}A {d3}B- (3cde !fermata!!trill!f");
    ASSERT_EQ(notes.size(), 8u);
    EXPECT_EQ(notes[0].length, 1);
    EXPECT_EQ(notes[0].pitch, 11);
    EXPECT_EQ(notes[0].playLength, 50);
    EXPECT_EQ(notes[2].shape, 3);
    EXPECT_EQ(notes[2].playLength, 53);
    EXPECT_EQ(notes[3].flags & 0x4, 0x4u);
    EXPECT_EQ(notes[4].tupletWord, 0x1323);
    EXPECT_EQ(notes[4].flags & 0x2, 0x2u);
    EXPECT_EQ(notes[5].flags & 0x2, 0u);
    EXPECT_EQ(notes[7].flags & 0x400, 0x400u);
    EXPECT_EQ(notes[7].Abbreviation(), 3);
}

// Two-digit tuplet numbers are read whole, kept to the 15 a note stores.
TEST_F(AbcParserTest, LongTupletsKeepTheirNumbers) {
    // Nibbles below the leading 1 hold p, q and r: (15:4 with r taken from p gives 0x1F4F, and
    // (20:16 gives 0x1FFF with all three kept to 15.
    const std::pair<const char*, int> cases[] = {{"(15:4BBBB", 0x1F4F}, {"(12:8:12B", 0x1C8C}, {"(20:16B", 0x1FFF}};
    for (const auto& [line, word] : cases) {
        const std::vector<ImportedNote> notes = Notes(line);
        ASSERT_FALSE(notes.empty()) << line;
        EXPECT_EQ(notes[0].tupletWord, word) << line;
    }
}

struct JumpCase {
    const char* decoration;
    uint32_t bits;
};

TEST_F(AbcParserTest, JumpDecorationsMarkTheirBar) {
    // Each decoration sets its value in the 0xFF0000 field of the line's only bar.
    const JumpCase cases[] = {
        {"!segno!", 0x10000},      {"!alcoda!", 0x20000},     {"!fine!", 0x40000},      {"!coda!", 0x80000},
        {"!D.S.!", 0x100000},      {"!D.C.!", 0x200000},      {"!D.S.fine!", 0x500000}, {"!D.C.fine!", 0x600000},
        {"!D.S.coda!", 0x900000},  {"!D.C.coda!", 0xA00000},
    };
    for (const JumpCase& c : cases) {
        const AbcImport result = Read({"X:1", "L:1/8", "M:2/4", "K:HP", std::string("A4") + c.decoration});
        const auto staffs = Music(result);
        ASSERT_EQ(staffs.size(), 1u);
        EXPECT_EQ(staffs[0]->bars[0].flags & 0xFF0000, c.bits) << c.decoration;
    }
}

TEST_F(AbcParserTest, SegnoAfterABarLineBelongsToTheNextBar) {
    // !segno! after the first bar line goes to the second bar, and !fine! after the last bar line
    // stays with that bar too, giving 0x10000 | 0x40000 = 0x50000.
    const AbcImport result = Read({"X:1", "L:1/8", "M:2/4", "K:HP", "A4|!segno!B4|!fine!"});
    const auto& bars = Music(result)[0]->bars;
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].flags & 0xFF0000, 0u);
    EXPECT_EQ(bars[1].flags & 0xFF0000, 0x50000u);
}

TEST_F(AbcParserTest, KeyHpMarksTheStaffsUntilKeyHP) {
    // Each music line is a staff of its own: A and B in tune 1, c in tune 2, d in tune 3. 0x80
    // marks the K:Hp staffs only, and 0x8 is set on A's staff, the first of its tune, but not on
    // B's.
    const AbcImport result = Read({"X:1", "K:Hp", "A", "B", "X:2", "K:HP", "c", "X:3", "K:D", "d"});
    const auto staffs = Music(result);
    ASSERT_EQ(staffs.size(), 4u);
    EXPECT_EQ(staffs[0]->flagsWord & 0x80, 0x80);
    EXPECT_EQ(staffs[1]->flagsWord & 0x80, 0x80);
    EXPECT_EQ(staffs[2]->flagsWord & 0x80, 0);
    EXPECT_EQ(staffs[3]->flagsWord & 0x80, 0);
    EXPECT_EQ(staffs[0]->flagsWord & 0x8, 0x8);  // first staff of its tune
    EXPECT_EQ(staffs[1]->flagsWord & 0x8, 0);
}

TEST_F(AbcParserTest, ContinuedLinesStayInOneStaff) {
    // The trailing backslash joins the next music line to this staff even with a comment line
    // between, so A4 and B4 share a staff and c4 starts a new one.
    const AbcImport result = Read({"X:1", "L:1/8", "M:2/4", "K:HP", "A4|\\", "% a comment between", "B4|", "c4|"});
    const auto staffs = Music(result);
    ASSERT_EQ(staffs.size(), 2u);
    EXPECT_EQ(staffs[0]->bars.size(), 2u);
    EXPECT_EQ(staffs[1]->bars.size(), 1u);
}

TEST_F(AbcParserTest, UserSymbolZMakesSymbolsInsteadOfRests) {
    // The U: line gives z a symbol text, so z reads as pitch 0xFF of length 1; without it z is the
    // rest, pitch 21.
    const std::vector<ImportedNote> notes = Notes("A z B", "U:z=\"@ \"");
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1].pitch, 0xFF);
    EXPECT_EQ(notes[1].length, 1);
    EXPECT_EQ(Notes("A z B")[1].pitch, 21);
}

TEST_F(AbcParserTest, LinesOfAnyLengthAreReadWhole) {
    const std::vector<ImportedNote> notes = Notes(std::string(5000, 'A'));
    EXPECT_EQ(notes.size(), 5000u);
}

TEST_F(AbcParserTest, LeadingStartRepeatLeavesTheFirstBarEmpty) {
    // Each bar carries the type of the bar line that ends it: the opening |: closes an empty bar
    // of type 7, A2B2 closed by | follows, and c4 ends with :| as type 6.
    const AbcImport result = Read({"X:1", "L:1/8", "M:2/4", "K:HP", "|:A2B2|c4:|"});
    const auto& bars = Music(result)[0]->bars;
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_TRUE(bars[0].notes.empty());
    EXPECT_EQ(bars[0].BarType(), 7);
    EXPECT_EQ(bars[1].notes.size(), 2u);
    EXPECT_EQ(bars[2].BarType(), 6);
}

TEST_F(AbcParserTest, ClosingBracketWithoutAnOpenEndingIsIgnored) {
    // A ] with no ending open leaves every markWord at 0.
    const AbcImport result = Read({"X:1", "L:1/8", "M:2/4", "K:HP", "A4 ]|B4 ]]|"});
    const auto& bars = Music(result)[0]->bars;
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].notes[0].markWord, 0u);
    EXPECT_EQ(bars[1].notes[0].markWord, 0u);
}

TEST_F(AbcParserTest, EndingsMarkTheirFirstAndLastNotes) {
    // Three bars: A4, the first ending over B4 and the second over c4; markWord's low bits hold
    // the ending number, 1 and 2.
    const AbcImport result = Read({"X:1", "L:1/8", "M:2/4", "K:HP", "A4|[1 B4 ]:|[2 c4 ]|]"});
    const auto& bars = Music(result)[0]->bars;
    ASSERT_EQ(bars.size(), 3u);
    const ImportedNote& first = bars[1].notes[0];
    const ImportedNote& second = bars[2].notes[0];
    EXPECT_EQ(first.markWord & 0x3, 0x1u);
    EXPECT_EQ(second.markWord & 0x3, 0x2u);
}

TEST_F(AbcParserTest, HandSetBeamGroupsFromVersion2011On) {
    const std::string music = "A2B2 cdef ga|";
    // Hand-set beam bits sit in 0x3000: 0x1000 first, 0x2000 inner, 0x3000 last. Without the
    // settings line no note gets them; with V=2013 the group cdef comes back marked, c first, d
    // inner and f last.
    const std::vector<ImportedNote> old = Notes(music);
    for (const ImportedNote& n : old) EXPECT_EQ(n.flags & 0x3000, 0u);
    const std::vector<ImportedNote> marked = Notes(music, "%%Vantra[V=2013]");
    ASSERT_EQ(marked.size(), 8u);
    EXPECT_EQ(marked[2].flags & 0x3000, 0x1000u);
    EXPECT_EQ(marked[3].flags & 0x3000, 0x2000u);
    EXPECT_EQ(marked[5].flags & 0x3000, 0x3000u);
}

// Groups the layout would not beam as written come back set by hand: one
// that fills a beat with eighths and goes on with another, one that a
// blank ends inside a tuplet (the layout counts a tuplet's beat at its last
// note), and, after a group set by hand, every later group of the bar that
// has more than one note or could be joined by the next (the layout counts
// beats after such a group otherwise than the text). Before, "B B B" under
// one beam came back as a pair and a note of its own.
TEST_F(AbcParserTest, GroupsTheLayoutWouldSplitAreSetByHand) {
    constexpr uint32_t kFirst = 0x1000, kInner = 0x2000, kLast = 0x3000;
    struct Case {
        const char* music;
        std::vector<uint32_t> beams;
    };
    const Case cases[] = {
        {"BBB BB|", {kFirst, kInner, kLast, kInner, kLast}},
        {"BBB B2|", {kFirst, kInner, kLast, 0}},
        {"BB BB|", {0, 0, 0, 0}},
        {"(3BB B c2|", {kFirst, kLast, kLast, 0}},
        {"(3BB B cd|", {kFirst, kLast, kLast, kInner, kLast}},
        {"A2B2 c2d2|", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> beams;
        for (const ImportedNote& n : Notes(c.music, "%%Vantra[V=2013]")) beams.push_back(n.flags & 0x3000);
        EXPECT_EQ(beams, c.beams) << c.music;
    }
}

TEST_F(AbcParserTest, SettingsLinesGiveTheStaffsAfterThemTheirValues) {
    // The first settings line, before T:, gives line space 150 to the title staff and every staff
    // after it. The second, before A4|, sets the rest: the page break (0x4) reaches only the next
    // staff while FW's 0x40 holds for A4 and B4, until the I: line turns FW off and LG's 0x800 on
    // for c4.
    const AbcImport result = Read({"X:1", "%%Vantra[V=2013,LP=150]", "T:Tune", "L:1/8", "M:2/4", "K:HP",
                                   "%%Vantra[PB=Y,SP=24,TO=90,FW=Y,OG=4,PO=70,BE=-5,SA=3]", "A4|", "B4|",
                                   "I:Vantra[FW=N,LG=Y]", "c4|"});
    const auto staffs = Music(result);
    ASSERT_EQ(staffs.size(), 3u);
    EXPECT_EQ(staffs[0]->flagsWord & 0x44, 0x44);
    EXPECT_EQ(staffs[1]->flagsWord & 0x44, 0x40);  // the page break is for one staff
    EXPECT_EQ(staffs[2]->flagsWord & 0x840, 0x800);
    EXPECT_EQ(staffs[0]->tempoWord, 90);
    // extras follows score.staffs, title staff included, so index 1 is the A4 staff; SP=24 is kept
    // as font height -24.
    const AbcStaffSettings& settings = result.extras[1].settings;
    EXPECT_EQ(settings.lineSpace, 150);
    EXPECT_EQ(settings.musicFontHeight, -24);
    EXPECT_EQ(settings.gracing, 4);
    EXPECT_EQ(settings.pointing, 70);
    EXPECT_EQ(settings.beating, 45);
    EXPECT_EQ(settings.instrument, 3);
    EXPECT_EQ(result.extras[0].settings.lineSpace, 150);  // the title staff
}

TEST_F(AbcParserTest, VoicesLinkAGroupOfParts) {
    // Each V: line starts a staff; 0x30 marks the group's first (0x20), middle (0x30) and last
    // (0x10) staffs, and all three name staff 0 as head.
    const AbcImport result = Read({"X:1", "K:HP", "V:1", "A4|", "V:2", "B4|", "V:3", "c4|"});
    ASSERT_EQ(result.score.staffs.size(), 3u);
    EXPECT_EQ(result.score.staffs[0]->flagsWord & 0x30, 0x20);
    EXPECT_EQ(result.score.staffs[1]->flagsWord & 0x30, 0x30);
    EXPECT_EQ(result.score.staffs[2]->flagsWord & 0x30, 0x10);
    EXPECT_EQ(result.extras[0].partGroupHead, 0);
    EXPECT_EQ(result.extras[1].partGroupHead, 0);
    EXPECT_EQ(result.extras[2].partGroupHead, 0);
}

TEST_F(AbcParserTest, ReadsTokensWithoutText) {
    // Tokens built by hand go in after ReadLine has read the header: the e (pitch 9) with Multiply
    // 3 is 24 at L:1/8, bar value 4 closes the first bar, and the second e opens a new bar that
    // StaffEnd ends.
    AbcParser parser(m_options);
    parser.ReadLine("X:1");
    parser.ReadLine("L:1/8");
    parser.ReadLine("K:HP");
    AbcToken note;
    note.kind = AbcToken::Kind::Note;
    note.letter = 'e';
    note.pitch = 9;
    note.suffixes.push_back({AbcLengthSuffix::Kind::Multiply, 3, {}});
    AbcToken bar;
    bar.kind = AbcToken::Kind::BarLine;
    bar.value = 4;
    AbcToken end;
    end.kind = AbcToken::Kind::StaffEnd;
    parser.ReadMusicTokens({note, bar, note, end});
    const AbcImport result = parser.Finish();
    const auto staffs = Music(result);
    ASSERT_EQ(staffs.size(), 1u);
    ASSERT_EQ(staffs[0]->bars.size(), 2u);
    EXPECT_EQ(staffs[0]->bars[0].BarType(), 4);
    EXPECT_EQ(staffs[0]->bars[1].notes[0].length, 24);
}

TEST_F(AbcParserTest, MusicBeforeAnyLengthCountsInEighths) {
    // With neither L: nor M: the unit is an eighth: A is 8 and B2 16.
    const AbcImport result = Read({"X:1", "K:HP", "A B2"});
    const auto& notes = Music(result)[0]->bars[0].notes;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].length, 8);
    EXPECT_EQ(notes[1].length, 16);
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// Values out of range are clamped or skipped as before, and each is told
// with its line and column, as the other readers tell what they skipped.
TEST_F(AbcParserTest, ValuesOutOfRangeAreToldWithTheirLineAndColumn) {
    // column is the 1-based column of the value or token at fault: 3 after M: or L:, 3 for the A
    // of "B A...", and 1 for a tuplet that starts the line.
    struct Case {
        std::string line;  // the fourth line, after "X:1", "T:t" and "K:HP" (or in the header)
        bool header;
        int column;
        std::string what;
        std::string action;
    };
    const Case cases[] = {
        {"M:99999999999/0", true, 3, "The metre M:99999999999/0 is out of range", "read it as 2/4"},
        {"L:1/0", true, 3, "The unit length L:1/0 is not 1/4, 1/8, 1/16 or 1/32", "kept 1/8"},
        {"Q:1/4=-99999999999", true, 3, "The tempo Q:1/4=-99999999999 is not above 0", "ignored"},
        {"Q:1/4=300", true, 3, "The tempo Q:1/4=300 is out of range", "kept within 1 to 255"},
        {"B A999999999999 |", false, 3, "A note longer than the longest a score keeps",
         "kept 8191 unit lengths"},
        {"A B/0 |", false, 3, "A length divided by 0", "ignored"},
        {"A (999:0:0abc |", false, 3, "The tuplet \"(999:0:0\" counts more than 15",
         "kept its numbers to 15"},
        {"(1abc |", false, 1, "The tuplet \"(1\" is of fewer than 2 notes", "ignored"},
        {"(3:99:3abc |", false, 1, "The tuplet \"(3:99:3\" counts more than 15", "kept its numbers to 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> lines = {"X:1", "T:t"};
        if (c.header) lines.push_back(c.line);
        lines.push_back("K:HP");
        lines.push_back(c.header ? "A B |" : c.line);
        const AbcImport result = Read(lines);
        ASSERT_EQ(result.notices.size(), 1u);
        const ImportProblem& notice = result.notices.front();
        EXPECT_EQ(notice.line, c.header ? 3 : 4);
        EXPECT_EQ(notice.column, c.column);
        EXPECT_EQ(notice.what, c.what);
        EXPECT_EQ(notice.action, c.action);
    }
    // What a tune of ordinary values reads gives no notice, a tempo of words
    // alone neither.
    EXPECT_TRUE(Read({"X:1", "M:6/8", "L:1/8", "Q:1/4=90", "K:HP", "A3 B/ c2 (3abc A128 |"}).notices.empty());
    EXPECT_TRUE(Read({"X:1", "Q:\"Allegro\"", "K:HP", "A B |"}).notices.empty());
}

}  // namespace
}  // namespace vantra

#include "formats/bww/tests/BwwTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vantra {
namespace {

using bwwtest::MusicStaff;
using bwwtest::MusicText;
using bwwtest::Parsed;
using bwwtest::ParseText;

std::vector<const ImportedStaff*> StaffsOfKind(const ImportedScore& score, ImportedStaffKind kind) {
    std::vector<const ImportedStaff*> staffs;
    for (const auto& staff : score.staffs) {
        if (staff->kind == kind) {
            staffs.push_back(staff.get());
        }
    }
    return staffs;
}

TEST(BwwHeader, BwwQuotedLinesGoByTheirTypeLetter) {
    const Parsed parsed = ParseText(
        "Bagpipe Reader:1.0\n"
        "\"Trad.\",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)\n"
        "\"SCOTLAND  the   brave \",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n"
        "\"4/4 March\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)\n"
        "\"Page footer\",(F,R,0,0,Times New Roman,10,400,0,0,18,0,0,0)\n"
        "\"Second footer\",(F,R,0,0,Times New Roman,10,400,0,0,18,0,0,0)\n"
        "\"Centre footer\",(F,C,0,0,Times New Roman,10,400,0,0,18,0,0,0)\n"
        "\"A remark without type\"\n"
        "& 2_4 LA_4 !t\n");
    ASSERT_TRUE(parsed.result.Ok());
    ASSERT_EQ(parsed.score.staffs.size(), 2u);
    const ImportedStaff& title = *parsed.score.staffs[0];
    EXPECT_EQ(title.kind, ImportedStaffKind::Title);
    EXPECT_EQ(title.flagsWord, kStaffTitleOrText);
    EXPECT_EQ(title.titleText, "Scotland  the   Brave");
    EXPECT_EQ(title.categoryText, "4/4 MARCH");
    EXPECT_EQ(title.composerText, "Trad.");
    // The footer's left, centre and right parts; a second line of an
    // alignment stands under the first.
    EXPECT_EQ(parsed.score.pageFooter, "\xC2\xB8" "Centre footer" "\xC2\xB8" "Page footer<br>Second footer");
    EXPECT_EQ(MusicStaff(parsed.score, 0)->flagsWord, kStaffFirstOfTune);
}

TEST(BwwHeader, BmwQuotedLinesGoByTheirOrder) {
    const Parsed parsed =
        ParseText("\"amazing grace\"\n\"slow air\"\n\"Trad.\"\n\"Footer\"\n\"Fifth\"\n& LA_4 !t\n",
                  BwwParser::Rules::Bmw);
    const ImportedStaff& title = *parsed.score.staffs[0];
    EXPECT_EQ(title.titleText, "Amazing Grace");
    EXPECT_EQ(title.categoryText, "SLOW AIR");
    EXPECT_EQ(title.composerText, "Trad.");
    EXPECT_EQ(parsed.score.pageFooter, "Footer");
    EXPECT_EQ(parsed.score.defaultTempoWord, 46);
}

TEST(BwwHeader, TuneTypeAndTempoLinesSetTheTempo) {
    struct Case {
        const char* lines;
        int tempo;
        size_t problems;
    };
    const Case cases[] = {
        {"\"t\",(T)\n\"SLOW AIR\",(Y)\n", 46, 0},
        {"\"t\",(T)\n\"Reel March\",(Y)\n", 84, 0},
        {"\"t\",(T)\n\"Strathspey\",(Y)\n", 130, 0},
        {"\"t\",(T)\n\"Jig\",(Y)\n", 132, 0},
        {"\"t\",(T)\n\"Hornpipe\",(Y)\n", 94, 0},
        {"\"t\",(T)\n\"Waltz\",(Y)\n", 84, 0},
        {"\"t\",(T)\n\"Reel\",(Y)\ntunetempo,120\n", 120, 0},
        {"TuneTempo,120\n\"t\",(T)\n\"Reel\",(Y)\n", 98, 0},
        {"TuneTempo,300\n", 255, 1},
        {"TuneTempo,-5\n", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const Parsed parsed = ParseText(std::string(c.lines) + "& LA_4 !t\n");
        EXPECT_EQ(MusicStaff(parsed.score, 0)->tempoWord, c.tempo);
        EXPECT_EQ(parsed.score.defaultTempoWord, c.tempo);
        EXPECT_EQ(parsed.result.Problems().size(), c.problems);
    }
}

TEST(BwwHeader, VariationTempoInTheMusicSetsBothBytesForLaterStaffs) {
    const Parsed parsed = ParseText("\"t\",(T)\n& LA_4 VariationTempo,(70,140) !t\n& B_4 !t\n");
    EXPECT_EQ(MusicStaff(parsed.score, 0)->tempoWord, 84);
    EXPECT_EQ(MusicStaff(parsed.score, 1)->tempoWord, 140 * 256 + 70);
}

TEST(BwwHeader, InlineTextStoresTheTitleFirstAndKeepsItsAlignment) {
    const Parsed parsed = ParseText(
        "\"Tune\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n"
        "\"A:\",(I,L,0,0,Times New Roman,11,700,0,0,0,0,0,0)\n"
        "\"Late composer\",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)\n"
        "\"Centre\",(I,C,0,0,Times New Roman,11,700,0,0,0,0,0,0)\n"
        "\"Right\",(I,R,0,0,Times New Roman,11,700,0,0,0,0,0,0)\n"
        "& 6_8 LA_4 !t\n");
    ASSERT_EQ(parsed.score.staffs.size(), 5u);
    EXPECT_EQ(parsed.score.staffs[0]->kind, ImportedStaffKind::Title);
    // A composer line after the inline text still reaches the stored title staff.
    EXPECT_EQ(parsed.score.staffs[0]->composerText, "Late composer");
    EXPECT_EQ(parsed.score.staffs[1]->composerText, "A:\t\t");
    EXPECT_EQ(parsed.score.staffs[2]->composerText, "\tCentre\t");
    EXPECT_EQ(parsed.score.staffs[3]->composerText, "Right");
    // The texts stand above the tune's first staff, which shows its time signature.
    EXPECT_EQ(MusicStaff(parsed.score, 0)->flagsWord, kStaffFirstOfTune);
    EXPECT_EQ(MusicStaff(parsed.score, 0)->bars[0].flags & kBarShowTimeSignature, kBarShowTimeSignature);
}

// The source's own quoting never shows: a text ends at its type, and double
// quotes left inside it are dropped; single quotes are the author's.
TEST(BwwHeader, HeaderTextsLoseTheSourcesQuoting) {
    struct Case {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"\"Seconds\",(I,L,0,0,Times New Roman,11,700,0,0,0,0,0,0) \"remark\"", "Seconds\t\t"},
        {"\"\"Seconds\"\",(I,L,0,0,Times New Roman,11,700,0,0,0,0,0,0)", "Seconds\t\t"},
        {"\"Play \"Intro\" twice\",(I,C,0,0,Times New Roman,11,700,0,0,0,0,0,0)", "\tPlay Intro twice\t"},
        {"\"No 'E'\",(I,R,0,0,Times New Roman,11,700,0,0,0,0,0,0)", "No 'E'"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = ParseText(std::string(c.line) + "\n& LA_4 !t\n");
        ASSERT_GE(parsed.score.staffs.size(), 2u) << c.line;
        EXPECT_EQ(parsed.score.staffs[0]->kind, ImportedStaffKind::Text) << c.line;
        EXPECT_EQ(parsed.score.staffs[0]->composerText, c.text) << c.line;
    }
}

// Every heading line of a tune's header is kept: a second line of a kind
// the tune has (an arranger's credit, a second tune type) takes the empty
// heading text its alignment names (centre title, left tune type, right
// composer), or stands under the text there; a header without a title keeps
// its tune type and composer.
TEST(BwwHeader, EveryHeadingLineOfATuneIsKept) {
    struct Case {
        const char* lines;
        const char* title;
        const char* category;
        const char* composer;
    };
    const Case cases[] = {
        {"\"Tune\",(T,L)\n\"March\",(Y,C)\n\"PM W. Ross, 1936\",(Y,R)\n", "Tune", "MARCH", "PM W. Ross, 1936"},
        {"\"Tune\",(T,L)\n\"R. Mathieson\",(T,R)\n", "Tune", "", "R. Mathieson"},
        {"\"Tune\",(T,L)\n\"Trad.\",(M,R)\n\"arr. J. Haynes\",(M,R)\n", "Tune", "", "Trad.<br>arr. J. Haynes"},
        {"\"set 6\",(Y,L)\n\"March\",(Y,C)\n\"Trad. - arr. J. Haynes\",(M,R)\n", "March", "SET 6",
         "Trad. - arr. J. Haynes"},
        {"\"Tune\",(T,C)\n\"Other tune\",(T,C)\n", "Tune<br>Other tune", "", ""},
        {"\"Tune\",(T,L)\n\"Trad.\",(M,R)\n\"  \",(M,R)\n", "Tune", "", "Trad."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const Parsed parsed = ParseText(std::string(c.lines) + "& LA_4 !t\n");
        const std::vector<const ImportedStaff*> titles = StaffsOfKind(parsed.score, ImportedStaffKind::Title);
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0]->titleText, c.title);
        EXPECT_EQ(titles[0]->categoryText, c.category);
        EXPECT_EQ(titles[0]->composerText, c.composer);
        EXPECT_EQ(parsed.score.staffs[0].get(), titles[0]) << "the headings stand above the music";
    }
}

// The footer lines of every tune of a file reach the page footer, each
// under the ones of its alignment before it, and a line the tunes repeat
// is printed once.
TEST(BwwHeader, TheFooterLinesOfEveryTuneOfAFileAreKept) {
    const Parsed parsed = ParseText(
        "\"One\",(T,L)\n\"Pipes of the Glen\",(F,R)\n\"L 5\",(F,C)\n& LA_4 !t\nMIDINoteMappings,(54)\n\n"
        "\"Two\",(T,L)\n\"Pipes of the Glen\",(F,R)\n\"S 9\",(F,C)\n\"2012\",(F,L)\n& B_4 !t\n");
    EXPECT_EQ(parsed.score.pageFooter, "2012" "\xC2\xB8" "L 5<br>S 9" "\xC2\xB8" "Pipes of the Glen");
}

// A quoted text typed with a line break in it runs over two lines of the
// file: it is read whole, the break made a blank, whichever heading it is,
// and nothing is told. So are a heading line written with its type and
// alignment first and a remark that spans two lines.
TEST(BwwHeader, QuotedTextsRunningOverALineBreakAreReadWhole) {
    struct Case {
        const char* header;
        const char* title;
        const char* category;
        const char* composer;
        const char* footer;
    };
    const char* kFont = ",0,0,Times New Roman,14,400,0,0,18,0,0,0)\n";
    const Case cases[] = {
        {"\"Tune\",(T,L%s\"Strathspey\n\",(Y,C%s", "Tune", "STRATHSPEY", "", ""},
        {"\"Tune\",(T,L%s\"J. Smith,\narr. P. Brown\",(M,R%s", "Tune", "", "J. Smith, arr. P. Brown",
         ""},
        {"\"Tune\",(T,L%s\"Trad., arr.\r\n\r\n   J. Haynes\",(M,R%s", "Tune", "", "Trad., arr. J. Haynes", ""},
        {"\"scotland\nthe brave\",(T,L%s\"March\",(Y,C%s", "Scotland the Brave", "MARCH", "", ""},
        {"\"Tune\",(T,L%s(F,R,\"Pipes of the Glen\"%s", "Tune", "", "", "\xC2\xB8\xC2\xB8Pipes of the Glen"},
        {"\"Converted from an older format\nby a converter.\"\n\"Tune\",(T,L%s\"Reel\",(Y,C%s", "Tune", "REEL", "", ""},
    };
    for (const Case& c : cases) {
        char header[512];
        std::snprintf(header, sizeof header, c.header, kFont, kFont);
        SCOPED_TRACE(header);
        const Parsed parsed = ParseText(std::string(header) + "& LA_4 !t\n");
        const std::vector<const ImportedStaff*> titles = StaffsOfKind(parsed.score, ImportedStaffKind::Title);
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0]->titleText, c.title);
        EXPECT_EQ(titles[0]->categoryText, c.category);
        EXPECT_EQ(titles[0]->composerText, c.composer);
        EXPECT_EQ(parsed.score.pageFooter.value_or(""), c.footer);
        EXPECT_EQ(MusicText(parsed.score), "LA16");
        EXPECT_TRUE(parsed.result.Problems().empty()) << parsed.result.UserText();
    }
}

TEST(BwwHeader, ATextInTheMusicRunningOverALineBreakIsReadWhole) {
    const Parsed parsed = ParseText(
        "\"Tune\",(T,L)\n& LA_4 !t\n\"Second\npart\",(I,L,0,0,Times New Roman,11,700,0,0,0,0,0,0)\n& B_4 !t\n"
        "\"Next\ntune\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n& C_4 !t\n");
    const std::vector<const ImportedStaff*> texts = StaffsOfKind(parsed.score, ImportedStaffKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->composerText, "Second part\t\t");
    // A title line broken in two still starts the next tune.
    const std::vector<const ImportedStaff*> titles = StaffsOfKind(parsed.score, ImportedStaffKind::Title);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1]->titleText, "Next Tune");
    EXPECT_EQ(MusicText(parsed.score), "LA16 || B16 || C16");
    EXPECT_TRUE(parsed.result.Problems().empty()) << parsed.result.UserText();
}

// A text written after a tune's last note, before its closing bar line,
// stands over that note; a text that another replaces before a note comes
// is told with its place.
TEST(BwwHeader, ATextInTheMusicWithNoNoteAfterItIsKeptOrTold) {
    const char* kInline = ",(I,L,0,0,Times New Roman,11,700,0,0,0,0,0,0)";
    const Parsed late = ParseText(std::string("\"Tune\",(T,L)\n& LA_4 ! B_4 \"last words\"") + kInline + " !t\n");
    const ImportedStaff* staff = MusicStaff(late.score, 0);
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(staff->bars.back().notes.back().annotation, "^last words");
    EXPECT_TRUE(late.result.Problems().empty()) << late.result.UserText();
    const Parsed twice =
        ParseText(std::string("\"Tune\",(T,L)\n& LA_4 \"one\"") + kInline + " \"two\"" + kInline + " B_4 !t\n");
    EXPECT_EQ(MusicStaff(twice.score, 0)->bars[0].notes.back().annotation, "^two");
    ASSERT_EQ(twice.result.Problems().size(), 1u);
    EXPECT_EQ(twice.result.Problems()[0], (ImportProblem{2, 8, "Text \"one\" followed by another before a note", "skipped"}));
}

// What the header still cannot read is told with its line and column; the
// lines around it are read as ever.
TEST(BwwHeader, AHeaderLineThatCannotBeReadIsToldWithItsPlace) {
    struct Case {
        const char* lines;  // after a title line, so line numbers start at 2
        int line;
        int column;
        const char* what;
    };
    const Case cases[] = {
        {"\"Brown, Mary -\n\"Line 1\",(F,R,0,0)\n", 2, 1,
         "Quoted text \"Brown, Mary -\" without its closing quote"},
        {"\"Footer\",(F,R)\n  ,0,0,Times New Roman,14,400,0,0,18,0,0,0)\n", 3, 3,
         "Header line \",0,0,Times New Roman,14,400,0,0,18,0,0,0\u2026\" is no quoted text and no setting"},
        {"\ngiven to us by the band\n", 3, 1,
         "Header line \"given to us by the band\" is no quoted text and no setting"},
        {" (F,R,Footer without its quotes)\n", 2, 2,
         "Heading line \"(F,R,Footer without its quotes)\" without a quoted text"},
        {"\"Copyright\",(Z,R)\n", 2, 1, "Heading text \"Copyright\" of the unknown type \"Z\""},
        {"\t\"A text that never ends\nand goes on\nand on\nand on\n", 2, 2,
         "Quoted text \"A text that never ends\" without its closing quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const Parsed parsed = ParseText(std::string("\"Tune\",(T,L)\n") + c.lines + "& LA_4 !t\n");
        ASSERT_TRUE(parsed.result.Ok());
        ASSERT_FALSE(parsed.result.Problems().empty());
        const ImportProblem& problem = parsed.result.Problems().front();
        EXPECT_EQ(problem.line, c.line);
        EXPECT_EQ(problem.column, c.column);
        EXPECT_EQ(problem.what, c.what);
        EXPECT_EQ(problem.action, "skipped");
        EXPECT_EQ(MusicText(parsed.score), "LA16");
        EXPECT_EQ(StaffsOfKind(parsed.score, ImportedStaffKind::Title)[0]->titleText, "Tune");
    }
    // The lines after a text left open are read: the footer after it.
    const Parsed open = ParseText("\"Tune\",(T,L)\n\"Brown, Mary -\n\"Line 1\",(F,R,0,0)\n& LA_4 !t\n");
    EXPECT_EQ(open.score.pageFooter, "\xC2\xB8\xC2\xB8Line 1");
    // Settings the reader does not use, wrapped over lines, are passed over without a word.
    const Parsed settings = ParseText(
        "Bagpipe Reader:1.0\nMIDINoteMappings,(54,56,58,59,61,63,64,66,68,56,58,60,61,63,65,66,68,70,55,5\n"
        "7,59,60,62,64,65,67,69)\n)InstrumentMappings,(71,71,45,33,1000,60,70)\nFontSizes,(90,100,100,80,250)\n"
        "\"Tune\",(T,L)\n\"A remark\"\n& LA_4 !t\n");
    EXPECT_TRUE(settings.result.Problems().empty()) << settings.result.UserText();
}

// A bare staff line at a tune's end ("&", with at most a key or time
// signature) is left out after the music; a staff with bar lines, and the
// only staff of a tune, stay.
TEST(BwwHeader, ABareStaffLineAtATunesEndIsLeftOut) {
    struct Case {
        const char* music;
        size_t staffs;
    };
    const Case cases[] = {
        {"& LA_4 ! B_4 !t\n&\n", 1},
        {"& LA_4 ! B_4 !t\n& sharpf sharpc\n", 1},
        {"& LA_4 ! B_4 !t\n& sharpf sharpc 4_4\n& sharpf sharpc\n", 1},
        {"& LA_4 ! B_4 !t\n&  ! ! !  !t\n", 2},
        {"&  ! ! !  !t\n", 1},
        {"& sharpf sharpc\n", 1},
        {"& LA_4 !t\n&\n& B_4 !t\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        const Parsed parsed = ParseText(std::string("\"Tune\",(T,L)\n") + c.music);
        EXPECT_EQ(StaffsOfKind(parsed.score, ImportedStaffKind::Music).size(), c.staffs);
    }
}

TEST(BwwHeader, ATuneWithoutTitleStillGetsBarLinesAndClef) {
    const Parsed parsed = ParseText("Bagpipe Reader:1.0\n& 3_4 LA_4 ! B_4 !t\n");
    EXPECT_TRUE(StaffsOfKind(parsed.score, ImportedStaffKind::Title).empty());
    const ImportedStaff* staff = MusicStaff(parsed.score, 0);
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(staff->bars[0].flags, 0xF002u);
    EXPECT_EQ(staff->bars[1].flags, 0x3002u);
}

TEST(BwwHeader, FilesHoldSeveralTunes) {
    // A tune ends at the mapping lines of the next tune's header, at its
    // signature line or at its title line; each tune gets its own title staff.
    const Parsed parsed = ParseText(
        "Bagpipe Reader:1.0\n\"One\",(T)\n& LA_4 !t\n"
        "MIDINoteMappings,(54,56)\nFrequencyMappings,(370,415)\n\"Two\",(T)\n& B_4 !t\n"
        "Bagpipe Music Writer Gold:1.0\n\"Three\",(T)\n& 2_4 C_4\n"
        "\"Four\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n& D_4\n");
    const auto titles = StaffsOfKind(parsed.score, ImportedStaffKind::Title);
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[3]->titleText, "Four");
    EXPECT_EQ(titles[1]->titleText, "Two");
    EXPECT_EQ(titles[2]->titleText, "Three");
    EXPECT_EQ(MusicText(parsed.score), "LA16 || B16 || C16 || D16");
    EXPECT_EQ(MusicStaff(parsed.score, 2)->flagsWord, kStaffFirstOfTune);
    EXPECT_EQ(parsed.score.staffs[2]->kind, ImportedStaffKind::Title);
    EXPECT_TRUE(parsed.result.Problems().empty()) << parsed.result.UserText();
}

}  // namespace
}  // namespace vantra

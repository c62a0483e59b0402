#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/abc/AbcWriter.h"
#include "formats/abc/tests/AbcTestScore.h"
#include "platform/FileError.h"
#include "platform/ReadFile.h"

namespace vantra {
namespace {

using namespace abctest;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

class AbcWriterTest : public ::testing::Test {
protected:
    std::string Write(bool extensions = true) {
        AbcWriterOptions options = AbcWriterOptions::ForDocument(m_score.Doc(), extensions);
        return AbcWriter::WriteDocument(m_score.Doc(), options);
    }
    // The music after the "K:" line and the fields of the first bar.
    std::string Music(bool extensions = true) {
        const std::string text = Write(extensions);
        const size_t key = text.find("K:HP\r\n");
        EXPECT_NE(key, std::string::npos);
        size_t start = key + 6;
        while (text.compare(start, 2, "%%") == 0) start = text.find("\r\n", start) + 2;
        return text.substr(start);
    }

    TestScore m_score;
};

TEST_F(AbcWriterTest, EmptyDocumentIsOneEmptyTune) {
    EXPECT_EQ(Write(), "X:1\r\nT:\r\nK:HP\r\n\r\n");
}

TEST_F(AbcWriterTest, MusicWithoutATitleStaffGetsAnUntitledTune) {
    CBar& bar = m_score.Bar(m_score.Pipe(2, 4));
    m_score.Note(bar, kLowA, 32);
    const std::vector<std::string> lines = SplitLines(Write(false));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "X:1");
    EXPECT_EQ(lines[1], "T:");
}

TEST_F(AbcWriterTest, TuneHeaderCarriesTitleComposerAndCategory) {
    m_score.Title("Scotland the Brave<br>March", "Trad.", "2/4 March");
    m_score.Note(m_score.Bar(m_score.Pipe(2, 4)), kLowA, 32);
    const std::vector<std::string> lines = SplitLines(Write(false));
    const std::vector<std::string> head(lines.begin(), lines.begin() + 8);
    EXPECT_EQ(head, (std::vector<std::string>{"X:1", "T:Scotland the Brave\\nMarch", "C:Trad.", "R:2/4 March",
                                              "L:1/16", "M:2/4", "Q:1/4=80", "K:HP"}));
    EXPECT_EQ(lines[8], "A8|");
}

struct UnitCase {
    int beats;
    int unit;
    const char* line;
};

TEST_F(AbcWriterTest, UnitLengthFollowsTheTimeSignature) {
    const UnitCase cases[] = {
        {6, 8, "L:1/8"}, {3, 4, "L:1/8"}, {4, 4, "L:1/8"}, {2, 4, "L:1/16"}, {3, 8, "L:1/16"}};
    for (const UnitCase& c : cases) {
        TestScore score;
        score.Note(score.Bar(score.Pipe(c.beats, c.unit)), kLowA, 8);
        const std::string text = AbcWriter::WriteDocument(score.Doc(), AbcWriterOptions());
        EXPECT_NE(text.find(std::string("\r\n") + c.line + "\r\nM:" + std::to_string(c.beats) + "/" +
                            std::to_string(c.unit) + "\r\n"),
                  std::string::npos)
            << c.beats << "/" << c.unit << "\n"
            << text;
    }
}

TEST_F(AbcWriterTest, DottedPairsUnderAnEighthUnitUseBrokenRhythm) {
    CBar& bar = m_score.Bar(m_score.Pipe(4, 4));
    m_score.Note(bar, kLowA, 12, kBeamed | CNote::kFlagDotted);
    m_score.Note(bar, kB, 4);
    m_score.Note(bar, kC, 4, kBeamed);
    m_score.Note(bar, kD, 12, CNote::kFlagDotted);
    m_score.Note(bar, kE, 32);
    EXPECT_EQ(Music(false), "A>B =c<d e4|\r\n\r\n");
}

// abc2midi lengthens a note with a fermata before it pairs a broken rhythm,
// and refuses the pair: a dotted pair with a fermata on either note keeps
// its lengths, and still reads back as the same notes.
TEST_F(AbcWriterTest, DottedPairsWithAFermataKeepTheirLengths) {
    CBar& bar = m_score.Bar(m_score.Pipe(4, 4));
    m_score.Note(bar, kLowA, 12, kBeamed | CNote::kFlagDotted | CNote::kFlagFermata);
    m_score.Note(bar, kB, 4);
    m_score.Note(bar, kC, 4, kBeamed);
    m_score.Note(bar, kD, 12, CNote::kFlagDotted | CNote::kFlagFermata);
    m_score.Note(bar, kE, 32);
    EXPECT_EQ(Music(false), "!fermata!A3/2B/ =c/!fermata!d3/2 e4|\r\n\r\n");
}

// "K:HP" is read by other programs as sharpening every C and F: a C or F
// outside the chanter's octave always writes its sign, a chanter's C or F
// that its bar's key leaves natural (shown or not) writes "=", and a note
// that a staff's other key sharpens writes "^". (The test scores' pipe
// staffs are in a key of no sharps, so their plain C and F are natural.)
TEST_F(AbcWriterTest, CAndFSayWhatTheyAreWhereKHpWouldMisleadOthers) {
    constexpr uint32_t kSharpNote = static_cast<uint32_t>(CNote::kAccidentalSharp) << CNote::kShiftAccidental;
    constexpr uint32_t kNaturalNote = static_cast<uint32_t>(CNote::kAccidentalNatural)
                                      << CNote::kShiftAccidental;
    struct Case {
        uint8_t key;
        int pitch;
        uint32_t flags;
        const char* written;
    };
    const Case cases[] = {
        {0x12, kC, kSharpNote, "c4"},     // the pipes' C sharp, from the key
        {0x12, kC, kNaturalNote, "=c4"},  // a C natural
        {0x11, kC, 0, "=c4"},             // a shown key of one sharp leaves C natural
        {0x01, kC, 0, "=c4"},             // a hidden key of one sharp leaves C natural too
        {0x02, kC, 0, "c4"},              // the pipes' key, not shown, sharpens it
        {0x00, kF, 0, "=f4"},             // an F the key leaves natural
        {0x12, kF - 7, 0, "^F4"},         // F below the chanter, sharp by the key
        {0x00, kC - 7, 0, "=C4"},         // C below the chanter, natural
        {0x00, kC + 7, kSharpNote, "^c'4"},
        {0x14, kLowG, 0, "^G4"},          // a G the shown key of four sharps sharpens
        {0x14, kD, kNaturalNote, "=d4"},  // a D natural against it
    };
    for (const Case& c : cases) {
        m_score = TestScore();
        CStaff& staff = m_score.Pipe(2, 4);
        staff.m_key = c.key;
        CBar& bar = m_score.Bar(staff);
        bar.m_key = c.key;
        m_score.Note(bar, c.pitch, 16, c.flags);
        const std::string music = Music(false);
        EXPECT_EQ(music.rfind(c.written, 0), 0u) << c.written << " in\n" << music;
    }
}

TEST_F(AbcWriterTest, TwoTitlesWithoutMusicCloseTheFirstTune) {
    m_score.Title("First");
    m_score.Title("Second");
    EXPECT_EQ(Write(false), "X:1\r\nT:First\r\nK:HP\r\n\r\nX:2\r\nT:Second\r\nK:HP\r\n\r\n");
}

TEST_F(AbcWriterTest, BarLinesByType) {
    const char* expected[] = {"|", ".|", "|", "|]", "||", "[|", ":|", "|:", "::"};
    for (int type = 0; type <= 8; ++type) {
        TestScore score;
        CStaff& staff = score.Pipe(2, 4);
        score.Note(score.Bar(staff, type), kLowA, 32);
        // A start repeat that no end repeat answers is written plain, an
        // end and start repeat as an end repeat: an end repeat follows.
        const bool starts = type == CBar::kBarLineLeftRepeat || type == CBar::kBarLineRightLeftRepeat;
        if (starts) score.Note(score.Bar(staff, CBar::kBarLineRightRepeat), kB, 32);
        AbcWriterOptions plain;
        plain.extensions = false;
        const std::string text = AbcWriter::WriteDocument(score.Doc(), plain);
        const std::string after = starts ? "B8" : "\r\n";
        EXPECT_NE(text.find(std::string("A8") + expected[type] + after), std::string::npos) << type << "\n"
                                                                                            << text;
    }
    {
        // An end and start repeat that nothing answers: an end repeat for
        // other programs, the program's own bar line in a remark.
        TestScore score;
        score.Note(score.Bar(score.Pipe(2, 4), CBar::kBarLineRightLeftRepeat), kLowA, 32);
        EXPECT_NE(AbcWriter::WriteDocument(score.Doc(), AbcWriterOptions()).find("A8[r:bar 8]:|\r\n"),
                  std::string::npos);
    }
    TestScore score;
    score.Note(score.Bar(score.Pipe(2, 4), CBar::kBarLineNone), kLowA, 32);
    // A bar without a bar line: a plain one for other programs, marked by a remark.
    EXPECT_NE(AbcWriter::WriteDocument(score.Doc(), AbcWriterOptions()).find("A8[r:nobar]|\r\n"),
              std::string::npos);
}

// A tuplet that the next tuplet, or the bar's end, cuts short (as the
// program times it) takes only the notes it has: other programs refuse a
// tuplet opening inside another and would run one on into the next bar.
TEST_F(AbcWriterTest, ATupletCutShortTakesTheNotesItHas) {
    CBar& bar = m_score.Bar(m_score.Pipe(2, 4));
    m_score.Note(bar, kLowA, 8).SetTuplet(3, 2, 3, 0);
    m_score.Note(bar, kB, 8);
    m_score.Note(bar, kC, 8).SetTuplet(3, 2, 3, 0);
    m_score.Note(bar, kD, 8);
    m_score.Note(bar, kE, 8);
    m_score.Note(bar, kF, 8).SetTuplet(3, 2, 3, 0);
    m_score.Note(bar, kHighG, 8);
    EXPECT_EQ(Music(false), "(3:2:2A2 B2 (3=c2 d2 e2 (3:2:2=f2 g2|\r\n\r\n");
}

TEST_F(AbcWriterTest, GracenotesWriteTheirShapeOrPlayLength) {
    CBar& bar = m_score.Bar(m_score.Pipe(2, 4));
    m_score.Grace(bar, kHighG, 3);
    m_score.Note(bar, kLowA, 16);
    CNote& manual = m_score.Grace(bar, kD);
    manual.m_flags |= CNote::kFlagManualPlayLength;
    manual.m_playLength = 120;
    m_score.Note(bar, kLowA, 16);
    EXPECT_EQ(Music(true), "{g3}A4 {d}[r:play 120]A4|\r\n\r\n");
    EXPECT_EQ(Music(false), "{g3}A4 {d}A4|\r\n\r\n");
}

// A bagpipe file puts an ending that opens before an embellishment on the
// embellishment's first gracenote ("'1 tar B_4"): other programs still get
// the "[1" and "[2" before the note's gracenotes.
TEST_F(AbcWriterTest, EndingOpeningOnAnEmbellishmentIsTheNotesEnding) {
    CStaff& staff = m_score.Pipe(2, 4);
    m_score.Note(m_score.Bar(staff), kC, 32);
    CBar& first = m_score.Bar(staff, CBar::kBarLineRightRepeat);
    m_score.Grace(first, kHighG).m_markWord = 0x1 | CNote::kMarkOpenEnd;
    m_score.Grace(first, kE);
    m_score.Note(first, kB, 32);
    CBar& second = m_score.Bar(staff, CBar::kBarLineThinThick);
    m_score.Grace(second, kHighG).m_markWord = 0x2 | CNote::kMarkOpenEnd;
    m_score.Note(second, kLowA, 32);
    EXPECT_EQ(Music(false), "=c8|[1 {ge}B8:|[2 {g}A8|]\r\n\r\n");
    EXPECT_EQ(Music(true), "=c8|[1 [r:mark 2049]{ge}B8:|[2 [r:mark 2050]{g}A8|]\r\n\r\n");
}

// A rest within a beat joins its beat's group ("A2z2" above); a rest that
// opens a beat keeps the blank before it, or a reader counts it and the
// notes after it in with the beat before, beaming across the beat (the
// second export of a score then split its groups elsewhere).
TEST_F(AbcWriterTest, ARestOpeningABeatStaysApartFromTheBeatBefore) {
    CBar& bar = m_score.Bar(m_score.Pipe(2, 4));
    m_score.Note(bar, kLowA, 8);
    m_score.Note(bar, kB, 8);
    m_score.Note(bar, kRest, 8);
    m_score.Note(bar, kD, 8);
    EXPECT_EQ(Music(false), "A2 B2 z2d2|\r\n\r\n");
}

// A rest of a gracenote's length (a 64th rest of another program's file)
// is a 64th rest outside any gracenote group, where other programs allow
// no rest; it splits a group it stands in, and no dotted pair is written
// across it (the broken rhythm sign would pair the rest).
TEST_F(AbcWriterTest, RestsOfAGracenotesLengthAre64thRestsOutsideGracenoteGroups) {
    CBar& bar = m_score.Bar(m_score.Pipe(4, 4));
    m_score.Note(bar, kLowA, 12, kBeamed | CNote::kFlagDotted);
    m_score.Note(bar, kRest, 1);
    m_score.Note(bar, kB, 4);
    m_score.Note(bar, kRest, 1);
    m_score.Note(bar, kRest, 1);
    m_score.Grace(bar, kHighG);
    m_score.Note(bar, kRest, 1);
    m_score.Grace(bar, kD);
    m_score.Note(bar, kC, 16);
    EXPECT_EQ(Music(false), "A3/2z/8B/ z/8z/8{g}z/8{d}=c2|\r\n\r\n");
    CBar& twoFour = m_score.Bar(m_score.Pipe(2, 4));
    m_score.Note(twoFour, kRest, 1);
    m_score.Note(twoFour, kLowA, 16);
    EXPECT_NE(Music(false).find("L:1/16\r\nM:2/4\r\nQ:1/4=80\r\nz/4A4|"), std::string::npos) << Music(false);
}

// A text with straight quotes gets typographic ones and, with the
// extensions, the remark that makes them straight again, after the remark
// of a text without a position; inside the remark of invisible notes it
// keeps them escaped and needs none.
TEST_F(AbcWriterTest, TextsWithQuotesGetTypographicQuotesAndARemark) {
    CBar& bar = m_score.Bar(m_score.Pipe(2, 4));
    m_score.Note(bar, kLowA, 8).m_text = "^say \"hi\"";
    m_score.Note(bar, kB, 8).m_text = "2 \"x\"";
    m_score.Note(bar, kC, 8).m_userText = "100%";
    CNote& hidden = m_score.Note(bar, kD, 8);
    hidden.SetInvisible(true);
    hidden.m_text = "^\"a\"";
    EXPECT_EQ(Music(false), "\"^say \u201chi\u201d\"A2 \"^2 \u201cx\u201d\"B2 \"100\\u0025\"=c2 |\r\n\r\n");
    EXPECT_EQ(Music(true),
              "[r:quotes]\"^say \u201chi\u201d\"A2 [r:text][r:quotes]\"^2 \u201cx\u201d\"B2 "
              "\"100\\u0025\"=c2 [r:hide \"^\\\"a\\\"\"d2]|\r\n\r\n");
}

TEST_F(AbcWriterTest, AbbreviationsRestsAndSymbols) {
    CBar& bar = m_score.Bar(m_score.Pipe(2, 4));
    m_score.Note(bar, kLowA, 8).SetAbbreviation(3);
    m_score.Note(bar, kRest, 8);
    m_score.Note(bar, kB, 8).SetAbbreviation(20);  // no such symbol: written as a plain note
    m_score.Note(bar, CNote::kPitchNonNote, 1);
    m_score.Note(bar, kC, 8, CNote::kFlagFermata);
    const std::string text = Write(true);
    EXPECT_NE(text.find("!trill!A2z2 B2 y!fermata!=c2|"), std::string::npos) << text;
    EXPECT_EQ(text.find("!!"), std::string::npos);
    EXPECT_EQ(text.find("U:"), std::string::npos);
}

TEST_F(AbcWriterTest, TimeChangeInsideALineContinuesIt) {
    CStaff& staff = m_score.Pipe(2, 4);
    m_score.Note(m_score.Bar(staff), kLowA, 32);
    CBar& second = m_score.Bar(staff);
    second.SetTimeSignature(3, 4);
    m_score.Note(second, kB, 48);
    EXPECT_EQ(Music(false), "A8|\\\r\nL:1/8\r\nM:3/4\r\nQ:1/4=80\r\nB6|\r\n\r\n");
}

TEST_F(AbcWriterTest, PartChangeInsideALineContinuesIt) {
    CStaff& staff = m_score.Pipe(2, 4);
    CBar& a = m_score.Bar(staff);
    a.SetPartNumber(1, true);
    m_score.Note(a, kLowA, 32);
    CBar& b = m_score.Bar(staff);
    b.SetPartNumber(2, true);
    m_score.Note(b, kB, 32);
    EXPECT_EQ(Music(false), "P:A\r\nA8|\\\r\nP:B\r\nB8|\r\n\r\n");
}

// Empty bars left after the last music (numbered as a part of their own,
// as the bars after a closing end repeat are) stay as written, without a
// part label over nothing; a part whose empty bar leads to its music keeps
// its label where it opens.
TEST_F(AbcWriterTest, EmptyBarsAfterTheMusicOpenNoPart) {
    CStaff& staff = m_score.Pipe(2, 4);
    CBar& a = m_score.Bar(staff);
    a.SetPartNumber(1, true);
    m_score.Note(a, kLowA, 32);
    m_score.Bar(staff).SetPartNumber(2, true);
    CBar& b = m_score.Bar(staff);
    b.SetPartNumber(2, false);
    m_score.Note(b, kB, 32);
    for (int i = 0; i < 2; ++i) m_score.Bar(staff).SetPartNumber(3, i == 0);
    EXPECT_EQ(Music(false), "P:A\r\nA8|\\\r\nP:B\r\n  |B8| | |\r\n\r\n");
}

// A MIDI player has 15 channels besides the drums' tenth: voices beyond
// them say which they share.
TEST_F(AbcWriterTest, VoicesBeyondFifteenShareMidiChannels) {
    constexpr int kVoices = 17;
    for (int v = 1; v <= kVoices; ++v) {
        CStaff& staff = m_score.Pipe(2, 4);
        staff.m_flags |= (v > 1 ? CStaff::kFlagContinuesGroup : 0) | (v < kVoices ? CStaff::kFlagContinuedByNext : 0);
        m_score.Note(m_score.Bar(staff), kLowA, 32);
    }
    const std::string text = Write(false);
    EXPECT_EQ(text.find("%%MIDI"), text.find("V:16\r\n%%MIDI channel 1\r\n") + 6) << text;
    EXPECT_NE(text.find("V:17\r\n%%MIDI channel 2\r\n"), std::string::npos) << text;
}

TEST_F(AbcWriterTest, TuneInTheSameTimeGoesStraightToItsKey) {
    m_score.Title("First");
    m_score.Note(m_score.Bar(m_score.Pipe(2, 4)), kLowA, 32);
    m_score.Title("Second");
    CStaff& second = m_score.Pipe(2, 4);
    CBar& bar = m_score.Bar(second);
    bar.SetShowTimeSignature(false);
    m_score.Note(bar, kB, 32);
    const std::string text = Write(false);
    EXPECT_NE(text.find("X:2\r\nT:Second\r\nK:HP\r\nB8|\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("U:"), std::string::npos);
}

TEST_F(AbcWriterTest, StaffsWithTheDefaultSettingsWriteOneSettingsLine) {
    m_score.Doc().m_defaultFormat.tempo = 84;
    m_score.Title("Defaults");
    for (int i = 0; i < 3; ++i) m_score.Note(m_score.Bar(m_score.Pipe(2, 4, 84)), kLowA, 32);
    const std::string text = Write(true);
    const size_t first = text.find("%%Vantra[");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.compare(first, 17, "%%Vantra[V=2013]\r"), 0) << text;
    EXPECT_EQ(text.find("%%Vantra[", first + 1), std::string::npos) << text;
}

TEST_F(AbcWriterTest, LongStaffsAreContinuedOnFurtherLines) {
    CStaff& staff = m_score.Pipe(2, 4);
    for (int i = 0; i < 24; ++i) {
        CBar& bar = m_score.Bar(staff);
        for (int n = 0; n < 4; ++n) m_score.Note(bar, kLowA + n, 8, n % 2 == 0 ? kBeamed : 0u);
    }
    const std::vector<std::string> lines = SplitLines(Music(false));
    ASSERT_GE(lines.size(), 4u);
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].back(), '\\') << lines[i];
        EXPECT_GE(lines[i].size(), 61u);
        EXPECT_LT(lines[i].size(), 61u + 20u);
    }
    EXPECT_EQ(lines[lines.size() - 2].back(), '|');
}

// A text staff is a "%%text" line, which typesetters print where it stands
// and players pass over (an "I:" line is an instruction they try to obey).
TEST_F(AbcWriterTest, TextStaffsAreTextLinesWithTheExtensionsOnly) {
    m_score.Title("Tune");
    m_score.Text("Left part", "Right part");
    const std::string withExtensions = Write(true);
    EXPECT_NE(withExtensions.find("\r\n%%text Left part\\nRight part\r\n"), std::string::npos)
        << withExtensions;
    EXPECT_EQ(withExtensions.find("I:"), std::string::npos) << withExtensions;
    EXPECT_EQ(Write(false).find("%%text"), std::string::npos);
}

TEST_F(AbcWriterTest, SavingClearsTheModifiedFlagOnlyAfterACompleteWrite) {
    m_score.Title("Tune");
    CVantraDoc& doc = m_score.Doc();
    const auto folder = std::filesystem::temp_directory_path() / "vantra-abc-writer-test";
    std::filesystem::create_directories(folder);
    const auto path = folder / "tune.abc";
    doc.SetModifiedFlag(true);
    EXPECT_THROW(AbcWriter::SaveFile(doc, folder / "missing" / "tune.abc", AbcWriterOptions()), FileError);
    EXPECT_TRUE(doc.IsModified());
    AbcWriter::SaveFile(doc, path, AbcWriterOptions());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ReadWholeFile(path), AbcWriter::WriteDocument(doc, AbcWriterOptions()));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vantra

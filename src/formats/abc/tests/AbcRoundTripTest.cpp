#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/abc/AbcDocumentBuilder.h"
#include "formats/abc/AbcWriter.h"
#include "formats/abc/tests/AbcTestScore.h"
#include "score/document/HeadingText.h"

namespace vantra {
namespace {

using namespace abctest;

// The note flags ABC carries: dots, tuplet start, tie, play length given,
// fermata, abbreviation, invisible.
constexpr uint32_t kCarriedNoteFlags = 0x1 | 0x2 | 0x4 | 0x10 | 0x400 | 0x800 | 0x7F000000 | 0x80000000;
// Staff flags: page break, parts, equal width, "Hp", align, legend.
constexpr uint16_t kCarriedStaffFlags = 0x4 | 0x30 | 0x40 | 0x100 | 0x800;

class AbcRoundTripTest : public ::testing::Test {
protected:
    // Writes the score, reads the text into a new document and returns it.
    std::unique_ptr<CVantraDoc> RoundTrip(bool extensions = true) {
        AbcWriterOptions options = AbcWriterOptions::ForDocument(m_score.Doc(), extensions);
        m_text = AbcWriter::WriteDocument(m_score.Doc(), options);
        auto read = std::make_unique<CVantraDoc>();
        read->m_defaultFormat.barsPerStaff = 4;
        ImportBuildSettings settings;
        settings.gracenoteLengths.fill(0);
        const ImportResult result = AbcDocumentBuilder::ReadInto(*read, m_text, AbcReadOptions(), settings);
        EXPECT_TRUE(result.Ok()) << result.UserText();
        return read;
    }

    static std::vector<const CStaff*> Staffs(const CVantraDoc& doc) {
        std::vector<const CStaff*> staffs;
        for (const auto& staff : doc.m_staffs) staffs.push_back(staff.get());
        return staffs;
    }

    void ExpectSameNotes(const CBar& expected, const CBar& actual, const std::string& where) {
        std::vector<const CNote*> a, b;
        for (const auto& n : expected.m_notes) a.push_back(n.get());
        for (const auto& n : actual.m_notes) b.push_back(n.get());
        ASSERT_EQ(a.size(), b.size()) << where << "\n" << m_text;
        for (size_t i = 0; i < a.size(); ++i) {
            const std::string at = where + " note " + std::to_string(i);
            EXPECT_EQ(a[i]->m_pitch, b[i]->m_pitch) << at;
            EXPECT_EQ(a[i]->m_duration, b[i]->m_duration) << at;
            EXPECT_EQ(a[i]->m_flags & kCarriedNoteFlags, b[i]->m_flags & kCarriedNoteFlags) << at;
            EXPECT_EQ(a[i]->m_tupletWord, b[i]->m_tupletWord) << at;
            EXPECT_EQ(a[i]->m_markWord, b[i]->m_markWord) << at;
            EXPECT_EQ(a[i]->m_text, b[i]->m_text) << at;
            EXPECT_EQ(a[i]->m_userText, b[i]->m_userText) << at;
            if (a[i]->IsGraceNote()) {
                EXPECT_EQ(a[i]->m_shape, b[i]->m_shape) << at;
            }
            if (a[i]->m_flags & CNote::kFlagManualPlayLength) {
                EXPECT_EQ(a[i]->m_playLength, b[i]->m_playLength) << at;
            }
        }
    }

    void ExpectSameStaff(const CStaff& expected, const CStaff& actual, float zoom, const std::string& where) {
        EXPECT_EQ(expected.IsTitleStaff(), actual.IsTitleStaff()) << where;
        EXPECT_EQ(expected.m_titleText, actual.m_titleText) << where;
        EXPECT_EQ(expected.m_composerText, actual.m_composerText) << where;
        EXPECT_EQ(expected.m_categoryText, actual.m_categoryText) << where;
        if (expected.IsTitleStaff()) return;
        EXPECT_EQ(expected.m_flags & kCarriedStaffFlags, actual.m_flags & kCarriedStaffFlags) << where;
        EXPECT_EQ(expected.m_tempo, actual.m_tempo) << where;
        EXPECT_EQ(expected.m_gracing, actual.m_gracing) << where;
        EXPECT_EQ(expected.m_pointing, actual.m_pointing) << where;
        EXPECT_EQ(expected.m_beating, actual.m_beating) << where;
        EXPECT_EQ(expected.m_instrument, actual.m_instrument) << where;
        EXPECT_EQ(static_cast<int>(expected.m_lineSpace / zoom), static_cast<int>(actual.m_lineSpace / zoom)) << where;
        EXPECT_EQ(expected.m_fonts[CStaff::kFontStaff].logFont.height, actual.m_fonts[CStaff::kFontStaff].logFont.height)
            << where;
        std::vector<const CBar*> a, b;
        for (const auto& bar : expected.m_bars) a.push_back(bar.get());
        for (const auto& bar : actual.m_bars) b.push_back(bar.get());
        ASSERT_EQ(a.size(), b.size()) << where << "\n" << m_text;
        for (size_t i = 0; i < a.size(); ++i) {
            const std::string at = where + " bar " + std::to_string(i);
            EXPECT_EQ(a[i]->GetBarLineType(), b[i]->GetBarLineType()) << at;
            EXPECT_EQ(a[i]->m_beats, b[i]->m_beats) << at;
            EXPECT_EQ(a[i]->m_beatUnit, b[i]->m_beatUnit) << at;
            EXPECT_EQ(a[i]->m_flags & 0xFF0000, b[i]->m_flags & 0xFF0000) << at;
            ExpectSameNotes(*a[i], *b[i], at);
        }
    }

    void ExpectSameScore(const CVantraDoc& read) {
        const auto expected = Staffs(m_score.Doc());
        const auto actual = Staffs(read);
        ASSERT_EQ(expected.size(), actual.size()) << m_text;
        for (size_t i = 0; i < expected.size(); ++i) {
            ExpectSameStaff(*expected[i], *actual[i], m_score.Doc().m_scaleY, "staff " + std::to_string(i));
        }
    }

    // The notes of a staff of the document, bar after bar.
    static std::vector<const CNote*> NotesOf(const CVantraDoc& doc, size_t staff) {
        std::vector<const CNote*> notes;
        for (const auto& bar : Staffs(doc)[staff]->m_bars) {
            for (const auto& note : bar->m_notes) notes.push_back(note.get());
        }
        return notes;
    }

    TestScore m_score;
    std::string m_text;
};

TEST_F(AbcRoundTripTest, ScoreComesBackWithWhatAbcCarries) {
    CVantraDoc& doc = m_score.Doc();
    m_score.Title("Round Trip", "A. Composer", "Reel");
    m_score.Text("Left text", "Right text");

    CStaff& first = m_score.Pipe(2, 4, 90);
    first.m_gracing = 4;
    first.m_pointing = 70;
    first.m_beating = 45;
    first.m_instrument = 2;
    first.m_lineSpace = 150.0f * doc.m_scaleY;
    first.m_fonts[CStaff::kFontStaff].logFont.height = -24;
    first.m_flags |= CStaff::kFlagEqualWidthBars | CStaff::kFlagPageBreak;
    CBar& b1 = m_score.Bar(first);
    m_score.Grace(b1, kHighG);
    m_score.Note(b1, kLowA, 8, kBeamed);
    m_score.Note(b1, kB, 8);
    m_score.Note(b1, kC, 16, CNote::kFlagTied);
    CBar& b2 = m_score.Bar(first);
    m_score.Note(b2, kC, 16);
    CNote& tuplet = m_score.Note(b2, kD, 8, kBeamed);
    tuplet.SetTuplet(3, 2, 3, 1);
    m_score.Note(b2, kE, 8, kBeamed);
    m_score.Note(b2, kF, 8);
    CBar& b3 = m_score.Bar(first);
    b3.m_flags |= CBar::kFlagSegno;
    m_score.Grace(b3, kHighG, 3);
    m_score.Note(b3, kD, 12, kBeamed | CNote::kFlagDotted);
    m_score.Note(b3, kE, 4);
    m_score.Note(b3, kRest, 8);
    m_score.Note(b3, kF, 8, CNote::kFlagFermata);
    CBar& b4 = m_score.Bar(first, CBar::kBarLineRightRepeat);
    b4.m_flags |= CBar::kFlagFine;
    CNote& last = m_score.Note(b4, kLowA, 32);
    last.m_text = "^Fine";
    last.m_userText = "Am";

    CStaff& second = m_score.Pipe(6, 8, 110);
    second.m_flags |= CStaff::kFlagLegendOnly;
    CBar& c1 = m_score.Bar(second);
    m_score.Note(c1, kC, 8, kBeamed).SetAbbreviation(3);
    m_score.Note(c1, kD, 8, kBeamed);
    m_score.Note(c1, kE, 8);
    m_score.Note(c1, kF, 24, CNote::kFlagDotted);
    CBar& c2 = m_score.Bar(second, CBar::kBarLineThinThick);
    m_score.Note(c2, kHighG, 8, CNote::kFlagInvisible);
    CNote& played = m_score.Note(c2, kHighA, 24, CNote::kFlagDotted | CNote::kFlagManualPlayLength);
    played.m_playLength = 700;
    m_score.Note(c2, CNote::kPitchNonNote, 1);
    CNote& grace = m_score.Grace(c2, kD, 5);
    (void)grace;
    m_score.Note(c2, kLowG, 16);

    m_score.Title("Second Tune");
    CStaff& head = m_score.Pipe(3, 4);
    head.m_flags |= CStaff::kFlagContinuedByNext;
    m_score.Note(m_score.Bar(head, CBar::kBarLineDouble), kLowA, 48, CNote::kFlagDotted);
    CStaff& member = m_score.Pipe(3, 4);
    member.m_flags |= CStaff::kFlagContinuesGroup;
    m_score.Note(m_score.Bar(member, CBar::kBarLineDouble), kHighA, 48, CNote::kFlagDotted);

    const auto read = RoundTrip();
    ExpectSameScore(*read);
    const auto staffs = Staffs(*read);
    ASSERT_EQ(staffs.size(), 7u);
    EXPECT_EQ(staffs[6]->GetPartGroupHead(), staffs[5]);
    EXPECT_EQ(staffs[1]->m_composerText, "Left text");
}

TEST_F(AbcRoundTripTest, WrittenTextIsStableAfterOneRoundTrip) {
    m_score.Title("Stable", "Me");
    CStaff& staff = m_score.Pipe(4, 4, 72);
    for (int b = 0; b < 6; ++b) {
        CBar& bar = m_score.Bar(staff, b == 5 ? CBar::kBarLineThinThick : CBar::kBarLineSingle);
        m_score.Grace(bar, kHighG);
        m_score.Note(bar, kLowA + b % 5, 12, kBeamed | CNote::kFlagDotted);
        m_score.Note(bar, kB, 4);
        m_score.Note(bar, kC, 16);
        m_score.Note(bar, kD, 32);
    }
    const auto read = RoundTrip();
    const std::string first = m_text;
    AbcWriterOptions options = AbcWriterOptions::ForDocument(*read, true);
    const std::string again = AbcWriter::WriteDocument(*read, options);
    CVantraDoc third;
    ASSERT_TRUE(AbcDocumentBuilder::ReadInto(third, again, AbcReadOptions(), ImportBuildSettings()).Ok());
    EXPECT_EQ(AbcWriter::WriteDocument(third, options), again);
    ExpectSameScore(*read);
    EXPECT_NE(first.find("%%Vantra[V=2013"), std::string::npos);
}

// A title's height stays its own when a text staff of its header follows
// with another, and a staff whose key is not the pipes' keeps it although
// "K:HP" gives every staff the pipes' key.
TEST_F(AbcRoundTripTest, TitleHeightsAndStaffKeysComeBack) {
    const float zoom = m_score.Doc().m_scaleY;
    CStaff& title = m_score.Title("Keys", "Me");
    title.m_lineSpace = 133.0f * zoom;
    CStaff& text = m_score.Text("A word on the tune");
    text.m_lineSpace = 45.0f * zoom;
    struct Case {
        uint8_t key;
        const char* what;
    };
    const Case cases[] = {
        {0x00, "no key, C and F sharpened by their notes"},
        {0x12, "the pipes' key, shown"},
        {0x02, "the pipes' key, not shown"},
        {0x20, "no key, C and F sharps shown"},
    };
    for (const Case& c : cases) {
        CStaff& staff = m_score.Pipe(2, 4);
        staff.m_key = c.key;
        CBar& bar = m_score.Bar(staff);
        bar.m_key = c.key;
        // A pipe staff's C sounds sharp, and is stored so, in any key.
        m_score.Note(bar, kC, 16, static_cast<uint32_t>(CNote::kAccidentalSharp) << CNote::kShiftAccidental);
        m_score.Note(bar, kF, 16);
    }
    const auto read = RoundTrip();
    const auto staffs = Staffs(*read);
    ASSERT_EQ(staffs.size(), 2u + std::size(cases)) << m_text;
    EXPECT_EQ(static_cast<int>(staffs[0]->m_lineSpace / zoom), 133) << m_text;
    EXPECT_EQ(static_cast<int>(staffs[1]->m_lineSpace / zoom), 45) << m_text;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CStaff& staff = *staffs[i + 2];
        EXPECT_EQ(staff.m_key & 0x3F, cases[i].key) << cases[i].what << "\n" << m_text;
        EXPECT_EQ(staff.GetFirstBar()->GetKeySignature(), cases[i].key & 0x0F) << cases[i].what;
        EXPECT_EQ(staff.GetFirstBar()->m_notes.GetHead()->GetAccidental(), CNote::kAccidentalSharp) << cases[i].what;
    }
}

// Within a staff a bar in another metre starts an "M:" line that the bars
// after it take; a tune in free metre after a bar in 6/8 keeps counting in
// 6/8; a text with quotes in it is written with typographic ones, which a
// remark makes straight again, and comes back whole.
TEST_F(AbcRoundTripTest, MetreChangesAndQuotedTextsComeBack) {
    m_score.Title("Changes");
    CStaff& staff = m_score.Pipe(2, 4);
    struct BarCase {
        int beats, unit;
    };
    const BarCase bars[] = {{2, 4}, {3, 4}, {3, 4}, {6, 8}};
    for (const BarCase& b : bars) {
        CBar& bar = m_score.Bar(staff);
        bar.m_beats = static_cast<uint8_t>(b.beats);
        bar.m_beatUnit = static_cast<uint8_t>(b.unit);
        bar.m_timeSigKind = 6;
        bar.SetShowTimeSignature(&b != &bars[0] && b.beats != (&b - 1)->beats);
        const int length = b.beats * 64 / b.unit;
        m_score.Note(bar, kLowA, length, length == 48 ? CNote::kFlagDotted : 0);
    }
    staff.GetFirstBar()->m_notes.GetHead()->m_text = "^say \"hi\" twice";
    staff.GetFirstBar()->m_notes.GetHead()->m_userText = "\"A\"";
    m_score.Title("Free");
    CStaff& free = m_score.Pipe(6, 8);
    free.m_timeSigKind = kTimeSigNone;
    CBar& loose = m_score.Bar(free);
    loose.m_timeSigKind = kTimeSigNone;
    m_score.Note(loose, kB, 24, CNote::kFlagDotted);
    const auto read = RoundTrip();
    ExpectSameScore(*read);
    EXPECT_NE(m_text.find("[r:quotes]\"^say \u201chi\u201d twice\""), std::string::npos) << m_text;
    EXPECT_NE(m_text.find("[r:quotes]\"\u201cA\u201d\""), std::string::npos) << m_text;
    const CStaff* music = read->m_staffs.GetTail();
    EXPECT_EQ(music->m_beats, 6) << m_text;
    EXPECT_EQ(music->m_beatUnit, 8) << m_text;
}

// A note text without a position (an ending's label read from another
// program's file) is a text above the note to other programs, which take a
// quoted text without one for a chord name: the program gets its text back
// as it was.
TEST_F(AbcRoundTripTest, NoteTextsWithoutAPositionGoOutAsTextsAboveAndComeBack) {
    CStaff& staff = m_score.Pipe(2, 4);
    CBar& bar = m_score.Bar(staff);
    CNote& marked = m_score.Note(bar, kLowA, 16);
    marked.m_markWord = 0x801;
    marked.m_text = "2 of 2";
    m_score.Note(bar, kB, 16).m_text = "_below";
    for (const bool extensions : {true, false}) {
        SCOPED_TRACE(extensions ? "extensions on" : "extensions off");
        const auto read = RoundTrip(extensions);
        EXPECT_NE(m_text.find("\"^2 of 2\""), std::string::npos) << m_text;
        EXPECT_NE(m_text.find("\"_below\""), std::string::npos) << m_text;
        const std::vector<const CNote*> notes = NotesOf(*read, 0);
        ASSERT_EQ(notes.size(), 2u) << m_text;
        EXPECT_EQ(notes[0]->m_text, extensions ? "2 of 2" : "^2 of 2") << m_text;
        EXPECT_EQ(notes[1]->m_text, "_below") << m_text;
    }
}

TEST_F(AbcRoundTripTest, TempoWordsTravelAsQLinesAndSettings) {
    const int tempos[] = {0, 96, 0x5A60};  // none, 96, 96 with 90 for the repeat
    for (int tempo : tempos) {
        m_score = TestScore();
        m_score.Title("Tempo");
        m_score.Note(m_score.Bar(m_score.Pipe(2, 4, tempo)), kLowA, 32);
        const auto read = RoundTrip();
        EXPECT_EQ(m_text.find("Q:0"), std::string::npos) << m_text;
        if (tempo & 0xFF) {
            EXPECT_NE(m_text.find("Q:1/4=" + std::to_string(tempo & 0xFF) + "\r\n"), std::string::npos) << m_text;
        }
        ASSERT_EQ(read->m_staffs.GetCount(), 2u);
        EXPECT_EQ(read->m_staffs.GetTail()->m_tempo, tempo) << m_text;
    }
}

// A tune shown without a time signature travels as "M:none" (with eighth
// units, as free metre has no ratio to take them from) and comes back
// showing none; a shown one comes back as it was.
TEST_F(AbcRoundTripTest, NoTimeSignatureTravelsAsMNone) {
    struct Case {
        int kind;
        int beats, unit;
        const char* fields;
    } cases[] = {
        {kTimeSigNone, 2, 4, "\r\nL:1/8\r\nM:none\r\n"},
        {kTimeSigNone, 6, 8, "\r\nL:1/8\r\nM:none\r\n"},
        {kTimeSigSixEight, 6, 8, "\r\nL:1/8\r\nM:6/8\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        m_score = TestScore();
        m_score.Title("Free");
        CStaff& staff = m_score.Pipe(c.beats, c.unit);
        staff.m_timeSigKind = static_cast<uint16_t>(c.kind);
        CBar& bar = m_score.Bar(staff);
        bar.m_timeSigKind = static_cast<uint8_t>(c.kind);
        m_score.Note(bar, kLowA, 8);
        m_score.Note(bar, kB, 8);
        const auto read = RoundTrip();
        EXPECT_NE(m_text.find(c.fields), std::string::npos) << m_text;
        const CStaff* music = read->m_staffs.GetTail();
        ASSERT_NE(music, nullptr);
        ASSERT_NE(music->GetFirstBar(), nullptr);
        EXPECT_EQ(music->m_timeSigKind, c.kind) << m_text;
        EXPECT_EQ(music->GetFirstBar()->m_timeSigKind, c.kind) << m_text;
        // The notes keep their lengths.
        ASSERT_EQ(music->GetFirstBar()->m_notes.GetCount(), 2u);
        EXPECT_EQ(music->GetFirstBar()->m_notes.GetHead()->m_duration, 8);
    }
}

// A bar in free metre counts in the beat its hidden time signature has,
// and the tempo is that beat's ("Q:1/2=80" is eighty halves a minute):
// "M:none" says nothing of the beat, so the tempo's note brings it back,
// and a second export says the same tempo. (A hidden 2/2 came back
// counting quarters and went out again as "Q:1/4=80", half as fast.)
TEST_F(AbcRoundTripTest, FreeMetreBarsKeepTheBeatTheirTempoCounts) {
    m_score.Title("Free");
    CStaff& staff = m_score.Pipe(4, 4, 80);
    struct BarCase {
        int beats, unit;
        const char* tempo;
    };
    const BarCase bars[] = {{4, 4, "Q:1/4=80"}, {2, 2, "Q:1/2=80"}, {6, 8, "Q:3/8=80"}, {3, 4, "Q:1/4=80"},
                            {3, 2, "Q:1/2=80"}};
    for (const BarCase& b : bars) {
        CBar& bar = m_score.Bar(staff);
        bar.SetTimeSignature(b.beats, b.unit);
        bar.m_timeSigKind = kTimeSigNone;
        m_score.Note(bar, kLowA, 64 * b.beats / b.unit);
    }
    staff.m_timeSigKind = kTimeSigNone;
    const auto read = RoundTrip();
    const std::string first = m_text;
    size_t at = 0;
    for (const BarCase& b : bars) {
        at = first.find(std::string("M:none\r\n") + b.tempo, at);
        ASSERT_NE(at, std::string::npos) << b.tempo << " of " << b.beats << "/" << b.unit << "\n" << first;
        ++at;
    }
    std::vector<int> beats;
    for (const auto& bar : Staffs(*read)[1]->m_bars) beats.push_back(bar->m_ticksPerBeat);
    EXPECT_EQ(beats, (std::vector<int>{16, 32, 24, 16, 32})) << first;
    EXPECT_EQ(AbcWriter::WriteDocument(*read, AbcWriterOptions::ForDocument(*read, true)), first);
}

// The page header and footer go out in the directives abcm2ps prints on
// every page (a line of the page a line, its parts split by "\t", the page
// number "$P") and come back as they were.
TEST_F(AbcRoundTripTest, PageHeaderAndFooterTravelAsAbcm2psHeadings) {
    const std::string sep(HeadingText::kSeparator);
    struct Case {
        std::string header, footer;
        std::string headerLine, footerLine;
    } cases[] = {
        {"Pipe band", "Page &[Page]", "%%header \"Pipe band\\t\\t\"", "%%footer \"Page $P\\t\\t\""},
        {sep + "Centre", "", "%%header \"\\tCentre\\t\"", ""},
        {"Left" + sep + "Centre<br>Second" + sep + "&[Page]", "",
         "%%header \"Left\\tCentre\\t$P\\n\\tSecond\\t\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headerLine);
        m_score = TestScore();
        CVantraDoc& doc = m_score.Doc();
        doc.m_headerText = c.header;
        doc.m_footerText = c.footer;
        m_score.Title("Tune");
        m_score.Note(m_score.Bar(m_score.Pipe(2, 4)), kLowA, 32);
        const auto read = RoundTrip();
        EXPECT_NE(m_text.find("\r\n" + c.headerLine + "\r\n"), std::string::npos) << m_text;
        if (!c.footerLine.empty()) {
            EXPECT_NE(m_text.find("\r\n" + c.footerLine + "\r\n"), std::string::npos) << m_text;
        }
        EXPECT_EQ(m_text.find("S:"), std::string::npos) << m_text;
        EXPECT_EQ(read->m_headerText, c.header);
        EXPECT_EQ(read->m_footerText, c.footer);
    }
}

// A note without a length (shorter than a 64th, as one read from another
// program's file) goes out as a 128th ("A/16" at a unit of an eighth) and
// comes back without a length; before, it went out as a plain "A" and came
// back an eighth, making its bar longer.
TEST_F(AbcRoundTripTest, NotesWithoutALengthComeBackWithoutOne) {
    m_score.Title("Short");
    CStaff& staff = m_score.Pipe(2, 4);
    CBar& bar = m_score.Bar(staff);
    m_score.Note(bar, kLowA, 8);
    m_score.Note(bar, kB, 0);
    m_score.Note(bar, kD, 0);
    m_score.Note(bar, kE, 8);
    const auto read = RoundTrip();
    std::vector<int> lengths;
    for (const CNote* note : NotesOf(*read, 1)) lengths.push_back(note->m_duration);
    EXPECT_EQ(lengths, (std::vector<int>{8, 0, 0, 8})) << m_text;
    EXPECT_NE(m_text.find("B/8"), std::string::npos) << m_text;  // a unit of a sixteenth
}

// A group beamed by hand across a beat is written without blanks inside
// it, wherever the layout has ended its beam, and comes back beamed by hand;
// before, a blank followed every note the layout had not joined to the
// next, and the group came back split (03a: "^c3/2^c3/4" went out again as
// "^c3/2 ^c3/4").
TEST_F(AbcRoundTripTest, AGroupBeamedByHandComesBackWhole) {
    m_score.Title("By hand");
    CStaff& staff = m_score.Pipe(2, 4);
    CBar& bar = m_score.Bar(staff);
    m_score.Note(bar, kLowA, 4, CNote::kFlagManualBeamFirst);
    m_score.Note(bar, kB, 4, CNote::kFlagManualBeamInner);
    m_score.Note(bar, kD, 4, CNote::kFlagManualBeamInner);
    m_score.Note(bar, kE, 8, CNote::kFlagManualBeamInner);
    m_score.Note(bar, kHighG, 4, CNote::kMaskManualBeam);
    m_score.Note(bar, kHighA, 8);
    const auto read = RoundTrip();
    std::vector<uint32_t> beams;
    for (const CNote* note : NotesOf(*read, 1)) beams.push_back(note->m_flags & CNote::kMaskManualBeam);
    EXPECT_EQ(beams, (std::vector<uint32_t>{CNote::kFlagManualBeamFirst, CNote::kFlagManualBeamInner,
                                            CNote::kFlagManualBeamInner, CNote::kFlagManualBeamInner,
                                            CNote::kMaskManualBeam, 0}))
        << m_text;
}

// Endings as the reader leaves them: the opening note holds the ending
// number, the last note of the ending the open-start and in-use bits.
TEST_F(AbcRoundTripTest, EndingsComeBackTheSame) {
    m_score.Title("Endings");
    CStaff& staff = m_score.Pipe(2, 4);
    CBar& a = m_score.Bar(staff);
    m_score.Note(a, kLowA, 16);
    m_score.Note(a, kB, 16);
    CBar& first = m_score.Bar(staff, CBar::kBarLineRightRepeat);
    m_score.Note(first, kC, 16).m_markWord = 0x1;
    m_score.Note(first, kD, 16).m_markWord = 0xC00;
    CBar& second = m_score.Bar(staff, CBar::kBarLineThinThick);
    m_score.Note(second, kE, 16).m_markWord = 0x2;
    m_score.Note(second, kF, 16).m_markWord = 0xC00;
    const auto read = RoundTrip();
    // Standard endings for other programs, the mark words in remarks.
    EXPECT_NE(m_text.find("|[1 [r:mark 1]=c4 [r:mark 3072]d4:|[2 [r:mark 2]e4 [r:mark 3072]=f4|]"), std::string::npos)
        << m_text;
    ExpectSameScore(*read);
    std::vector<uint32_t> marks;
    for (const auto& bar : Staffs(*read)[1]->m_bars) {
        for (const auto& note : bar->m_notes) marks.push_back(note->m_markWord);
    }
    EXPECT_EQ(marks, (std::vector<uint32_t>{0, 0, 0x1, 0xC00, 0x2, 0xC00}));
}

// A bar holding the end of a strain and both its endings, its end repeat
// after the second as bagpipe files write it: other programs get "[1" and
// the repeat sign before "[2" inside the bar, the bar's own line plain;
// the program reads the one bar back, its bar line and marks as they were.
TEST_F(AbcRoundTripTest, EndingsInsideOneBarComeBackAsOneBar) {
    m_score.Title("Endings in a bar");
    CStaff& staff = m_score.Pipe(2, 4);
    CBar& a = m_score.Bar(staff, CBar::kBarLineLeftRepeat);
    m_score.Note(a, kLowA, 16);
    m_score.Note(a, kB, 16);
    CBar& both = m_score.Bar(staff, CBar::kBarLineRightRepeat);
    m_score.Note(both, kLowA, 16);
    m_score.Grace(both, kHighG);
    m_score.Note(both, kC, 8).m_markWord = 0x8010000;
    m_score.Note(both, kD, 8).m_markWord = 0x4000000;
    m_score.Note(both, kE, 16).m_markWord = 0x8020000;
    CBar& after = m_score.Bar(staff, CBar::kBarLineThinThick);
    m_score.Note(after, kF, 32);
    // A second tune whose second ending is of the first group, taking the
    // rest of its bar.
    m_score.Title("Second ending of the first group");
    CStaff& other = m_score.Pipe(2, 4);
    m_score.Note(m_score.Bar(other, CBar::kBarLineLeftRepeat), kLowA, 32);
    CBar& mixed = m_score.Bar(other, CBar::kBarLineRightRepeat);
    m_score.Note(mixed, kB, 16);
    m_score.Note(mixed, kC, 16).m_markWord = 0x10000;
    m_score.Note(mixed, kD, 16).m_markWord = 0x2;
    const auto read = RoundTrip();
    EXPECT_NE(m_text.find("|:A4 [1 [r:mark 134283264]{g}=c2 [r:mark 67108864]d2 [r:inbar]:|[2 [r:mark 134348800]e4[r:bar 6]|"),
              std::string::npos)
        << m_text;
    EXPECT_NE(m_text.find("B4 [1 [r:mark 65536]=c4 [r:inbar]:|[2 [r:mark 2]d4[r:bar 6]|"), std::string::npos) << m_text;
    ExpectSameScore(*read);
    std::vector<int> lines;
    std::vector<uint32_t> marks;
    for (const auto& bar : Staffs(*read)[1]->m_bars) {
        lines.push_back(bar->GetBarLineType());
        for (const auto& note : bar->m_notes) marks.push_back(note->m_markWord);
    }
    EXPECT_EQ(lines, (std::vector<int>{CBar::kBarLineLeftRepeat, CBar::kBarLineRightRepeat, CBar::kBarLineThinThick}));
    EXPECT_EQ(marks, (std::vector<uint32_t>{0, 0, 0, 0, 0x8010000, 0x4000000, 0x8020000, 0}));
}

// A part with endings and no start repeat after a part closed by a final
// bar line goes back to that line, as a piper plays it: other programs get
// a start repeat there (a first ending after a finished repeat and no
// start is an error to abc2midi), the program its own bar line back. The
// first ending opens on the last note of its bar and runs on over the next
// line to the end repeat.
TEST_F(AbcRoundTripTest, EndingsAfterAClosedPartStartTheirRepeatAtItsLine) {
    m_score.Title("Endings after a part");
    CStaff& one = m_score.Pipe(2, 4);
    m_score.Note(m_score.Bar(one, CBar::kBarLineLeftRepeat), kLowA, 32);
    m_score.Note(m_score.Bar(one, CBar::kBarLineRightRepeat), kB, 32);
    m_score.Note(m_score.Bar(one, CBar::kBarLineThinThick), kC, 32);
    CStaff& two = m_score.Pipe(2, 4);
    CBar& opening = m_score.Bar(two);
    m_score.Note(opening, kD, 16);
    m_score.Note(opening, kE, 16).m_markWord = 0x801;
    CStaff& three = m_score.Pipe(2, 4);
    m_score.Note(m_score.Bar(three, CBar::kBarLineRightRepeat), kF, 32).m_markWord = 0xC00;
    m_score.Note(m_score.Bar(three, CBar::kBarLineThinThick), kHighG, 32).m_markWord = 0x2;
    const auto read = RoundTrip();
    EXPECT_NE(m_text.find("[r:bar 3]|:"), std::string::npos) << m_text;
    EXPECT_NE(m_text.find("d4 [1 [r:mark 2049]e4|"), std::string::npos) << m_text;
    EXPECT_NE(m_text.find(":|[2 [r:mark 2]g8|]"), std::string::npos) << m_text;
    ExpectSameScore(*read);
}

// A second ending after the first one's end repeat that closes with an
// end repeat of its own (the next part opening on it): the second time
// through, that repeat is passed, so other programs get a plain bar line
// there, the program its own back.
TEST_F(AbcRoundTripTest, AnEndRepeatClosingASecondEndingIsPassed) {
    m_score.Title("Second ending closed by a repeat");
    CStaff& staff = m_score.Pipe(2, 4);
    m_score.Note(m_score.Bar(staff, CBar::kBarLineLeftRepeat), kLowA, 32);
    m_score.Note(m_score.Bar(staff), kB, 32);
    m_score.Note(m_score.Bar(staff, CBar::kBarLineRightRepeat), kC, 32).m_markWord = 0x801;
    CStaff& next = m_score.Pipe(2, 4);
    m_score.Note(m_score.Bar(next), kD, 32).m_markWord = 0x802;
    m_score.Note(m_score.Bar(next, CBar::kBarLineRightRepeat), kE, 32);
    const auto read = RoundTrip();
    EXPECT_NE(m_text.find("[2 [r:mark 2050]d8|e8[r:bar 6]|"), std::string::npos) << m_text;
    ExpectSameScore(*read);
}

// A marked note led in by gracenotes: the bracket is written before the
// gracenote group (never inside its braces) and comes back on the note.
TEST_F(AbcRoundTripTest, MarksOfNotesWithGracenotesStandBeforeTheGroup) {
    m_score.Title("Endings");
    CStaff& staff = m_score.Pipe(2, 4);
    CBar& a = m_score.Bar(staff);
    m_score.Note(a, kLowA, 16);
    m_score.Note(a, kB, 16);
    CBar& first = m_score.Bar(staff, CBar::kBarLineRightRepeat);
    m_score.Grace(first, kHighG);
    m_score.Grace(first, kLowA);
    m_score.Note(first, kC, 16).m_markWord = 0x1;
    m_score.Note(first, kD, 16).m_markWord = 0xC00;
    CBar& second = m_score.Bar(staff, CBar::kBarLineThinThick);
    m_score.Grace(second, kHighG);
    m_score.Note(second, kE, 16).m_markWord = 0x20000;
    m_score.Grace(second, kHighG);
    m_score.Note(second, kF, 16).m_markWord = 0xC00;
    const auto read = RoundTrip();
    EXPECT_NE(m_text.find("[1 [r:mark 1]{gA}=c4"), std::string::npos) << m_text;
    // A second-group ending has no standard form: only its remark is written.
    EXPECT_NE(m_text.find(":|[r:mark 131072]{g}e4"), std::string::npos) << m_text;
    EXPECT_EQ(m_text.find("{g[r:"), std::string::npos) << m_text;
    ExpectSameScore(*read);
    std::vector<uint32_t> marks;
    for (const auto& bar : Staffs(*read)[1]->m_bars) {
        for (const auto& note : bar->m_notes) marks.push_back(note->m_markWord);
    }
    EXPECT_EQ(marks, (std::vector<uint32_t>{0, 0, 0, 0, 0x1, 0xC00, 0, 0x20000, 0, 0xC00}));
}

// What the reader learns of the whole file reaches the document: the
// imported mark (bars measured once), the unit length of the last "L:" and
// the legacy layout a drum settings line asks for; a drum staff's first bar
// shows the percussion clef only when the staff's options ask for it (the
// default options do not).
TEST(AbcImportFields, ReachTheDocumentAndTheDrumStaff) {
    struct Case {
        const char* settings;
        const char* length;
        int unitLength;
        bool legacy;
        bool drumClef;
    };
    const Case cases[] = {
        {"", "L:1/8", 8, false, false},
        {"", "L:1/16", 4, false, false},
        {"%%Vantra[ST=1]", "L:1/4", 16, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " " + c.length);
        const std::string text = std::string("X:1\nT:Tune\nM:2/4\n") + c.length + "\nK:HP\n" + c.settings + "\nA2 B2|c2 d2|\n";
        CVantraDoc doc;
        ASSERT_TRUE(AbcDocumentBuilder::ReadInto(doc, text, AbcReadOptions(), ImportBuildSettings()).Ok());
        EXPECT_EQ(doc.m_imported, 1);
        EXPECT_EQ(doc.m_importUnitLength, c.unitLength);
        EXPECT_EQ(doc.m_legacyLayout, c.legacy);
        const CStaff* music = nullptr;
        for (const auto& staff : doc.m_staffs) {
            if (!staff->IsTitleStaff()) music = staff.get();
        }
        ASSERT_NE(music, nullptr);
        ASSERT_EQ(music->IsDrumStaff() != 0, c.legacy);
        if (music->IsDrumStaff()) { EXPECT_EQ(music->GetFirstBar()->ShowsClef() != 0, c.drumClef); }
    }
}

TEST_F(AbcRoundTripTest, WithoutExtensionsTheMusicStillComesBack) {
    m_score.Title("Plain");
    CStaff& staff = m_score.Pipe(6, 8);
    CBar& bar = m_score.Bar(staff, CBar::kBarLineRightRepeat);
    m_score.Grace(bar, kHighG);
    m_score.Note(bar, kLowA, 24, CNote::kFlagDotted);
    m_score.Note(bar, kB, 16, kBeamed);
    m_score.Note(bar, kC, 8);
    const auto read = RoundTrip(false);
    EXPECT_EQ(m_text.find("%%Vantra"), std::string::npos);
    const auto staffs = Staffs(*read);
    ASSERT_EQ(staffs.size(), 2u);
    ExpectSameNotes(*staff.GetFirstBar(), *staffs[1]->GetFirstBar(), "plain");
}

}  // namespace
}  // namespace vantra

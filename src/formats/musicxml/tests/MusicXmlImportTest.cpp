#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/common/ForeignFormatDispatcher.h"
#include "formats/musicxml/MusicXmlExporter.h"
#include "formats/musicxml/MusicXmlImporter.h"
#include "formats/musicxml/MusicXmlValues.h"
#include "formats/musicxml/MusicXmlTextReader.h"
#include "formats/musicxml/tests/MusicXmlOfBars.h"
#include "formats/musicxml/tests/MusicXmlTestSupport.h"
#include "platform/RecordingSurface.h"
#include "platform/ScriptedUiServices.h"
#include "score/document/HeadingText.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"

namespace vantra::musicxmltest {
namespace {

// A partwise file of the given parts; each part is the text of its measures.
std::string Score(const std::vector<std::string>& parts, const std::string& head = "") {
    std::string xml = "<score-partwise version=\"2.0\">" + head + "<part-list>";
    for (size_t i = 0; i < parts.size(); ++i) xml += "<score-part id=\"P" + std::to_string(i + 1) + "\"/>";
    xml += "</part-list>";
    for (size_t i = 0; i < parts.size(); ++i) xml += "<part id=\"P" + std::to_string(i + 1) + "\">" + parts[i] + "</part>";
    return xml + "</score-partwise>";
}

std::string Note(const std::string& step, int octave, const std::string& type = "quarter", const std::string& extra = "") {
    return "<note><pitch><step>" + step + "</step><octave>" + std::to_string(octave) + "</octave></pitch><duration>1</duration>" +
           (type.empty() ? "" : "<type>" + type + "</type>") + extra + "</note>";
}

std::string Measure(int number, const std::string& content) {
    return "<measure number=\"" + std::to_string(number) + "\">" + content + "</measure>";
}

struct Imported {
    std::unique_ptr<CVantraDoc> doc = NewDocument();
    ImportResult result = ImportResult::Success();

    explicit Imported(const std::string& xml, bool useDefaults = false) {
        MusicXmlImportOptions options;
        options.path = "/music/tune.xml";
        options.useDefaults = useDefaults;
        result = MusicXmlImporter::Read(*doc, xml, options);
    }
    std::vector<CStaff*> MusicStaffs() const {
        std::vector<CStaff*> staffs;
        for (const auto& s : doc->m_staffs) {
            if (!s->IsTitleStaff()) staffs.push_back(s.get());
        }
        return staffs;
    }
    CNote* FirstNote() const {
        for (CStaff* s : MusicStaffs()) {
            for (const auto& b : s->m_bars) {
                if (!b->m_notes.IsEmpty()) return b->m_notes.GetHead();
            }
        }
        return nullptr;
    }
    // The bars holding notes, in order, with their bar-line codes.
    std::vector<int> BarTypes() const {
        std::vector<int> types;
        for (CStaff* s : MusicStaffs()) {
            for (const auto& b : s->m_bars) types.push_back(b->GetBarLineType());
        }
        return types;
    }
};

TEST(MusicXmlImport, FileThatCannotBeParsedFailsWithTheMessageAndReason) {
    Imported in("<score-partwise><part>");
    ASSERT_FALSE(in.result.Ok());
    EXPECT_NE(in.result.Message().find("at line 1, column 22"), std::string::npos) << in.result.Message();
    EXPECT_EQ(in.result.Message().find('\n'), std::string::npos) << in.result.Message();
    EXPECT_TRUE(in.doc->m_staffs.IsEmpty());
}

TEST(MusicXmlImport, NotesGetPitchLengthAndDots) {
    struct Case {
        std::string note;
        int pitch;
        int length;
    };
    const Case cases[] = {
        {Note("G", 4), 4, 16},
        {Note("A", 4, "eighth", "<dot/>"), 5, 12},
        {Note("B", 4, "quarter", "<dot/><dot/>"), 6, 28},
        {"<note><rest/><duration>2</duration><type>half</type></note>", 21, 32},
        {Note("E", 5, "64th"), 9, 1},
        {"<note><grace/><pitch><step>G</step><octave>5</octave></pitch><type>32nd</type></note>", 11, 1},
        // Without a type the length comes from the duration (divisions 1: a quarter is 1).
        {Note("D", 5, "", ""), 8, 16},
        // Out of the staff's range: moved by octaves.
        {Note("C", 2), 0, 16},
        {Note("D", 8), 15, 16},
        // Unpitched notes take their display position.
        {"<note><unpitched><display-step>F</display-step><display-octave>4</display-octave></unpitched>"
         "<duration>1</duration><type>eighth</type></note>", 3, 8},
    };
    for (const Case& c : cases) {
        Imported in(Score({Measure(1, "<attributes><divisions>1</divisions></attributes>" + c.note)}));
        ASSERT_TRUE(in.result.Ok()) << c.note;
        CNote* note = in.FirstNote();
        ASSERT_NE(note, nullptr) << c.note;
        EXPECT_EQ(note->m_pitch, c.pitch) << c.note;
        EXPECT_EQ(note->m_duration, c.length) << c.note;
    }
}

// A length no type and dots say (longer than a whole, a quarter and a
// sixteenth) is typed as the longest type it holds, and a rest that fills
// a shorter bar as a whole: the duration gives the length, and the dots it
// holds are drawn (so that the note is written back as it shows);
// otherwise the type does. Without a type, the duration gives both.
TEST(MusicXmlImport, LengthsNoTypeSaysTakeTheirDuration) {
    struct Case {
        std::string body;
        int duration;  // in sixteenths of a quarter
        int length;
        int dots;
    };
    const std::string rest = "<rest/>", pitch = "<pitch><step>A</step><octave>4</octave></pitch>";
    const std::string untyped = "<!-- no type -->";
    const Case cases[] = {
        {rest, 80, 80, 0},    // a bar rest of 5/4
        {rest, 48, 48, 1},    // a bar rest of 3/4: a dotted half
        {rest + untyped, 48, 48, 1},   // the same without a type
        {rest + untyped, 56, 56, 2},   // a bar rest of 7/8: a double-dotted half
        {pitch, 127, 127, 0}, // longer than a whole
        {pitch, 112, 112, 2}, // a whole with two dots
        {pitch, 48, 64, 0},   // a whole note stays whole
        {pitch + "<type>quarter</type>", 20, 20, 0},  // a quarter and a sixteenth
        {pitch + "<type>quarter</type>", 24, 24, 1},  // a quarter and an eighth
        {pitch + "<type>eighth</type><dot/>", 12, 12, 1},  // a dotted eighth says its length
        {pitch + "<type>16th</type>", 16, 4, 0},  // a type a file gives with another duration
        {pitch + "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>", 96, 64, 0},
    };
    for (const Case& c : cases) {
        const std::string type = c.body.find("type") == std::string::npos ? "<type>whole</type>" : "";
        const std::string note = "<note>" + c.body + "<duration>" + std::to_string(c.duration) + "</duration>" + type + "</note>";
        Imported in(Score({Measure(1, "<attributes><divisions>16</divisions></attributes>" + note)}));
        CNote* read = in.FirstNote();
        ASSERT_NE(read, nullptr) << note;
        EXPECT_EQ(read->m_duration, c.length) << note;
        EXPECT_EQ(read->GetDots(), c.dots) << note;
    }
}

// Bars that change the time in turn (2/4, 3/4, 2/4, ...) fill more than a
// line: the first layout breaks them into lines, and a line that opens with
// its change of time shows the time signature, as every bar that changes
// the time does; so does a last bar that changes the time and holds
// nothing. (Written back, the file has the same measures either way: shown
// otherwise, they came back wider when read again.)
TEST(MusicXmlImport, EveryChangeOfTimeShowsItsTimeSignatureAtALineStartAndInAnEmptyBar) {
    std::string part;
    for (int m = 1; m <= 40; ++m) {
        const int beats = m % 2 == 1 ? 2 : 3;
        std::string content = "<attributes>" + std::string(m == 1 ? "<divisions>1</divisions>" : "") + "<time><beats>" +
                              std::to_string(beats) + "</beats><beat-type>4</beat-type></time></attributes>";
        for (int b = 0; b < beats; ++b) content += Note("A", 4);
        part += Measure(m, content);
    }
    part += Measure(41, "<attributes><time><beats>4</beats><beat-type>4</beat-type></time></attributes>");
    Imported in(Score({part}));
    ASSERT_TRUE(in.result.Ok());
    in.doc->m_imported = 1;
    RecordingSurface measuring{SurfaceMapping::Metric(96.0, 96.0), true};
    ASSERT_TRUE(PrintPreparation::SetImportedOnPaper(*in.doc, measuring));
    const std::vector<CStaff*> staffs = in.MusicStaffs();
    ASSERT_GT(staffs.size(), 2u);
    int bars = 0;
    for (size_t s = 0; s < staffs.size(); ++s) {
        int b = 0;
        for (const auto& bar : staffs[s]->m_bars) {
            EXPECT_TRUE(bar->ShowsTimeSignature()) << "line " << s + 1 << ", bar " << b + 1;
            ++b;
        }
        bars += b;
    }
    EXPECT_EQ(bars, 41);
}

// A pipe gracenote drawn as a sixteenth or an eighth keeps a shape with one
// or two beams fewer, so that it is written back as it came.
TEST(MusicXmlImport, GracenoteTypesGiveTheirShapes) {
    const std::pair<const char*, int> cases[] = {{"32nd", 0}, {"16th", 4}, {"eighth", 8}, {"", 0}};
    for (const auto& [type, shape] : cases) {
        const std::string grace = std::string("<note><grace/><pitch><step>G</step><octave>5</octave></pitch>") +
                                  (*type != 0 ? std::string("<type>") + type + "</type>" : "") + "</note>";
        Imported in(Score({Measure(1, grace + Note("A", 4))}));
        CNote* note = in.FirstNote();
        ASSERT_NE(note, nullptr) << type;
        ASSERT_TRUE(note->IsGraceNote()) << type;
        EXPECT_EQ(note->m_shape, shape) << type;
        const std::string written = MusicXmlExporter::Write(*in.doc, MusicXmlExportOptions());
        EXPECT_NE(written.find(std::string("<type>") + (*type != 0 ? type : "32nd") + "</type>"), std::string::npos) << type;
    }
}

// The program's remark on the title staffs before a system gives a blank
// one (no words stood for it) as a negated height: it is made again where
// it stood, and a new page starts with the first title staff.
TEST(MusicXmlImport, BlankTitleStaffsComeBackAndANewPageStartsAtTheTitles) {
    const std::string words = "<direction placement=\"above\"><!--Vantra-title-staff-->"
                              "<!--===================== Vantra Tune Title Align=2 ======================-->"
                              "<direction-type><words>Second Tune</words></direction-type></direction>";
    const std::string system = "<print new-system=\"yes\" new-page=\"yes\"><system-layout>"
                               "<!--Vantra-system-distance 100 -40 60--><system-distance>100</system-distance>"
                               "</system-layout></print>";
    Imported in(Score({Measure(1, Note("A", 4)) + Measure(2, system + words + Note("B", 4))}));
    ASSERT_TRUE(in.result.Ok());
    std::vector<CStaff*> staffs;
    for (const auto& s : in.doc->m_staffs) staffs.push_back(s.get());
    ASSERT_EQ(staffs.size(), 4u);
    const CStaff& blank = *staffs[1];
    const CStaff& titled = *staffs[2];
    ASSERT_TRUE(blank.IsTitleStaff());
    ASSERT_TRUE(titled.IsTitleStaff());
    EXPECT_TRUE(blank.m_titleText.empty() && blank.m_composerText.empty() && blank.m_categoryText.empty());
    EXPECT_EQ(titled.m_titleText, "Second Tune");
    ASSERT_GT(titled.m_heightFromFile, 0);
    EXPECT_NEAR(blank.m_heightFromFile * 60.0 / titled.m_heightFromFile, 40.0, 1.0);
    EXPECT_TRUE(blank.HasPageBreak());
    EXPECT_FALSE(staffs[3]->HasPageBreak());
    // The staffs stand one under the other.
    for (size_t i = 1; i < staffs.size(); ++i) EXPECT_LE(staffs[i]->m_rect.top, staffs[i - 1]->m_rect.bottom) << i;
}

// MuseScore 3 leaves its own symbol markup in the words of a tempo mark
// ("<sym>metNoteQuarterUp</sym> = 90"): the notes read as a player reads
// them, in a title staff's words and in a credit alike, and any other text
// with a "<" stays as written.
TEST(MusicXmlImport, SymbolMarkupInWordsReadsAsTheNotesItStandsFor) {
    const struct {
        const char* words;  // as the file holds them, escaped
        const char* read;
    } cases[] = {
        {"&lt;sym&gt;metNoteQuarterUp&lt;/sym&gt; = 90", "\u2669 = 90"},
        {"&lt;sym&gt;metNoteQuarterUp&lt;/sym&gt;&lt;sym&gt;metAugmentationDot&lt;/sym&gt; = 60", "\u2669. = 60"},
        {"&lt;sym&gt;metNote8thUp&lt;/sym&gt; = 120", "\u266A = 120"},
        {"&lt;sym&gt;metNoteHalfUp&lt;/sym&gt; = 60", "minim = 60"},
        {"Played &lt;sym&gt;segno&lt;/sym&gt; twice", "Played  twice"},
        {"&lt;sym&gt;metNoteQuarterUp = 90", "<sym>metNoteQuarterUp = 90"},
        {"Pipes &lt; drums", "Pipes < drums"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        const std::string direction = std::string("<direction placement=\"above\"><direction-type><words>") +
                                      c.words + "</words></direction-type></direction>";
        Imported words(Score({Measure(1, direction + Note("A", 4))}));
        ASSERT_TRUE(words.result.Ok());
        std::string title;
        for (const auto& staff : words.doc->m_staffs) {
            if (staff->IsTitleStaff()) title += staff->m_titleText;
        }
        EXPECT_EQ(title, c.read);

        const std::string credit = std::string("<credit page=\"1\"><credit-words default-x=\"600\" "
                                               "default-y=\"1500\" font-size=\"24\">") +
                                   c.words + "</credit-words></credit>";
        Imported credited(Score({Measure(1, Note("A", 4))}, credit));
        ASSERT_TRUE(credited.result.Ok());
        title.clear();
        for (const auto& staff : credited.doc->m_staffs) {
            if (staff->IsTitleStaff()) title += staff->m_titleText;
        }
        EXPECT_EQ(title, c.read) << "as a credit";
    }
}

TEST(MusicXmlImport, OutOfRangePitchIsReportedAsMoved) {
    Imported in(Score({Measure(1, Note("C", 2))}));
    ASSERT_EQ(in.result.Problems().size(), 1u);
    EXPECT_NE(in.result.Problems()[0].what.find("outside the staff's range"), std::string::npos);
}

TEST(MusicXmlImport, SoundChangesTheTempoOnlyWhenItHasOne) {
    Imported with(Score({Measure(1, "<sound tempo=\"112\"/>" + Note("G", 4))}));
    EXPECT_EQ(with.doc->m_defaultFormat.tempo & 0xFF, 112);
    Imported without(Score({Measure(1, "<sound tempo=\"100\"/><sound dynamics=\"80\"/>" + Note("G", 4))}));
    EXPECT_EQ(without.doc->m_defaultFormat.tempo & 0xFF, 100);
}

// MusicXML's tempo counts crotchets; a staff's counts the beats of its
// time: 126 crotchets a minute in 6/8 are 84 dotted crotchets, in 2/2 63
// minims, in 5/8 (a beat every quaver) 252 quavers.
TEST(MusicXmlImport, TheTempoCountsTheBeatsOfTheTime) {
    const auto tempoIn = [](const std::string& beats, const std::string& unit) {
        const std::string time = "<attributes><divisions>4</divisions><time><beats>" + beats + "</beats><beat-type>" +
                                 unit + "</beat-type></time></attributes>";
        Imported in(Score({Measure(1, time + "<sound tempo=\"126\"/>" + Note("G", 4))}));
        return in.doc->m_defaultFormat.tempo & 0xFF;
    };
    EXPECT_EQ(tempoIn("6", "8"), 84);
    EXPECT_EQ(tempoIn("2", "2"), 63);
    EXPECT_EQ(tempoIn("2", "4"), 126);
    EXPECT_EQ(tempoIn("5", "8"), 252);
}

TEST(MusicXmlImport, BarLinesAndRepeats) {
    auto barline = [](const std::string& location, const std::string& style, const std::string& repeat) {
        std::string b = "<barline location=\"" + location + "\">";
        if (!style.empty()) b += "<bar-style>" + style + "</bar-style>";
        if (!repeat.empty()) b += "<repeat direction=\"" + repeat + "\"/>";
        return b + "</barline>";
    };
    struct Case {
        std::string name;
        std::string measures;
        std::vector<int> types;
    };
    const std::vector<Case> cases = {
        {"light-light", Measure(1, Note("G", 4) + barline("right", "light-light", "")), {4}},
        {"backward", Measure(1, Note("G", 4) + barline("right", "light-heavy", "backward")), {6}},
        {"unknown style keeps the line", Measure(1, Note("G", 4) + barline("right", "wavy", "")), {2}},
        // A forward repeat before the first note: the staff's opening bar line.
        {"opening forward", Measure(1, barline("left", "heavy-light", "forward") + Note("G", 4)), {7, 2}},
        // A forward repeat at the start of a later measure is the bar line of the bar before.
        {"later forward", Measure(1, Note("G", 4)) + Measure(2, barline("left", "heavy-light", "forward") + Note("A", 4)),
         {7, 2}},
        // Backward then forward: the end-and-begin repeat.
        {"end and begin",
         Measure(1, Note("G", 4) + barline("right", "light-heavy", "backward")) +
             Measure(2, barline("left", "heavy-light", "forward") + Note("A", 4)),
         {8, 2}},
    };
    for (const Case& c : cases) {
        Imported in(Score({c.measures}));
        EXPECT_EQ(in.BarTypes(), c.types) << c.name;
    }
}

TEST(MusicXmlImport, EndingNumbersAreAList) {
    struct Case {
        std::string number;
        uint32_t bits;
    };
    for (const Case& c : {Case{"1", 1}, Case{"2", 2}, Case{"1, 2", 3}, Case{"1,2", 3}, Case{"3", 0}}) {
        const std::string measure =
            Measure(1, "<barline location=\"left\"><ending number=\"" + c.number + "\" type=\"start\"/></barline>" +
                           Note("G", 4) + Note("A", 4));
        Imported in(Score({measure}));
        CNote* note = in.FirstNote();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->m_markWord, 0x800u | c.bits) << c.number;
    }
}

TEST(MusicXmlImport, EndingStoppedInItsOwnMeasureMovesToTheUpperHalf) {
    const std::string measure = Measure(
        3, "<barline location=\"left\"><ending number=\"1\" type=\"start\">First time</ending></barline>" + Note("G", 4) +
               "<barline location=\"right\"><bar-style>light-heavy</bar-style><ending number=\"1\" type=\"stop\"/>"
               "<repeat direction=\"backward\"/></barline>");
    Imported in(Score({measure}));
    CNote* note = in.FirstNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_markWord, 0x08010000u);
    EXPECT_EQ(note->m_text, "^First time");
}

TEST(MusicXmlImport, PartsOfOneSystemFormAGroup) {
    Imported in(Score({Measure(1, Note("G", 4)), Measure(1, Note("A", 4))}));
    auto staffs = in.MusicStaffs();
    ASSERT_EQ(staffs.size(), 2u);
    EXPECT_EQ(staffs[0]->m_flags & CStaff::kMaskPartGroup, CStaff::kFlagContinuedByNext);
    EXPECT_EQ(staffs[1]->m_flags & CStaff::kMaskPartGroup, CStaff::kFlagContinuesGroup);
    EXPECT_TRUE(staffs[1]->IsAlignBars());
    EXPECT_EQ(staffs[1]->GetPartIndex(), 1);
}

// A part hidden from the second system on keeps its staff under the first
// system and loses the one it made in the second, and only that one: the
// first part's staffs stay, the second system's alone again.
TEST(MusicXmlImport, HiddenPartRemovesOnlyTheStaffsItMade) {
    const std::string hidden = Measure(1, "<print new-system=\"yes\"/>" + Note("A", 4)) +
                               Measure(2, "<print new-system=\"yes\"/><attributes><staff-details print-object=\"no\"/>"
                                          "</attributes>" + Note("B", 4));
    Imported in(Score({Measure(1, Note("G", 4)) + Measure(2, "<print new-system=\"yes\"/>" + Note("C", 5)), hidden}));
    auto staffs = in.MusicStaffs();
    ASSERT_EQ(staffs.size(), 3u);
    EXPECT_EQ(staffs[0]->GetPartIndex(), 0);
    EXPECT_EQ(staffs[1]->GetPartIndex(), 1);
    EXPECT_EQ(staffs[1]->GetFirstBar()->m_notes.GetHead()->m_pitch, 5);
    EXPECT_EQ(staffs[2]->GetPartIndex(), 0);
    EXPECT_EQ(staffs[2]->m_flags & CStaff::kMaskPartGroup, 0);
    EXPECT_EQ(staffs[2]->GetFirstBar()->m_notes.GetHead()->m_pitch, 7);
}

TEST(MusicXmlImport, ClefInsideAPartStartsANewStaff) {
    Imported in(Score({Measure(1, Note("G", 4)) + Measure(2, "<attributes><clef><sign>G</sign></clef></attributes>" +
                                                              Note("A", 4))}));
    EXPECT_EQ(in.MusicStaffs().size(), 2u);
}

TEST(MusicXmlImport, PercussionClefMakesDrumStaffsAndCombinesGracenotes) {
    const std::string grace = "<note><grace/><pitch><step>C</step><octave>5</octave></pitch><stem>up</stem></note>";
    const std::string graceB = "<note><grace/><pitch><step>B</step><octave>4</octave></pitch><stem>up</stem></note>";
    Imported in(Score({Measure(1, "<attributes><clef><sign>percussion</sign></clef></attributes>" + graceB + grace +
                                      grace + Note("C", 5) + grace + grace + Note("C", 5))}));
    auto staffs = in.MusicStaffs();
    ASSERT_EQ(staffs.size(), 1u);
    EXPECT_TRUE(staffs[0]->IsDrumStaff());
    std::vector<int> shapes;
    for (const auto& bar : staffs[0]->m_bars) {
        for (const auto& n : bar->m_notes) shapes.push_back(n->m_shape);
    }
    EXPECT_EQ(shapes, (std::vector<int>{14, 14, 14, 0, 11, 11, 0}));
}

TEST(MusicXmlImport, PipeScaleSharpensCAndFWhenTheKeyIsHidden) {
    // Key D hidden: C and F are stored sharp, as the key gives them (the
    // staff prints no sign for them; a note there without one would be laid
    // out as a natural), and a natural only where the file writes one.
    Imported in(Score({Measure(1, "<attributes><key print-object=\"no\"><fifths>2</fifths></key></attributes>" +
                                      Note("C", 5) + Note("F", 5) +
                                      Note("C", 5, "quarter", "<accidental>natural</accidental>"))}));
    std::vector<int> accidentals;
    for (const auto& n : in.MusicStaffs()[0]->m_bars.GetTail()->m_notes) accidentals.push_back(n->GetAccidental());
    EXPECT_EQ(accidentals, (std::vector<int>{1, 1, 2}));
}

// A note holds one sharp or flat at most, so a double sharp or double flat
// comes as the neighbouring note of the same sound, its sign as the key
// needs it; one that lands beyond the staff moves by an octave and is
// reported as moved. Before, C double sharp came as C sharp.
TEST(MusicXmlImport, DoubleSharpsAndFlatsComeAsTheNoteOfTheSameSound) {
    struct Case {
        int fifths;
        const char* step;
        int octave;
        int alter;
        int pitch;       // as stored, C4 is 0
        int accidental;  // as stored
        bool moved;
    };
    constexpr int kNone = CNote::kAccidentalNone, kSharp = CNote::kAccidentalSharp;
    constexpr int kNatural = CNote::kAccidentalNatural, kFlat = CNote::kAccidentalFlat;
    const Case cases[] = {
        {0, "C", 5, 2, 8, kNone, false},    // D
        {0, "C", 5, -2, 6, kFlat, false},   // B flat
        {0, "E", 4, 2, 3, kSharp, false},   // F sharp
        {2, "E", 5, 2, 10, kSharp, false},  // F sharp, which the key gives
        {0, "F", 5, -2, 9, kFlat, false},   // E flat
        {0, "B", 4, 2, 7, kSharp, false},   // C sharp, in the octave above
        {3, "F", 5, 2, 11, kNatural, false},  // G, which the key sharpens
        {2, "D", 5, -2, 7, kNatural, false},  // C, which the key sharpens
        {0, "G", 5, -2, 10, kNone, false},  // F, not the chanter's sharp one
        {0, "C", 4, -2, 6, kFlat, true},    // B flat below the staff, an octave up
        {0, "A", 6, 2, 20, kNone, false},   // B, the staff's highest note
        {0, "B", 6, 2, 14, kSharp, true},   // C sharp above the staff, an octave down
        {0, "C", 2, 2, 1, kNone, true},     // D, written octaves below
        {0, "A", 4, 1, 5, kSharp, false},   // a single sharp stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + std::to_string(c.octave) + " altered " + std::to_string(c.alter) +
                     " in key " + std::to_string(c.fifths));
        const std::string note = "<note><pitch><step>" + std::string(c.step) + "</step><alter>" +
                                 std::to_string(c.alter) + "</alter><octave>" + std::to_string(c.octave) +
                                 "</octave></pitch><duration>1</duration><type>quarter</type>" +
                                 (c.alter == 2 ? "<accidental>double-sharp</accidental>" : "") +
                                 (c.alter == -2 ? "<accidental>flat-flat</accidental>" : "") + "</note>";
        Imported in(Score({Measure(1, "<attributes><key><fifths>" + std::to_string(c.fifths) +
                                          "</fifths></key></attributes>" + note)}));
        const CNote* made = in.FirstNote();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->m_pitch, c.pitch);
        EXPECT_EQ(made->GetAccidental(), c.accidental);
        EXPECT_EQ(in.result.Problems().size(), c.moved ? 1u : 0u);
    }
}

TEST(MusicXmlImport, MarkerCommentsNameTheHeadingAndItsAlignment) {
    int alignment = -1;
    EXPECT_EQ(MusicXmlTextReader::MarkerKind(
                  "===================== Vantra Page Header Align=2 =====================", alignment),
              0);
    EXPECT_EQ(alignment, 1);
    EXPECT_EQ(MusicXmlTextReader::MarkerKind(
                  "===================== Vantra Page Footer Align=8 =====================", alignment),
              19);
    EXPECT_EQ(alignment, 7);
    alignment = 5;
    EXPECT_EQ(MusicXmlTextReader::MarkerKind("a comment", alignment), -1);
    EXPECT_EQ(alignment, 5);
}

TEST(MusicXmlImport, ForeignCreditsGuessHeaderTitleCategoryAndFooter) {
    const std::string credits =
        "<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling>"
        "<page-layout><page-height>1697</page-height><page-width>1200</page-width></page-layout></defaults>"
        "<credit page=\"1\"><credit-words default-x=\"100\" default-y=\"1600\" font-size=\"10\">Header</credit-words></credit>"
        "<credit page=\"1\"><credit-words default-x=\"600\" default-y=\"1500\" font-size=\"24\">The Tune</credit-words></credit>"
        "<credit page=\"1\"><credit-words default-x=\"100\" default-y=\"1450\" font-size=\"12\">Reel</credit-words></credit>"
        "<credit page=\"1\"><credit-words default-x=\"600\" default-y=\"50\" font-size=\"8\">Footer</credit-words></credit>";
    Imported in(Score({Measure(1, Note("G", 4))}, credits));
    const std::string sep(HeadingText::kSeparator);
    EXPECT_EQ(in.doc->m_headerText, "Header" + sep + sep);
    EXPECT_EQ(in.doc->m_footerText, sep + "Footer" + sep);
    ASSERT_TRUE(in.doc->m_staffs.GetHead()->IsTitleStaff());
    EXPECT_EQ(in.doc->m_staffs.GetHead()->m_titleText, "The Tune");
    EXPECT_EQ(in.doc->m_staffs.GetHead()->m_categoryText, "Reel");
    EXPECT_EQ(in.doc->m_pageSettings.paperSize.cy, 2970);
    EXPECT_EQ(in.doc->m_pageSettings.paperSize.cx, 2100);
}

// The software text says whose file it is: this program's own (as it writes
// it now, and as its earlier versions wrote it) gives its version number
// and keeps its credits as they are; another program's, or none, gives 0,
// and the credits are guessed at (the largest becomes the title).
TEST(MusicXmlImport, SoftwareTextTellsTheProgramsOwnFilesFromOthers) {
    struct Case {
        const char* software;  // nullptr: no identification
        int number;
    };
    const Case cases[] = {
        {MusicXmlExporter::kSoftware, 3184},
        {"Vantra 3 version 3.1 Build 8.4 - \"https://vantra.example.org/\"", 3184},
        {"Vantrel 3.0 Build 7.2 - \"http://old.example.org/\"", 3072},
        {"7.1.2 - a writer that starts with digits", 712},
        {"MuseScore 4.1.1", 0},
        {"Finale v27 - MusicXML", 0},
        {"Vantrel 3.1 Build 8.4", 0},
        {nullptr, 0},
    };
    const std::string credits =
        "<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling>"
        "<page-layout><page-height>1697</page-height><page-width>1200</page-width></page-layout></defaults>"
        "<credit page=\"1\"><credit-words default-x=\"600\" default-y=\"1500\" font-size=\"24\">The Tune</credit-words>"
        "</credit>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.software ? c.software : "(none)");
        if (c.software) { EXPECT_EQ(MusicXmlImporter::SoftwareNumber(c.software), c.number); }
        const std::string identification =
            c.software ? std::string("<identification><encoding><software>") + c.software +
                             "</software></encoding></identification>"
                       : std::string();
        Imported in(Score({Measure(1, Note("G", 4))}, identification + credits));
        const CStaff* first = in.doc->m_staffs.GetHead();
        const bool guessedTitle = first->IsTitleStaff() && first->m_titleText == "The Tune";
        EXPECT_EQ(guessedTitle, c.number == 0);
    }
}

// A weight or style the file names holds until another is named: a bold
// italic title does not make the plain texts after it bold or italic, and a
// text that names neither keeps what the one before it said.
TEST(MusicXmlImport, CreditWeightAndStyleHoldUntilTheFileNamesOthers) {
    const std::string credits =
        "<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling>"
        "<page-layout><page-height>1697</page-height><page-width>1200</page-width></page-layout></defaults>"
        "<credit page=\"1\"><credit-words default-x=\"600\" default-y=\"1500\" font-size=\"24\" "
        "font-weight=\"bold\" font-style=\"italic\">The Tune</credit-words></credit>"
        "<credit page=\"1\"><credit-words default-x=\"100\" default-y=\"1450\" font-size=\"12\" "
        "font-weight=\"normal\" font-style=\"normal\">Reel</credit-words></credit>"
        "<credit page=\"1\"><credit-words default-x=\"600\" default-y=\"50\" font-size=\"8\">Footer</credit-words>"
        "</credit>";
    Imported in(Score({Measure(1, Note("G", 4))}, credits));
    const CStaff* title = in.doc->m_staffs.GetHead();
    ASSERT_TRUE(title->IsTitleStaff());
    ASSERT_EQ(title->m_categoryText, "Reel");
    const LogFont& tune = title->m_fonts[CStaff::kFontTitle].logFont;
    const LogFont& category = title->m_fonts[CStaff::kFontCategory].logFont;
    EXPECT_EQ(tune.weight, 700);
    EXPECT_EQ(tune.italic, 1);
    EXPECT_EQ(category.weight, 400);
    EXPECT_EQ(category.italic, 0);
    EXPECT_EQ(in.doc->m_footerFont.logFont.weight, 400);
    EXPECT_EQ(in.doc->m_footerFont.logFont.italic, 0);
}

TEST(MusicXmlImport, MovementTitleAndCreatorWithoutCredits) {
    const std::string head = "<movement-title>Hector the Hero</movement-title>"
                             "<identification><creator type=\"composer\">J. Scott Skinner</creator></identification>";
    Imported in(Score({Measure(1, Note("G", 4))}, head));
    CStaff* title = in.doc->m_staffs.GetHead();
    ASSERT_TRUE(title->IsTitleStaff());
    EXPECT_EQ(title->m_titleText, "Hector the Hero");
    EXPECT_EQ(title->m_composerText, "J. Scott Skinner");
}

TEST(MusicXmlImport, UseDefaultsKeepsThePageButReadsTheScaling) {
    const std::string head = "<defaults><page-layout><page-height>100</page-height><page-width>100</page-width>"
                             "</page-layout></defaults>";
    Imported kept(Score({Measure(1, Note("G", 4))}, head), true);
    EXPECT_EQ(kept.doc->m_pageSettings.paperSize.cy, 2970);
    // Without scaling, one tenth is one millimetre.
    Imported taken(Score({Measure(1, Note("G", 4))}, head));
    EXPECT_EQ(taken.doc->m_pageSettings.paperSize.cy, 1000);
}

// The Format Options box "Use Vantra defaults for XML imports" (bit 0x800
// of the format flags) reaches a file the user opens: with it the page
// stays the program's, without it the file's page is taken.
TEST(MusicXmlImport, TheDefaultsOptionOfTheSettingsReachesAnOpenedFile) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vantra-defaults-" + std::to_string(::getpid()) + ".xml");
    {
        std::ofstream out(path, std::ios::binary);
        out << Score({Measure(1, Note("G", 4))},
                     "<defaults><page-layout><page-height>100</page-height><page-width>100</page-width>"
                     "</page-layout></defaults>");
    }
    const struct {
        uint32_t flags;
        int height;
    } cases[] = {{0, 1000}, {DocumentDefaults::kFormatXmlImportDefaults, 2970}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        DocumentDefaults defaults = TestDefaults();
        defaults.formatFlags = c.flags;
        ScriptedUiServices ui;
        ForeignFormatDispatcher formats({});
        DocumentServices services;
        services.ui = &ui;
        services.defaults = &defaults;
        services.foreignFormats = &formats;
        CVantraDoc doc(services);
        ASSERT_TRUE(doc.OnOpenDocument(path)) << doc.LastError();
        EXPECT_EQ(doc.m_pageSettings.paperSize.cy, c.height);
    }
    std::filesystem::remove(path);
}

TEST(MusicXmlImport, MirroredMarginsTakeTheFirstPageMarginsOnly) {
    const std::string head =
        "<defaults><scaling><millimeters>10</millimeters><tenths>10</tenths></scaling><page-layout>"
        "<page-margins type=\"odd\"><left-margin>30</left-margin><right-margin>10</right-margin>"
        "<top-margin>5</top-margin><bottom-margin>6</bottom-margin></page-margins>"
        "<page-margins type=\"even\"><left-margin>99</left-margin><right-margin>99</right-margin>"
        "<top-margin>99</top-margin><bottom-margin>99</bottom-margin></page-margins></page-layout></defaults>";
    Imported in(Score({Measure(1, Note("G", 4))}, head));
    EXPECT_TRUE(in.doc->HasMirrorMargins());
    EXPECT_EQ(in.doc->m_pageSettings.margins, Rect(300, 50, 100, 60));
}

TEST(MusicXmlImport, BreakInsideThePartsKeepsWhatWasBuilt) {
    // A note in a bar that holds no time cannot be made: the import stops
    // there with its message and keeps the staffs read before.
    const std::string bad = Measure(2, "<attributes><time><beats>0</beats><beat-type>0</beat-type></time></attributes>" +
                                           Note("A", 4));
    Imported in(Score({Measure(1, Note("G", 4)) + bad}));
    EXPECT_TRUE(in.result.Ok());
    EXPECT_FALSE(in.MusicStaffs().empty());
}

// Sizes no font has are cut to the largest one, also when written again
// (the sanitizer build catches any arithmetic overflow on the way).
TEST(MusicXmlImport, HugeFontSizesAreCapped) {
    const std::string credits =
        "<credit><credit-words font-size=\"2147483647\" default-y=\"1e300\">Big</credit-words></credit>";
    Imported in(Score({Measure(1, Note("G", 4))}, credits));
    ASSERT_TRUE(in.result.Ok());
    CStaff* title = in.doc->m_staffs.GetHead();
    ASSERT_TRUE(title->IsTitleStaff());
    EXPECT_EQ(title->m_fonts[CStaff::kFontTitle].logFont.height, -kMaxFontPoints);
    MusicXmlExportOptions options;
    const std::string xml = MusicXmlExporter::Write(*in.doc, options);
    EXPECT_NE(xml.find("font-size=\"1000\""), std::string::npos);
}

// A part that gives no <time>, or one not printed, shows no time
// signature; its bars still count the beats given (or 2/4). A part of its
// own answers for itself.
TEST(MusicXmlImport, PartWithoutAPrintedTimeSignatureShowsNone) {
    const std::string notes = Note("A", 4) + Note("B", 4);
    const std::string time68 = "<time><beats>6</beats><beat-type>8</beat-type></time>";
    const std::string hidden68 = "<time print-object=\"no\"><beats>6</beats><beat-type>8</beat-type></time>";
    struct Case {
        const char* name;
        std::vector<std::string> parts;
        std::vector<int> kinds;  // of each music staff and its bars
        int beats, unit;         // of the last staff's first bar
    } cases[] = {
        {"no time", {Measure(1, notes) + Measure(2, notes)}, {kTimeSigNone}, 2, 4},
        {"hidden", {Measure(1, "<attributes>" + hidden68 + "</attributes>" + notes)}, {kTimeSigNone}, 6, 8},
        {"senza misura", {Measure(1, "<attributes><time><senza-misura/></time></attributes>" + notes)}, {kTimeSigNone}, 2, 4},
        {"shown", {Measure(1, "<attributes>" + time68 + "</attributes>" + notes)}, {kTimeSigSixEight}, 6, 8},
        {"second part without",
         {Measure(1, "<attributes>" + time68 + "</attributes>" + notes), Measure(1, notes)},
         {kTimeSigSixEight, kTimeSigNone},
         6,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Imported imported(Score(c.parts));
        ASSERT_TRUE(imported.result.Ok()) << imported.result.UserText();
        const std::vector<CStaff*> staffs = imported.MusicStaffs();
        ASSERT_EQ(staffs.size(), c.kinds.size());
        for (size_t i = 0; i < staffs.size(); ++i) {
            EXPECT_EQ(staffs[i]->m_timeSigKind, c.kinds[i]) << i;
            for (const auto& bar : staffs[i]->m_bars) EXPECT_EQ(bar->m_timeSigKind, c.kinds[i]) << i;
        }
        const CBar* first = staffs.back()->GetFirstBar();
        EXPECT_EQ(first->m_beats, c.beats);
        EXPECT_EQ(first->m_beatUnit, c.unit);
    }
}

// A spot the reader cannot take as written is told at the line and column
// of its element, with what is wrong there and what was done about it,
// once, and the rest of the file is read. Before, every notice stood at
// line 0, column 0, and a step "Q" was told as a note outside the staff's
// range.
struct NoticeCase {
    const char* name;
    std::string line;    // the line of the file that holds the fault
    const char* at;      // the element the notice points at, as it begins on that line
    const char* what;
    const char* action;
    bool inDefaults = false;
};

class MusicXmlNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(MusicXmlNotice, NamesTheLineColumnAndCause) {
    const NoticeCase& c = GetParam();
    const std::string quarter = "  <note><pitch><step>A</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>";
    const std::string xml = "<score-partwise version=\"2.0\">\n" + std::string(c.inDefaults ? "<defaults>\n" + c.line + "\n</defaults>\n" : "") +
                            "<part-list><score-part id=\"P1\"/></part-list>\n<part id=\"P1\">\n<measure number=\"1\">\n"
                            "  <attributes><divisions>1</divisions></attributes>\n" + quarter + "\n" +
                            (c.inDefaults ? "" : c.line + "\n") + quarter + "\n</measure>\n</part>\n</score-partwise>\n";
    Imported in(xml);
    ASSERT_TRUE(in.result.Ok()) << in.result.UserText();
    ASSERT_EQ(in.result.Problems().size(), 1u) << in.result.UserText();
    const ImportProblem& told = in.result.Problems().front();
    const int line = c.inDefaults ? 3 : 7;
    EXPECT_EQ(told.line, line) << in.result.UserText();
    EXPECT_EQ(told.column, static_cast<int>(c.line.find(c.at)) + 1) << in.result.UserText();
    EXPECT_EQ(told.what, c.what);
    EXPECT_EQ(told.action, c.action);
    EXPECT_EQ(in.result.UserText(), "Line " + std::to_string(line) + ", column " + std::to_string(told.column) +
                                        ": " + c.what + " (" + c.action + ")");
    // Nothing else of the file is lost: the notes around the fault are there.
    int notes = 0;
    for (CStaff* staff : in.MusicStaffs()) {
        for (const auto& bar : staff->m_bars) notes += static_cast<int>(bar->m_notes.GetCount());
    }
    EXPECT_GE(notes, 2);
    // A compressed file, parsed where it is inflated, tells the same places.
    Imported zipped(vantra::testing::Gzip(xml));
    EXPECT_EQ(zipped.result.Problems(), in.result.Problems());
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, MusicXmlNotice,
    ::testing::Values(
        NoticeCase{"BadStep",
                   "  "
                   "<note><pitch><step>Q</step><octave>5</octave></pitch><duration>1</"
                   "duration><type>quarter</type></note>",
                   "<step>", "The step \"Q\" names no note (A to G)", "read it as C"},
        NoticeCase{"LongStepOfControlBytes",
                   "  <note><pitch><step>" + std::string(5000, '\x01') +
                       "</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>",
                   "<step>",
                   "The step \"????????????????????????????????????????\u2026\" names no note (A to G)",
                   "read it as C"},
        NoticeCase{
            "NoStep",
            "  <note><pitch><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>",
            "<pitch>", "A pitch has no step", "read it as C"},
        NoticeCase{"BadOctave",
                   "  "
                   "<note><pitch><step>B</step><octave>x</octave></pitch><duration>1</"
                   "duration><type>quarter</type></note>",
                   "<octave>", "The octave \"x\" is not a number", "read it in octave 4"},
        NoticeCase{"NoOctave",
                   "  <note><pitch><step>B</step></pitch><duration>1</duration><type>quarter</type></note>",
                   "<pitch>", "A pitch has no octave", "read it in octave 4"},
        NoticeCase{"BelowTheStaff",
                   "  "
                   "<note><pitch><step>E</step><alter>-1</alter><octave>3</octave></pitch><duration>1</"
                   "duration><type>quarter</type></note>",
                   "<pitch>", "The note Eb3 lies outside the staff's range (C4 to B6)",
                   "moved it by octaves into the range"},
        NoticeCase{"BadDuration",
                   "  "
                   "<note><pitch><step>A</step><octave>4</octave></pitch><duration>abc</"
                   "duration><type>quarter</type></note>",
                   "<duration>", "The duration \"abc\" is not a number of divisions",
                   "took the length from the note's type"},
        NoticeCase{"BadDurationWithoutType",
                   "  <note><pitch><step>A</step><octave>4</octave></pitch><duration>-2</duration></note>",
                   "<duration>", "The duration \"-2\" is not a number of divisions",
                   "kept the note with length 0"},
        NoticeCase{"BadType",
                   "  "
                   "<note><pitch><step>A</step><octave>4</octave></pitch><duration>2</duration><type>quaver</"
                   "type></note>",
                   "<type>", "The note type \"quaver\" is not one of MusicXML",
                   "took the length from the note's duration"},
        NoticeCase{"TypeAStaffDoesNotHold",
                   "  "
                   "<note><pitch><step>A</step><octave>4</octave></pitch><duration>8</duration><type>breve</"
                   "type></note>",
                   "<type>", "A staff holds no note of the type \"breve\"",
                   "took the length from the note's duration"},
        NoticeCase{"NoTypeNorDuration", "  <note><pitch><step>A</step><octave>4</octave></pitch></note>",
                   "<note>", "A note has neither a type nor a duration", "kept the note with length 0"},
        NoticeCase{"ChordNote",
                   "  "
                   "<note><chord/><pitch><step>C</step><octave>5</octave></pitch><duration>1</"
                   "duration><type>quarter</type></note>",
                   "<note>", "A staff holds one note at a time, not this note of a chord",
                   "kept the chord's first note"},
        NoticeCase{"BadDivisions", "  <attributes><divisions>0</divisions></attributes>", "<divisions>",
                   "The divisions \"0\" are not a whole number above 0", "kept 1 to a quarter note"},
        NoticeCase{"BadFifths", "  <attributes><key><fifths>two</fifths></key></attributes>", "<fifths>",
                   "The fifths \"two\" are not a whole number", "read them as 0"},
        NoticeCase{"KeyBeyondTheStaff", "  <attributes><key><fifths>-3</fifths></key></attributes>",
                   "<fifths>", "A key signature of -3 fifths cannot be shown",
                   "the notes keep their pitches"},
        NoticeCase{"BadBarStyle", "  <barline location=\"right\"><bar-style>thick</bar-style></barline>",
                   "<bar-style>", "The bar style \"thick\" is not one of MusicXML",
                   "kept the bar line there is"},
        NoticeCase{"BadScaling", "<scaling><millimeters>7</millimeters><tenths>0</tenths></scaling>",
                   "<tenths>", "The scaling's tenths \"0\" is not a positive number", "used 1 tenth = 1 mm",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantra::musicxmltest

namespace vantra::musicxmltest {
namespace {

// The parser expands no entity and fetches none: a file that declares them
// opens without what they stand for (the title keeps their names), and its
// notices say so, at the first declaration.
TEST(MusicXmlEntities, DeclaredEntitiesAreToldAsLeftOut) {
    const std::string body =
        "<score-partwise version=\"3.1\"><movement-title>&lol3;&xxe;</movement-title><part-list>"
        "<score-part id=\"P1\"/></part-list><part id=\"P1\"><measure number=\"1\"><note><pitch><step>A</step>"
        "<octave>4</octave></pitch><duration>1</duration><type>quarter</type></note></measure></part></"
        "score-partwise>";
    struct Case {
        const char* what;
        std::string doctype;
        std::string told;  // empty: nothing told
        int column;
    };
    const Case cases[] = {
        {"billion laughs",
         "<!DOCTYPE score-partwise [\n  <!ENTITY lol \"lol\">\n  <!ENTITY lol1 "
         "\"&lol;&lol;&lol;&lol;&lol;\">\n"
         "  <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;\">\n  <!ENTITY lol3 \"&lol2;&lol2;&lol2;\">\n]>\n",
         "The DOCTYPE declares 4 entities (none is expanded: a text keeps their names as written)", 3},
        {"an external entity",
         "<!DOCTYPE score-partwise [\n<!ENTITY xxe SYSTEM \"file:///etc/passwd\">\n]>\n",
         "The DOCTYPE declares 1 entity, which names a file or address (none is expanded and nothing is "
         "fetched: a text keeps their names as written)",
         1},
        {"one of each",
         "<!DOCTYPE score-partwise [\n <!ENTITY lol3 \"x\"><!ENTITY xxe PUBLIC \"-//x\" "
         "\"http://example.org/x\">\n]>\n",
         "The DOCTYPE declares 2 entities, 1 of which name files or addresses (none is expanded and nothing "
         "is fetched: a text keeps their names as written)",
         2},
        {"the MusicXML DTD only",
         "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\"\n"
         "  \"http://www.musicxml.org/dtds/partwise.dtd\">\n",
         "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = "<?xml version=\"1.0\"?>\n" + c.doctype + body;
        Imported in(xml);
        ASSERT_TRUE(in.result.Ok()) << in.result.Message();
        EXPECT_EQ(in.MusicStaffs().size(), 1u);
        std::vector<std::string> told;
        for (const ImportProblem& problem : in.result.Problems()) {
            if (problem.what.rfind("The DOCTYPE", 0) == 0)
                told.push_back(problem.what + " (" + problem.action + ")");
        }
        if (c.told.empty()) {
            EXPECT_TRUE(told.empty()) << in.result.UserText();
            continue;
        }
        ASSERT_EQ(told, std::vector<std::string>{c.told}) << in.result.UserText();
        EXPECT_EQ(in.result.Problems().front().line, 3);
        EXPECT_EQ(in.result.Problems().front().column, c.column);
        // Nothing the entities stand for reached the score.
        EXPECT_EQ(in.doc->m_staffs.GetHead()->m_titleText, "&lol3;&xxe;");
    }
}

}  // namespace
}  // namespace vantra::musicxmltest

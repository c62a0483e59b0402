#include <gtest/gtest.h>

#include <regex>
#include <tuple>

#include <sstream>
#include <string>
#include <vector>

#include <array>
#include <filesystem>

#include <pugixml.hpp>

#include "formats/common/BagpipeDocumentImport.h"
#include "formats/musicxml/MusicXmlExporter.h"
#include "formats/musicxml/MusicXmlImporter.h"
#include "formats/musicxml/tests/MusicXmlTestScores.h"
#include "formats/musicxml/tests/MusicXmlTestSupport.h"
#include "platform/RecordingSurface.h"
#include "platform/Text.h"
#include "score/document/HeadingText.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/TextHelpers.h"

namespace vantra::musicxmltest {
namespace {

// What a round trip must keep, written out one line per staff, bar and
// note, so that a difference shows where it is. A staff's empty opening
// bars are its opening bar line and are described by their code only.
// A heading without its trailing empty parts: "Left" and "Left" + two
// separators are the same heading.
std::string Heading(std::string text) {
    const std::string sep(HeadingText::kSeparator);
    while (text.size() >= sep.size() && text.compare(text.size() - sep.size(), sep.size(), sep) == 0) {
        text.erase(text.size() - sep.size());
    }
    return text;
}

// Symbols have no MusicXML form. Invisible notes (the notes an abbreviated
// movement plays among them) and the note printed for such a movement come
// back through the program's remarks.
bool IsWritten(const CNote& n) {
    return !n.IsNonNote();
}

bool HasWrittenNotes(const CBar& bar) {
    for (const auto& n : bar.m_notes) {
        if (IsWritten(*n)) return true;
    }
    return false;
}

std::string Describe(const CVantraDoc& doc, bool withDots = true) {
    std::ostringstream out;
    out << "header " << Heading(doc.m_headerText) << "\nfooter " << Heading(doc.m_footerText) << "\n";
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) {
            // Texts of blanks alone say nothing and are not written.
            const std::string title = text::Trim(staff->m_titleText), category = text::Trim(staff->m_categoryText),
                              composer = text::Trim(staff->m_composerText);
            if (!title.empty() || !category.empty() || !composer.empty()) {
                out << "title [" << title << "] [" << category << "] [" << composer << "]\n";
            }
            continue;
        }
        out << "staff kind " << int(staff->GetKind()) << " part " << staff->GetPartIndex() << "\n";
        bool leading = true;
        for (const auto& bar : staff->m_bars) {
            const bool hasNotesAfter = bar.get() != staff->GetLastBar();
            if (leading && !HasWrittenNotes(*bar) && hasNotesAfter) {
                // Empty bars opening a staff hold only their bar line; a
                // plain one is the same as none.
                if (bar->GetBarLineType() != CBar::kBarLineSingle) out << "  opening line " << bar->GetBarLineType() << "\n";
                continue;
            }
            leading = false;
            out << "  bar " << bar->m_beats << "/" << bar->m_beatUnit << " key " << bar->GetKeySignature() << " line "
                << bar->GetBarLineType() << "\n";
            for (const auto& n : bar->m_notes) {
                if (!IsWritten(*n)) continue;
                int p, q, r;
                n->GetTuplet(p, q, r);
                const uint32_t endings = (n->m_markWord | (n->m_markWord >> 16)) & 3;
                out << "    note " << int(n->m_pitch) << " len " << n->m_duration << " dots "
                    << (withDots ? n->GetDots() : 0) << " tie " << n->IsTied() << " tuplet "
                    << (n->IsTuplet() ? p : 0) << ":" << (n->IsTuplet() ? q : 0) << " acc "
                    << (n->ShowsAccidental(*staff) ? n->GetAccidental() : 0) << " accent " << n->GetAccent()
                    << " roll " << n->HasDrumRoll() << " endings " << endings << " fermata "
                    << n->HasFermata() << " shape " << int(n->m_shape) << " text [" << n->m_text
                    << "] hidden " << n->IsInvisible() << " abbreviation " << n->GetAbbreviation() << "\n";
            }
        }
    }
    return out.str();
}

pugi::xml_document Parse(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    return doc;
}

std::unique_ptr<CVantraDoc> ExportAndImport(const CVantraDoc& original, std::string* xml = nullptr) {
    MusicXmlExportOptions exportOptions;
    std::string written = MusicXmlExporter::Write(original, exportOptions);
    if (xml) *xml = written;
    auto copy = NewDocument();
    ImportResult result = MusicXmlImporter::Read(*copy, written, MusicXmlImportOptions{});
    EXPECT_TRUE(result.Ok()) << result.UserText();
    EXPECT_EQ(result.Message(), "");
    return copy;
}

class RoundTrip : public ::testing::TestWithParam<TestScore> {};

TEST_P(RoundTrip, KeepsNotesBarsRepeatsEndingsSignaturesAndTexts) {
    auto original = GetParam().make();
    std::string xml;
    auto copy = ExportAndImport(*original, &xml);
    EXPECT_EQ(Describe(*copy), Describe(*original)) << xml;
}

// The part-group score among them: its second and third parts, written with
// hidden measures beside the first line that only the first part holds,
// come back under the first part's second line. Before, it was left out:
// they came back as lines of their own after the first part's, or not at
// all, hidden from their first measure on.
INSTANTIATE_TEST_SUITE_P(TestScores, RoundTrip, ::testing::ValuesIn(TestScores()),
                         [](const auto& info) { return info.param.name; });

// The export writes such a bar's <time> unprinted, with its beats, and the
// import reads it back as showing none.
TEST(RoundTripOfNoTimeSignature, ComesBackUnprinted) {
    const TestScore& score = TestScores().back();
    ASSERT_EQ(score.name, "NoTimeSignature");
    std::string xml;
    const auto copy = ExportAndImport(*score.make(), &xml);
    EXPECT_NE(xml.find("<time symbol=\"normal\" print-object=\"no\">"), std::string::npos) << xml;
    const CStaff* staff = nullptr;
    for (const auto& s : copy->m_staffs) {
        if (!s->IsTitleStaff()) staff = s.get();
    }
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(staff->m_timeSigKind, kTimeSigNone);
    for (const auto& bar : staff->m_bars) {
        EXPECT_EQ(bar->m_timeSigKind, kTimeSigNone);
        EXPECT_EQ(bar->m_beats, 6);
        EXPECT_EQ(bar->m_beatUnit, 8);
    }
}

// The sound of a note: its accidental, or the key's sharp when it has none.
int Sounding(const CNote& note) {
    const int accidental = note.GetAccidental();
    if (accidental != CNote::kAccidentalNone) return accidental;
    return note.IsNotInKeySignature() ? CNote::kAccidentalNatural : CNote::kAccidentalSharp;
}

// A C or F of the chanter's octave sounds as it did after the round trip,
// whatever key the pipe staff has and shows. The layout stores a natural
// the key does not need as no accidental at all; written as a plain letter,
// such a C or F came back as the chanter's sharp one on a staff printing no
// key (the test suite's 01a pitches, a C5 in measure 26).
TEST(RoundTripOfChanterNaturals, KeepTheirSound) {
    struct Case {
        int key;
        bool shown;
        int accidental;  // as stored
    };
    const Case cases[] = {
        {0, false, CNote::kAccidentalNone}, {0, true, CNote::kAccidentalNone},
        {1, true, CNote::kAccidentalNone},  {1, false, CNote::kAccidentalNone},
        {2, false, CNote::kAccidentalNatural}, {2, true, CNote::kAccidentalNatural},
        {2, false, CNote::kAccidentalNone}, {0, false, CNote::kAccidentalSharp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + (c.shown ? " shown" : " hidden") + ", accidental " +
                     std::to_string(c.accidental));
        auto doc = NewDocument();
        StaffSpec spec;
        spec.key = c.key;
        spec.showKey = c.shown;
        BarSpec bar;
        for (int pitch : {7, 10}) {
            NoteSpec note;
            note.pitch = pitch;
            note.accidental = c.accidental;
            bar.notes.push_back(note);
        }
        spec.bars = {bar};
        const CStaff* staff = AddMusicStaff(*doc, spec);
        std::string xml;
        const auto copy = ExportAndImport(*doc, &xml);
        std::vector<int> before, after;
        for (const auto& note : staff->GetLastBar()->m_notes) before.push_back(Sounding(*note));
        for (const auto& s : copy->m_staffs) {
            if (s->IsTitleStaff()) continue;
            for (const auto& bar : s->m_bars) {
                for (const auto& note : bar->m_notes) after.push_back(Sounding(*note));
            }
        }
        EXPECT_EQ(after, before) << xml;
    }
}

// A drum line between pipe lines of one part writes the percussion clef
// where it starts and the treble clef where the pipes come back, so that
// each line is read back as the kind it is and a second export writes the
// same stems; before, only the part's first line had a clef, the drum line
// came back as a pipe line and its stems turned from up to down (34b, 34c).
TEST(RoundTripOfADrumLineAmongPipeLines, KeepsEachLinesKind) {
    auto doc = NewDocument();
    std::vector<int> kinds;
    for (uint8_t kind : {CStaff::kKindPipe, CStaff::kKindDrum, CStaff::kKindPipe}) {
        StaffSpec spec;
        spec.kind = kind;
        NoteSpec note;
        note.pitch = kind == CStaff::kKindDrum ? 6 : 5;
        spec.bars = {BarSpec{{note, note}}};
        AddMusicStaff(*doc, spec);
        kinds.push_back(kind);
    }
    std::string xml;
    const auto copy = ExportAndImport(*doc, &xml);
    std::vector<std::string> clefs;
    const auto parsed = Parse(xml);
    for (const pugi::xpath_node& sign : parsed.select_nodes("//measure/attributes/clef/sign")) {
        clefs.push_back(sign.node().child_value());
    }
    EXPECT_EQ(clefs, (std::vector<std::string>{"G", "percussion", "G"})) << xml;
    std::vector<int> back;
    for (const auto& staff : copy->m_staffs) {
        if (!staff->IsTitleStaff()) back.push_back(staff->m_kind);
    }
    EXPECT_EQ(back, kinds) << xml;
    const auto stems = [](const std::string& written) {
        std::vector<std::string> found;
        const auto parsed = Parse(written);
        for (const pugi::xpath_node& stem : parsed.select_nodes("//note/stem")) {
            found.push_back(stem.node().child_value());
        }
        return found;
    };
    MusicXmlExportOptions options;
    const std::string twice = MusicXmlExporter::Write(*copy, options);
    EXPECT_EQ(stems(twice), stems(xml)) << twice;
    EXPECT_EQ(stems(xml), (std::vector<std::string>{"down", "down", "up", "up", "down", "down"}));
}

// The tempo goes out in crotchets a minute, as MusicXML counts it, and
// comes back in the beats of the staff's time: a 6/8 tune at 84 dotted
// crotchets is at 126 crotchets (a reader took 84 crotchets, and played the
// tune half as long again).
TEST(RoundTripOfTheTempo, IsWrittenInCrotchetsAndReadBackInTheTimesBeats) {
    for (const auto& [beats, unit, crotchets] : {std::tuple{6, 8, "126"}, std::tuple{2, 4, "84"}, std::tuple{2, 2, "168"}}) {
        auto doc = NewDocument();
        StaffSpec spec;
        spec.beats = beats;
        spec.unit = unit;
        spec.bars = {BarSpec{{NoteSpec{}, NoteSpec{}}}};
        CStaff* staff = AddMusicStaff(*doc, spec);
        staff->m_tempo = static_cast<uint16_t>((staff->m_tempo & 0xFF00) | 84);
        std::string xml;
        const auto copy = ExportAndImport(*doc, &xml);
        const auto parsed = Parse(xml);
        const pugi::xpath_node_set sounds = parsed.select_nodes("//sound/@tempo");
        ASSERT_EQ(sounds.size(), 1u) << xml;
        EXPECT_STREQ(sounds.first().attribute().value(), crotchets) << beats << "/" << unit;
        const CStaff* read = nullptr;
        for (const auto& s : copy->m_staffs) {
            if (!s->IsTitleStaff()) read = s.get();
        }
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_tempo & 0xFF, 84) << beats << "/" << unit;
    }
}

// A set of tunes, each staff at its own tempo: a later staff whose tempo in
// crotchets differs from the last written gives its own (a 9/8 tune after
// a 2/4 one at the same beats a minute, then a slower tune), and so does one
// at the same crotchets in other beats (a 3/4 tune at 120 after a 9/8 one
// at 80), which a reader would otherwise give the beats before; a staff at
// the same tempo none; read back, every staff has its tempo.
TEST(RoundTripOfTheTempo, IsWrittenAgainWhereALaterStaffChangesIt) {
    auto doc = NewDocument();
    std::vector<int> tempos;
    for (const auto& [beats, unit, tempo] :
         {std::tuple{2, 4, 90}, std::tuple{2, 4, 90}, std::tuple{9, 8, 90}, std::tuple{9, 8, 80}, std::tuple{3, 4, 120}}) {
        StaffSpec spec;
        spec.beats = beats;
        spec.unit = unit;
        spec.bars = {BarSpec{{NoteSpec{}, NoteSpec{}}}};
        CStaff* staff = AddMusicStaff(*doc, spec);
        staff->m_tempo = static_cast<uint16_t>((staff->m_tempo & 0xFF00) | tempo);
        tempos.push_back(tempo);
    }
    std::string xml;
    const auto copy = ExportAndImport(*doc, &xml);
    std::vector<std::string> written;
    const pugi::xml_document file = Parse(xml);  // outlives the nodes walked below
    for (const pugi::xpath_node& n : file.select_nodes("//measure[direction/sound]")) {
        const pugi::xml_node direction = n.node().child("direction");
        const pugi::xml_node metronome = direction.child("direction-type").child("metronome");
        written.push_back(std::string(n.node().attribute("number").value()) + ":" +
                          direction.child("sound").attribute("tempo").value() + " " +
                          metronome.child_value("beat-unit") + (metronome.child("beat-unit-dot") ? "." : "") +
                          "=" + metronome.child_value("per-minute"));
    }
    // Each in crotchets for the sound, in the staff's beats for the mark
    // shown: a 9/8 tune's dotted crotchets.
    EXPECT_EQ(written, (std::vector<std::string>{"1:90 quarter=90", "3:135 quarter.=90", "4:120 quarter.=80",
                                                 "5:120 quarter=120"}))
        << xml;
    std::vector<int> read;
    for (const auto& s : copy->m_staffs) {
        if (!s->IsTitleStaff()) read.push_back(s->m_tempo & 0xFF);
    }
    EXPECT_EQ(read, tempos);
}

// A tune whose first line opens with an empty bar (a segno before its
// notes) shows its time signature there, unprinted in free metre: the
// measure that holds that bar writes it, as the tune read back does, so a
// second export says the same. (Written without it, the tune came back
// with the time on its first measure and went out a second time with a
// hidden 2/4 more: the exercise book of piobaireachd symbols, measure 49.)
TEST(RoundTripOfATuneOpeningWithAnEmptyBar, WritesItsTimeSignatureOnce) {
    auto doc = NewDocument();
    AddTitleStaff(*doc, "First", "", "");
    StaffSpec first;
    first.bars = {BarSpec{{NoteSpec{}, NoteSpec{}}}};
    CStaff* one = AddMusicStaff(*doc, first);
    AddTitleStaff(*doc, "Segno", "", "");
    StaffSpec second;
    second.bars = {BarSpec{}, BarSpec{{NoteSpec{}, NoteSpec{}}}};
    CStaff* two = AddMusicStaff(*doc, second);
    for (CStaff* staff : {one, two}) {
        staff->m_timeSigKind = kTimeSigNone;
        for (const auto& bar : staff->m_bars) bar->m_timeSigKind = kTimeSigNone;
        staff->GetFirstBar()->SetShowTimeSignature(true);
    }
    two->GetFirstBar()->m_flags |= CBar::kFlagSegno;
    std::string once;
    const auto copy = ExportAndImport(*doc, &once);
    MusicXmlExportOptions options;
    const std::string twice = MusicXmlExporter::Write(*copy, options);
    const auto times = [](const std::string& xml) {
        std::vector<size_t> counts;
        // The document must outlive the nodes the query hands back.
        const auto parsed = Parse(xml);
        for (const pugi::xpath_node& measure : parsed.select_nodes("//measure")) {
            counts.push_back(measure.node().select_nodes("attributes/time").size());
        }
        return counts;
    };
    EXPECT_EQ(times(once), (std::vector<size_t>{1, 1})) << once;
    EXPECT_EQ(times(twice), times(once)) << twice;
}

// Scores read from the bagpipe corpus come back from MusicXML as they were.
// A tuplet that opens inside another (read from a file of nested tuplets)
// is not written, and the divisions count on the tuplets written only, so
// the file read back is written again alike. Before, the unwritten nine
// made the first file's divisions three times the second's (23d).
TEST(RoundTripOfATupletInsideAnother, WritesTheSameFileAgain) {
    auto doc = NewDocument();
    StaffSpec spec;
    const auto tuplet = [](int p, int q, int r) { return static_cast<uint16_t>((p << 8) | (q << 4) | r); };
    NoteSpec triplet{6, 8, CNote::kFlagTuplet};
    triplet.tupletWord = tuplet(3, 2, 3);
    NoteSpec nine{6, 8, CNote::kFlagTuplet};
    nine.tupletWord = tuplet(9, 4, 3);
    spec.bars = {BarSpec{{triplet, NoteSpec{6, 8}, nine, NoteSpec{6, 8}, NoteSpec{6, 8}}}};
    AddMusicStaff(*doc, spec);
    std::string first;
    auto copy = ExportAndImport(*doc, &first);
    EXPECT_EQ(Parse(first).select_node("//divisions").node().text().as_int(), 16 * 3) << first;
    EXPECT_EQ(MusicXmlExporter::Write(*copy, MusicXmlExportOptions{}), first);
}

// A bar of 2/4 holding an abbreviated movement: gracenotes and an A, kept
// invisible, that a printed A with the symbol stands for, then a C beamed
// to that A and a B; a bar with an invisible A of no movement; a bar opened
// by a start repeat with a printed note of a movement whose notes are not
// there, named by an annotation; such a note alone in a bar opened by a
// start repeat.
std::unique_ptr<CVantraDoc> AbbreviatedMovements() {
    auto doc = NewDocument();
    const uint32_t hidden = CNote::kFlagInvisible;
    const uint32_t symbol = 13u << CNote::kShiftAbbreviation;
    NoteSpec named{7, 16, 2u << CNote::kShiftAbbreviation};
    named.annotation = "^Grip";
    StaffSpec spec;
    spec.bars = {BarSpec{{NoteSpec{11, 1, hidden}, NoteSpec{8, 1, hidden}, NoteSpec{5, 4, hidden},
                          NoteSpec{5, 4, symbol}, NoteSpec{7, 12, CNote::kFlagDotted}, NoteSpec{6, 16}}},
                 BarSpec{{NoteSpec{5, 16, hidden}, NoteSpec{6, 16}}, CBar::kBarLineLeftRepeat},
                 BarSpec{{named, NoteSpec{6, 16}, NoteSpec{8, 16}}, CBar::kBarLineLeftRepeat},
                 BarSpec{{NoteSpec{9, 16, symbol}}}};
    AddMusicStaff(*doc, spec);
    RecordingSurface surface;
    PrintPreparation(*doc).Prepare(surface);
    return doc;
}

// Each measure's notes, as other programs read them: "pitch-step/duration"
// or "grace-step", with "hidden" for a note they do not print and the
// beam it begins or ends.
std::vector<std::string> MeasureNotes(const pugi::xml_document& xml) {
    std::vector<std::string> measures;
    for (pugi::xpath_node measure : xml.select_nodes("//measure")) {
        std::string notes;
        for (pugi::xml_node note : measure.node().children("note")) {
            notes += note.child("grace") ? std::string("grace-") : std::string();
            notes += note.child("pitch").child_value("step");
            if (!note.child("grace")) notes += std::string("/") + note.child_value("duration");
            if (std::string(note.attribute("print-object").value()) == "no") notes += "-hidden";
            if (note.child("beam")) notes += std::string("-") + note.child_value("beam");
            notes += " ";
        }
        measures.push_back(notes);
    }
    return measures;
}

// The notes an abbreviated movement plays go to MusicXML as notes, which
// other programs show and play in place of the note printed for it (that
// one takes no time of the bar here), the movement's last note with the
// printed note's beam; an invisible note of no movement is written hidden.
// Read back, the bars hold the same notes, invisible and printed alike,
// and a second export gives the same bytes. Before, the movement's notes
// and its printed note were left out, and each bar came back a quarter of
// its time short.
TEST(RoundTripOfAbbreviatedMovements, PlaysTheMovementElsewhereAndComesBackWhole) {
    auto doc = AbbreviatedMovements();
    std::string first;
    auto copy = ExportAndImport(*doc, &first);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(first.c_str()));
    EXPECT_EQ(MeasureNotes(xml), (std::vector<std::string>{"grace-G grace-D A/4-begin C/12-end B/16 ",
                                                           "A/16-hidden B/16 ", "B/16 D/16 ", ""}))
        << first;
    EXPECT_EQ(Describe(*copy), Describe(*doc)) << first;
    RecordingSurface surface;
    PrintPreparation(*copy).Prepare(surface);
    // The widths are the corpus tests' to hold: this score's bars were never
    // laid out with the measures of a file.
    const auto withoutWidths = [](const std::string& text) {
        return std::regex_replace(text, std::regex(" width=\"[0-9]+\""), "");
    };
    EXPECT_EQ(withoutWidths(MusicXmlExporter::Write(*copy, MusicXmlExportOptions{})), withoutWidths(first));
}

// A remark of the program's own that does not hold its fields makes no
// note and harms nothing else of the measure.
TEST(RoundTripOfAbbreviatedMovements, ABrokenRemarkIsPassedOver) {
    auto doc = AbbreviatedMovements();
    std::string xml = MusicXmlExporter::Write(*doc, MusicXmlExportOptions{});
    for (const char* broken : {"Vantra-abbreviation 5 4 zz", "Vantra-abbreviation 99 4 0D000000 0 00000000 0",
                               "Vantra-abbreviation 5 4 00000000 0 00000000 0"}) {
        SCOPED_TRACE(broken);
        const size_t at = xml.find("Vantra-abbreviation 5 4");
        ASSERT_NE(at, std::string::npos);
        std::string changed = xml;
        changed.replace(at, xml.find("-->", at) - at, broken);
        auto copy = NewDocument();
        ASSERT_TRUE(MusicXmlImporter::Read(*copy, changed, MusicXmlImportOptions{}).Ok());
        const CBar& bar = *copy->m_staffs.GetHead()->GetFirstBar();
        std::string notes;
        for (const auto& n : bar.m_notes)
            notes += std::to_string(n->m_pitch) + (n->IsInvisible() ? "h " : " ");
        EXPECT_EQ(notes, "11h 8h 5h 7 6 ");
    }
}

// A note held by a fermata goes to MusicXML with one above it, which
// other programs show and play, and comes back held. Before, the fermatas
// of bagpipe tunes (a "fermate" of the bagpipe files) were lost.
TEST(RoundTripOfFermatas, AreWrittenAboveTheirNotesAndReadBack) {
    auto doc = NewDocument();
    StaffSpec spec;
    spec.bars = {BarSpec{{NoteSpec{7, 16}, NoteSpec{6, 16, CNote::kFlagFermata}}}};
    AddMusicStaff(*doc, spec);
    std::string xml;
    auto copy = ExportAndImport(*doc, &xml);
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(xml.c_str()));
    const pugi::xpath_node_set fermatas = parsed.select_nodes("//note/notations/fermata");
    ASSERT_EQ(fermatas.size(), 1u) << xml;
    EXPECT_STREQ(fermatas.first().node().attribute("type").value(), "upright");
    EXPECT_STREQ(fermatas.first().node().parent().parent().child("pitch").child_value("step"), "B");
    std::string held;
    for (const auto& n : copy->m_staffs.GetHead()->GetFirstBar()->m_notes)
        held += n->HasFermata() ? "1" : "0";
    EXPECT_EQ(held, "01");
}

TEST(RoundTripOfBagpipeCorpus, KeepsTheMusic) {
    const std::filesystem::path folder = std::filesystem::path(VANTRA_CORPORA_DIR) / "bww";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "the bagpipe corpus is not there";
    const std::array<uint16_t, 10> gracenotes{};
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".bww" && ext != ".bmw") continue;
        auto doc = NewDocument();
        if (!BagpipeDocumentImport::Import(*doc, ext, ReadFile(entry.path()), gracenotes).Ok()) continue;
        auto copy = ExportAndImport(*doc);
        // The bagpipe readers may mark a note dotted whose length says
        // otherwise; the length is what MusicXML keeps.
        EXPECT_EQ(Describe(*copy, false), Describe(*doc, false)) << entry.path();
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace vantra::musicxmltest

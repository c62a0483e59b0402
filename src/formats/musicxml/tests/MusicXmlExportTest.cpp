#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "formats/common/BagpipeDocumentImport.h"
#include "formats/musicxml/CMusicXML.h"
#include "formats/musicxml/MusicXmlExportOptions.h"
#include "formats/musicxml/MusicXmlExporter.h"
#include "formats/musicxml/MusicXmlImporter.h"
#include "formats/musicxml/tests/MusicXmlTestScores.h"
#include "formats/musicxml/tests/MusicXmlTestSupport.h"
#include "score/document/HeadingText.h"
#include "score/draw/HeaderFooter.h"
#include "platform/SettingsStore.h"

namespace vantra::musicxmltest {
namespace {

std::string Export(const CVantraDoc& doc) {
    MusicXmlExportOptions options;
    options.encodingDate = "2026-01-02";
    return MusicXmlExporter::Write(doc, options);
}

pugi::xml_document Parse(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_comments));
    return doc;
}

std::vector<std::string> Values(const pugi::xml_document& doc, const char* xpath) {
    std::vector<std::string> values;
    for (const pugi::xpath_node& n : doc.select_nodes(xpath)) {
        values.emplace_back(n.attribute() ? n.attribute().value() : n.node().child_value());
    }
    return values;
}

// The bar lines of a score's bars, and the mark words of each bar's notes.
std::pair<std::vector<int>, std::vector<std::vector<uint32_t>>> BarLinesAndMarks(const CVantraDoc& score) {
    std::pair<std::vector<int>, std::vector<std::vector<uint32_t>>> found;
    for (const auto& staff : score.m_staffs) {
        for (const auto& bar : staff->m_bars) {
            found.first.push_back(bar->GetBarLineType());
            found.second.emplace_back();
            for (const auto& note : bar->m_notes) found.second.back().push_back(note->m_markWord);
        }
    }
    return found;
}

class ExportValidates : public ::testing::TestWithParam<TestScore> {};

TEST_P(ExportValidates, AgainstTheMusicXml20Dtd) {
    if (!DtdFolder()) GTEST_SKIP() << "the MusicXML corpora are not there";
    if (!HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
    const std::string xml = Export(*GetParam().make());
    EXPECT_EQ(ValidateAgainstDtd(xml), "") << xml;
}

INSTANTIATE_TEST_SUITE_P(TestScores, ExportValidates, ::testing::ValuesIn(TestScores()),
                         [](const auto& info) { return info.param.name; });

// The check above must be able to fail: a measure without its number and a
// note without a pitch, rest or duration are refused.
TEST(MusicXmlDtdCheck, RejectsAnInvalidDocument) {
    if (!DtdFolder() || !HaveXmllint()) GTEST_SKIP() << "the DTD or xmllint is not there";
    std::string xml = Export(*TuneWithTupletsAndTies());
    const std::string invalid = xml.replace(xml.find("<measure number=\"1\""), 20, "<measure><note/>");
    EXPECT_NE(ValidateAgainstDtd(invalid), "");
}

TEST(MusicXmlExport, StartsWithTheFixedPrologue) {
    const std::string xml = Export(*NewDocument());
    ASSERT_EQ(xml.compare(0, CMusicXML::kPrologue.size(), CMusicXML::kPrologue), 0);
    EXPECT_EQ(xml.substr(CMusicXML::kPrologue.size(), 16), "<score-partwise ");
    EXPECT_EQ(xml.find('\r'), std::string::npos);
}

// The file names this program as its importer knows its own files: name,
// version and build before the first "-".
TEST(MusicXmlExport, SoftwareTextNamesThisProgramsVersionAndBuild) {
    auto doc = Parse(Export(*NewDocument()));
    const std::vector<std::string> software = Values(doc, "/score-partwise/identification/encoding/software");
    ASSERT_EQ(software, std::vector<std::string>{"Vantrel 3.1 Build 8.4 - \"https://vantra.example.org/\""});
    EXPECT_EQ(MusicXmlImporter::SoftwareNumber(software[0]), 3184);
}

TEST(MusicXmlExport, ScoreWithoutMusicGetsOnePartWithOneEmptyMeasure) {
    auto doc = Parse(Export(*NewDocument()));
    EXPECT_EQ(Values(doc, "/score-partwise/part-list/score-part/@id"), std::vector<std::string>{"P1"});
    EXPECT_EQ(Values(doc, "/score-partwise/part/@id"), std::vector<std::string>{"P1"});
    EXPECT_EQ(doc.select_nodes("/score-partwise/part/measure").size(), 1u);
    EXPECT_EQ(doc.select_nodes("//part-group").size(), 0u);
}

TEST(MusicXmlExport, PartIdsOfScorePartsAndPartsAgree) {
    auto scores = TestScores();
    for (const TestScore& score : scores) {
        auto doc = Parse(Export(*score.make()));
        EXPECT_EQ(Values(doc, "/score-partwise/part-list/score-part/@id"),
                  Values(doc, "/score-partwise/part/@id"))
            << score.name;
    }
}

TEST(MusicXmlExport, EndingsAreListedOncePerBarlineAndAlwaysStopped) {
    auto doc = Parse(Export(*TuneWithRepeatsAndEndings()));
    EXPECT_EQ(Values(doc, "//ending[@type='start']/@number"), (std::vector<std::string>{"1", "2", "1, 2"}));
    EXPECT_EQ(Values(doc, "//ending[@type='stop']/@number"), (std::vector<std::string>{"1", "2", "1, 2"}));
    for (const pugi::xpath_node& barline : doc.select_nodes("//barline")) {
        EXPECT_LE(barline.node().select_nodes("ending").size(), 1u);
    }
}

// A first time that a bagpipe file opens on one bar and closes at the
// repeat three bars on is drawn over all of them: other programs get it
// over the same bars (and play the first time as written), not over its
// first bar alone. Bars: m1, m2 (first time opens), m3, m4 (repeat), m5
// (second time opens), m6 (final), then a line whose ending runs to its end.
TEST(MusicXmlExport, AnEndingOpenAtItsEndSpansTheBarsItIsDrawnOver) {
    auto xml = Parse(Export(*TuneWithEndingsOverSeveralBars()));
    EXPECT_EQ(Values(xml, "//measure[barline/ending[@type='start']]/@number"),
              (std::vector<std::string>{"2", "5", "7"}));
    EXPECT_EQ(Values(xml, "//measure[barline/ending[@type='stop']]/@number"),
              (std::vector<std::string>{"4", "6", "9"}));
}

// The second time through, the end repeat closing a second ending that
// follows the first one's repeat is passed: other programs get none there
// (MuseScore played the part a third time).
TEST(MusicXmlExport, AnEndRepeatClosingASecondEndingAfterTheFirstsRepeatIsLeftOut) {
    auto doc = Parse(Export(*SecondEndingClosedByARepeat()));
    EXPECT_EQ(Values(doc, "//measure[barline/repeat[@direction='backward']]/@number"),
              std::vector<std::string>{"3"});
    EXPECT_EQ(Values(doc, "//measure[barline/ending[@type='start']]/@number"), (std::vector<std::string>{"3", "4"}));
}

// An end and start repeat is split into a backward repeat and a forward
// one on the next measure. One that closes a second ending right after the
// first ending's repeat is passed the second time through: other programs
// get only its forward repeat.
TEST(MusicXmlExport, EndAndBeginRepeatIsSplitIntoBackwardAndForward) {
    auto doc = Parse(Export(*TuneWithRepeatsAndEndings()));
    // Bars: opening (7), m1, m2 (6, first ending), m3 (8, second ending),
    // m4 (6), m5 (7), m6 (6).
    auto repeatsOf = [&](int number) {
        std::string path = "//measure[@number='" + std::to_string(number) + "']/barline";
        std::vector<std::string> found;
        for (const pugi::xpath_node& b : doc.select_nodes(path.c_str())) {
            if (pugi::xml_node r = b.node().child("repeat")) {
                found.push_back(std::string(b.node().attribute("location").value()) + ":" +
                                r.attribute("direction").value());
            }
        }
        return found;
    };
    EXPECT_EQ(repeatsOf(1), std::vector<std::string>{"left:forward"});
    EXPECT_EQ(repeatsOf(2), std::vector<std::string>{"right:backward"});
    EXPECT_EQ(repeatsOf(3), std::vector<std::string>{});
    EXPECT_EQ(repeatsOf(4), (std::vector<std::string>{"left:forward", "right:backward"}));
    EXPECT_EQ(repeatsOf(5), std::vector<std::string>{});
    EXPECT_EQ(repeatsOf(6), (std::vector<std::string>{"left:forward", "right:backward"}));
}

TEST(MusicXmlExport, DurationsFollowTheWrittenLengthOnAnExactGrid) {
    auto doc = Parse(Export(*TuneWithTupletsAndTies()));
    // Triplets and quintuplets: the grid is 15 divisions per 64th.
    EXPECT_EQ(Values(doc, "//attributes/divisions"), std::vector<std::string>{std::to_string(16 * 15)});
    std::vector<std::string> durations = Values(doc, "//measure[@number='1']/note/duration");
    // Three triplet eighths (8 x 15 x 2/3) and a quarter; the gracenote has none.
    EXPECT_EQ(durations, (std::vector<std::string>{"80", "80", "80", "240"}));
    EXPECT_EQ(doc.select_nodes("//measure[@number='1']/note[time-modification]").size(), 3u);
    EXPECT_EQ(doc.select_nodes("//measure[@number='4']/note[time-modification]").size(), 5u);
    EXPECT_EQ(Values(doc, "//measure[@number='4']/note/duration"),
              (std::vector<std::string>{"240", "48", "48", "48", "48", "48"}));
    EXPECT_EQ(Values(doc, "//tuplet/@type"), (std::vector<std::string>{"start", "stop", "start", "stop"}));
}

TEST(MusicXmlExport, TiedChainsGetStartAndStopOnTheMiddleNote) {
    auto doc = Parse(Export(*TuneWithTupletsAndTies()));
    std::vector<std::string> ties;
    for (const pugi::xpath_node& n : doc.select_nodes("//measure[@number='2' or @number='3']/note")) {
        std::string t;
        for (pugi::xml_node tie : n.node().children("tie"))
            t += std::string(tie.attribute("type").value()) + ";";
        ties.push_back(t);
    }
    // Three tied notes of one pitch, then a tie into another pitch (a slur).
    EXPECT_EQ(ties, (std::vector<std::string>{"start;", "stop;start;", "stop;", "start;"}));
    EXPECT_EQ(Values(doc, "//notations/slur/@type"), (std::vector<std::string>{"start", "stop"}));
}

TEST(MusicXmlExport, ClefAndStaffNumbersAreOne) {
    for (const TestScore& score : TestScores()) {
        auto doc = Parse(Export(*score.make()));
        for (const char* path : {"//clef/@number", "//forward/staff"}) {
            for (const std::string& v : Values(doc, path)) EXPECT_EQ(v, "1") << score.name << " " << path;
        }
    }
}

// An ending that opens in the middle of a bar splits the bar for other
// programs: the notes from the ending's note on go in a measure of their
// own, implicit (left out of the bars they number), whose left bar line
// opens the ending and carries the program's remarks; the ending runs on
// to the heavier bar line. The program reads the one bar back, its mark on
// its note.
TEST(MusicXmlExport, MidBarEndingStartsAMeasureOfItsOwnAndComesBackOneBar) {
    const std::unique_ptr<CVantraDoc> tune = TestScores()[5].make();
    ASSERT_EQ(TestScores()[5].name, "MidBarEnding");
    const std::string written = Export(*tune);
    auto doc = Parse(written);
    EXPECT_EQ(Values(doc, "//measure/@number"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(Values(doc, "//measure/@implicit"), (std::vector<std::string>{"yes"}));
    EXPECT_EQ(Values(doc, "//measure[@number='2']/note/duration"), (std::vector<std::string>{"16"}));
    EXPECT_EQ(Values(doc, "//measure[@number='3']/note/duration"), (std::vector<std::string>{"16"}));
    EXPECT_EQ(Values(doc, "//measure[@number='3']/barline[@location='left']/ending/@type"),
              (std::vector<std::string>{"start"}));
    EXPECT_EQ(Values(doc, "//measure[@number='4']/barline[@location='right']/ending/@type"),
              (std::vector<std::string>{"stop"}));
    EXPECT_EQ(Values(doc, "//ending/@number"), (std::vector<std::string>{"2", "2"}));
    std::vector<std::string> remarks;
    for (pugi::xml_node n : doc.select_node("//measure[@number='3']/barline[@location='left']").node().children()) {
        if (n.type() == pugi::node_comment) remarks.push_back(n.value());
    }
    EXPECT_EQ(remarks, (std::vector<std::string>{"Vantra-inside-bar", "Vantra-mark-word 00000802"}));

    auto copy = NewDocument();
    ASSERT_TRUE(MusicXmlImporter::Read(*copy, written, MusicXmlImportOptions{}).Ok());
    std::vector<std::vector<uint32_t>> marks;
    for (const auto& staff : copy->m_staffs) {
        for (const auto& bar : staff->m_bars) {
            marks.emplace_back();
            for (const auto& note : bar->m_notes) marks.back().push_back(note->m_markWord);
        }
    }
    EXPECT_EQ(marks, (std::vector<std::vector<uint32_t>>{{0, 0}, {0, 0x802}, {0}}));
}

// A bar holding the end of a strain and both its endings, its end repeat
// after the second: other programs get three measures (the shared notes,
// the first ending closed by the end repeat, the second ending after it
// with a plain bar line), the two later ones implicit; the program reads
// the one bar back with its marks and its own bar line, and writes the
// same file again.
TEST(MusicXmlExport, EndingsInsideOneBarAreMeasuresOfTheirOwnAndComeBackOneBar) {
    const std::string written = Export(*EndingsInsideOneBar());
    auto doc = Parse(written);
    EXPECT_EQ(Values(doc, "//measure/@number"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Values(doc, "//measure[@implicit='yes']/@number"), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(Values(doc, "//measure[@number='3']/note/duration"), (std::vector<std::string>{"8", "8"}));
    EXPECT_EQ(Values(doc, "//measure[@number='3']/note[1]/grace/../pitch/step"), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Values(doc, "//ending/@number"), (std::vector<std::string>{"1", "1", "2", "2"}));
    EXPECT_EQ(Values(doc, "//ending/@type"), (std::vector<std::string>{"start", "stop", "start", "stop"}));
    EXPECT_EQ(Values(doc, "//measure[@number='3']/barline[@location='right']/repeat/@direction"),
              (std::vector<std::string>{"backward"}));
    EXPECT_EQ(Values(doc, "//repeat/@direction"), (std::vector<std::string>{"forward", "backward"}));
    EXPECT_EQ(Values(doc, "//barline[@location='right']/bar-style"),
              (std::vector<std::string>{"none", "light-heavy", "regular", "light-heavy"}));
    auto copy = NewDocument();
    ASSERT_TRUE(MusicXmlImporter::Read(*copy, written, MusicXmlImportOptions{}).Ok());
    const auto [lines, marks] = BarLinesAndMarks(*copy);
    EXPECT_EQ(lines, (std::vector<int>{CBar::kBarLineLeftRepeat, CBar::kBarLineRightRepeat, CBar::kBarLineThinThick}));
    EXPECT_EQ(marks, (std::vector<std::vector<uint32_t>>{
                         {0, 0}, {0, 0, 0x08010000, 0x04000000, 0x08020000}, {0}}));
    // Written again alike (the widths are the layout's: the built score has none).
    const std::regex widths(" width=\"[0-9]+\"");
    EXPECT_EQ(std::regex_replace(Export(*copy), widths, ""), std::regex_replace(written, widths, ""));
}

// Endings each marked inside a bar they fill (piobaireachd files write
// them so), the end repeat after the second: other programs get the end
// repeat at the first ending's end and a plain bar line after the second
// (MuseScore never played the second ending, and so the bars before it
// once only); the program reads its own bar lines and marks back, and
// writes the same file again.
TEST(MusicXmlExport, EndingsFillingTheirOwnBarsGetTheEndRepeatAfterTheFirst) {
    const std::string written = Export(*EndingsFillingTheirOwnBars());
    auto doc = Parse(written);
    EXPECT_EQ(Values(doc, "//measure/@number"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(Values(doc, "//measure[barline/ending[@type='start']]/@number"), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(Values(doc, "//measure[barline/repeat[@direction='backward']]/@number"),
              std::vector<std::string>{"2"});
    EXPECT_EQ(Values(doc, "//measure[@number='3']/barline[@location='right']/bar-style"),
              std::vector<std::string>{"regular"});
    auto copy = NewDocument();
    ASSERT_TRUE(MusicXmlImporter::Read(*copy, written, MusicXmlImportOptions{}).Ok());
    const auto [lines, marks] = BarLinesAndMarks(*copy);
    EXPECT_EQ(lines, (std::vector<int>{CBar::kBarLineLeftRepeat, CBar::kBarLineSingle, CBar::kBarLineRightRepeat,
                                       CBar::kBarLineThinThick}));
    EXPECT_EQ(marks, (std::vector<std::vector<uint32_t>>{{0}, {0x08010000, 0, 0}, {0x08020000}, {0}}));
    const std::regex widths(" width=\"[0-9]+\"");
    EXPECT_EQ(std::regex_replace(Export(*copy), widths, ""), std::regex_replace(written, widths, ""));
}

// A part repeated on a line of its own after a part that ends with a final
// bar line, empty drum staffs put under each line: the drum part repeats
// the second part with the pipes (its end repeat, in an empty bar after
// the first part's final bar line, went out as a plain bar line, so that
// MuseScore played the repeated part once).
TEST(MusicXmlExport, AnEmptyDrumLineUnderARepeatedPartRepeatsWithThePipes) {
    auto band = NewDocument();
    const auto addLine = [&](std::vector<BarSpec> pipesBars, std::vector<BarSpec> drumBars) {
        StaffSpec pipes;
        pipes.bars = std::move(pipesBars);
        StaffSpec drums;
        drums.partIndex = 1;
        drums.kind = 1;
        drums.bars = std::move(drumBars);
        AddMusicStaff(*band, pipes)->m_flags |= CStaff::kFlagContinuedByNext;
        AddMusicStaff(*band, drums)->m_flags |= CStaff::kFlagContinuesGroup;
    };
    addLine({BarSpec{{NoteSpec{4, 32}}, 2}, BarSpec{{NoteSpec{5, 32}}, 3}}, {BarSpec{{}, 2}, BarSpec{{}, 3}});
    addLine({BarSpec{{NoteSpec{6, 32}}, 7}, BarSpec{{NoteSpec{7, 32}}, 6}}, {BarSpec{{}, 7}, BarSpec{{}, 6}});
    auto doc = Parse(Export(*band));
    EXPECT_EQ(Values(doc, "//part[@id='P1']/measure[barline/repeat[@direction='backward']]/@number"),
              std::vector<std::string>{"4"});
    EXPECT_EQ(Values(doc, "//part[@id='P2']/measure[barline/repeat[@direction='backward']]/@number"),
              std::vector<std::string>{"4"});
}

// Drum staffs put under the pipes before any drum notes are split as the
// pipes' bar is, so both parts keep the same measures, each as long as
// the pipes' one beside it, the end repeat moved alike; the program reads
// one bar back in each staff. A drum bar with notes keeps the pipes' bar
// one measure.
TEST(MusicXmlExport, AnEmptyDrumStaffUnderEndingsInsideOneBarIsSplitAlike) {
    for (const bool drumNotes : {false, true}) {
        auto band = EndingsInsideOneBar();
        CStaff* pipes = band->m_staffs.GetTail();
        StaffSpec drums;
        drums.partIndex = 1;
        drums.kind = 1;
        drums.bars = {BarSpec{{NoteSpec{6, 32}}, 7}, BarSpec{{}, 6}, BarSpec{{}, 3}};
        if (drumNotes) drums.bars[1].notes = {NoteSpec{6, 48}};
        CStaff* under = AddMusicStaff(*band, drums);
        pipes->m_flags |= CStaff::kFlagContinuedByNext;
        under->m_flags |= CStaff::kFlagContinuesGroup;
        const std::string written = Export(*band);
        auto doc = Parse(written);
        const std::vector<std::string> numbers =
            drumNotes ? std::vector<std::string>{"1", "2", "3"} : std::vector<std::string>{"1", "2", "3", "4", "5"};
        EXPECT_EQ(Values(doc, "//part[@id='P1']/measure/@number"), numbers) << drumNotes;
        EXPECT_EQ(Values(doc, "//part[@id='P2']/measure/@number"), numbers) << drumNotes;
        if (drumNotes) continue;
        EXPECT_EQ(Values(doc, "//part[@id='P2']/measure/forward/duration"),
                  (std::vector<std::string>{"16", "16", "16", "32"}));
        EXPECT_EQ(Values(doc, "//part[@id='P2']/measure[barline/repeat[@direction='backward']]/@number"),
                  (std::vector<std::string>{"3"}));
        EXPECT_EQ(Values(doc, "//part[@id='P2']/measure[@implicit='yes']/@number"),
                  (std::vector<std::string>{"3", "4"}));
        auto copy = NewDocument();
        ASSERT_TRUE(MusicXmlImporter::Read(*copy, written, MusicXmlImportOptions{}).Ok());
        // (The drum staff comes back with its opening bar before them.)
        std::vector<std::vector<int>> lines;
        for (const auto& staff : copy->m_staffs) {
            lines.emplace_back();
            for (const auto& bar : staff->m_bars) {
                if (bar.get() != staff->GetFirstBar() || !bar->HasNoNotes()) lines.back().push_back(bar->GetBarLineType());
            }
        }
        EXPECT_EQ(lines, (std::vector<std::vector<int>>{{7, 6, 3}, {7, 6, 3}}));
    }
}

// An empty drum staff under the pipes (as Insert > Drum Staffs under the
// Pipes puts it, before any drum notes) goes out measure for measure with
// the pipes: its empty opening bar is the staff's opening bar line as the
// pipes' is, each empty bar lasts as long as the pipes' bar beside it (the
// pickup no longer a whole bar in other programs), and the end repeat the
// pipes move to the first ending moves with them.
TEST(MusicXmlExport, AnEmptyDrumStaffUnderThePipesKeepsTheirMeasures) {
    auto band = NewDocument();
    NoteSpec first{7, 32};
    first.markWord = 0x1;
    NoteSpec second{8, 32};
    second.markWord = 0x2;
    StaffSpec pipes;
    pipes.bars = {BarSpec{{}, 7}, BarSpec{{NoteSpec{4, 8}}}, BarSpec{{NoteSpec{5, 32}}}, BarSpec{{first}},
                  BarSpec{{second}, 6}};
    CStaff* top = AddMusicStaff(*band, pipes);
    StaffSpec drums;
    drums.partIndex = 1;
    drums.kind = 1;
    drums.bars = {BarSpec{{}, 7}, BarSpec{}, BarSpec{}, BarSpec{}, BarSpec{{}, 6}};
    CStaff* under = AddMusicStaff(*band, drums);
    top->m_flags |= CStaff::kFlagContinuedByNext;
    under->m_flags |= CStaff::kFlagContinuesGroup;
    auto doc = Parse(Export(*band));
    EXPECT_EQ(Values(doc, "//part[@id='P1']/measure/@number"), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(Values(doc, "//part[@id='P2']/measure").size(), 4u);
    EXPECT_EQ(Values(doc, "//part[@id='P2']/measure/forward/duration"),
              (std::vector<std::string>{"8", "32", "32", "32"}));
    for (const char* part : {"P1", "P2"}) {
        const std::string repeats = std::string("//part[@id='") + part + "']/measure/barline/repeat/@direction";
        EXPECT_EQ(Values(doc, repeats.c_str()), (std::vector<std::string>{"forward", "backward"})) << part;
        const std::string backward =
            std::string("//part[@id='") + part + "']/measure[barline/repeat[@direction='backward']]/preceding-sibling::measure";
        EXPECT_EQ(doc.select_nodes(backward.c_str()).size(), 2u) << part;
    }
}

// A part repeated with no start repeat of its own goes back to its own
// start, after the end repeat of the part before: other programs get a
// start repeat there (they went back to the first part's), which the
// program reads as none. The first ending runs on to the end of its line
// and the end repeat after the second ending, on the next line, moves to
// the first ending's end for them.
TEST(MusicXmlExport, APartRepeatedWithoutAStartRepeatGetsOneForOtherProgramsOnly) {
    const std::string written = Export(*PartRepeatedWithoutStartRepeat());
    auto doc = Parse(written);
    EXPECT_EQ(Values(doc, "//measure[barline/repeat[@direction='forward']]/@number"),
              (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(Values(doc, "//measure[barline/repeat[@direction='backward']]/@number"),
              (std::vector<std::string>{"2", "4"}));
    const auto remarks = [&](const char* barline) {
        std::vector<std::string> found;
        for (pugi::xml_node n : doc.select_node(barline).node().children()) {
            if (n.type() == pugi::node_comment) found.push_back(n.value());
        }
        return found;
    };
    EXPECT_EQ(remarks("//measure[@number='3']/barline[@location='left']"),
              (std::vector<std::string>{"Vantra-for-others"}));
    EXPECT_EQ(remarks("//measure[@number='5']/barline[@location='right']"),
              (std::vector<std::string>{"Vantra-bar-line 6"}));
    auto copy = NewDocument();
    ASSERT_TRUE(MusicXmlImporter::Read(*copy, written, MusicXmlImportOptions{}).Ok());
    std::vector<int> lines;
    for (const auto& staff : copy->m_staffs) {
        for (const auto& bar : staff->m_bars) lines.push_back(bar->GetBarLineType());
    }
    EXPECT_EQ(lines, (std::vector<int>{7, 2, 6, 2, 2, 6, 3}));
    const std::regex widths(" width=\"[0-9]+\"");
    EXPECT_EQ(std::regex_replace(Export(*copy), widths, ""), std::regex_replace(written, widths, ""));
}

// A first ending that opens on a bar's last note and goes on over the end
// of its line stands, for other programs, over the notes a piper plays the
// first time only: from its note (a measure of its own) over the next line
// up to the end repeat, where it stopped at the end of its line before.
TEST(MusicXmlExport, AFirstEndingGoesOnOverTheEndOfItsLine) {
    auto doc = Parse(Export(*EndingRunningOnOverALineEnd()));
    EXPECT_EQ(Values(doc, "//measure/@number"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(Values(doc, "//measure[barline/ending[@number='1' and @type='start']]/@number"),
              (std::vector<std::string>{"3"}));
    EXPECT_EQ(Values(doc, "//measure[barline/ending[@number='1' and @type='stop']]/@number"),
              (std::vector<std::string>{"5"}));
    EXPECT_EQ(Values(doc, "//measure[barline/repeat[@direction='backward']]/@number"),
              (std::vector<std::string>{"5"}));
}

// A bar without notes plays no time: other programs get the shortest
// measure (they played a bar's rest), and an end repeat in an empty bar
// after the part's final bar line, which repeats nothing, goes out plain
// (they played the part again).
TEST(MusicXmlExport, AnEmptyBarTakesNoTimeAndItsRepeatOfNothingGoesOutPlain) {
    auto doc = Parse(Export(*EmptyBarAfterThePartsEnd()));
    EXPECT_EQ(Values(doc, "//measure[@number='4']/forward/duration"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Values(doc, "//measure[barline/repeat[@direction='backward']]/@number"),
              (std::vector<std::string>{"2"}));
    pugi::xml_node line = doc.select_node("//measure[@number='4']/barline[@location='right']").node();
    EXPECT_STREQ(line.first_child().value(), "Vantra-bar-line 6");
    // With a second part beside it, the empty bar keeps its whole time, as
    // the measures of the other part have.
    auto band = EmptyBarAfterThePartsEnd();
    StaffSpec drums;
    drums.partIndex = 1;
    drums.kind = 1;
    drums.bars = {BarSpec{{NoteSpec{6, 32}}}, BarSpec{{NoteSpec{6, 32}}}, BarSpec{{NoteSpec{6, 32}}}, BarSpec{}};
    AddMusicStaff(*band, drums);
    auto both = Parse(Export(*band));
    EXPECT_EQ(Values(both, "//part[@id='P1']/measure[@number='4']/forward/duration"),
              (std::vector<std::string>{"32"}));
}

TEST(MusicXmlExport, HeadingsBecomeCreditsWithTheirBanners) {
    auto doc = Parse(Export(*TestScores()[1].make()));
    ASSERT_EQ(TestScores()[1].name, "TitlesOnly");
    std::vector<std::string> banners;
    for (const pugi::xpath_node& c : doc.select_nodes("//credit")) {
        std::string comment = c.node().first_child().value();
        banners.push_back(comment.substr(comment.find("Vantra")));
    }
    ASSERT_EQ(banners.size(), 8u);
    EXPECT_EQ(Values(doc, "//credit/credit-words"),
              (std::vector<std::string>{"Left", "Right", "The Barren Rocks", "March", "Trad.", "Foot one",
                                        "Foot two", "Centre"}));
    EXPECT_NE(banners[0].find("Page Header Align=1"), std::string::npos);
    EXPECT_NE(banners[1].find("Page Header Align=3"), std::string::npos);
    EXPECT_NE(banners[5].find("Page Footer Align=7"), std::string::npos);
    EXPECT_NE(banners[7].find("Page Footer Align=8"), std::string::npos);
    // A bottom-row heading of two lines: the first line stands one line higher.
    std::vector<std::string> y = Values(doc, "//credit/credit-words/@default-y");
    EXPECT_GT(std::stod(y[5]), std::stod(y[6]));
}

// The configuration's "XMLHeadingOffset" (0.1 mm) is taken off the offset
// of a title between music staffs from the note its words hang on, so the
// words' relative-x grows with it, step for step.
TEST(MusicXmlExport, TheConfiguredHeadingOffsetPlacesTitlesInsideTheMusic) {
    auto titleX = [](const char* offset) {
        MemorySettingsStore store;
        if (offset != nullptr) store.SetString("Settings", "XMLHeadingOffset", offset);
        DocumentServices services;
        services.defaults = &TestDefaults();
        services.store = &store;
        CVantraDoc doc(services);
        doc.OnNewDocument();
        doc.m_headerText.clear();
        doc.m_footerText.clear();
        const StaffSpec staff{{BarSpec{{NoteSpec{}}}}};
        AddMusicStaff(doc, staff);
        AddTitleStaff(doc, "Second Tune", "", "");
        AddMusicStaff(doc, staff);
        MusicXmlExportOptions options = MusicXmlExportOptions::ForDocument(doc);
        options.encodingDate = "2026-01-02";
        const std::vector<std::string> x =
            Values(Parse(MusicXmlExporter::Write(doc, options)), "//direction/direction-type/words/@relative-x");
        EXPECT_EQ(x.size(), 1u) << offset;
        return x.empty() ? 0.0 : std::stod(x.front());
    };
    const double byDefault = titleX(nullptr);
    EXPECT_EQ(titleX("100"), byDefault);
    const double step = titleX("200") - byDefault;
    EXPECT_GT(step, 1.0);
    EXPECT_NEAR(titleX("400") - byDefault, 3 * step, 0.01);
}

// The header's credits take a band of their own above the title's: the
// lowest header line (its descent included) stands the header's clear gap
// above the top of the title block's texts.
TEST(MusicXmlExport, HeaderCreditsStandClearAboveTheTitleCredits) {
    for (const char* header : {"Left", "Band Book<br>Second line"}) {
        auto score = TestScores()[1].make();
        score->m_headerText = std::string(header) + std::string(HeadingText::kSeparator) + "Centre" +
                              std::string(HeadingText::kSeparator) + "Page &[Page]";
        auto doc = Parse(Export(*score));
        const double millimetres = std::stod(Values(doc, "//scaling/millimeters")[0]);
        const double tenthsPerPoint = 40.0 / millimetres * 25.4 / 72.0;
        double headerBottom = 1e9;
        double titleTop = -1e9;
        for (const pugi::xpath_node& c : doc.select_nodes("//credit")) {
            const std::string banner = c.node().first_child().value();
            const pugi::xml_node words = c.node().child("credit-words");
            const double y = words.attribute("default-y").as_double();
            const double size = words.attribute("font-size").as_double() * tenthsPerPoint;
            // The texts were measured with an ascent of 0.8 and a descent of 0.2 of their size.
            if (banner.find("Page Header") != std::string::npos)
                headerBottom = std::min(headerBottom, y - 0.2 * size);
            if (banner.find("Tune ") != std::string::npos) titleTop = std::max(titleTop, y + 0.8 * size);
        }
        const double gap = HeaderFooter::kBandGap * 40.0 / (millimetres * 10.0);
        EXPECT_GE(headerBottom - titleTop, gap - 2) << header;
    }
}

// Every bagpipe file of the corpus that the bagpipe readers open is written
// as MusicXML that the DTD accepts.
TEST(MusicXmlExportOfBagpipeCorpus, ValidatesAgainstTheDtd) {
    const std::filesystem::path folder = std::filesystem::path(VANTRA_CORPORA_DIR) / "bww";
    if (!std::filesystem::is_directory(folder) || !DtdFolder() || !HaveXmllint()) {
        GTEST_SKIP() << "the bagpipe corpus, the DTD or xmllint is not there";
    }
    const std::array<uint16_t, 10> gracenotes{};
    int exported = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".bww" && ext != ".bmw") continue;
        auto doc = NewDocument();
        if (!BagpipeDocumentImport::Import(*doc, ext, ReadFile(entry.path()), gracenotes).Ok()) continue;
        const std::string xml = Export(*doc);
        EXPECT_EQ(ValidateAgainstDtd(xml), "") << entry.path();
        ++exported;
    }
    EXPECT_GT(exported, 100);
}

}  // namespace
}  // namespace vantra::musicxmltest

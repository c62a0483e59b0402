#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "formats/common/ForeignFormatDispatcher.h"
#include "formats/musicxml/MusicXmlExporter.h"
#include "formats/musicxml/MusicXmlImporter.h"
#include "formats/musicxml/MusicXmlText.h"
#include "formats/musicxml/tests/MusicXmlTestSupport.h"
#include "platform/RecordingSurface.h"
#include "platform/Text.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CNote.h"
#include "score/model/TextHelpers.h"

namespace vantra::musicxmltest {
namespace {

// The test scores' music font is 20 points: staffs 7 mm high, 40 tenths.
constexpr double kStaffHeight = 70.0;
double Tenths(double units) {
    return units * 40.0 / kStaffHeight;
}

pugi::xml_document Parse(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_comments));
    return doc;
}

double Number(const pugi::xml_document& doc, const char* xpath) {
    const pugi::xpath_node found = doc.select_node(xpath);
    EXPECT_TRUE(found) << xpath;
    return found.attribute() ? found.attribute().as_double() : found.node().text().as_double();
}

// A page header and footer, a title staff, a tune of two staffs (two
// systems) with a second title staff standing between them.
std::unique_ptr<CVantraDoc> LayoutScore() {
    auto doc = NewDocument();
    doc->m_headerText = "Heading";
    doc->m_footerText = "Footing";
    AddTitleStaff(*doc, "Title", "MARCH", "Composer");
    StaffSpec first;
    first.bars = {BarSpec{{NoteSpec{4, 16}, NoteSpec{5, 16}}}, BarSpec{{NoteSpec{6, 32}}}};
    AddMusicStaff(*doc, first);
    AddTitleStaff(*doc, "Second", "", "");
    StaffSpec second;
    second.bars = {BarSpec{{NoteSpec{7, 32}}}, BarSpec{{NoteSpec{8, 32}}, 3}};
    AddMusicStaff(*doc, second);
    return doc;
}

// The score laid out and page 1 printed on a surface of fixed metrics, and
// the score written measured on the same kind of surface, so that what is
// written can be held against what is drawn.
struct PrintedAndWritten {
    std::unique_ptr<CVantraDoc> doc;
    RecordingSurface measuring{SurfaceMapping::Metric(96.0, 96.0), true};
    RecordingSurface page{SurfaceMapping::Metric(96.0, 96.0), true};
    std::string xml;

    explicit PrintedAndWritten(std::unique_ptr<CVantraDoc> score) : doc(std::move(score)) {
        PrintPreparation(*doc).Prepare(measuring);
        PageDrawing(*doc).PrintPage(page, 1);
        MusicXmlExportOptions options = MusicXmlExportOptions::ForDocument(*doc);
        options.encodingDate = "2026-01-02";
        options.measuring = &measuring;
        xml = MusicXmlExporter::Write(*doc, options);
    }
    std::optional<RecordingSurface::TextCall> Drawn(const std::string& text) const {
        for (const auto& call : page.Texts()) {
            if (call.text == text) return call;
        }
        return std::nullopt;
    }
    // The baselines of the staff-line glyphs drawn, one a staff, top down:
    // the bottom line of each staff.
    std::vector<int> BottomLines() const {
        std::vector<int> lines;
        for (const auto& call : page.Texts()) {
            if (call.text == "$" && (lines.empty() || lines.back() != call.at.y)) lines.push_back(call.at.y);
        }
        return lines;
    }
};

// Headings are drawn from their baseline; a credit stands on the bottom of
// its line, the baseline less the font's descent (a fifth of the text
// height on this surface).
TEST(MusicXmlLayoutExport, CreditsStandWhereThePageDrawsTheirTexts) {
    PrintedAndWritten score(LayoutScore());
    auto xml = Parse(score.xml);
    const Rect paper = score.doc->m_pageSettings.PageRect();
    std::vector<std::string> written;
    for (const pugi::xpath_node& credit : xml.select_nodes("/score-partwise/credit/credit-words")) {
        const std::string text = credit.node().child_value();
        written.push_back(text);
        const auto drawn = score.Drawn(text);
        ASSERT_TRUE(drawn) << text << " is not drawn";
        const int em = std::abs(drawn->font.height);
        const int descent = em - static_cast<int>(std::lround(RecordingSurface::kAscent * em));
        EXPECT_NEAR(credit.node().attribute("default-x").as_double(), Tenths(drawn->at.x - paper.left), 1.0)
            << text;
        EXPECT_NEAR(credit.node().attribute("default-y").as_double(),
                    Tenths(drawn->at.y - descent - paper.bottom), 1.0)
            << text;
    }
    // The title staff before the music gives credits; the later one is
    // written into the system after it.
    EXPECT_EQ(written, (std::vector<std::string>{"Heading", "Title", "MARCH", "Composer", "Footing"}));
}

// The systems stand as far from the top margin and from each other as their
// staff lines are drawn; the title staff between the two systems is part of
// their distance, and the comment before it gives its height.
TEST(MusicXmlLayoutExport, SystemDistancesAreThoseOfTheDrawnStaffLines) {
    PrintedAndWritten score(LayoutScore());
    auto xml = Parse(score.xml);
    const std::vector<int> bottoms = score.BottomLines();
    ASSERT_EQ(bottoms.size(), 2u);
    const int topMargin = score.doc->m_pageSettings.PrintRect().top;
    EXPECT_NEAR(Number(xml, "//measure[@number='1']/print/system-layout/top-system-distance"),
                Tenths(topMargin - (bottoms[0] + kStaffHeight)), 1.0);
    EXPECT_NEAR(Number(xml, "//measure[@number='3']/print/system-layout/system-distance"),
                Tenths(bottoms[0] - (bottoms[1] + kStaffHeight)), 1.0);
    EXPECT_EQ(xml.select_nodes("//print[@new-system='yes']").size(), 1u);

    const CStaff* second = nullptr;
    for (const auto& staff : score.doc->m_staffs) {
        if (staff->IsTitleStaff() && staff->m_titleText == "Second") second = staff.get();
    }
    ASSERT_NE(second, nullptr);
    std::vector<std::string> comments;
    for (const pugi::xpath_node& layout : xml.select_nodes("//print/system-layout")) {
        for (pugi::xml_node child : layout.node().children()) {
            if (child.type() == pugi::node_comment) comments.push_back(child.value());
        }
    }
    // One before each system: the leading title staff's height, then the
    // second one's, each as the total and the height of each title.
    ASSERT_EQ(comments.size(), 2u);
    const std::string mark = std::string(MusicXmlText::kSystemDistanceMark) + " ";
    ASSERT_EQ(comments[1].rfind(mark, 0), 0u) << comments[1];
    const std::vector<std::string> fields = text::Split(comments[1].substr(mark.size()), ' ');
    ASSERT_EQ(fields.size(), 2u) << comments[1];
    for (const std::string& field : fields) {
        EXPECT_NEAR(std::stod(field), Tenths(second->m_rect.top - second->m_rect.bottom), 1.0);
    }
    ASSERT_EQ(comments[0].rfind(mark, 0), 0u) << comments[0];
    EXPECT_EQ(text::Split(comments[0].substr(mark.size()), ' ').size(), 2u) << comments[0];
}

// The page's own layout: no system margins, the default system distance
// from the default staff spacing (300, half of it less the staff height),
// and in a score of several parts one staff distance, after the system
// layout; the later parts' systems take the first part's distances.
TEST(MusicXmlLayoutExport, DefaultsHoldSystemMarginsSystemAndStaffDistances) {
    auto doc = NewDocument();
    for (int part = 0; part < 2; ++part) {
        StaffSpec s;
        s.partIndex = part;
        s.bars = {BarSpec{{NoteSpec{4, 32}}}, BarSpec{{NoteSpec{5, 32}}, 3}};
        AddMusicStaff(*doc, s);
    }
    for (int part = 0; part < 2; ++part) {
        StaffSpec s;
        s.partIndex = part;
        s.bars = {BarSpec{{NoteSpec{6, 32}}}};
        AddMusicStaff(*doc, s);
    }
    ForeignFormatDispatcher formats({});
    std::string error;
    const std::optional<std::string> written = formats.Export(*doc, SaveType::MusicXml, error);
    ASSERT_TRUE(written) << error;
    auto xml = Parse(*written);
    EXPECT_EQ(Number(xml, "/score-partwise/defaults/system-layout/system-margins/left-margin"), 0.0);
    EXPECT_EQ(Number(xml, "/score-partwise/defaults/system-layout/system-margins/right-margin"), 0.0);
    EXPECT_NEAR(Number(xml, "/score-partwise/defaults/system-layout/system-distance"),
                Tenths(300 / 2 - kStaffHeight), 1.0);
    pugi::xml_node defaults = xml.child("score-partwise").child("defaults");
    EXPECT_STREQ(defaults.last_child().name(), "staff-layout");
    EXPECT_EQ(xml.select_nodes("//staff-distance").size(), 1u);
    EXPECT_GT(Number(xml, "//staff-distance"), 0.0);
    const auto distance = [&](const char* part, const std::string& measure) {
        const std::string path = std::string("/score-partwise/part[@id='") + part + "']/measure[@number='" +
                                 measure + "']/print/system-layout/system-distance";
        return std::string(xml.select_node(path.c_str()).node().child_value());
    };
    // The second system starts at measure 3.
    EXPECT_NE(distance("P1", "3"), "");
    EXPECT_EQ(distance("P2", "3"), distance("P1", "3"));
}

// The distances a file gives its systems, top down: the first one's from
// the top margin, then each next one's from the system above.
std::vector<double> SystemDistances(const std::string& written) {
    auto xml = Parse(written);
    std::vector<double> distances;
    for (const pugi::xpath_node& d : xml.select_nodes(
             "//part[@id='P1']//print/system-layout/*[self::top-system-distance or self::system-distance]")) {
        distances.push_back(d.node().text().as_double());
    }
    return distances;
}

// A score of one part written out with staffs higher than the reader's (or
// lower), read back and printed, writes the same distances again: its
// staffs take the height the systems' distances give, the title staff
// between two systems taken off. Before, they came back at the reader's
// height: a reader's staffs 0.8 times as high put the first system 17
// tenths nearer the top margin and the second 34 nearer the first.
TEST(MusicXmlLayoutExport, AScoreReadBackWithAnotherStaffHeightStandsAsFarApart) {
    PrintedAndWritten original(LayoutScore());
    const std::vector<double> written = SystemDistances(original.xml);
    ASSERT_EQ(written.size(), 2u);
    float height = 0.0f;
    for (const auto& staff : original.doc->m_staffs) {
        if (!staff->IsTitleStaff()) height = staff->m_lineSpace / original.doc->m_scaleY;
    }
    ASSERT_GT(height, 0.0f);
    for (const float reader : {1.0f, 0.8f, 1.3f}) {
        SCOPED_TRACE("the reader's staffs " + std::to_string(reader) + " times as high");
        auto copy = NewDocument();
        copy->m_defaultFormat.lineSpace = height * reader;
        ASSERT_TRUE(MusicXmlImporter::Read(*copy, original.xml, MusicXmlImportOptions{}).Ok());
        PrintedAndWritten again(std::move(copy));
        const std::vector<double> back = SystemDistances(again.xml);
        ASSERT_EQ(back.size(), written.size());
        for (size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], written[i], 1.0) << "system " << i + 1;
        for (const auto& staff : again.doc->m_staffs) {
            if (!staff->IsTitleStaff()) EXPECT_NEAR(staff->m_lineSpace / again.doc->m_scaleY, height, 2.0);
        }
    }
}

// The file describes the paper, whatever zoom the score is laid out at on
// screen: the same score at twice the zoom gives the same bar widths,
// system distances and credits (the first system's distance from the top
// margin may move by the unit or two, 0.1 mm each, that the staff lines
// move by when drawn at another zoom).
TEST(MusicXmlLayoutExport, TheZoomOfTheLayoutChangesNothingWritten) {
    const auto written = [](float zoom) {
        auto doc = LayoutScore();
        const auto scaled = [zoom](Rect& r) {
            r = Rect(static_cast<int>(r.left * zoom), static_cast<int>(r.top * zoom),
                     static_cast<int>(r.right * zoom), static_cast<int>(r.bottom * zoom));
        };
        doc->m_scaleX = doc->m_scaleY = zoom;
        for (auto& staff : doc->m_staffs) {
            scaled(staff->m_rect);
            staff->m_lineSpace *= zoom;
            for (auto& bar : staff->m_bars) {
                scaled(bar->m_rect);
                bar->SetAutoSize(false);
            }
        }
        MusicXmlExportOptions options;
        options.encodingDate = "2026-01-02";
        return MusicXmlExporter::Write(*doc, options);
    };
    const auto values = [](const std::string& text, const char* xpath) {
        auto xml = Parse(text);
        std::vector<double> found;
        for (const pugi::xpath_node& n : xml.select_nodes(xpath)) {
            found.push_back(n.attribute() ? n.attribute().as_double() : n.node().text().as_double());
        }
        return found;
    };
    const std::string once = written(1.0f);
    const std::string twice = written(2.0f);
    EXPECT_EQ(values(once, "//measure/@width").size(), 4u);
    for (const char* xpath : {"//measure/@width", "//credit-words/@default-x", "//credit-words/@default-y",
                              "//words/@relative-x"}) {
        EXPECT_EQ(values(twice, xpath), values(once, xpath)) << xpath;
    }
    // What is measured from the staff lines.
    for (const char* xpath : {"//top-system-distance", "//system-distance", "//words/@relative-y"}) {
        const std::vector<double> a = values(once, xpath), b = values(twice, xpath);
        ASSERT_EQ(b.size(), a.size()) << xpath;
        ASSERT_FALSE(a.empty()) << xpath;
        for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(b[i], a[i], 1.2) << xpath;
    }
}

// Marks without an ending number ("bis", the passes before and after a
// D.S. jump, parts alone) are no endings for other programs (MuseScore
// refused the number 0 they had): they go in the program's remark before
// their note and come back as they were; a numbered ending keeps its label.
TEST(MusicXmlLayoutExport, MarksWithoutEndingNumbersAreWrittenAndReadBack) {
    const std::vector<uint32_t> marks = {0x1800, 0x2800, 0x4800, 0x0810, 0x10000801};
    auto doc = NewDocument();
    StaffSpec s;
    for (uint32_t mark : marks) {
        NoteSpec marked{4, 16};
        marked.markWord = mark;
        // A numbered ending over its bar opens on the bar's first note; a
        // repeat leads to it.
        const bool numbered = ((mark | mark >> 16) & 3) != 0;
        s.bars.push_back(numbered ? BarSpec{{marked, NoteSpec{5, 16}}, CBar::kBarLineRightRepeat}
                                  : BarSpec{{NoteSpec{5, 16}, marked}});
    }
    AddMusicStaff(*doc, s);
    MusicXmlExportOptions options;
    options.encodingDate = "2026-01-02";
    const std::string written = MusicXmlExporter::Write(*doc, options);
    auto xml = Parse(written);
    std::vector<std::string> numbers, labels;
    for (const pugi::xpath_node& e : xml.select_nodes("//ending[@type='start']")) {
        numbers.emplace_back(e.node().attribute("number").value());
        labels.emplace_back(e.node().child_value());
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"1"}));
    EXPECT_EQ(labels, (std::vector<std::string>{"bis"}));
    EXPECT_EQ(xml.select_nodes("//ending[@type='stop']").size(), 1u);
    EXPECT_EQ(xml.select_nodes("//measure/comment()[starts-with(., 'Vantra-mark-word ')]").size(),
              marks.size() - 1);
    if (DtdFolder() && HaveXmllint()) { EXPECT_EQ(ValidateAgainstDtd(written), ""); }

    auto copy = NewDocument();
    ASSERT_TRUE(MusicXmlImporter::Read(*copy, written, MusicXmlImportOptions{}).Ok());
    std::vector<uint32_t> read;
    std::vector<std::string> texts;
    for (const auto& staff : copy->m_staffs) {
        for (const auto& bar : staff->m_bars) {
            for (const auto& note : bar->m_notes) {
                if (note->m_markWord == 0) continue;
                read.push_back(note->m_markWord);
                texts.push_back(note->m_text);
            }
        }
    }
    EXPECT_EQ(read, marks);
    EXPECT_EQ(texts, std::vector<std::string>(marks.size()));
}

// A first ending in a tune without an end repeat is played straight
// through by a piper, where other programs play a first ending that no
// repeat leads to nowhere: it goes out as the program's remark alone and
// comes back on its note. With an end repeat after it, it is an ending.
TEST(MusicXmlLayoutExport, AFirstEndingThatNoRepeatLeadsToIsTheProgramsRemarkAlone) {
    for (const int last : {CBar::kBarLineThinThick, CBar::kBarLineRightRepeat}) {
        SCOPED_TRACE(last);
        auto doc = NewDocument();
        StaffSpec s;
        NoteSpec marked{5, 16};
        marked.markWord = 0x801;
        s.bars = {BarSpec{{NoteSpec{4, 16}, NoteSpec{6, 16}}}, BarSpec{{marked, NoteSpec{7, 16}}, last}};
        AddMusicStaff(*doc, s);
        const std::string written = MusicXmlExporter::Write(*doc, MusicXmlExportOptions{});
        auto xml = Parse(written);
        const bool repeated = last == CBar::kBarLineRightRepeat;
        EXPECT_EQ(xml.select_nodes("//ending").size(), repeated ? 2u : 0u) << written;
        EXPECT_EQ(xml.select_nodes("//comment()[. = 'Vantra-mark-word 00000801']").size(), 1u) << written;
        if (DtdFolder() && HaveXmllint()) { EXPECT_EQ(ValidateAgainstDtd(written), ""); }
        auto copy = NewDocument();
        ASSERT_TRUE(MusicXmlImporter::Read(*copy, written, MusicXmlImportOptions{}).Ok());
        std::vector<uint32_t> read;
        for (const auto& staff : copy->m_staffs) {
            for (const auto& bar : staff->m_bars) {
                for (const auto& note : bar->m_notes) read.push_back(note->m_markWord);
            }
        }
        EXPECT_EQ(read, (std::vector<uint32_t>{0, 0, 0x801, 0})) << written;
    }
}

// A measure of notes in 4/4, each "step/length in 64ths/first beam" (the
// beam "-" for none); a "." marks a dotted eighth.
std::string BeamedMeasure(int number, const std::vector<std::string>& notes, bool withBeams = true) {
    std::string xml = "<measure number=\"" + std::to_string(number) + "\">";
    if (number == 1) xml += "<attributes><divisions>16</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>";
    for (const std::string& spec : notes) {
        const std::vector<std::string> fields = text::Split(spec, '/');
        const int length = std::stoi(fields[1]);
        const char* type = length == 4 ? "16th" : (length >= 16 ? "quarter" : "eighth");
        xml += "<note><pitch><step>" + fields[0] + "</step><octave>5</octave></pitch><duration>" +
               std::to_string(length / 4) + "</duration><type>" + type + "</type>" + (length == 12 ? "<dot/>" : "");
        if (withBeams && fields[2] != "-") xml += "<beam number=\"1\">" + fields[2] + "</beam>";
        xml += "</note>";
    }
    return xml + "</measure>";
}

std::vector<std::string> FirstBeams(const pugi::xml_document& doc) {
    std::vector<std::string> beams;
    for (pugi::xpath_node note : doc.select_nodes("//note[not(grace)]")) {
        const pugi::xml_node beam = note.node().find_child_by_attribute("beam", "number", "1");
        beams.push_back(beam ? beam.child_value() : "-");
    }
    return beams;
}

// The beams a file draws come back where the program beams a bar by its
// beats otherwise: four eighths under one beam, a dotted eighth standing
// alone before a dotted eighth and sixteenth; laid out and written again,
// the file gives the same beams. Bars the program beams as the file does
// are left to it, and so is a file without beams. Before, the file's beams
// were passed over and every bar came back beamed by its beats.
TEST(MusicXmlLayoutExport, TheFilesBeamsAreKept) {
    const std::vector<std::vector<std::string>> measures = {
        {"A/8/begin", "B/8/continue", "C/8/continue", "D/8/end", "E/8/begin", "F/8/continue", "G/8/continue", "A/8/end"},
        {"A/8/begin", "B/8/end", "C/8/begin", "D/8/end", "E/8/begin", "F/8/end", "G/8/begin", "A/8/end"},
        {"E/12/-", "E/12/begin", "C/4/end", "E/12/-", "E/12/begin", "C/4/end", "A/8/-"},
        {"A/8/begin", "B/8/end", "C/16/-", "D/8/begin", "E/8/end", "F/16/-"},
    };
    for (const bool withBeams : {true, false}) {
        SCOPED_TRACE(withBeams ? "with beams" : "without beams");
        std::string part;
        for (size_t i = 0; i < measures.size(); ++i) part += BeamedMeasure(static_cast<int>(i + 1), measures[i], withBeams);
        const std::string file = "<score-partwise version=\"2.0\"><part-list><score-part id=\"P1\"/></part-list>"
                                 "<part id=\"P1\">" + part + "</part></score-partwise>";
        auto doc = NewDocument();
        ASSERT_TRUE(MusicXmlImporter::Read(*doc, file, MusicXmlImportOptions{}).Ok());
        std::vector<int> handSet;  // notes grouped by hand, per measure
        for (const auto& staff : doc->m_staffs) {
            for (const auto& bar : staff->m_bars) {
                if (bar->HasNoNotes()) continue;
                int count = 0;
                for (const auto& note : bar->m_notes) count += note->HasManualBeam() ? 1 : 0;
                handSet.push_back(count);
            }
        }
        EXPECT_EQ(handSet, withBeams ? (std::vector<int>{8, 0, 7, 0}) : (std::vector<int>{0, 0, 0, 0}));
        const PrintedAndWritten written(std::move(doc));
        const std::vector<std::string> beams = FirstBeams(Parse(written.xml));
        const std::vector<std::string> given = FirstBeams(Parse(file));
        if (withBeams) {
            EXPECT_EQ(beams, given);
        } else {
            // Beamed by the beats: the eighths of the first measure in pairs.
            ASSERT_GE(beams.size(), 8u);
            EXPECT_EQ(std::vector<std::string>(beams.begin(), beams.begin() + 8),
                      (std::vector<std::string>{"begin", "end", "begin", "end", "begin", "end", "begin", "end"}));
        }
    }
}

// A beam that the layout draws to a note MusicXML leaves out (an
// embellishment kept as one abbreviated note) is not written: the note it
// reached stands alone; a beam running on through such a note joins the
// notes written on either side. Before, a dotted eighth after an
// abbreviated sixteenth was written with the end of a beam that had no
// beginning.
TEST(MusicXmlLayoutExport, BeamsToNotesLeftOutAreNotWritten) {
    auto doc = NewDocument();
    StaffSpec spec;
    const uint32_t abbreviated = 1u << CNote::kShiftAbbreviation;
    spec.bars = {BarSpec{{NoteSpec{5, 4, abbreviated}, NoteSpec{7, 12, CNote::kFlagDotted}, NoteSpec{5, 4, abbreviated},
                          NoteSpec{6, 12, CNote::kFlagDotted}}},
                 BarSpec{{NoteSpec{5, 8}, NoteSpec{6, 8}, NoteSpec{7, 4}, NoteSpec{8, 4, abbreviated}, NoteSpec{9, 8},
                          NoteSpec{10, 8}}}};
    AddMusicStaff(*doc, spec);
    const PrintedAndWritten written(std::move(doc));
    EXPECT_EQ(FirstBeams(Parse(written.xml)), (std::vector<std::string>{"-", "-", "begin", "end", "begin", "end", "-"}))
        << written.xml;
}

}  // namespace
}  // namespace vantra::musicxmltest

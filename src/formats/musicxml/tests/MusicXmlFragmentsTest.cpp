// Reading MusicXML a measure at a time gives the score, notices and
// messages the reading of the whole tree gives, and sends every text it
// cannot split to that reading.

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/common/ForeignFormatDispatcher.h"
#include "formats/musicxml/CMusicXML.h"
#include "formats/musicxml/MusicXmlExporter.h"
#include "formats/musicxml/MusicXmlImporter.h"
#include "formats/musicxml/MusicXmlSource.h"
#include "formats/musicxml/tests/MusicXmlOfBars.h"
#include "formats/musicxml/tests/MusicXmlTestScores.h"
#include "formats/musicxml/tests/MusicXmlTestSupport.h"
#include "formats/musicxml/tests/ZipBomb.h"
#include "score/archive/ScoreClasses.h"

namespace vantra::musicxmltest {
namespace {

namespace fs = std::filesystem;

// What a reading gave: the native file of the score built, the message and
// every notice with its place.
struct Reading {
    bool ok = false;
    std::string message;
    std::vector<ImportProblem> problems;
    std::string native;
};

// The native file of a score.
std::string Native(const CVantraDoc& doc) {
    RegisterScoreClasses();
    return doc.SaveNativeBytes(SaveType::Current);
}

Reading Read(const std::string& text, bool wholeTree) {
    auto doc = NewDocument();
    MusicXmlImportOptions options;
    options.path = "score.xml";
    options.wholeTree = wholeTree;
    const ImportResult result = MusicXmlImporter::Read(*doc, text, options);
    Reading reading{result.Ok(), result.Message(), result.Problems(), {}};
    if (result.Ok()) reading.native = Native(*doc);
    return reading;
}

// The fragments a text is read in, as names ("head", "part P1", "measure 1",
// "end"), or how the reading ended.
class Recorder : public CMusicXML::FragmentVisitor {
public:
    void Head(pugi::xml_node root) override { seen.push_back(std::string("head ") + root.name()); }
    void PartStart(pugi::xml_node part) override {
        seen.push_back("part " + std::string(part.attribute("id").value()) +
                       (part.first_child() ? " with" : ""));
    }
    void PartChild(pugi::xml_node child) override {
        seen.push_back(std::string(child.name()) + " " + child.attribute("number").value());
    }
    void PartEnd() override { seen.push_back("end"); }
    std::vector<std::string> seen;
};

CMusicXML::FragmentReading ReadFragments(const std::string& text, std::vector<std::string>* seen = nullptr) {
    CMusicXML xml;
    MusicXmlTextSource source(text);
    Recorder recorder;
    std::string error;
    const CMusicXML::FragmentReading reading = xml.ReadFragments(source, recorder, true, error);
    if (seen != nullptr) *seen = recorder.seen;
    return reading;
}

void ExpectSameReadings(const std::string& text) {
    const Reading whole = Read(text, true);
    const Reading fragments = Read(text, false);
    EXPECT_EQ(fragments.ok, whole.ok);
    EXPECT_EQ(fragments.message, whole.message);
    EXPECT_EQ(fragments.problems, whole.problems);
    EXPECT_TRUE(fragments.native == whole.native) << "the scores built differ";
}

std::vector<fs::path> CorpusScores() {
    std::vector<fs::path> files;
    const fs::path root = fs::path(VANTRA_CORPORA_DIR);
    if (!fs::is_directory(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (entry.path().string().find("schema") == std::string::npos &&
            (ext == ".xml" || ext == ".musicxml")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every MusicXML file of the corpora, and every score the export tests
// write (the program's own remarks, bands of several parts), gives the
// same native file, notices and message read in fragments as read whole; all
// but the few in another encoding are read in fragments.
TEST(MusicXmlFragments, EveryCorpusFileAndExportReadsInFragmentsAsWhole) {
    const auto files = CorpusScores();
    if (files.empty()) GTEST_SKIP() << "the MusicXML corpora are not there";
    int inFragments = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string text = ReadFile(path);
        ExpectSameReadings(text);
        if (ReadFragments(text) == CMusicXML::FragmentReading::kRead) ++inFragments;
    }
    EXPECT_GE(inFragments, static_cast<int>(files.size()) - 5) << "of " << files.size();
    for (const TestScore& score : TestScores()) {
        SCOPED_TRACE(score.name);
        const std::string text = MusicXmlExporter::Write(*score.make(), MusicXmlExportOptions{});
        ExpectSameReadings(text);
        EXPECT_EQ(ReadFragments(text), CMusicXML::FragmentReading::kRead);
    }
}

// Markup a fragment must see through: a DOCTYPE with entities (told, at their
// place), remarks and instructions between parts and measures, a remark
// and CDATA holding tags, an attribute holding ">" and "/>", CRLF line
// ends, a byte-order mark, an empty part; and notices deep in the file
// (a note of a chord, a step that names no note, a bad key) at the line
// and column the whole reading gives them.
constexpr const char* kMarkup =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!DOCTYPE score-partwise [\r\n  <!ENTITY tune \"A > B\">\r\n  <!-- ]> -->\r\n]>\r\n"
    "<!-- <part id=\"X\"> -->\r\n"
    "<score-partwise version=\"3.0\"><part-list><score-part id=\"P1\"><part-name>A&amp;B</part-name>"
    "</score-part><score-part id=\"P2\"/></part-list>\r\n"
    "<?program note?><part id=\"P1\">\r\n  <!-- <measure> -->\r\n"
    "<measure number=\"1\" text=\"a>b/>\"><attributes><divisions>2</divisions><key><fifths>x</fifths></key>"
    "</attributes>\r\n"
    "<direction><direction-type><words><![CDATA[<measure>]]></words></direction-type></direction>"
    "<note><pitch><step>H</step><octave>4</octave></pitch><duration>2</duration><type>quarter</type></note>"
    "\r\n<note><chord/><pitch><step>A</step><octave>4</octave></pitch><duration>2</duration></note></measure>"
    "<?between measures?>\r\n<measure number=\"2\"/>\r\n"
    "<measure number=\"3\"><note><rest/><duration>4</duration><type>half</type></note></measure>\r\n"
    "</part><!-- after --><part id=\"P2\"></part>\r\n</score-partwise>\r\n<!-- end -->\r\n";

TEST(MusicXmlFragments, MarkupAroundAndInsideTheFragmentsReadsAsWhole) {
    std::vector<std::string> seen;
    ASSERT_EQ(ReadFragments(kMarkup, &seen), CMusicXML::FragmentReading::kRead);
    EXPECT_EQ(seen, (std::vector<std::string>{"head score-partwise", "part P1", "measure 1", "measure 2",
                                              "measure 3", "end", "part P2", "end"}));
    const Reading fragments = Read(kMarkup, false);
    ASSERT_TRUE(fragments.ok) << fragments.message;
    EXPECT_GE(fragments.problems.size(), 4u);  // the entity, the step, the key, the chord
    for (const ImportProblem& problem : fragments.problems) EXPECT_GT(problem.line, 1) << problem.what;
    ExpectSameReadings(kMarkup);
}

// Texts the fragments cannot be cut from go to the whole reading, which
// builds or refuses them as it always did (a text that does not parse
// names the same line and column).
TEST(MusicXmlFragments, TextsThatCannotBeCutAreReadWhole) {
    const std::string measure =
        "<measure number=\"1\"><note><pitch><step>A</step><octave>4</octave></pitch><duration>1</duration>"
        "</note></measure>";
    const std::string head =
        "<?xml version=\"1.0\"?>\n<score-partwise><part-list><score-part id=\"P1\"/>"
        "</part-list>\n";
    const std::string good = head + "<part id=\"P1\">" + measure + "</part></score-partwise>";
    ASSERT_EQ(ReadFragments(good), CMusicXML::FragmentReading::kRead);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + good.substr(21)},
        {"UTF-16", std::string("\xFF\xFE<\0s\0", 6)},
        {"gzip", testing::Gzip(good)},
        {"another root", "<score-timewise><part id=\"P1\"/></score-timewise>"},
        {"no part", head + "</score-partwise>"},
        {"an empty part element", head + "<part id=\"P1\"/></score-partwise>"},
        {"text in a part", head + "<part id=\"P1\">loose" + measure + "</part></score-partwise>"},
        {"CDATA in a part", head + "<part id=\"P1\"><![CDATA[x]]>" + measure + "</part></score-partwise>"},
        {"an element after the parts", good.substr(0, good.size() - 17) + "<credit/></score-partwise>"},
        {"a measure left open",
         head + "<part id=\"P1\"><measure number=\"1\"><note></measure></part></score-partwise>"},
        {"a part closed by another name", head + "<part id=\"P1\">" + measure + "</prat></score-partwise>"},
        {"a broken head", "<score-partwise><part-list><score-part id=\"P1\"></part-list>\n<part id=\"P1\">" +
                              measure + "</part></score-partwise>"},
        {"no end", head + "<part id=\"P1\">" + measure},
        {"an element after the root", good + "<more/>"},
        {"too short", "<a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadFragments(c.text), CMusicXML::FragmentReading::kNeedsWhole);
        ExpectSameReadings(c.text);
    }
}

// A part played with the first takes its kind from its opening, which its
// later measures may give: the fragments find it on the first reading.
TEST(MusicXmlFragments, ABandPartTakesTheKindItsLaterMeasuresGive) {
    auto measureOf = [](int number, const std::string& inside) {
        return "<measure number=\"" + std::to_string(number) + "\">" + inside + "</measure>";
    };
    const std::string note =
        "<note><pitch><step>A</step><octave>4</octave></pitch><duration>1</duration>"
        "<type>quarter</type></note>";
    const std::string drum =
        "<note><unpitched><display-step>C</display-step><display-octave>5</display-octave>"
        "</unpitched><duration>1</duration><type>quarter</type></note>";
    const std::string rest = "<note><rest/><duration>1</duration><type>quarter</type></note>";
    const std::string text =
        "<score-partwise><part-list><score-part id=\"P1\"/><score-part id=\"P2\"/></part-list>"
        "<part id=\"P1\">" +
        measureOf(1, "<attributes><divisions>1</divisions></attributes>" + note) + measureOf(2, note) +
        measureOf(3, note) + "</part><part id=\"P2\">" + measureOf(1, rest) + measureOf(2, rest) +
        measureOf(3, drum) + "</part></score-partwise>";
    const Reading fragments = Read(text, false);
    ASSERT_TRUE(fragments.ok);
    auto doc = NewDocument();
    ASSERT_TRUE(MusicXmlImporter::Read(*doc, text, MusicXmlImportOptions{}).Ok());
    int drums = 0;
    for (const auto& staff : doc->m_staffs) drums += staff->IsDrumStaff() ? 1 : 0;
    EXPECT_EQ(drums, 1);
    ExpectSameReadings(text);
}

// A file opened from disk is read from its file, and an .mxl's score from
// its container, in fragments: the same score as from the whole text, and a
// container's faults told as before.
TEST(MusicXmlFragments, FilesAndContainersReadFromDiskAsFromTheirText) {
    const fs::path dir = fs::temp_directory_path() / ("vantra-fragments-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string score = testing::MusicXmlOfBars(600 * 1024, 3);  // more than one chunk read
    std::ofstream(dir / "long.xml", std::ios::binary) << score;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(score.data()), static_cast<uInt>(score.size()));
    std::ofstream(dir / "long.mxl", std::ios::binary) << testing::ZipOfOneEntry(
        "long.xml", testing::Deflate(score, Z_BEST_COMPRESSION, -MAX_WBITS), crc, score.size());
    std::ofstream(dir / "empty.mxl", std::ios::binary)
        << testing::ZipOfOneEntry("empty.xml", testing::Deflate("", Z_BEST_COMPRESSION, -MAX_WBITS), 0, 0);

    const Reading expected = Read(score, true);
    ASSERT_TRUE(expected.ok);
    ForeignFormatDispatcher formats({});
    for (const char* name : {"long.xml", "long.mxl"}) {
        SCOPED_TRACE(name);
        auto doc = NewDocument();
        std::string error;
        ASSERT_TRUE(
            formats.ImportFile(*doc, dir / name, fs::path(name).extension().string().substr(1), error))
            << error;
        doc->m_imported = 0;
        auto same = NewDocument();
        MusicXmlImporter::Read(*same, score,
                               MusicXmlImportOptions::ForDocument(*same, (dir / name).string()));
        EXPECT_TRUE(Native(*doc) == Native(*same));
    }
    auto doc = NewDocument();
    std::string error;
    EXPECT_FALSE(formats.ImportFile(*doc, dir / "empty.mxl", "mxl", error));
    EXPECT_NE(error.find("holds no score"), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vantra::musicxmltest

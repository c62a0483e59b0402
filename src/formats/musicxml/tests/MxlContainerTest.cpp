/*
 * Tests MxlContainer::ExtractScore and the opening of compressed MusicXML through CVantraDoc.
 * Archives are written with libzip into a per-process temp folder, then passed either as bytes to
 * ExtractScore or as a path to OnOpenDocument. One test opens each peer export both as plain and
 * as packed MusicXML and checks the note count against CountFromXml; one runs a table of archive
 * layouts and checks the result or the error text; one feeds archives from MakeBomb and checks
 * where extraction refuses.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "formats/common/ForeignFormatDispatcher.h"
#include "formats/musicxml/MxlContainer.h"
#include "formats/musicxml/tests/MusicXmlTestSupport.h"
#include "formats/musicxml/tests/ZipBomb.h"
#include "platform/ScriptedUiServices.h"

namespace vantra::musicxmltest {
namespace {

namespace fs = std::filesystem;
using vantra::testing::MakeBomb;

// Names score/tune.xml, the entry path the tests pack their score under.
constexpr const char* kContainer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles>"
    "<rootfile full-path=\"score/tune.xml\" media-type=\"application/vnd.recordare.musicxml+xml\"/>"
    "</rootfiles></container>";

class TempDir {
public:
    // One folder per process, removed with all its contents when the object goes out of scope.
    TempDir() : m_path(fs::temp_directory_path() / ("vantra-mxl-" + std::to_string(::getpid()))) {
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

// A zip container with the named entries, written with the same library.
std::string MakeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    // ZIP_TRUNCATE replaces any earlier archive at the path, which lets a test reuse one file name
    // for every case.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        // With a last argument of 0 the source only points at the caller's bytes, so entries must
        // stay alive until zip_close writes the archive.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    // Returns the written archive's bytes read back from disk.
    return ReadFile(path);
}

int CountNotes(const CVantraDoc& doc) {
    // Counts every note of every staff, grace notes included, to compare with the note count taken
    // from the XML.
    int notes = 0;
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) notes += static_cast<int>(bar->m_notes.GetCount());
    }
    return notes;
}

std::vector<fs::path> PeerExports() {
    std::vector<fs::path> files;
    const fs::path folder = fs::path(VANTRA_CORPORA_DIR) / "bww" / "musescore-bww-tests" / "mscore3-3.2.3-output";
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".musicxml") files.push_back(entry.path());
    }
    // Sorted so the files are visited in a fixed order; an absent corpus folder gives an empty
    // list and the test skips.
    std::sort(files.begin(), files.end());
    return files;
}

// A peer's MusicXML 3 export opens from its .musicxml name, and from the same
// score packed as .mxl, through the document's own open, with every note.
TEST(MxlContainerTest, PeerExportsOpenAsMusicXmlAndAsCompressedMusicXml) {
    const auto files = PeerExports();
    if (files.empty()) GTEST_SKIP() << "the peer MusicXML exports are not there";
    TempDir dir;
    ScriptedUiServices ui;
    ForeignFormatDispatcher formats({});
    DocumentServices services;
    services.ui = &ui;
    services.foreignFormats = &formats;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string xml = ReadFile(path);
        const int expected = CountFromXml(xml).notes;
        CVantraDoc plain(services);
        ASSERT_TRUE(plain.OnOpenDocument(path)) << plain.LastError();
        EXPECT_EQ(CountNotes(plain), expected);
        EXPECT_EQ(plain.m_saveType, SaveType::MusicXml);

        const fs::path packed = dir / (path.stem().string() + ".mxl");
        // Packs the same XML with a mimetype entry and a container naming score/tune.xml, so both
        // opens must yield the same note count.
        MakeZip(packed, {{"mimetype", "application/vnd.recordare.musicxml"},
                         {"META-INF/container.xml", kContainer},
                         {"score/tune.xml", xml}});
        CVantraDoc compressed(services);
        ASSERT_TRUE(compressed.OnOpenDocument(packed)) << compressed.LastError();
        EXPECT_EQ(CountNotes(compressed), expected);
    }
}

// Entries named as scores that hold nothing, and no container.
std::vector<std::pair<std::string, std::string>> ManyEmptyEntries(int count) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < count; ++i)
        entries.emplace_back("e" + std::to_string(i) + (i % 2 ? ".xml" : ".bin"), "");
    return entries;
}

TEST(MxlContainerTest, FindsTheScoreOrSaysWhyNot) {
    TempDir dir;
    const std::string score = "<score-partwise version=\"3.1\"/>";
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        bool ok;
        const char* says;
    } cases[] = {
        {"container names the score",
         {{"META-INF/container.xml", kContainer}, {"score/tune.xml", score}, {"other.xml", "<x/>"}},
         true,
         ""},
        {"no container: the first score outside META-INF",
         {{"META-INF/x.xml", "<x/>"}, {"tune.musicxml", score}},
         true,
         ""},
        {"container names a missing file",
         {{"META-INF/container.xml", kContainer}, {"tune.xml", score}},
         false,
         "score/tune.xml"},
        {"container names nothing",
         {{"META-INF/container.xml", "<container/>"}, {"tune.xml", score}},
         false,
         "names no score"},
        {"no score at all", {{"readme.txt", "hello"}}, false, "holds no score"},
        {"an empty score before the real one", {{"a.xml", ""}, {"tune.xml", score}}, true, ""},
        {"the container names an empty score",
         {{"META-INF/container.xml", kContainer}, {"score/tune.xml", ""}},
         false,
         "\"score/tune.xml\" that the compressed MusicXML file holds is empty"},
        {"many empty entries and no container", ManyEmptyEntries(2000), false,
         "no META-INF/container.xml to name one, and none of its 2000 entries is a MusicXML file"},
    };
    for (const auto& c : cases) {
        // Every case overwrites the same case.mxl; when ok, the extracted text must equal score
        // exactly, else the error must contain the case's phrase.
        const std::string bytes = MakeZip(dir / "case.mxl", c.entries);
        std::string got, error;
        EXPECT_EQ(MxlContainer::ExtractScore(bytes, got, error), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(got, score) << c.what;
        } else {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        }
    }
    std::string got, error;
    // Plain XML text is not an archive and must be refused with its own message.
    EXPECT_FALSE(MxlContainer::ExtractScore("<score-partwise/>", got, error));
    EXPECT_NE(error.find("not a compressed MusicXML file"), std::string::npos) << error;
    const std::string whole = MakeZip(dir / "t.mxl", {{"tune.xml", score}});
    // Cutting the last 30 bytes leaves an archive that must be refused.
    EXPECT_FALSE(MxlContainer::ExtractScore(std::string_view(whole).substr(0, whole.size() - 30), got, error))
        << "a truncated container";
}

// A zip bomb is refused from what its entry declares before anything is
// inflated, or as soon as the entry inflates past what it declares, and
// never beyond the cap on a score; the message says which.
TEST(MxlContainerTest, ZipBombsAreRefusedFromTheirDeclaredSizeOrWhenTheyInflatePastIt) {
    // Four times the score cap, used as how far the bomb data inflates in both cases.
    constexpr uint64_t kBeyondTheCap = uint64_t{4} * MxlContainer::kMaxScoreBytes;
    const struct {
        const char* what;
        uint32_t declared;
        const char* says;
    } cases[] = {
        {"declares a small score", 1000, "damaged: its score inflates to more than the 1000 bytes it declares"},
        {"declares a score beyond the cap", static_cast<uint32_t>(kBeyondTheCap), "too large to open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string got, error;
        EXPECT_FALSE(MxlContainer::ExtractScore(MakeBomb(c.declared, kBeyondTheCap), got, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Whatever was extracted before refusal never exceeds the size the entry declares.
        EXPECT_LE(got.size(), c.declared);
    }
    // The same headers over honest data read as before.
    const std::string score(1000, '\0');
    std::string got, error;
    EXPECT_TRUE(MxlContainer::ExtractScore(MakeBomb(1000, 1000), got, error)) << error;
    EXPECT_EQ(got, score);
}

}  // namespace
}  // namespace vantra::musicxmltest

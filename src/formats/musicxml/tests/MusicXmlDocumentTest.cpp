/*
 * Tests that opening and saving a document through its foreign-format hook go through the MusicXML
 * reader and writer. A file that cannot be parsed, or is empty, fails the open with an error
 * naming the file. A saved score reopens with the same note count and save type, and a save onto a
 * folder fails and leaves the folder as it was. MusicXmlOnly plugs MusicXmlFormat into
 * ForeignFormats. The fixture gives each test a temporary folder, removed in TearDown, and
 * Document builds documents wired to that hook.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "formats/musicxml/MusicXmlFormat.h"
#include "formats/musicxml/tests/MusicXmlTestScores.h"
#include "formats/musicxml/tests/MusicXmlTestSupport.h"
#include "score/document/ForeignFormats.h"

namespace vantra::musicxmltest {
namespace {

// The document's foreign-format hook served by the MusicXML reader and
// writer only, as the application's dispatcher serves it for .xml files.
class MusicXmlOnly : public ForeignFormats {
public:
    // On failure the result's message is copied into error, and the return value is the result's
    // Ok(); the unnamed string_view argument is not used.
    bool Import(CVantraDoc& doc, const std::filesystem::path& path, std::string_view, std::string& content,
                std::string& error) override {
        MusicXmlImportOptions options;
        options.path = path.string();
        ImportResult result = MusicXmlFormat::Import(doc, content, options);
        if (!result.Ok()) error = result.Message();
        return result.Ok();
    }
    // The save type is ignored and default export options are used; MusicXmlFormat::Export fills
    // error itself.
    std::optional<std::string> Export(const CVantraDoc& doc, SaveType, std::string& error) override {
        return MusicXmlFormat::Export(doc, MusicXmlExportOptions{}, error);
    }
};

class MusicXmlDocument : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes running at the same time from
        // sharing one folder.
        m_dir = std::filesystem::temp_directory_path() / ("musicxml-doc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(m_dir);
    }
    std::unique_ptr<CVantraDoc> Document() {
        DocumentServices services;
        services.defaults = &TestDefaults();
        services.foreignFormats = &m_formats;
        auto doc = std::make_unique<CVantraDoc>(services);
        doc->OnNewDocument();
        return doc;
    }

    std::filesystem::path m_dir;
    MusicXmlOnly m_formats;
};

TEST_F(MusicXmlDocument, FileThatCannotBeParsedFailsTheOpenAndKeepsTheScore) {
    const auto path = m_dir / "broken.xml";
    // The text stops inside an unclosed measure, so parsing fails.
    std::ofstream(path) << "<score-partwise><part id=\"P1\"><measure>";
    auto doc = Document();
    AddMusicStaff(*doc, StaffSpec{});
    EXPECT_FALSE(doc->OnOpenDocument(path));
    // rfind at position 0 returns 0 only when the error begins with this prefix, whatever cause
    // follows it.
    EXPECT_EQ(doc->LastError().rfind("Cannot open \"" + path.string() + "\": ", 0), 0u) << doc->LastError();
    EXPECT_EQ(doc->m_staffs.GetCount(), 1u);
}

// An empty file says so in one line that names it once (it took three
// lines, naming the file twice), its cause a sentence as every other
// format's is.
TEST_F(MusicXmlDocument, EmptyFileSaysSoInOneLine) {
    const auto path = m_dir / "empty.xml";
    // The temporary stream creates a zero-length file and closes it at the end of the statement.
    std::ofstream{path};
    auto doc = Document();
    EXPECT_FALSE(doc->OnOpenDocument(path));
    EXPECT_EQ(doc->LastError(), "Cannot open \"" + path.string() + "\": The file is empty.");
}

TEST_F(MusicXmlDocument, SavedFileOpensAgainWithTheSameMusic) {
    auto original = TuneWithRepeatsAndEndings();
    const auto path = m_dir / "tune.xml";
    auto doc = Document();
    // Each staff is copy-constructed, so the document being saved shares no staff with original.
    for (const auto& staff : original->m_staffs) doc->AddStaff(std::make_unique<CStaff>(*staff));
    doc->SetSaveType(SaveType::MusicXml);
    ASSERT_TRUE(doc->OnSaveDocument(path)) << doc->LastError();
    auto reopened = Document();
    ASSERT_TRUE(reopened->OnOpenDocument(path)) << reopened->LastError();
    EXPECT_EQ(reopened->GetSaveType(), SaveType::MusicXml);
    auto count = [](const CVantraDoc& d) {
        int notes = 0;
        for (const auto& s : d.m_staffs) {
            for (const auto& b : s->m_bars) notes += static_cast<int>(b->m_notes.GetCount());
        }
        return notes;
    };
    EXPECT_EQ(count(*reopened), count(*doc));
}

// The target cannot be replaced (it is a folder holding a file): the save
// fails with a reason and what was there stays.
TEST_F(MusicXmlDocument, FailedSaveIsReportedAndLeavesWhatWasThere) {
    const auto path = m_dir / "tune.xml";
    std::filesystem::create_directories(path);
    std::ofstream(path / "keep.txt") << "old";
    auto doc = Document();
    AddMusicStaff(*doc, StaffSpec{});
    doc->SetSaveType(SaveType::MusicXml);
    EXPECT_FALSE(doc->OnSaveDocument(path));
    EXPECT_NE(doc->LastError().find("Cannot save"), std::string::npos) << doc->LastError();
    EXPECT_EQ(ReadFile(path / "keep.txt"), "old");
    // Only the folder itself remains in m_dir: the failed save left no other file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace vantra::musicxmltest

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "formats/musicxml/MusicXmlExporter.h"
#include "formats/musicxml/MusicXmlImporter.h"
#include "formats/musicxml/tests/MusicXmlTestSupport.h"

namespace vantra::musicxmltest {
namespace {

struct DocCounts {
    int bars = 0;
    int barsWithNotes = 0;
    int notes = 0;
    int staffs = 0;
};

DocCounts CountDoc(const CVantraDoc& doc) {
    DocCounts c;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) continue;
        ++c.staffs;
        for (const auto& bar : staff->m_bars) {
            ++c.bars;
            const int n = static_cast<int>(bar->m_notes.GetCount());
            c.notes += n;
            if (n > 0) ++c.barsWithNotes;
        }
    }
    return c;
}

std::vector<std::filesystem::path> CorpusFiles() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = std::filesystem::path(VANTRA_CORPORA_DIR) / "musicxml" / "lilypond-regression";
    if (!std::filesystem::is_directory(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".xml") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every regression file opens with all its notes (chord members aside,
// which a staff cannot hold), and every measure becomes a bar.
TEST(MusicXmlCorpus, EveryRegressionFileImportsWithItsMeasuresAndNotes) {
    const auto files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "the MusicXML regression corpus is not there";
    int withNotes = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = ReadFile(path);
        auto doc = NewDocument();
        MusicXmlImportOptions options;
        options.path = path.string();
        ImportResult result = MusicXmlImporter::Read(*doc, bytes, options);
        ASSERT_TRUE(result.Ok()) << result.UserText();
        EXPECT_EQ(result.Message(), "");
        const XmlCounts expected = CountFromXml(bytes);
        if (expected.notes == 0) continue;
        ++withNotes;
        const DocCounts got = CountDoc(*doc);
        EXPECT_EQ(got.notes, expected.notes);
        // A clef or a new system inside a measure starts a new staff there,
        // which splits that measure: at most one more bar per staff. Opening
        // bar lines and the lead bar of a drum staff add at most one more.
        EXPECT_GE(got.barsWithNotes, expected.measuresWithNotes);
        EXPECT_LE(got.barsWithNotes, expected.measuresWithNotes + got.staffs - 1);
        EXPECT_GE(got.bars, expected.measures);
        EXPECT_LE(got.bars, expected.measures + 2 * got.staffs);
    }
    EXPECT_GT(withNotes, 100);
}

// What the import made of each regression file is written out again as
// MusicXML that the DTD accepts.
TEST(MusicXmlCorpus, EveryImportedRegressionFileExportsValidMusicXml) {
    const auto files = CorpusFiles();
    if (files.empty() || !DtdFolder() || !HaveXmllint()) GTEST_SKIP() << "the corpora or xmllint are not there";
    for (const auto& path : files) {
        auto doc = NewDocument();
        ASSERT_TRUE(MusicXmlImporter::Read(*doc, ReadFile(path), MusicXmlImportOptions{}).Ok()) << path;
        MusicXmlExportOptions options;
        options.encodingDate = "2026-01-01";
        EXPECT_EQ(ValidateAgainstDtd(MusicXmlExporter::Write(*doc, options)), "") << path;
    }
}

}  // namespace
}  // namespace vantra::musicxmltest

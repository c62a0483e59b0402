#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/abc/AbcDocumentBuilder.h"
#include "formats/abc/AbcReader.h"
#include "platform/ReadFile.h"
#include "score/document/CVantraDoc.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;

// One tune of an imported book: its title staff and the music after it.
struct TuneCount {
    std::string title;
    int staffs = 0;
    int bars = 0;
    int notes = 0;
};

std::vector<TuneCount> CountTunes(const ImportedScore& score) {
    std::vector<TuneCount> tunes;
    for (const auto& staff : score.staffs) {
        if (staff->kind == ImportedStaffKind::Title) {
            tunes.push_back({staff->titleText});
        } else if (staff->kind == ImportedStaffKind::Music && !tunes.empty()) {
            ++tunes.back().staffs;
            tunes.back().bars += static_cast<int>(staff->bars.size());
            tunes.back().notes += staff->NoteCount();
        }
    }
    return tunes;
}

TEST(AbcCorpusTest, PipeBandBookImportsWithPlausibleTunes) {
    const fs::path book = fs::path(VANTRA_CORPORA_DIR) / "abc" / "pipeband-music.bww2abc.abc";
    if (!fs::exists(book)) GTEST_SKIP() << book << " is not there";
    AbcImport result;
    const ImportResult status = AbcReader::Read(ReadWholeFile(book), AbcReadOptions(), result);
    ASSERT_TRUE(status.Ok()) << status.UserText();
    const std::vector<TuneCount> tunes = CountTunes(result.score);
    // Every tune with a "T:" line has a title staff; a few tunes of the book have none.
    EXPECT_GE(tunes.size(), 200u);
    EXPECT_LE(tunes.size(), 216u);
    // A tune is plausible with music of at least two bars and 1 to 40 notes
    // a bar. The book has one broken line (an unbalanced quote in "Battle of
    // the Somme", twice) that swallows its tune's music.
    std::string implausible;
    int bad = 0;
    for (const TuneCount& tune : tunes) {
        if (tune.staffs >= 1 && tune.bars >= 2 && tune.notes >= tune.bars && tune.notes <= tune.bars * 40) continue;
        ++bad;
        implausible += tune.title + "; ";
    }
    EXPECT_LE(bad, 2) << implausible;
    for (const auto& staff : result.score.staffs) {
        for (const ImportedBar& bar : staff->bars) {
            for (const ImportedNote& note : bar.notes) {
                EXPECT_TRUE(note.pitch <= 21 || note.pitch == 0xFF) << "line " << note.sourceLine;
                EXPECT_GE(note.length, 1) << "line " << note.sourceLine;
                EXPECT_LE(note.length, 64) << "line " << note.sourceLine;
            }
        }
    }
    CVantraDoc doc;
    ASSERT_TRUE(AbcDocumentBuilder::ReadInto(doc, ReadWholeFile(book), AbcReadOptions(), ImportBuildSettings()).Ok());
    EXPECT_EQ(doc.m_staffs.GetCount(), result.score.staffs.size());
}

// The example files of Debian's abcm2ps and abcmidi packages, bagpipe
// tunes among them: other programs' ABC, read as far as this reader goes.
TEST(AbcCorpusTest, DebianExamplesImportWithoutACrash) {
    const fs::path folders[] = {"/usr/share/doc/abcm2ps/examples", "/usr/share/doc/abcmidi/examples"};
    int files = 0;
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".abc") continue;
            ++files;
            const std::string bytes = ReadWholeFile(entry.path());
            CVantraDoc doc;
            const ImportResult status = AbcDocumentBuilder::Import(doc, bytes, std::array<uint16_t, 10>{});
            EXPECT_TRUE(status.Ok()) << entry.path() << ": " << status.UserText();
            if (bytes.find("K:HP") == std::string::npos) continue;
            AbcImport result;
            AbcReader::Read(bytes, AbcReadOptions(), result);
            EXPECT_GT(result.score.CountNotes(), 0) << entry.path();
        }
    }
    if (files == 0) GTEST_SKIP() << "abcm2ps and abcmidi examples are not installed";
}

}  // namespace
}  // namespace vantra

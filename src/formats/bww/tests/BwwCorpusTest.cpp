#include "formats/bww/BwwReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

namespace vantra {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    const fs::path root = fs::path(VANTRA_CORPORA_DIR) / "bww";
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".bww" || extension == ".bmw")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct TokenCounts {
    int notes = 0;     // note tokens such as LA_4 or Er_16, outside quoted texts
    int barLines = 0;  // tokens that close a bar
};

TokenCounts CountTokens(const std::string& bytes) {
    static const std::regex kQuoted("\"[^\"\r\n]*\"");
    static const std::regex kNote("(^|\\s)(LG|LA|B|C|D|E|F|HG|HA)[lr]?_[0-9]+(?=\\s|$)");
    static const std::regex kBarLine("(^|\\s)(!|!!|I!|I!''|''!I|!I)(?=\\s|$)");
    const std::string text = std::regex_replace(bytes, kQuoted, " ");
    TokenCounts counts;
    counts.notes = static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), kNote), std::sregex_iterator()));
    counts.barLines = static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), kBarLine), std::sregex_iterator()));
    return counts;
}

int VisibleMelodyNotes(const ImportedScore& score) {
    int count = 0;
    for (const auto& staff : score.staffs) {
        for (const ImportedBar& bar : staff->bars) {
            count += static_cast<int>(
                std::count_if(bar.notes.begin(), bar.notes.end(), [](const ImportedNote& note) {
                    return note.length > 1 && !note.IsInvisible() && !note.IsRest();
                }));
        }
    }
    return count;
}

// Every tune of the corpus reads without a crash, into staffs whose bars and
// notes are in plausible proportion to the music lines of the file.
TEST(BwwCorpus, EveryFileReadsIntoStaffsBarsAndNotes) {
    const std::vector<fs::path> files = CorpusFiles();
    if (files.empty()) {
        GTEST_SKIP() << "no BWW corpus under " << VANTRA_CORPORA_DIR;
    }
    std::map<std::string, int> unknown;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        const std::string bytes = ReadBytes(path);
        ImportedScore score;
        const ImportResult result = BwwReader::Read(
            bytes, BwwReader::RulesForExtension(path.extension().string()), ImportDefaults{}, score);
        for (const ImportProblem& problem : result.Problems()) {
            ++unknown[problem.what];
        }
        const bool hasMusic = bytes.find('&') != std::string::npos;
        ASSERT_TRUE(result.Ok() || !hasMusic) << result.UserText();
        if (!hasMusic) {
            continue;
        }
        const TokenCounts counts = CountTokens(bytes);
        const int staffs = score.CountStaffs(ImportedStaffKind::Music);
        EXPECT_GE(staffs, 1);
        // Each note token gives one printed melody note (movements add invisible ones).
        EXPECT_EQ(VisibleMelodyNotes(score), counts.notes);
        // A bar per bar line, and at most one more per staff line.
        EXPECT_GE(score.CountBars(), staffs);
        EXPECT_LE(score.CountBars(), counts.barLines + staffs);
    }
    if (std::getenv("BWW_CORPUS_REPORT")) {
        for (const auto& [what, count] : unknown) {
            std::printf("%5d %s\n", count, what.c_str());
        }
    }
}

}  // namespace
}  // namespace vantra

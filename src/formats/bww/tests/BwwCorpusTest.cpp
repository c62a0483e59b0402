#include "formats/bww/BwwReader.h"
#include "formats/common/TextLines.h"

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
#include <vector>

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

// A text as the score may show it: lower case, without double quotes, its
// line breaks, part separators and runs of blanks made single blanks.
std::string Normalized(std::string text) {
    for (const char* mark : {"<br>", "\xC2\xB8", "\t", "\n"}) {
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.replace(at, std::string(mark).size(), " ");
    }
    std::string out;
    for (const char c : text) {
        if (c == '"') continue;
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Every text the score shows: headings, the footer, text staffs and the
// texts over notes.
std::string ShownTexts(const ImportedScore& score) {
    std::string shown = score.pageFooter.value_or("");
    for (const auto& staff : score.staffs) {
        shown += "|" + staff->titleText + "|" + staff->categoryText + "|" + staff->composerText;
        for (const ImportedBar& bar : staff->bars) {
            for (const ImportedNote& note : bar.notes) shown += "|" + note.annotation.substr(note.annotation.empty() ? 0 : 1);
        }
    }
    return Normalized(shown);
}

bool Told(const ImportResult& result, int line) {
    return std::any_of(result.Problems().begin(), result.Problems().end(),
                       [line](const ImportProblem& problem) { return problem.line == line && problem.column > 0; });
}

bool IsSetting(const std::string& line) {
    static const std::regex kSetting(
        "^[0-9,()\\s-]*((Bagpipe|MIDINoteMappings|FrequencyMappings|InstrumentMappings|GracenoteDurations|FontSizes|"
        "TuneFormat|TuneTempo|VariationTempo).*)?$",
        std::regex::icase);
    return std::regex_match(line, kSetting);
}

int LineAt(const std::string& text, size_t position) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

// No heading text of a corpus tune is lost without a word: every typed
// heading text ("text",(T,... also over a line break, or (F,R,"text"...)
// is shown by the score or told at its line, and so is every header line
// that is neither a setting nor a remark in quotes.
TEST(BwwCorpus, NoHeadingTextIsDroppedWithoutANotice) {
    const std::vector<fs::path> files = CorpusFiles();
    if (files.empty()) {
        GTEST_SKIP() << "no BWW corpus under " << VANTRA_CORPORA_DIR;
    }
    static const std::regex kTyped("\"([^\"]*)\",\\(([TYMFI]),");
    static const std::regex kDefinitionFirst("(^|\n)[ \\t]*\\(([TYMFI]),[^\"\n]*\"([^\"\n]*)\"");
    int headingTexts = 0;
    int headerLinesTold = 0;
    for (const fs::path& path : files) {
        if (path.extension() != ".bww") continue;
        SCOPED_TRACE(path.string());
        const std::string bytes = ReadBytes(path);
        const std::vector<std::string> lines = TextLines::FromBytes(bytes);
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        ImportedScore score;
        const ImportResult result = BwwReader::Read(bytes, BwwParser::Rules::Bww, ImportDefaults{}, score);
        const std::string shown = ShownTexts(score);
        const auto check = [&](const std::string& heading, size_t position) {
            const std::string wanted = Normalized(heading);
            if (wanted.empty()) return;
            ++headingTexts;
            const int line = LineAt(text, position);
            EXPECT_TRUE(shown.find(wanted) != std::string::npos || Told(result, line))
                << "line " << line << ": \"" << heading << "\" neither shown nor told";
        };
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kTyped); it != std::sregex_iterator(); ++it) {
            check((*it)[1].str(), static_cast<size_t>(it->position(0)));
        }
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kDefinitionFirst); it != std::sregex_iterator();
             ++it) {
            check((*it)[3].str(), static_cast<size_t>(it->position(2)));
        }
        // The header lines: from the file's start or a tune's first line to the first staff line.
        bool inHeader = true;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string line = lines[i];
            line.erase(0, line.find_first_not_of(" \t"));
            if (line.starts_with("Bagpipe") || std::regex_search(line, std::regex("^\"[^\"]*\",\\(T"))) inHeader = true;
            if (line.starts_with("&")) inHeader = false;
            if (!inHeader || line.empty() || IsSetting(line) || line[0] == '(') continue;
            if (line[0] != '"') {
                EXPECT_TRUE(Told(result, static_cast<int>(i) + 1)) << "line " << i + 1 << ": " << line;
                headerLinesTold += Told(result, static_cast<int>(i) + 1);
                continue;
            }
            if (line.find('"', 1) != std::string::npos) continue;
            // A quoted text left open runs on to a line that holds its closing
            // quote; a line that opens a text of its own leaves it open.
            size_t next = i + 1;
            while (next < lines.size() && lines[next].find_first_not_of(" \t") == std::string::npos) ++next;
            const std::string after = next < lines.size() ? lines[next].substr(lines[next].find_first_not_of(" \t")) : "";
            if (after.starts_with("\"") && !after.starts_with("\",")) {
                EXPECT_TRUE(Told(result, static_cast<int>(i) + 1)) << "line " << i + 1 << ": " << line;
                headerLinesTold += Told(result, static_cast<int>(i) + 1);
            } else {
                while (i + 1 < lines.size() && lines[i + 1].find('"') == std::string::npos) ++i;
                ++i;
            }
        }
    }
    std::printf("%d heading texts checked, %d header lines told\n", headingTexts, headerLinesTold);
}

}  // namespace
}  // namespace vantra

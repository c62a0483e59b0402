#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "formats/abc/AbcWriter.h"
#include "formats/common/BagpipeDocumentImport.h"
#include "formats/common/tests/BuiltInDocumentServices.h"
#include "score/archive/ScoreClasses.h"
#include "platform/ReadFile.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

// Every bagpipe tune of the corpus exported as ABC, with and without the
// program's extensions, must be read by abc2midi without errors (repeats
// that do not pair up in the tune included: the export pairs them) and
// typeset by abcm2ps without errors. Skipped without the corpus or the tools.
namespace vantra {
namespace {

namespace fs = std::filesystem;

constexpr std::array<uint16_t, 10> kGracenoteLengths{40, 30, 35, 40, 45, 50, 55, 60, 80, 100};

bool HasTool(const char* name) {
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

// The written length of a bar's visible notes, tuplets counted at their ratio.
double WrittenLength(const CBar& bar) {
    double sum = 0.0;
    int left = 0;
    double ratio = 1.0;
    for (const auto& note : bar.m_notes) {
        if (note->IsGraceNote() || note->IsInvisible()) continue;
        int p = 0, q = 0, r = 0;
        if (note->IsTuplet() && note->GetTuplet(p, q, r) >= 0 && p > 0 && r > 0) {
            left = r;
            ratio = static_cast<double>(q) / p;
        }
        sum += left > 0 ? note->m_duration * ratio : note->m_duration;
        if (left > 0) --left;
    }
    return sum;
}

// A tune whose own bars do not fill their time signature (pickups, bars
// split over lines, the test files' bars of every note) gets bar-length
// warnings from abc2midi that are none of the export's making.
bool HasIrregularBars(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsPipeStaff()) continue;
        for (const auto& bar : staff->m_bars) {
            if (bar->m_beatUnit == 0) continue;
            const double full = 64.0 * bar->m_beats / bar->m_beatUnit;
            if (std::abs(WrittenLength(*bar) - full) > 0.5) return true;
        }
    }
    return false;
}

std::string RunTool(const std::string& command, const fs::path& log, int& status) {
    status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
    return ReadWholeFile(log);
}

// What is wrong with one export, or empty.
std::string Check(const fs::path& folder, const std::string& text, bool irregular) {
    const fs::path abc = folder / "tune.abc";
    std::ofstream(abc, std::ios::binary) << text;
    int status = 0;
    const std::string midi = RunTool("cd '" + folder.string() + "' && abc2midi tune.abc -NFER -o tune.mid",
                                     folder / "abc2midi.log", status);
    std::string faults;
    if (status != 0) faults += " abc2midi exit " + std::to_string(status) + ";";
    if (!fs::exists(folder / "tune.mid") || midi.find("writing MIDI file") == std::string::npos) {
        faults += " no MIDI file;";
    }
    size_t start = 0;
    while (start < midi.size()) {
        size_t end = midi.find('\n', start);
        if (end == std::string::npos) end = midi.size();
        const std::string line = midi.substr(start, end - start);
        start = end + 1;
        const bool error = line.find("Error") != std::string::npos;
        const bool length = line.find("time units") != std::string::npos && !irregular;
        if (error || length) faults += " " + line + ";";
    }
    const std::string ps = RunTool("cd '" + folder.string() + "' && abcm2ps -O tune.ps tune.abc",
                                   folder / "abcm2ps.log", status);
    // "Line too much shrunk" is abcm2ps's page layout giving up on a bar
    // of the source wider than its page (three piobaireachd-like tunes of
    // the corpus); the ABC itself is sound, and that alone is let pass.
    bool onlyShrunk = true;
    std::string errors;
    for (size_t at = ps.find("error"); at != std::string::npos; at = ps.find("error", at + 1)) {
        const size_t lineStart = ps.rfind('\n', at) == std::string::npos ? 0 : ps.rfind('\n', at) + 1;
        const std::string line = ps.substr(lineStart, ps.find('\n', at) - lineStart);
        if (line.find("Line too much shrunk") != std::string::npos) continue;
        onlyShrunk = false;
        errors += " " + line + ";";
    }
    if (status != 0 && !(onlyShrunk && fs::exists(folder / "tune.ps"))) {
        faults += " abcm2ps exit " + std::to_string(status) + ";";
    }
    faults += errors;
    fs::remove(folder / "tune.mid");
    fs::remove(folder / "tune.ps");
    return faults;
}

// Exports every score that open reads into a document (false when it
// reads none) as ABC, with and without the program's extensions, three
// scores at a time, each worker in a folder of its own; check says what is
// wrong with one export, or nothing. How many exports were checked, and
// the offenders, one a line.
template <typename Open, typename Check>
std::pair<int, std::string> ExportEvery(const std::vector<fs::path>& scores, const fs::path& corpus, Open open,
                                        Check check) {
    const fs::path base = fs::temp_directory_path() / ("vantra-abc-corpus-" + std::to_string(::getpid()));
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::vector<std::string> offenders;
    int checked = 0;
    auto work = [&](int worker) {
        const fs::path folder = base / std::to_string(worker);
        fs::create_directories(folder);
        testing::BuiltInDocumentServices services;
        for (size_t i = next++; i < scores.size(); i = next++) {
            CVantraDoc doc(services.services);
            if (!open(doc, scores[i]) || doc.m_staffs.IsEmpty()) continue;
            for (const bool extensions : {true, false}) {
                const std::string text =
                    AbcWriter::WriteDocument(doc, AbcWriterOptions::ForDocument(doc, extensions));
                const std::string faults = check(folder, text, doc);
                std::lock_guard<std::mutex> lock(mutex);
                ++checked;
                if (!faults.empty()) {
                    offenders.push_back(scores[i].lexically_relative(corpus).string() +
                                        (extensions ? " (extensions on):" : " (extensions off):") + faults);
                }
            }
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) workers.emplace_back(work, w);
    for (auto& t : workers) t.join();
    std::error_code ignored;
    fs::remove_all(base, ignored);
    std::sort(offenders.begin(), offenders.end());
    std::string list;
    for (const std::string& o : offenders) list += o.substr(0, 600) + "\n";
    return {checked, list};
}

TEST(AbcCorpusConformanceTest, EveryCorpusTuneIsReadAndTypeset) {
    const fs::path corpus = fs::path(VANTRA_CORPORA_DIR) / "bww";
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no bagpipe corpus under " << corpus;
    if (!HasTool("abc2midi") || !HasTool("abcm2ps")) GTEST_SKIP() << "abc2midi or abcm2ps is not installed";
    std::vector<fs::path> tunes;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() == ".bww") tunes.push_back(entry.path());
    }
    std::sort(tunes.begin(), tunes.end());
    const auto [checked, offenders] = ExportEvery(
        tunes, corpus,
        [](CVantraDoc& doc, const fs::path& tune) {
            return BagpipeDocumentImport::Import(doc, ".bww", ReadWholeFile(tune), kGracenoteLengths).Ok();
        },
        [](const fs::path& folder, const std::string& text, const CVantraDoc& doc) {
            return Check(folder, text, HasIrregularBars(doc));
        });
    EXPECT_GT(checked, 300);
    EXPECT_EQ(offenders, "");
}

// Every score of the corpora in a format the program opens (BWW and BMW
// tunes, the ABC tune book, the MusicXML test suite and MuseScore's
// MusicXML), exported as ABC with and without the program's extensions,
// is read by abc2midi without an error: repeats, endings, tuplets, texts,
// voices and tunes without music as other programs take them.
TEST(AbcCorpusConformanceTest, EveryCorpusScoreGoesToAbcThatAbc2midiReadsWithoutAnError) {
    const fs::path corpus = fs::path(VANTRA_CORPORA_DIR);
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus under " << corpus;
    if (!HasTool("abc2midi")) GTEST_SKIP() << "abc2midi is not installed";
    RegisterScoreClasses();
    std::vector<fs::path> scores;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        const std::string ext = entry.path().extension().string();
        const bool schema = entry.path().string().find("schema") != std::string::npos;
        if (!schema && (ext == ".bww" || ext == ".bmw" || ext == ".abc" || ext == ".xml" || ext == ".musicxml")) {
            scores.push_back(entry.path());
        }
    }
    std::sort(scores.begin(), scores.end());
    const auto [checked, offenders] = ExportEvery(
        scores, corpus, [](CVantraDoc& doc, const fs::path& score) { return doc.OnOpenDocument(score); },
        [](const fs::path& folder, const std::string& text, const CVantraDoc&) {
            std::ofstream(folder / "tune.abc", std::ios::binary) << text;
            int status = 0;
            const std::string said =
                RunTool("cd '" + folder.string() + "' && abc2midi tune.abc -o tune.mid", folder / "log", status);
            const size_t error = said.find("Error");
            if (status == 0 && error == std::string::npos) return std::string();
            return " " + said.substr(error == std::string::npos ? 0 : error, 200);
        });
    EXPECT_GT(checked, 700);
    EXPECT_EQ(offenders, "");
}

}  // namespace
}  // namespace vantra

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "formats/abc/AbcWriter.h"
#include "formats/abc/tests/Abcm2psPage.h"
#include "formats/common/BagpipeDocumentImport.h"
#include "formats/common/tests/BuiltInDocumentServices.h"
#include "score/archive/ScoreClasses.h"
#include "platform/ReadFile.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/RepeatStructure.h"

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

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What abcm2ps says is wrong with the tune.abc in folder, or empty: its
// errors and warnings, and a failure to write the page. "Line too much
// shrunk", "Line overfull" and "Line underfull" are its page layout giving
// up on or stretching a line (three piobaireachd-like tunes of the corpus
// have a bar wider than the page); the ABC itself is sound, and they alone
// are let pass.
std::string Abcm2psFaults(const fs::path& folder) {
    int status = 0;
    const std::string said = abctest::abcm2pspage::SaidOfTheFile(
        RunTool("cd '" + folder.string() + "' && abcm2ps -O tune.ps tune.abc", folder / "abcm2ps.log", status));
    const bool written = fs::exists(folder / "tune.ps");
    fs::remove(folder / "tune.ps");
    std::string faults;
    bool layoutError = false;
    for (const std::string& line : LinesOf(said)) {
        if (line.find("error") == std::string::npos && line.find("warning") == std::string::npos) continue;
        if (line.find("Line too much shrunk") != std::string::npos) {
            layoutError = true;
            continue;
        }
        if (line.find("Line overfull") != std::string::npos || line.find("Line underfull") != std::string::npos) continue;
        faults += " " + line + ";";
    }
    if (!written || (status != 0 && !layoutError)) faults += " abcm2ps exit " + std::to_string(status) + ";";
    return faults;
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
    for (const std::string& line : LinesOf(midi)) {
        const bool error = line.find("Error") != std::string::npos;
        const bool length = line.find("time units") != std::string::npos && !irregular;
        if (error || length) faults += " " + line + ";";
    }
    faults += Abcm2psFaults(folder);
    fs::remove(folder / "tune.mid");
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

// Every score of the corpora in a format the program opens (BWW and BMW
// tunes, the ABC tune book, the MusicXML test suite and MuseScore's
// MusicXML), the schema folder's files left out.
std::vector<fs::path> ScoresOfEveryFormat(const fs::path& corpus) {
    std::vector<fs::path> scores;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        const std::string ext = entry.path().extension().string();
        const bool schema = entry.path().string().find("schema") != std::string::npos;
        if (!schema && (ext == ".bww" || ext == ".bmw" || ext == ".abc" || ext == ".xml" || ext == ".musicxml")) {
            scores.push_back(entry.path());
        }
    }
    std::sort(scores.begin(), scores.end());
    return scores;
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

// The endings of a score as brackets should show them: each first or
// second ending's number and the bars it spans (the bar it opens in
// counted whole), in the order of the score. A first ending that a second
// one follows at once, with bars both passes play after the second one
// before the end repeat, takes those bars too: ABC has them written again
// after the first ending, where other programs play them the first time.
std::vector<abctest::Bracket> EndingsOf(const CVantraDoc& doc) {
    const RepeatStructure structure = RepeatStructure::Of(doc.m_staffs);
    std::vector<RepeatStructure::Ending> inOrder = structure.Endings();
    std::stable_sort(inOrder.begin(), inOrder.end(),
                     [](const RepeatStructure::Ending& a, const RepeatStructure::Ending& b) { return a.first < b.first; });
    const auto numberOf = [](const RepeatStructure::Ending& ending) { return (ending.mark & 3) == 3 ? 0 : ending.mark & 3; };
    const auto barOf = [&](size_t note) { return structure.Notes()[note].bar; };
    std::vector<abctest::Bracket> endings;
    for (size_t i = 0; i < inOrder.size(); ++i) {
        const RepeatStructure::Ending& ending = inOrder[i];
        if (numberOf(ending) == 0) continue;
        abctest::Bracket bracket;
        bracket.number = std::to_string(numberOf(ending));
        bracket.bars = static_cast<int>(barOf(ending.last) - barOf(ending.first)) + 1;
        if (numberOf(ending) == 1 && i + 1 < inOrder.size() && numberOf(inOrder[i + 1]) == 2 &&
            barOf(inOrder[i + 1].first) == barOf(ending.last) + 1) {
            const std::vector<RepeatStructure::Bar>& bars = structure.Bars();
            const auto lineOf = [&](size_t b) { return bars[b].bar->GetBarLineType(); };
            size_t b = barOf(inOrder[i + 1].last);  // on to the end repeat, over plain bar lines
            while (b + 1 < bars.size() && lineOf(b) <= CBar::kBarLineSingle && !bars[b + 1].startsTune) ++b;
            if (RepeatStructure::IsEndRepeat(lineOf(b))) bracket.bars += static_cast<int>(b - barOf(inOrder[i + 1].last));
        }
        endings.push_back(bracket);
    }
    return endings;
}

// Every bagpipe tune of the corpus with endings, exported as ABC with and
// without the program's extensions and typeset by abcm2ps: each bracket
// abcm2ps draws over a first or second ending reaches over the ending's
// bars, no fewer and no more, and closes on its last bar line.
TEST(AbcCorpusConformanceTest, EveryEndingOfTheCorpusIsBracketedToItsLastBar) {
    const fs::path corpus = fs::path(VANTRA_CORPORA_DIR) / "bww";
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no bagpipe corpus under " << corpus;
    if (!HasTool("abcm2ps")) GTEST_SKIP() << "abcm2ps is not installed";
    std::vector<fs::path> tunes;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() == ".bww") tunes.push_back(entry.path());
    }
    std::sort(tunes.begin(), tunes.end());
    std::atomic<int> bracketed{0};
    const auto [checked, offenders] = ExportEvery(
        tunes, corpus,
        [](CVantraDoc& doc, const fs::path& tune) {
            return BagpipeDocumentImport::Import(doc, ".bww", ReadWholeFile(tune), kGracenoteLengths).Ok();
        },
        [&bracketed](const fs::path& folder, const std::string& text, const CVantraDoc& doc) {
            const std::vector<abctest::Bracket> endings = EndingsOf(doc);
            if (endings.empty()) return std::string();
            std::ofstream(folder / "tune.abc", std::ios::binary) << text;
            int status = 0;
            RunTool("cd '" + folder.string() + "' && abcm2ps -O tune.ps tune.abc", folder / "abcm2ps.log", status);
            const std::vector<abctest::Bracket> brackets = abctest::BracketsOf(ReadWholeFile(folder / "tune.ps"));
            std::string faults;
            size_t next = 0;  // the score's endings that other programs get as brackets come in order
            for (const abctest::Bracket& bracket : brackets) {
                while (next < endings.size() && endings[next].number != bracket.number) ++next;
                if (next == endings.size()) {
                    faults += " bracket " + bracket.number + " over no ending;";
                    break;
                }
                const abctest::Bracket& ending = endings[next++];
                ++bracketed;
                if (bracket.bars != ending.bars || !bracket.closed) {
                    faults += " ending " + ending.number + " of " + std::to_string(ending.bars) + " bars bracketed over " +
                              std::to_string(bracket.bars) + (bracket.closed ? ";" : ", open;");
                }
            }
            return faults;
        });
    std::printf("%d exports checked, %d brackets\n", checked, bracketed.load());
    EXPECT_GT(bracketed.load(), 100);
    EXPECT_EQ(offenders, "");
}

// Every score of the corpora in a format the program opens (BWW and BMW
// tunes, the ABC tune book, the MusicXML test suite and MuseScore's
// MusicXML), exported as ABC with and without the program's extensions,
// is read by abc2midi without an error and typeset by abcm2ps without an
// error or a warning other than its page layout's: repeats, endings,
// tuplets, texts with quotes and backslashes, rests shorter than the
// program's shortest note, voices and tunes without music as other
// programs take them.
TEST(AbcCorpusConformanceTest, EveryCorpusScoreGoesToAbcThatAbc2midiAndAbcm2psTakeWithoutAnError) {
    const fs::path corpus = fs::path(VANTRA_CORPORA_DIR);
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus under " << corpus;
    if (!HasTool("abc2midi") || !HasTool("abcm2ps")) GTEST_SKIP() << "abc2midi or abcm2ps is not installed";
    RegisterScoreClasses();
    const auto [checked, offenders] = ExportEvery(
        ScoresOfEveryFormat(corpus), corpus,
        [](CVantraDoc& doc, const fs::path& score) { return doc.OnOpenDocument(score); },
        [](const fs::path& folder, const std::string& text, const CVantraDoc&) {
            std::ofstream(folder / "tune.abc", std::ios::binary) << text;
            int status = 0;
            const std::string said =
                RunTool("cd '" + folder.string() + "' && abc2midi tune.abc -o tune.mid", folder / "log", status);
            const size_t error = said.find("Error");
            std::string faults;
            if (status != 0 || error != std::string::npos) {
                faults = " " + said.substr(error == std::string::npos ? 0 : error, 200);
            }
            return faults + Abcm2psFaults(folder);
        });
    EXPECT_GT(checked, 700);
    EXPECT_EQ(offenders, "");
}

}  // namespace
}  // namespace vantra

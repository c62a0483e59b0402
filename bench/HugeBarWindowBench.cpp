// The program on one bar of many notes: the scores vantra_bench_huge_bar
// renders (a BWW pipe bar, an ABC chord and a MusicXML snare drum bar of
// 2,500 to 100,000 notes), each opened in the score window under the
// offscreen test harness. Three figures a score, each the process's CPU,
// the median of its rounds:
//  - open: the program started on the file, the window shown and painted
//    (reading, setting on paper, the layout of the pages and the screen);
//  - print: the score printed to a PDF file, as File > Print does;
//  - a key: a note typed into the huge bar and deleted again, each key
//    from its press to the window repainted.
// Two figures have a target a user accepts, and the benchmark fails when
// the largest bar misses one: the window opened and first painted within
// 3 s, and a paint of the window's screenful (the window repainted whole,
// as a scroll or an uncovered window has it) within 100 ms. A window shows
// a hundred notes of the bar, so a paint draws those and passes over the
// rest; the opening lays the bar out once for the window's size.
//
// Opening is also given a note, above the floor (the same tune at its
// smallest). It must cost the bar's notes, not their square: the
// benchmark fails when a note opened at the largest size costs more than
// three times one at the smallest size whose cost above the floor is at
// least twice the floor (the same rule, and for the same reasons, as the
// renderer's benchmark; the program's start-up, about 100 ms, moves by a
// third from one loaded run to the next, as much as a bar of 2,500 notes
// costs, so a size counts only where it stands clear of it). Printing and
// the keys are reported: an edit lays out its bar again, so a key in a bar
// of 100,000 notes costs what the bar costs, as typing in any one bar does.
//
//   vantra_bench_huge_bar_window (VANTRA_BENCH_ROUNDS, VANTRA_BENCH_LARGEST,
//   VANTRA_BENCH_FORMAT=bww|abc|xml for one format alone)
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HugeBar.h"
#include "ProcessTiming.h"
#include "ScoreWindowBench.h"
#include "view/ui/ScorePrinting.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using bench::FromEnvironment;
using bench::Median;
using testing::AppHarness;
using testing::Key;
using testing::Settle;

constexpr double kMostRatio = 3.0;
// What a user waits for the largest bar, in CPU milliseconds.
constexpr double kMostOpenMs = 3000.0;
constexpr double kMostPaintMs = 100.0;
constexpr int kPaints = 5;

size_t NoteCount(const CVantraDoc& doc) {
    size_t count = 0;
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) count += bar->m_notes.GetCount();
    }
    return count;
}

struct Cost {
    std::vector<double> open, painted, printed, typed, deleted;
    size_t notes = 0;
};

// The CPU of one key press, with the repaint of what it changed.
double TimedKey(ScoreViewWidget& view, Qt::Key key) {
    const double from = bench::OwnCpuMs();
    Key(view.viewport(), key);
    Settle();
    return bench::OwnCpuMs() - from;
}

// The first bar of the tune on the screen, or null.
const CBar* TuneBar(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) return staff->GetFirstBar();
    }
    return nullptr;
}

// One round on a score: the program opened on it, then a note typed into
// its bar and deleted.
void MeasureScore(const fs::path& score, Cost& cost) {
    AppHarness h;
    const double start = bench::OwnCpuMs();
    ScoreViewWidget* view = bench::ShowScore(h, score);
    ASSERT_NE(view, nullptr);
    cost.open.push_back(bench::OwnCpuMs() - start);
    const CVantraDoc& doc = view->View().GetDocument();
    cost.notes = NoteCount(doc);
    // A screenful: the window painted whole, the median of a few paints.
    std::vector<double> paints;
    for (int i = 0; i < kPaints; ++i) {
        const double from = bench::OwnCpuMs();
        view->viewport()->repaint();
        paints.push_back(bench::OwnCpuMs() - from);
    }
    cost.painted.push_back(Median(paints));
    const QString pdf = QString::fromStdString((score.parent_path() / "printed.pdf").string());
    const double printStart = bench::OwnCpuMs();
    ASSERT_EQ(ScorePrinting::PrintToPdf(view->View(), pdf), PrintJob::Result::Printed);
    cost.printed.push_back(bench::OwnCpuMs() - printStart);
    const CBar* bar = TuneBar(doc);
    ASSERT_NE(bar, nullptr);
    // The caret into the bar's first notes, on the screen at the window's left.
    view->setFocus();
    const Rect box = view->View().LogicalToDevice(bar->m_rect).Normalized();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(std::min(box.left + 40, box.right), (box.top + box.bottom) / 2));
    Settle();
    // A drum staff takes taps (R: a right-hand one), the others pitches.
    const bool drum = bar->GetStaff() != nullptr && bar->GetStaff()->IsDrumStaff();
    cost.typed.push_back(TimedKey(*view, drum ? Qt::Key_R : Qt::Key_A));
    EXPECT_EQ(NoteCount(doc), cost.notes + 1) << "the key typed no note";
    cost.deleted.push_back(TimedKey(*view, Qt::Key_Backspace));
    EXPECT_EQ(NoteCount(doc), cost.notes) << "Backspace deleted no note";
}

TEST(HugeBarWindow, OpeningABarCostsItsNotes) {
    const fs::path folder = fs::temp_directory_path() / ("vantra-huge-bar-window-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const int largest = FromEnvironment("VANTRA_BENCH_LARGEST", 100000, 2500);
    const int rounds = FromEnvironment("VANTRA_BENCH_ROUNDS", 3, 1);
    std::vector<int> sizes;
    for (int notes : {2500, 10000, 25000, 50000, 100000}) {
        if (notes <= largest) sizes.push_back(notes);
    }
    const double loadAtStart = bench::Load();
    const char* only = std::getenv("VANTRA_BENCH_FORMAT");
    for (const bench::HugeBarFormat& kind : bench::HugeBarFormats()) {
        if (only != nullptr && std::string(only) != kind.extension) continue;
        // The floor: the same tune with one note.
        std::vector<fs::path> scores{folder / (std::string("floor.") + kind.extension)};
        std::ofstream(scores[0], std::ios::binary) << kind.make(1);
        for (int notes : sizes) {
            scores.push_back(folder / (std::to_string(notes) + "." + kind.extension));
            std::ofstream(scores.back(), std::ios::binary) << kind.make(notes);
        }
        std::vector<Cost> costs(scores.size());
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < scores.size(); ++i) {
                MeasureScore(scores[i], costs[i]);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        const double floor = Median(costs[0].open);
        std::printf("\n%s; the smallest tune (the floor): open %.0f ms CPU\n", kind.name, floor);
        std::printf("%10s %10s %12s %14s %12s %12s %12s %12s\n", "notes", "read", "open ms", "open us/note",
                    "paint ms", "print ms", "typed ms", "deleted ms");
        std::vector<double> perNote;
        for (size_t i = 1; i < scores.size(); ++i) {
            const double open = Median(costs[i].open);
            perNote.push_back(1000.0 * (open - floor) / static_cast<double>(costs[i].notes - costs[0].notes));
            std::printf("%10d %10zu %12.0f %14.2f %12.1f %12.0f %12.1f %12.1f\n", sizes[i - 1], costs[i].notes,
                        open, perNote.back(), Median(costs[i].painted), Median(costs[i].printed),
                        Median(costs[i].typed), Median(costs[i].deleted));
            EXPECT_GE(costs[i].notes, static_cast<size_t>(sizes[i - 1])) << "the bar was not read whole";
        }
        // The smallest bar whose cost above the floor is at least twice the
        // floor: below that its figure a note is mostly the spread of the
        // program's start-up from one run to the next.
        size_t smallest = 0;
        while (smallest + 1 < perNote.size() && Median(costs[smallest + 1].open) - floor < 2 * floor) ++smallest;
        const double ratio = perNote.back() / perNote[smallest];
        std::printf("  a note opened at %d against one at %d: %.2f x (target: within %.0f x)\n", sizes.back(),
                    sizes[smallest], ratio, kMostRatio);
        EXPECT_LE(ratio, kMostRatio) << kind.name << ": a note of the largest bar costs more than "
                                     << kMostRatio << " times one of the smallest to open";
        const double open = Median(costs.back().open);
        const double paint = Median(costs.back().painted);
        std::printf("  the bar of %d notes: open %.0f ms (target: within %.0f ms), a screenful's paint %.1f ms "
                    "(target: within %.0f ms)\n",
                    sizes.back(), open, kMostOpenMs, paint, kMostPaintMs);
        EXPECT_LE(open, kMostOpenMs) << kind.name << ": the window opened on " << sizes.back()
                                     << " notes later than a user waits";
        EXPECT_LE(paint, kMostPaintMs) << kind.name << ": a screenful of a bar of " << sizes.back()
                                       << " notes painted slower than a user scrolls";
    }
    bench::ReportLoad(loadAtStart);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace vantra

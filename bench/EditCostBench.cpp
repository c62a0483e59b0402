// The CPU a keystroke costs in the score window as the score grows: a note
// typed and a note deleted in scores of 1, 24 and 100 pages (the drawing's
// 2/4 march fixture, its lines repeated until the printed score fills the
// pages), the caret in the first bar. Each figure is the process's CPU from
// the key press to the window repainted, the median of 63 of each, typed in
// three rounds that take the scores in turn (one key on a busy machine may
// cost twice another); an edit should cost its lines, not the score, so the
// 100-page figures must stay within 1.5 times the 1-page ones: the benchmark
// fails when they do not. In its first round on each score it then types 600
// keys (a note and a Backspace by turns, so the score ends as it began) and
// gives the memory the process holds after them against before, a key: what
// the undo history keeps of each step, which must stay within the step's own
// data (the note it took in or out and the places of its line), 16 KiB a key
// on 100 pages as on one.
//
//   vantra_bench_edit_cost (VANTRA_BENCH_ROUNDS, VANTRA_BENCH_KEYSTROKES a
//   round, VANTRA_BENCH_PAGES)
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ScoreWindowBench.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Key;
using testing::Settle;

using bench::FromEnvironment;
using bench::Median;

// What the keys of one score cost over the rounds.
struct Cost {
    std::vector<double> typed, deleted;  // the CPU of each key, ms
    // The median of each round's keys, to show how far a busy machine moved
    // them; the figures judged are the medians of all the rounds' keys.
    std::vector<double> roundTyped, roundDeleted;
    double bytesPerKey = 0.0;            // the memory held after the 600 keys, a key
};

constexpr int kMemoryKeys = 600;
// What a step may keep: a note, its line's places and the step itself.
constexpr double kBytesPerKeyTarget = 16 * 1024;

// The bytes the process's heap holds.
double HeapBytes() {
    return static_cast<double>(mallinfo2().uordblks);
}

// The CPU of one key press, with the repaint of what the program marked
// changed.
double TimedKey(ScoreViewWidget& view, Qt::Key key) {
    const double from = bench::OwnCpuMs();
    Key(view.viewport(), key);
    Settle();
    return bench::OwnCpuMs() - from;
}

size_t NoteCount(const CVantraDoc& doc) {
    size_t count = 0;
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) count += bar->m_notes.GetCount();
    }
    return count;
}

// One round on a score: its keys' CPU goes into cost; with memory, the 600
// keys after them give the memory held a key.
void MeasureScore(const fs::path& score, int keystrokes, bool memory, Cost& cost) {
    AppHarness h;
    ScoreViewWidget* view = bench::ShowScoreCaretInFirstBar(h, score);
    ASSERT_NE(view, nullptr);
    // Quavers chosen.
    Key(view->viewport(), Qt::Key_8, Qt::ControlModifier);
    // One of each first, so that what is made once is not timed; each must
    // add a note and take it away again, or nothing is measured.
    const size_t before = NoteCount(view->View().GetDocument());
    TimedKey(*view, Qt::Key_A);
    EXPECT_EQ(NoteCount(view->View().GetDocument()), before + 1) << "the key typed no note";
    TimedKey(*view, Qt::Key_Backspace);
    EXPECT_EQ(NoteCount(view->View().GetDocument()), before) << "Backspace deleted no note";
    std::vector<double> typed, deleted;
    for (int i = 0; i < keystrokes; ++i) {
        typed.push_back(TimedKey(*view, Qt::Key_A));
        deleted.push_back(TimedKey(*view, Qt::Key_Backspace));
    }
    cost.roundTyped.push_back(Median(typed));
    cost.roundDeleted.push_back(Median(deleted));
    cost.typed.insert(cost.typed.end(), typed.begin(), typed.end());
    cost.deleted.insert(cost.deleted.end(), deleted.begin(), deleted.end());
    if (!memory) return;
    const double heldBefore = HeapBytes();
    for (int i = 0; i < kMemoryKeys; ++i) Key(view->viewport(), i % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(NoteCount(view->View().GetDocument()), before) << "the keys left a note in or out";
    cost.bytesPerKey = (HeapBytes() - heldBefore) / kMemoryKeys;
}

TEST(EditCost, AKeystrokeCostsItsLinesNotTheScore) {
    const fs::path folder = fs::temp_directory_path() / ("vantra-edit-cost-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::vector<int> pages = bench::PagesToMeasure({1, 24, 100});
    const std::vector<fs::path> scores = bench::MarchesOfPages(folder, pages);
    ASSERT_EQ(scores.size(), pages.size());
    // The scores take turns, round after round, so that a machine busier
    // at one time than another weighs on every score alike.
    const int rounds = FromEnvironment("VANTRA_BENCH_ROUNDS", 3, 1);
    const int keystrokes = FromEnvironment("VANTRA_BENCH_KEYSTROKES", 21, 3);
    std::vector<Cost> costs(pages.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < pages.size(); ++i) {
            MeasureScore(scores[i], keystrokes, round == 0, costs[i]);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    std::vector<double> typed, deleted;
    for (size_t i = 0; i < pages.size(); ++i) {
        typed.push_back(Median(costs[i].typed));
        deleted.push_back(Median(costs[i].deleted));
        std::printf(
            "%3d pages: a note typed %.2f ms CPU, a note deleted %.2f ms CPU; %d keys kept %.0f bytes a "
            "key\n",
            pages[i], typed[i], deleted[i], kMemoryKeys, costs[i].bytesPerKey);
        std::printf("           each round's median, typed/deleted:");
        for (size_t r = 0; r < costs[i].roundTyped.size(); ++r) {
            std::printf(" %.2f/%.2f", costs[i].roundTyped[r], costs[i].roundDeleted[r]);
        }
        std::printf(" ms\n");
    }
    if (pages.size() == 3) {
        const double typedRatio = typed[2] / typed[0];
        const double deletedRatio = deleted[2] / deleted[0];
        std::printf("100 pages against 1: typed %.2f x, deleted %.2f x (target: within 1.5 x)\n", typedRatio,
                    deletedRatio);
        EXPECT_LE(typedRatio, 1.5) << "a note typed on 100 pages costs more than 1.5 times one on 1 page";
        EXPECT_LE(deletedRatio, 1.5) << "a note deleted on 100 pages costs more than 1.5 times one on 1 page";
    }
    std::printf("memory kept a key, target: within %.0f bytes on every score\n", kBytesPerKeyTarget);
    for (size_t i = 0; i < costs.size(); ++i) {
        EXPECT_LE(costs[i].bytesPerKey, kBytesPerKeyTarget)
            << "the undo history of " << pages[i] << " pages keeps more than a step's own data";
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace vantra

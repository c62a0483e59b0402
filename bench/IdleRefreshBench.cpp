// The CPU of the idle refresh in scores of 1 and 24 pages (the drawing's 2/4
// march fixture, its lines repeated until the printed score fills the
// pages), the caret in the first bar. The idle program refreshes the main
// window's panes and commands (the title, the zoom box, the key panes, the
// shortcut panels, the instrument panel, every command's enabled and
// checked state) a moment after something happened, and then on a
// heartbeat every 2 s for a while after each use. Two figures a score:
//  - a heartbeat: nothing happened since the last refresh;
//  - after input: something happened, everything is looked at again.
// Each is the process's CPU from the refresh to the window repainted, the
// median of 101 refreshes, in three rounds that take the scores in turn.
// A refresh should cost what it looks at, not the score: the benchmark
// fails when a 24-page figure is more than twice the 1-page one.
//
//   vantra_bench_idle_refresh (VANTRA_BENCH_ROUNDS, VANTRA_BENCH_REFRESHES a round,
//   VANTRA_BENCH_PAGES: one score of that many pages alone, to profile it)
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ScoreWindowBench.h"
#include "app/ui/tests/AppTestSupport.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Settle;

// The CPU of each refresh of a score, ms.
struct Cost {
    std::vector<double> heartbeat, afterInput;
};

double TimedRefresh(VantraApp& app, bool happened) {
    const double from = bench::OwnCpuMs();
    app.IdleRefresh(happened);
    Settle();
    return bench::OwnCpuMs() - from;
}

// One round on a score: the CPU of its refreshes goes into cost.
void MeasureScore(const fs::path& score, int refreshes, Cost& cost) {
    AppHarness h;
    ASSERT_NE(bench::ShowScoreCaretInFirstBar(h, score), nullptr);
    // The first refreshes after the click take in what it changed.
    for (int i = 0; i < 3; ++i) TimedRefresh(h.App(), true);
    for (int i = 0; i < refreshes; ++i) {
        cost.afterInput.push_back(TimedRefresh(h.App(), true));
        cost.heartbeat.push_back(TimedRefresh(h.App(), false));
    }
}

TEST(IdleRefresh, TheIdleRefreshCostsWhatItLooksAtNotTheScore) {
    const fs::path folder = fs::temp_directory_path() / ("vantra-idle-refresh-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::vector<int> pages = bench::PagesToMeasure({1, 24});
    const std::vector<fs::path> scores = bench::MarchesOfPages(folder, pages);
    ASSERT_EQ(scores.size(), pages.size());
    // The scores take turns, round after round, so that a machine busier
    // at one time than another weighs on both alike.
    const int rounds = bench::FromEnvironment("VANTRA_BENCH_ROUNDS", 3, 1);
    const int refreshes = bench::FromEnvironment("VANTRA_BENCH_REFRESHES", 101, 5);
    std::vector<Cost> costs(pages.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < pages.size(); ++i) {
            MeasureScore(scores[i], refreshes, costs[i]);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    std::vector<double> heartbeat, afterInput;
    for (size_t i = 0; i < pages.size(); ++i) {
        heartbeat.push_back(bench::Median(costs[i].heartbeat));
        afterInput.push_back(bench::Median(costs[i].afterInput));
        std::printf("%3d pages: a heartbeat refresh %.4f ms CPU, a refresh after input %.4f ms CPU\n", pages[i],
                    heartbeat[i], afterInput[i]);
    }
    fs::remove_all(folder);
    if (pages.size() != 2) return;
    const double heartbeatRatio = heartbeat[1] / heartbeat[0];
    const double afterInputRatio = afterInput[1] / afterInput[0];
    std::printf("24 pages against 1: heartbeat %.2f x, after input %.2f x (target: within 2 x)\n", heartbeatRatio,
                afterInputRatio);
    EXPECT_LE(heartbeatRatio, 2.0) << "a heartbeat refresh on 24 pages costs more than twice one on 1 page";
    EXPECT_LE(afterInputRatio, 2.0) << "a refresh after input on 24 pages costs more than twice one on 1 page";
}

}  // namespace
}  // namespace vantra

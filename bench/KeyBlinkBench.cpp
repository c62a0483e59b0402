// The CPU a typed note costs the program with everything it sets off: the
// key, the window repainted, the status bar's key text and the caret's
// first blink after it (which puts back the view under the caret), in
// scores of 1 and 100 pages (the drawing's 2/4 march fixture, its lines
// repeated until the printed score fills the pages), the caret in the first
// bar. Each figure is the median of 63 notes (each taken out again with
// Backspace, which is not counted), typed in three rounds that take the
// scores in turn; the blink is made to come 20 ms after the key, and the
// time the program waits for it costs no CPU.
//
// The goal, judged on each score: a note with its blink within 1.12 times
// the note alone, the key's own paint the blink's peer in the same run (a
// loaded machine stretches both alike). The first blink after a key drew the
// whole view again into a picture of the caret's size: 1.16 times the note
// on 1 page and 1.22 on 100 (load 29); putting back the pixels the key's
// paint left under the caret brought it to 1.07 and 1.06. 1.12 is halfway,
// so the benchmark fails when a blink draws the score again.
//
//   vantra_bench_key_blink (VANTRA_BENCH_ROUNDS, VANTRA_BENCH_KEYSTROKES a
//   round, VANTRA_BENCH_PAGES)
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QStyleHints>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ScoreWindowBench.h"
#include "app/ui/tests/AppTestSupport.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using bench::FromEnvironment;
using bench::Median;
using testing::AppHarness;
using testing::Key;
using testing::Settle;

constexpr double kGoal = 1.12;
// Half the desktop's flash time: the blink's interval.
constexpr int kFlashMs = 40;

// Counts the paints of the score's viewport.
class ViewportPaints : public QObject {
public:
    explicit ViewportPaints(QWidget* viewport) : m_viewport(viewport) { m_viewport->installEventFilter(this); }
    ~ViewportPaints() override { m_viewport->removeEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }

private:
    QWidget* m_viewport;
};

struct Cost {
    std::vector<double> key, withBlink;  // ms of CPU, each note
};

// The CPU of a key with its repaint and, after it, with the caret's next
// blink; false when no blink came.
bool TimedNote(ScoreViewWidget& view, Cost& cost) {
    const double from = bench::OwnCpuMs();
    Key(view.viewport(), Qt::Key_A);
    Settle();
    const double keyed = bench::OwnCpuMs();
    ViewportPaints paints(view.viewport());
    if (!QTest::qWaitFor([&] { return paints.count > 0; }, 2000)) return false;
    const double blinked = bench::OwnCpuMs();
    cost.key.push_back(keyed - from);
    cost.withBlink.push_back(blinked - from);
    return true;
}

void MeasureScore(const fs::path& score, int keystrokes, Cost& cost) {
    AppHarness h;
    ScoreViewWidget* view = bench::ShowScoreCaretInFirstBar(h, score);
    ASSERT_NE(view, nullptr);
    view->SetBlinkTimeout(600000);
    Key(view->viewport(), Qt::Key_8, Qt::ControlModifier);
    // One first, so that what is made once is not timed.
    Cost first;
    ASSERT_TRUE(TimedNote(*view, first)) << "the caret did not blink after a note";
    Key(view->viewport(), Qt::Key_Backspace);
    Settle();
    for (int i = 0; i < keystrokes; ++i) {
        ASSERT_TRUE(TimedNote(*view, cost)) << "the caret did not blink after a note";
        Key(view->viewport(), Qt::Key_Backspace);
        Settle();
    }
}

TEST(KeyBlink, ANoteWithItsCaretBlinkStaysWithinItsGoal) {
    const double loadAtStart = bench::Load();
    const fs::path folder = fs::temp_directory_path() / ("vantra-key-blink-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::vector<int> pages = bench::PagesToMeasure({1, 100});
    const std::vector<fs::path> scores = bench::MarchesOfPages(folder, pages);
    ASSERT_EQ(scores.size(), pages.size());
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(kFlashMs);
    const int rounds = FromEnvironment("VANTRA_BENCH_ROUNDS", 3, 1);
    const int keystrokes = FromEnvironment("VANTRA_BENCH_KEYSTROKES", 21, 3);
    std::vector<Cost> costs(pages.size());
    for (int round = 0; round < rounds && !::testing::Test::HasFatalFailure(); ++round) {
        for (size_t i = 0; i < pages.size() && !::testing::Test::HasFatalFailure(); ++i) {
            MeasureScore(scores[i], keystrokes, costs[i]);
        }
    }
    hints->setCursorFlashTime(flashTime);
    fs::remove_all(folder);
    if (::testing::Test::HasFatalFailure()) return;
    for (size_t i = 0; i < pages.size(); ++i) {
        const double key = Median(costs[i].key), all = Median(costs[i].withBlink);
        std::printf("%3d pages: a note typed %.2f ms CPU, with its caret's first blink %.2f ms (%.2f x the note)\n",
                    pages[i], key, all, all / key);
        EXPECT_LE(all / key, kGoal) << "the blink after a note on " << pages[i] << " pages costs more than its goal";
    }
    std::printf("goal: a note with its blink within %.2f x the note alone\n", kGoal);
    bench::ReportLoad(loadAtStart);
}

}  // namespace
}  // namespace vantra

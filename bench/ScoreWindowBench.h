// The score window as the window benchmarks measure it: marches of the
// drawing's 2/4 fixture filling the pages wanted, and the program started
// on one of them with the caret in the tune's first bar.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LongScore.h"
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

namespace bench {

// The page counts measured: pages, or VANTRA_BENCH_PAGES=N alone (to
// profile one score).
inline std::vector<int> PagesToMeasure(std::vector<int> pages) {
    if (const char* one = std::getenv("VANTRA_BENCH_PAGES")) pages = {std::max(1, std::atoi(one))};
    return pages;
}

// Writes into folder a march of each page count (the fixture itself for
// one page); empty, with a failure, when a count cannot be filled.
inline std::vector<std::filesystem::path> MarchesOfPages(const std::filesystem::path& folder,
                                                         const std::vector<int>& pages) {
    namespace fs = std::filesystem;
    const fs::path fixture = fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/pipe-march-2-4.bww";
    std::vector<fs::path> scores;
    for (int count : pages) {
        scores.push_back(folder / ("march-" + std::to_string(count) + ".bww"));
        const bool sized = count == 1
                               ? fs::copy_file(fixture, scores.back(), fs::copy_options::overwrite_existing)
                               : MakeScoreOfPages(VANTRA_RENDER_BIN, fixture, scores.back(), count);
        if (!sized) {
            ADD_FAILURE() << "no score of the fixture's lines fills " << count << " pages";
            return {};
        }
    }
    return scores;
}

// Starts the program on score in a shown 1100 x 800 window, painted whole;
// its view, or null with a failure.
inline vantra::ScoreViewWidget* ShowScore(vantra::testing::AppHarness& h, const std::filesystem::path& score) {
    if (!h.Start({score.string()})) {
        ADD_FAILURE() << "the program did not start on " << score;
        return nullptr;
    }
    h.App().Frame()->resize(1100, 800);
    h.App().Frame()->show();
    vantra::SplashWnd::HideSplashScreen();
    vantra::testing::Settle();
    vantra::ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
    vantra::ScoreViewWidget* view = frame != nullptr ? frame->ScoreView() : nullptr;
    if (view == nullptr) {
        ADD_FAILURE() << "no window of " << score;
        return nullptr;
    }
    view->viewport()->repaint();
    vantra::testing::Settle();
    return view;
}

// The program started on score as ShowScore starts it, and a click into
// the first bar of the tune, where a click leaves the caret; the view, or
// null with a failure.
inline vantra::ScoreViewWidget* ShowScoreCaretInFirstBar(vantra::testing::AppHarness& h,
                                                         const std::filesystem::path& score) {
    vantra::ScoreViewWidget* view = ShowScore(h, score);
    if (view == nullptr) return nullptr;
    const vantra::CStaff* first = nullptr;
    for (const auto& staff : view->View().GetDocument().m_staffs) {
        if (!staff->IsTitleStaff() && first == nullptr) first = staff.get();
    }
    if (first == nullptr) {
        ADD_FAILURE() << "no tune shown of " << score;
        return nullptr;
    }
    view->setFocus();
    const vantra::Rect box = view->View().LogicalToDevice(first->GetFirstBar()->m_rect).Normalized();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    vantra::testing::Settle();
    return view;
}

}  // namespace bench

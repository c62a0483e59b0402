// The undo history of a long score, edited with real keys on one line:
// each step keeps where that line's staff and bars stood, not the place of
// every staff and bar of the score, and Undo still gives back the score
// byte for byte with every staff and bar where it stood.
#include <gtest/gtest.h>

#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Key;
using testing::Settle;

// A march of 40 lines of four 2/4 bars with gracenotes: a score of
// several pages.
fs::path LongMarch(const fs::path& folder) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back("& sharpf sharpc 2_4 gg LAr_8 Bl_8 ! dbc Cr_8 El_8 ! grp HAr_8 El_8 ! thrd D_4 !I");
    }
    return testing::WriteBwwTune(folder / "long-march.bww", "Long March", lines);
}

// Every staff's and bar's rectangle, in score order.
std::vector<Rect> Places(const CVantraDoc& doc) {
    std::vector<Rect> places;
    for (const auto& staff : doc.m_staffs) {
        places.push_back(staff->m_rect);
        for (const auto& bar : staff->m_bars) places.push_back(bar->m_rect);
    }
    return places;
}

// Runs look on each block of a history, the oldest first, and leaves the
// history as it was.
void EachBlock(CEditStack& stack, const std::function<void(const CEditBlock&, bool top)>& look) {
    std::vector<std::unique_ptr<CEditBlock>> lifted;
    while (std::unique_ptr<CEditBlock> block = stack.Pop()) lifted.push_back(std::move(block));
    for (auto it = lifted.rbegin(); it != lifted.rend(); ++it) look(**it, it + 1 == lifted.rend());
    for (auto it = lifted.rbegin(); it != lifted.rend(); ++it) stack.Push(std::move(*it));
}

TEST(UndoLayout, StepsOnOneLineOfALongScoreKeepThatLineAndUndoExactly) {
    const fs::path folder = fs::temp_directory_path() / ("vantra-undo-layout-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    AppHarness h;
    ASSERT_TRUE(h.Start({LongMarch(folder).string()}));
    h.App().Frame()->resize(1100, 800);
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    Settle();
    ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
    ASSERT_NE(frame, nullptr);
    ScoreViewWidget* view = frame->ScoreView();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    view->viewport()->repaint();
    Settle();
    CVantraView& v = view->View();
    CVantraDoc& doc = v.GetDocument();
    const std::vector<const CStaff*> lines = testing::MusicStaffs(doc);
    ASSERT_GE(lines.size(), 20u);
    ASSERT_GE(doc.m_pagesDrawn, 2) << "a score of several pages";

    // The caret in the second bar of the second line, quavers chosen.
    const CStaff* line = lines[1];
    ASSERT_GE(line->m_bars.GetCount(), 2u);
    const CBar* bar = std::next(line->m_bars.begin())->get();
    const Rect box = v.LogicalToDevice(bar->m_rect).Normalized();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    Settle();
    Key(view->viewport(), Qt::Key_8, Qt::ControlModifier);

    const std::vector<Rect> placesBefore = Places(doc);
    std::vector<std::string> states = {doc.SaveNativeBytes(SaveType::Current)};
    for (Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_Backspace, Qt::Key_C, Qt::Key_D, Qt::Key_Backspace,
                        Qt::Key_Backspace}) {
        Key(view->viewport(), key);
        view->viewport()->repaint();
        Settle();
        const std::string now = doc.SaveNativeBytes(SaveType::Current);
        if (now != states.back()) states.push_back(now);
    }
    ASSERT_EQ(states.size(), 8u) << "each key made a step";

    // Every step but the latest (whose edit may still go on) keeps the
    // places of the edited line alone.
    std::set<const ArchiveObject*> onTheLine = {line};
    for (const auto& each : line->m_bars) onTheLine.insert(each.get());
    size_t steps = 0;
    EachBlock(v.m_undoStack, [&](const CEditBlock& block, bool top) {
        ++steps;
        if (top) return;
        EXPECT_FALSE(block.m_bWholeLayout) << "step " << steps;
        EXPECT_LE(block.m_layout.size(), onTheLine.size()) << "step " << steps;
        for (const CEditBlock::Place& place : block.m_layout) {
            EXPECT_EQ(onTheLine.count(place.object), 1u) << "step " << steps << " keeps a place off the line";
        }
    });
    EXPECT_GE(steps, 7u);

    // Undo gives back each state, then the score as it was with every staff
    // and bar where it stood; Redo the edits again.
    for (size_t i = states.size() - 1; i > 0; --i) {
        Key(view->viewport(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(doc.SaveNativeBytes(SaveType::Current), states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_EQ(Places(doc), placesBefore);
    for (size_t i = 1; i < states.size(); ++i) {
        Key(view->viewport(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(doc.SaveNativeBytes(SaveType::Current), states[i]) << "redo to state " << i;
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace vantra

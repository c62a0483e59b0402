// What a key keeps of the score to tell whether the next action changed
// it: the prints of the staffs its edit reached are taken again, and those
// of every other staff kept. A drum note typed into a band's line widens
// the line's columns, so the pipe bars above it move too: the pipes' print
// must be taken again with the drums', or the next action that moved the
// pipes back would be judged against pipes that stand where they no longer
// do.
#include <gtest/gtest.h>

#include <QAction>

#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ScorePrints.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

// The staffs whose kept print is not the one taken of the score now.
std::string StaleStaffs(const CVantraView& view) {
    const ScorePrints::Print kept = view.Prints().Kept();
    const ScorePrints::Print now = ScorePrints::TakeWhole(view.GetDocument(), {});
    if (kept.StaffCount() != now.StaffCount()) {
        return "kept " + std::to_string(kept.StaffCount()) + " staffs of " + std::to_string(now.StaffCount());
    }
    std::string stale;
    for (size_t i = 0; i < now.StaffCount(); ++i) {
        if (!kept.Staff(i).SameStaff(now.Staff(i)) || !kept.Staff(i).SameObjects(now.Staff(i))) {
            stale += " " + std::to_string(i);
        }
    }
    return stale;
}

size_t IndexOf(const CVantraDoc& doc, const CStaff* staff) {
    size_t i = 0;
    for (const auto& s : doc.m_staffs) {
        if (s.get() == staff) return i;
        ++i;
    }
    return i;
}

// Drags typed one by one into the first drum bar of a band's line: each
// key moves the pipe bars of the line (their staff is not the caret's),
// and after every key the kept prints are those of the score as it stands.
TEST(ActionPrintsTest, ADrumNoteThatMovesThePipesAboveTakesThePipesPrintAgain) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    h.App().Frame()->resize(1100, 800);
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    const std::string bar = "LA_4 B_4 C_4 D_4";
    const std::string line = bar + " ! " + bar + " ! " + bar + " !t";
    const auto tune = testing::WriteBwwTune(h.folder.Path() / "Band March.bww", "Band March",
                                            {"& sharpf sharpc 4_4 " + line, "& sharpf sharpc " + line});
    ASSERT_NE(h.App().OpenDocumentFile(tune.string()), nullptr);
    Settle();
    ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
    ASSERT_NE(frame, nullptr);
    ScoreViewWidget* view = frame->ScoreView();
    ASSERT_NE(view, nullptr);
    h.App().UpdateUi();
    h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
    Settle();
    const CVantraDoc& doc = view->View().GetDocument();
    const std::vector<const CStaff*> staffs = testing::MusicStaffs(doc);
    ASSERT_EQ(staffs.size(), 4u);
    const CStaff* pipes = staffs[0];
    ASSERT_TRUE(pipes->IsPipeStaff());
    ASSERT_TRUE(staffs[1]->IsDrumStaff());
    ASSERT_EQ(view->View().CurrentStaff(), staffs[1]) << "the caret waits in the drums";
    const size_t pipesAt = IndexOf(doc, pipes);
    view->setFocus();
    QWidget* keys = view->viewport();
    testing::TypeKeys(keys, "Ctrl+6");

    int pipesMoved = 0;
    for (int typed = 0; typed < 8; ++typed) {
        const ScorePrints::Print before = view->View().Prints().Kept();
        const std::vector<int> lefts = [&] {
            std::vector<int> at;
            for (const auto& b : pipes->m_bars) at.push_back(b->m_rect.left);
            return at;
        }();
        testing::TypeKeys(keys, typed % 2 == 0 ? "Ctrl+E D R" : "Ctrl+E D L");
        std::vector<int> now;
        for (const auto& b : pipes->m_bars) now.push_back(b->m_rect.left);
        ASSERT_EQ(testing::MusicStaffs(doc).size(), 4u) << "the band's line broke";
        const ScorePrints::Print after = view->View().Prints().Kept();
        EXPECT_EQ(StaleStaffs(view->View()), "") << "after drag " << typed;
        if (now != lefts) {
            ++pipesMoved;
            EXPECT_FALSE(after.Staff(pipesAt).SameStaff(before.Staff(pipesAt)))
                << "the pipes moved and their print did not, after drag " << typed;
        }
    }
    EXPECT_GT(pipesMoved, 0) << "no drag moved the pipe bars: the test shows nothing";
}

}  // namespace
}  // namespace vantra

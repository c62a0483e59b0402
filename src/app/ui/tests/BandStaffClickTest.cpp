// A click in a band score goes to the staff under the pointer: just above a
// drum staff's line, where its triplet brackets stand, it is the drum
// staff's, though the pipe staff's box reaches down there. Drum bars are
// never pasted over pipe bars, nor pipe bars over drum bars: the paste
// says why and the score stays as it was.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/TuneWindow.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Key;
using testing::Settle;
using testing::TypeKeys;

std::vector<std::vector<int>> PitchesOfBars(const CStaff& staff) {
    std::vector<std::vector<int>> bars;
    for (const auto& bar : staff.m_bars) bars.push_back(testing::BarPitches(bar.get()));
    return bars;
}

class BandStaffClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto tune = testing::WriteBwwTune(h.folder / "Band Tune.bww", "Band Tune",
                                                {"& sharpf sharpc 2_4 LAr_8 ! gg LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 "
                                                 "HGr_8 HAl_8 !t"});
        view = testing::StartOnFile(h, tune).view;
        ASSERT_NE(view, nullptr);
        h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
        Settle();
        const auto staffs = testing::MusicStaffs(view->View().GetDocument());
        ASSERT_EQ(staffs.size(), 2u);
        pipes = staffs[0];
        drums = staffs[1];
        ASSERT_TRUE(drums->IsDrumStaff());
        view->setFocus();
        keys = view->viewport();
        // A tap in the pickup, then a bar of a triplet (its bracket above
        // the drum line) and two quavers.
        TypeKeys(keys, "Ctrl+8 R R Ctrl+T L R L R");
        view->viewport()->repaint();
        Settle();
    }

    Rect Device(const Rect& logical) { return view->View().LogicalToDevice(logical).Normalized(); }
    const CBar* BarOf(const CStaff* staff, int index) {
        return staff->m_bars.GetAt(staff->m_bars.FindIndex(static_cast<size_t>(index)));
    }
    // The y at x where the mouse stands on a pitch of the staff.
    int PitchY(const CStaff* staff, int x, int pitch) {
        const Rect box = Device(staff->m_rect);
        for (int y = box.top - box.Height(); y < box.bottom + box.Height(); ++y) {
            if (view->View().StaffFromPoint(Point(x, y)) == staff && view->View().PitchAtPoint(Point(x, y)) == pitch) {
                return y;
            }
        }
        return -1;
    }
    void CtrlClick(QPoint at) {
        QTest::mouseMove(keys, at);
        QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier, at);
        Settle();
    }
    QPoint MiddleOf(const CBar* bar) {
        const Rect box = Device(bar->m_rect);
        return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
    const CStaff* pipes = nullptr;
    const CStaff* drums = nullptr;
};

// Ctrl+click a little above the drum line, nearer to it than to the pipe
// staff's bottom line, selects the drum bar there.
TEST_F(BandStaffClickTest, ACtrlClickAboveTheDrumLineSelectsTheDrumBar) {
    const CBar* drumBar = BarOf(drums, 1);
    const QPoint middle = MiddleOf(drumBar);
    const int drumLine = PitchY(drums, middle.x(), 6);
    // Low G stands on the pipe staff's second line, two steps above the
    // bottom line.
    const int lowG = PitchY(pipes, middle.x(), 4);
    const int pipeBottomLine = lowG + (lowG - PitchY(pipes, middle.x(), 6));
    ASSERT_GT(drumLine, pipeBottomLine + 8) << "the drum line stands under the pipe staff";
    // Where the triplet's bracket stands: the last pixels of the pipe
    // staff's box, nearer to the drum line than to the pipes' bottom line.
    const QPoint above(middle.x(), Device(pipes->m_rect).bottom - 3);
    ASSERT_TRUE(Device(pipes->m_rect).PtInRect(Point(above.x(), above.y()))) << "the pipe staff's box reaches there";
    ASSERT_LT(drumLine - above.y(), above.y() - pipeBottomLine);

    CtrlClick(above);
    const ViewSelection& selection = view->View().Selection();
    EXPECT_EQ(selection.kind, CVantraView::kKindBars);
    EXPECT_EQ(selection.first, drumBar);

    // Nearer to the pipe staff's lines the click stays the pipe staff's.
    CtrlClick(QPoint(middle.x(), pipeBottomLine + (drumLine - pipeBottomLine) / 4));
    EXPECT_EQ(selection.kind, CVantraView::kKindBars);
    EXPECT_EQ(selection.first, BarOf(pipes, 1));
}

// Drum bars copied and pasted over a pipe bar, and pipe bars over a drum
// bar, are refused with a message naming the two kinds; nothing changes.
TEST_F(BandStaffClickTest, BarsAreNotPastedIntoAStaffOfTheOtherKind) {
    struct Case {
        const char* name;
        const CStaff* from;
        const CStaff* to;
    };
    const Case cases[] = {{"drum bars over a pipe bar", drums, pipes}, {"pipe bars over a drum bar", pipes, drums}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pipesBefore = PitchesOfBars(*pipes);
        const auto drumsBefore = PitchesOfBars(*drums);
        const size_t shown = h.ui.Messages().size();
        CtrlClick(MiddleOf(BarOf(c.from, 1)));
        ASSERT_EQ(view->View().Selection().first, BarOf(c.from, 1));
        Key(keys, Qt::Key_C, Qt::ControlModifier);
        CtrlClick(MiddleOf(BarOf(c.to, 2)));
        ASSERT_EQ(view->View().Selection().first, BarOf(c.to, 2));
        Key(keys, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(PitchesOfBars(*pipes), pipesBefore);
        EXPECT_EQ(PitchesOfBars(*drums), drumsBefore);
        ASSERT_EQ(h.ui.Messages().size(), shown + 1) << "the refusal is said";
        const std::string said = h.ui.LastText();
        EXPECT_NE(said.find(c.from == drums ? "from a drum staff" : "from a pipe staff"), std::string::npos) << said;
        EXPECT_NE(said.find(c.to == drums ? "into a drum staff" : "into a pipe staff"), std::string::npos) << said;
        Key(keys, Qt::Key_Escape);
    }
    // Bars of the same kind still paste: the pipe bar over another.
    CtrlClick(MiddleOf(BarOf(pipes, 1)));
    Key(keys, Qt::Key_C, Qt::ControlModifier);
    CtrlClick(MiddleOf(BarOf(pipes, 2)));
    Key(keys, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(testing::BarPitches(BarOf(pipes, 2)), testing::BarPitches(BarOf(pipes, 1)));
}

}  // namespace
}  // namespace vantra

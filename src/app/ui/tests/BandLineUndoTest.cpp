// A staff or title put between the pipes and the drums under them cuts the
// band line in two; Undo and Redo of it, through the menus, the score's
// context menu and the keys, give back what the window drew before and
// after the edit: the saved bytes, the places of the staffs and bars, and
// the bar lines as drawn, the pipes' running down through the drums.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/SavedBytesDifference.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::DrawnBarLine;
using testing::Key;
using testing::SavedBytesDifference;
using testing::Settle;

// What the window shows and what is saved.
struct Shown {
    std::string bytes;
    std::vector<Rect> places;
    std::vector<DrawnBarLine> barLines;
};

// A band tune typed here: two lines of pipes, drum staffs put under them
// with Insert > Drum Staffs under the Pipes, taps typed into the first.
class BandLineUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path tune = testing::WriteBwwTune(
            h.folder / "Band Tune.bww", "Band Tune",
            {"& sharpf sharpc 2_4 LAr_8 ! gg LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 !t",
             "& sharpf sharpc LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 !t"});
        ASSERT_TRUE(h.Start({tune.string()}));
        frame = h.App().Frame();
        frame->resize(1100, 800);
        frame->show();
        SplashWnd::HideSplashScreen();
        Settle();
        view = frame->findChild<ScoreViewWidget*>();
        ASSERT_NE(view, nullptr);
        score = &view->View().GetDocument();
        keys = view->viewport();
        ASSERT_TRUE(testing::ClickMenuItem(frame->menuBar(), "&Insert", "&Drum Staffs under the Pipes"));
        Settle();
        view->setFocus();
        testing::TypeKeys(keys, "Ctrl+8 R L R L R L R L");
        ASSERT_EQ(Music().size(), 4u);
        ASSERT_TRUE(Music()[1]->IsDrumStaff());
        ASSERT_TRUE(Music()[1]->ContinuesPartGroup());
    }

    std::vector<CStaff*> Music() {
        std::vector<CStaff*> staffs;
        for (const auto& staff : score->m_staffs) {
            if (!staff->IsTitleStaff()) staffs.push_back(staff.get());
        }
        return staffs;
    }

    const CStaff* StaffAfter(const CStaff& staff) const {
        auto pos = score->m_staffs.Find(&staff);
        score->m_staffs.GetNext(pos);
        return score->m_staffs.GetAt(pos);
    }

    Shown Now() {
        frame->grab();
        Shown shown;
        shown.bytes = score->SaveNativeBytes(SaveType::Current);
        for (const auto& staff : score->m_staffs) {
            shown.places.push_back(view->View().LogicalToDevice(staff->m_rect).Normalized());
            for (const auto& bar : staff->m_bars) shown.places.push_back(view->View().LogicalToDevice(bar->m_rect).Normalized());
        }
        shown.barLines = testing::DrawnBarLines(*view);
        return shown;
    }

    // Whether every bar line drawn on the two staffs runs from the top of
    // the upper's down to the bottom of the lower's, the pipes' bar lines
    // down through the drums: none stops short of the other staff.
    static bool BarLinesRunThrough(const Shown& shown, const CStaff& upper, const CStaff& lower) {
        std::vector<DrawnBarLine> lines;
        for (const DrawnBarLine& line : shown.barLines) {
            if (line.top <= upper.m_rect.top && line.bottom >= lower.m_rect.bottom) lines.push_back(line);
        }
        if (lines.size() < upper.m_bars.GetCount()) return false;
        int top = lines.front().top;
        int bottom = lines.front().bottom;
        for (const DrawnBarLine& line : lines) {
            top = std::max(top, line.top);
            bottom = std::min(bottom, line.bottom);
        }
        return top > upper.m_rect.bottom && bottom < lower.m_rect.top &&
               std::all_of(lines.begin(), lines.end(),
                           [&](const DrawnBarLine& line) { return line.top == top && line.bottom == bottom; });
    }

    void ExpectSame(const Shown& expected, const Shown& actual, const std::string& when) {
        EXPECT_TRUE(actual.bytes == expected.bytes) << when << ": " << SavedBytesDifference(expected.bytes, actual.bytes);
        EXPECT_EQ(actual.places, expected.places) << when << " leaves the staffs or bars elsewhere";
        EXPECT_EQ(testing::DrawnBarLinesDifference(expected.barLines, actual.barLines), "") << when;
    }

    // Runs act, then Ctrl+Z, Ctrl+Y and Ctrl+Z: each Undo gives back what
    // was shown before, the Redo what act left.
    void ExpectUndoneAndRedone(const std::function<void()>& act) {
        const Shown before = Now();
        act();
        Settle();
        view->setFocus();
        const Shown after = Now();
        ASSERT_TRUE(after.bytes != before.bytes) << "the command changed nothing";
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        ExpectSame(before, Now(), "Undo");
        Key(keys, Qt::Key_Y, Qt::ControlModifier);
        ExpectSame(after, Now(), "Redo");
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        ExpectSame(before, Now(), "Undo after the Redo");
    }

    // The caret on a staff's first note, as a click on it leaves it.
    void CaretOnFirstNote(CStaff& staff) {
        Key(keys, Qt::Key_Escape);
        CBar* bar = staff.GetFirstBar();
        view->View().SetCurrentStaff(&staff);
        view->View().SetCurrentBar(bar);
        view->View().SetCurrentNote(bar->m_notes.GetHead());
        Settle();
    }

    QPoint InBar(const CBar& bar) {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }

    AppHarness h;
    MainFrame* frame = nullptr;
    CVantraDoc* score = nullptr;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
};

// How a staff or title is put between the pipes and their drums.
struct PutBetween {
    const char* name;
    bool contextMenu;  // from the context menu opened in the drums' first bar, else the menu bar
    const char* item;
    bool sheet;  // the command opens a sheet, accepted with OK
};

void PrintTo(const PutBetween& c, std::ostream* out) { *out << c.name; }

class BandLineUndoOfAStaffPutBetween : public BandLineUndoTest, public ::testing::WithParamInterface<PutBetween> {};

// With the caret on the first drum line, or the context menu opened on it,
// a new staff or title goes in between the pipes and their drums. Ctrl+Z
// draws the band line as before, the pipes' bar lines running down through
// the drums; Ctrl+Y draws it as the edit left it, and Ctrl+Z again as
// before.
TEST_P(BandLineUndoOfAStaffPutBetween, IsUndoneAndRedoneAsItWasDrawn) {
    const PutBetween& c = GetParam();
    CStaff* pipes = Music()[0];
    CStaff* drums = Music()[1];
    ASSERT_TRUE(BarLinesRunThrough(Now(), *pipes, *drums)) << "the band line is drawn as one";
    CaretOnFirstNote(*drums);
    const size_t staffs = score->m_staffs.GetCount();
    ExpectUndoneAndRedone([&] {
        if (c.sheet) testing::WhenNextDialogShows();
        if (c.contextMenu) {
            ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InBar(*drums->GetFirstBar()), {c.item}));
        } else {
            ASSERT_TRUE(testing::ClickMenuItem(frame->menuBar(), "&Insert", c.item));
        }
        Settle();
        ASSERT_EQ(score->m_staffs.GetCount(), staffs + 1);
        ASSERT_NE(StaffAfter(*pipes), drums) << "the new staff stands between the pipes and the drums";
    });
    EXPECT_EQ(score->m_staffs.GetCount(), staffs);
    EXPECT_TRUE(BarLinesRunThrough(Now(), *pipes, *drums)) << "the band line is drawn as one again";
}

INSTANTIATE_TEST_SUITE_P(MenusAndContextMenu, BandLineUndoOfAStaffPutBetween,
                         ::testing::Values(PutBetween{"InsertDirectStaff", false, "Direct St&aff", false},
                                           PutBetween{"InsertStaff", false, "&Staff", true},
                                           PutBetween{"InsertTitle", false, "&Title", true},
                                           PutBetween{"ContextDirectStaff", true, "Direct Staff", false},
                                           PutBetween{"ContextInsertStaff", true, "Insert Staff", true},
                                           PutBetween{"ContextInsertTitle", true, "Insert Title", true}),
                         [](const ::testing::TestParamInfo<PutBetween>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantra

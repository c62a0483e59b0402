// Taps typed under a line of pipes in a new score, then undone and redone
// with the keys: every staff and bar stands on the screen where it stood
// before each tap, and each drum bar line stands under its pipe bar line.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTest>

#include <sstream>
#include <string>
#include <vector>

#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/SavedBytesDifference.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Key;
using testing::SavedBytesDifference;
using testing::Settle;

// What the window shows and what is saved: the bytes, each staff's and
// bar's rectangle in device pixels, and the x of the right bar line of
// each bar, staff by staff.
struct Shown {
    std::string bytes;
    std::vector<Rect> places;
    std::vector<std::vector<int>> barLines;
};

std::string Describe(const std::vector<std::vector<int>>& lines) {
    std::ostringstream out;
    for (const auto& staff : lines) {
        out << "[";
        for (int x : staff) out << " " << x;
        out << " ]";
    }
    return out.str();
}

class BandUndoPlacesTest : public ::testing::Test {
protected:
    Shown Now() {
        h.App().Frame()->grab();
        Shown shown;
        CVantraDoc& doc = view->View().GetDocument();
        shown.bytes = doc.SaveNativeBytes(SaveType::Current);
        for (const auto& staff : doc.m_staffs) {
            shown.places.push_back(view->View().LogicalToDevice(staff->m_rect).Normalized());
            std::vector<int> lines;
            for (const auto& bar : staff->m_bars) {
                const Rect box = view->View().LogicalToDevice(bar->m_rect).Normalized();
                shown.places.push_back(box);
                lines.push_back(box.right);
            }
            shown.barLines.push_back(lines);
        }
        return shown;
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
};

// Ctrl+N, Insert > Direct Staff, seven notes typed, Insert > Drum Staffs
// under the Pipes and eight taps typed: each Ctrl+Z gives back the screen
// as it was before the tap it takes back, drum bar lines under pipe bar
// lines, and each Ctrl+Y the screen after it.
TEST_F(BandUndoPlacesTest, TapsUndoneAndRedoneLeaveEveryStaffAndBarWhereItStood) {
    ASSERT_TRUE(h.Start({}));
    view = testing::NewScoreView(h);
    ASSERT_NE(view, nullptr);
    QMenuBar* menus = h.App().Frame()->menuBar();
    ASSERT_TRUE(testing::ClickMenuItem(menus, "&Insert", "Direct St&aff"));
    Settle();
    view->setFocus();
    QWidget* keys = view->viewport();
    testing::TypeKeys(keys, "A B C D E F G");
    ASSERT_TRUE(testing::ClickMenuItem(menus, "&Insert", "&Drum Staffs under the Pipes"));
    Settle();
    view->setFocus();
    const std::vector<const CStaff*> music = testing::MusicStaffs(view->View().GetDocument());
    ASSERT_EQ(music.size(), 2u);
    ASSERT_TRUE(music[1]->IsDrumStaff());

    std::vector<Shown> states = {Now()};
    for (const Qt::Key tap : {Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L}) {
        Key(keys, tap);
        Settle();
        states.push_back(Now());
        ASSERT_TRUE(states.back().bytes != states[states.size() - 2].bytes) << "tap " << states.size() - 1;
    }
    // Where a drum staff has as many bars as the pipes, its bar lines stand
    // under theirs.
    const auto expectAligned = [](const Shown& shown, const std::string& when) {
        const auto& lines = shown.barLines;
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].size() != lines[i - 1].size()) continue;
            EXPECT_EQ(lines[i], lines[i - 1]) << when << ": staff " << i << "'s bar lines";
        }
    };
    for (size_t i = 0; i < states.size(); ++i) expectAligned(states[i], "after tap " + std::to_string(i));

    for (size_t i = states.size() - 1; i > 0; --i) {
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        const Shown undone = Now();
        const Shown& expected = states[i - 1];
        const std::string when = "Undo back to tap " + std::to_string(i - 1);
        EXPECT_TRUE(undone.bytes == expected.bytes) << when << ": " << SavedBytesDifference(expected.bytes, undone.bytes);
        EXPECT_EQ(undone.places, expected.places)
            << when << ": bar lines " << Describe(undone.barLines) << ", before " << Describe(expected.barLines);
        expectAligned(undone, when);
    }
    for (size_t i = 1; i < states.size(); ++i) {
        Key(keys, Qt::Key_Y, Qt::ControlModifier);
        const Shown redone = Now();
        const Shown& expected = states[i];
        const std::string when = "Redo of tap " + std::to_string(i);
        EXPECT_TRUE(redone.bytes == expected.bytes) << when << ": " << SavedBytesDifference(expected.bytes, redone.bytes);
        EXPECT_EQ(redone.places, expected.places)
            << when << ": bar lines " << Describe(redone.barLines) << ", after the tap " << Describe(expected.barLines);
        expectAligned(redone, when);
    }
}

}  // namespace
}  // namespace vantra

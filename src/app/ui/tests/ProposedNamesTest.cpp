// Names the save dialogs propose for a score never saved: its title without
// the window's modified mark, in the folder used last or else at home.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

class ProposedNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        view = testing::NewScoreView(h);
        ASSERT_NE(view, nullptr);
        testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
        h.App().Router().Action(appcmd::kInsertStaff)->trigger();
        Settle();
        h.App().UpdateUi();
        ASSERT_EQ(view->View().GetDocument().GetTitle(), "* Vantra1") << "a modified new score";
    }
    std::string Proposed(int command) {
        h.dialogs.proposedSaveNames.clear();
        EXPECT_TRUE(h.App().ExecuteCommand(command));  // the dialog is cancelled
        return h.dialogs.proposedSaveNames.empty() ? std::string() : h.dialogs.proposedSaveNames.front();
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
};

TEST_F(ProposedNamesTest, AWaveFileIsNamedByTheTitleInTheFolderUsedLastElseAtHome) {
    ASSERT_TRUE(h.App().QueryCommand(appcmd::kRecordWave).enabled);
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Proposed(appcmd::kRecordWave), (std::filesystem::path(home) / "Vantra1.wav").string());
    h.store.SetString("Settings", "SaveDir", h.folder.Path().string());
    EXPECT_EQ(Proposed(appcmd::kRecordWave), (h.folder / "Vantra1.wav").string());
}

TEST_F(ProposedNamesTest, SaveAsProposesTheTitleWithoutTheMark) {
    const std::string proposed = Proposed(appcmd::kFileSaveAs);
    EXPECT_EQ(std::filesystem::path(proposed).filename(), "Vantra1.vt3");
}

// Save As proposes a tune's title as its file name; Ctrl held while Save
// As is chosen with the mouse proposes the file's own name instead. Its
// key, Ctrl+Shift+S, holds Ctrl too, but a key is no mouse choice: by the
// key the title is proposed as from the menu.
TEST(SaveAsProposalTest, CtrlHeldWithAClickSkipsTheTitleButTheKeyDoesNot) {
    AppHarness h;
    const std::filesystem::path tune =
        testing::WriteBwwTune(h.folder / "tune.bww", "Reel Tune", {"& sharpf sharpc 2_4 LA_4 B_4 !t"});
    h.realCtrlKey = true;
    ASSERT_TRUE(h.Start({tune.string()}));
    MainFrame* window = testing::ShowActiveMainWindow(h);
    h.App().UpdateUi();
    const auto proposed = [&h]() -> std::string {
        Settle();
        if (h.dialogs.proposedSaveNames.size() != 1) return "(" + std::to_string(h.dialogs.proposedSaveNames.size()) + " dialogs)";
        const std::string name = std::filesystem::path(h.dialogs.proposedSaveNames[0]).filename().string();
        h.dialogs.proposedSaveNames.clear();
        return name;
    };

    ASSERT_TRUE(testing::ClickMenuItem(window->menuBar(), "&File", "Save &As..."));
    EXPECT_EQ(proposed(), "Reel Tune.vt3") << "from the menu";

    ASSERT_TRUE(testing::ClickMenuItem(window->menuBar(), "&File", "Save &As...", Qt::ControlModifier));
    EXPECT_EQ(proposed(), "tune.vt3") << "Ctrl held with the click";

    // Ctrl, Shift and S pressed and let go as fingers do.
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window;
    QTest::keyPress(focus, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(focus, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    QTest::keyRelease(focus, Qt::Key_Shift, Qt::ControlModifier);
    QTest::keyRelease(focus, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(proposed(), "Reel Tune.vt3") << "by the key";
}

}  // namespace
}  // namespace vantra

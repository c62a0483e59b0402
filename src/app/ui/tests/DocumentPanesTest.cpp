#include <gtest/gtest.h>

#include <QDockWidget>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

#include "app/ProjectLayout.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/UiServices.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::WriteNativeScore;

class DocumentPanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        for (const char* name : {"Reel.vt3", "Jig.vt3", "March.vt3"}) {
            ASSERT_NE(h.App().OpenDocumentFile(WriteNativeScore(h.folder / name).string()), nullptr);
        }
    }
    std::string ActiveTitle() { return h.App().ActiveDocument() ? h.App().ActiveDocument()->Title() : ""; }
    AppHarness h;
};

TEST_F(DocumentPanesTest, ADocumentMovesIntoAPaneAndBackWithItsCommands) {
    VantraApp& app = h.App();
    MainFrame* frame = app.Frame();
    ChildFrame* march = frame->ActiveDocumentFrame();
    ASSERT_EQ(ActiveTitle(), "March.vt3");
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kDockable));
    ASSERT_TRUE(frame->IsInPane(march));
    EXPECT_TRUE(app.QueryCommand(appcmd::kDockable).checked);
    EXPECT_EQ(frame->Documents()->FramesInTabOrder().size(), 2u) << "the tab went";
    auto* pane = qobject_cast<QDockWidget*>(march->parentWidget());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->windowTitle(), "March.vt3");
    EXPECT_EQ(pane->toolTip().toStdString(), march->Document()->PathName());
    EXPECT_EQ(frame->dockWidgetArea(pane), Qt::BottomDockWidgetArea);
    EXPECT_EQ(ActiveTitle(), "March.vt3") << "commands still reach the document in the pane";

    // The title follows the document's changes.
    march->Document()->SetModified(true);
    app.UpdateUi();
    EXPECT_EQ(pane->windowTitle(), "* March.vt3");

    ASSERT_TRUE(app.ExecuteCommand(appcmd::kDockable));
    EXPECT_FALSE(frame->IsInPane(march));
    EXPECT_EQ(frame->Documents()->FramesInTabOrder().size(), 3u);
    EXPECT_EQ(frame->Documents()->ActiveFrame(), march);
}

TEST_F(DocumentPanesTest, ClosingAPaneClosesItsDocumentAfterTheSaveQuestion) {
    VantraApp& app = h.App();
    ChildFrame* march = app.Frame()->ActiveDocumentFrame();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kDockable));
    auto* pane = qobject_cast<QDockWidget*>(march->parentWidget());
    ASSERT_NE(pane, nullptr);
    march->Document()->SetModified(true);
    h.ui.QueueAnswer(IDCANCEL);
    pane->close();
    EXPECT_EQ(app.GetDocumentCount(), 3) << "Cancel keeps the document";
    app.Frame()->StatusPane(1)->setText("Staff 2 Bar 3");
    h.ui.QueueAnswer(IDNO);
    pane->close();
    EXPECT_EQ(app.GetDocumentCount(), 2);
    EXPECT_EQ(app.Frame()->StatusPane(1)->text(), "") << "the closed document's position text goes";
    EXPECT_TRUE(app.Frame()->FramesInPanes().empty());
    EXPECT_EQ(h.ui.UnscriptedCount(), 0u);
}

TEST_F(DocumentPanesTest, NextAndPreviousDocumentWrapAround) {
    VantraApp& app = h.App();
    ASSERT_EQ(ActiveTitle(), "March.vt3");
    const struct {
        int command;
        const char* title;
    } steps[] = {{appcmd::kNextDocument, "Reel.vt3"}, {appcmd::kNextDocument, "Jig.vt3"},
                 {appcmd::kPreviousDocument, "Reel.vt3"}, {appcmd::kPreviousDocument, "March.vt3"}};
    for (const auto& step : steps) {
        ASSERT_TRUE(app.ExecuteCommand(step.command));
        EXPECT_EQ(ActiveTitle(), step.title);
    }
}

TEST_F(DocumentPanesTest, ToggleTabsMovesTheTabRow) {
    VantraApp& app = h.App();
    auto* group = app.Frame()->Documents()->findChild<QTabWidget*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->tabPosition(), QTabWidget::North);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kToggleTabs));
    EXPECT_EQ(group->tabPosition(), QTabWidget::South);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewVerticalTabGroup));
    for (QTabWidget* each : app.Frame()->Documents()->findChildren<QTabWidget*>()) {
        EXPECT_EQ(each->tabPosition(), QTabWidget::South) << "a new group follows";
    }
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kToggleTabs));
    EXPECT_EQ(group->tabPosition(), QTabWidget::North);
}

TEST_F(DocumentPanesTest, AProjectKeepsADocumentThatSitsInAPane) {
    VantraApp& app = h.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kDockable));
    ASSERT_TRUE(app.NewProject({h.folder.Path().string(), "Pane", false}));
    app.SaveAndCloseProject();
    const ProjectReadResult read = ProjectLayout::LoadFromFile(h.folder / "Pane.vtj");
    ASSERT_TRUE(read.layout) << read.error;
    ASSERT_EQ(read.layout->workspaces.size(), 1u);
    const ProjectWorkspace& group = read.layout->workspaces[0];
    ASSERT_EQ(group.files.size(), 3u);
    EXPECT_EQ(std::filesystem::path(group.files[2]).filename(), "March.vt3");
    EXPECT_EQ(group.currentView, 2) << "the pane's document was the active one";
}

// The position panes belong to the active window: a note chosen in one
// score leaves the panes when another score becomes active and comes back
// with its window.
TEST(StatusPanesTest, ThePositionPanesFollowTheActiveWindow) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    const std::filesystem::path fixture =
        std::filesystem::path(VANTRA_SOURCE_DIR) / "src/score/archive/tests/data/minimal-3011.vt3";
    for (const char* name : {"First.vt3", "Second.vt3"}) {
        std::filesystem::copy_file(fixture, h.folder / name);
        ASSERT_NE(h.App().OpenDocumentFile((h.folder / name).string()), nullptr);
    }
    MainFrame* window = h.App().Frame();
    window->resize(1100, 800);
    window->show();
    SplashWnd::HideSplashScreen();
    testing::Settle();
    ChildFrame* second = window->ActiveDocumentFrame();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->ScoreView(), nullptr);
    QTest::keyClick(second->ScoreView(), Qt::Key_Right);
    QTest::keyClick(second->ScoreView(), Qt::Key_Right);
    testing::Settle();
    const std::string chosen = window->StatusPane(1)->text().toStdString();
    ASSERT_FALSE(chosen.empty()) << "the caret's note is shown";

    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNextDocument));
    testing::Settle();
    ASSERT_NE(window->ActiveDocumentFrame(), second);
    EXPECT_NE(window->StatusPane(1)->text().toStdString(), chosen) << "the other score's note is not shown for this one";

    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNextDocument));
    testing::Settle();
    ASSERT_EQ(window->ActiveDocumentFrame(), second);
    EXPECT_EQ(window->StatusPane(1)->text().toStdString(), chosen) << "the note comes back with its window";
}

}  // namespace
}  // namespace vantra

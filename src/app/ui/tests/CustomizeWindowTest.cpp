// View > Customize: a piper takes Print off the Standard toolbar, hides
// the Play toolbar, and finds both so at the next start; Reset brings the
// toolbar's buttons back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/CustomizeDialog.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

void ClickRow(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    list->scrollToItem(items.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
}

void Click(QPushButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

bool OnToolbar(MainFrame* frame, const char* caption, int command, AppHarness& h) {
    return frame->Toolbar(caption)->actions().contains(h.App().Router().Action(command));
}

// Whether the toolbar's button after first is second's (0: a separator).
bool FollowedBy(MainFrame* frame, const char* caption, int first, int second, AppHarness& h) {
    const QList<QAction*> actions = frame->Toolbar(caption)->actions();
    const qsizetype at = actions.indexOf(h.App().Router().Action(first));
    if (at < 0 || at + 1 >= actions.size()) return false;
    return second == 0 ? actions[at + 1]->isSeparator() : actions[at + 1] == h.App().Router().Action(second);
}

// Runs View > Customize with act on the dialog, then OK.
void Customize(AppHarness& h, std::function<void(CustomizeDialog&)> act) {
    bool shown = false;
    testing::WhenNextDialogShows([&](QDialog& dialog) {
        auto* customize = qobject_cast<CustomizeDialog*>(&dialog);
        ASSERT_NE(customize, nullptr);
        shown = true;
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        act(*customize);
    });
    QMenu* view = h.App().Frame()->TopMenu("&View");
    ASSERT_NE(view, nullptr);
    QAction* item = nullptr;
    for (QAction* action : view->actions()) {
        if (action->text().startsWith("&Customize...")) item = action;
    }
    ASSERT_NE(item, nullptr) << "View > Customize...";
    item->trigger();
    Settle();
    EXPECT_TRUE(shown);
}

TEST(CustomizeWindowTest, ARemovedButtonAndAHiddenToolbarStaySoAfterARestartUntilReset) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    SplashWnd::HideSplashScreen();
    MainFrame* frame = h.App().Frame();
    frame->show();
    ASSERT_TRUE(OnToolbar(frame, "Standard", appcmd::kPrint, h));
    ASSERT_TRUE(frame->Toolbar("Play")->isVisibleTo(frame));

    int above = -1;  // the button Move Up takes the new one past
    Customize(h, [&above](CustomizeDialog& dialog) {
        ClickRow(dialog.ToolbarList(), "Standard");
        ClickRow(dialog.ButtonList(), "Print...");
        Click(dialog.RemoveButton());
        EXPECT_TRUE(dialog.ButtonList()->findItems("Print...", Qt::MatchExactly).isEmpty());
        EXPECT_TRUE(dialog.ResetButton()->isEnabled());
        // A command from the View menu, put on the toolbar below the chosen button.
        dialog.CategoryBox()->setCurrentIndex(dialog.CategoryBox()->findText("View"));
        ClickRow(dialog.CommandList(), "Status Bar");
        Click(dialog.AddButton());
        EXPECT_FALSE(dialog.AddButton()->isEnabled()) << "a command once on a toolbar";
        // Ordered: one place up.
        QListWidget* buttons = dialog.ButtonList();
        const int added = buttons->currentRow();
        ASSERT_GT(added, 0);
        ASSERT_EQ(buttons->item(added)->text(), "Status Bar");
        above = buttons->item(added - 1)->data(Qt::UserRole).toInt();
        Click(dialog.UpButton());
        EXPECT_EQ(buttons->currentRow(), added - 1);
        EXPECT_EQ(buttons->item(added - 1)->text(), "Status Bar");
        // The Play toolbar's tick off.
        const auto play = dialog.ToolbarList()->findItems("Play", Qt::MatchExactly);
        ASSERT_EQ(play.size(), 1);
        const QRect row = dialog.ToolbarList()->visualItemRect(play.front());
        QTest::mouseClick(dialog.ToolbarList()->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
        EXPECT_EQ(play.front()->checkState(), Qt::Unchecked);
    });
    EXPECT_FALSE(OnToolbar(frame, "Standard", appcmd::kPrint, h));
    EXPECT_TRUE(OnToolbar(frame, "Standard", appcmd::kStatusBar, h));
    EXPECT_TRUE(OnToolbar(frame, "Standard", appcmd::kPageView, h)) << "the other buttons stay";
    EXPECT_NE(frame->ZoomBox(), nullptr);
    EXPECT_FALSE(frame->Toolbar("Play")->isVisibleTo(frame));
    ASSERT_GE(above, 0);
    EXPECT_TRUE(FollowedBy(frame, "Standard", appcmd::kStatusBar, above, h)) << "in the order given";

    ASSERT_TRUE(h.Restart());
    SplashWnd::HideSplashScreen();
    frame = h.App().Frame();
    frame->show();
    EXPECT_FALSE(OnToolbar(frame, "Standard", appcmd::kPrint, h)) << "kept across starts";
    EXPECT_TRUE(FollowedBy(frame, "Standard", appcmd::kStatusBar, above, h)) << "in the order given";
    EXPECT_TRUE(OnToolbar(frame, "Standard", appcmd::kPageView, h));
    EXPECT_FALSE(frame->Toolbar("Play")->isVisibleTo(frame));

    Customize(h, [](CustomizeDialog& dialog) {
        ClickRow(dialog.ToolbarList(), "Standard");
        Click(dialog.ResetButton());
        EXPECT_EQ(dialog.ButtonList()->findItems("Print...", Qt::MatchExactly).size(), 1);
    });
    EXPECT_TRUE(OnToolbar(frame, "Standard", appcmd::kPrint, h));
    ASSERT_TRUE(h.Restart());
    EXPECT_TRUE(OnToolbar(h.App().Frame(), "Standard", appcmd::kPrint, h));
    EXPECT_FALSE(OnToolbar(h.App().Frame(), "Standard", appcmd::kStatusBar, h));
}

// Taking the zoom box and the split buttons off and back leaves working
// widgets: the zoom box shows the score's zoom again.
TEST(CustomizeWindowTest, TheZoomBoxAndSplitButtonsComeBackWorking) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    SplashWnd::HideSplashScreen();
    MainFrame* frame = h.App().Frame();
    frame->show();
    Customize(h, [](CustomizeDialog& dialog) {
        ClickRow(dialog.ToolbarList(), "Standard");
        for (const char* name : {"Zoom", "New", "Integrity Check", "Undo"}) {
            ClickRow(dialog.ButtonList(), name);
            Click(dialog.RemoveButton());
        }
    });
    EXPECT_EQ(frame->ZoomBox(), nullptr);
    EXPECT_EQ(frame->NewButton(), nullptr);
    EXPECT_EQ(frame->IntegrityButton(), nullptr);
    h.App().ExecuteCommand(appcmd::kFileNew);  // the commands still run
    Settle();
    Customize(h, [](CustomizeDialog& dialog) {
        ClickRow(dialog.ToolbarList(), "Standard");
        Click(dialog.ResetButton());
    });
    ASSERT_NE(frame->ZoomBox(), nullptr);
    ASSERT_NE(frame->NewButton(), nullptr);
    h.App().UpdateUi();
    frame->ShowZoom(100);
    EXPECT_EQ(frame->ZoomBox()->currentText(), "100%");
    frame->NewButton()->click();
    Settle();
    EXPECT_EQ(frame->Documents()->FramesInTabOrder().size(), 2u);
}

}  // namespace
}  // namespace vantra

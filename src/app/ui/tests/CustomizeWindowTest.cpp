// View > Customize: a piper takes Print off the Standard toolbar, hides
// the Play toolbar, and finds both so at the next start; Reset brings the
// toolbar's buttons back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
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
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

// Selects the single row whose text matches exactly, as a user would. It scrolls first because
// visualItemRect only gives a clickable point for a row inside the viewport. If there are no
// matches or several, the ASSERT fails and ends only this helper, not the test.
void ClickRow(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    list->scrollToItem(items.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
}

// Checks that the button is enabled, because a click on a disabled button is ignored and the test
// would go on as if it had acted.
void Click(QPushButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// A command counts as on the toolbar only when the router's own QAction for it is among the
// toolbar's actions, so a look-alike action would not match.
bool OnToolbar(MainFrame* frame, const char* caption, int command, AppHarness& h) {
    return frame->Toolbar(caption)->actions().contains(h.App().Router().Action(command));
}

// Whether the toolbar's button after first is second's (0: a separator).
bool FollowedBy(MainFrame* frame, const char* caption, int first, int second, AppHarness& h) {
    const QList<QAction*> actions = frame->Toolbar(caption)->actions();
    // Returns false when first is not on the toolbar (at is -1) or is its last action. For
    // example, with actions New, Open, separator and Print, FollowedBy(Open, 0) is true and
    // FollowedBy(Print, anything) is false.
    const qsizetype at = actions.indexOf(h.App().Router().Action(first));
    if (at < 0 || at + 1 >= actions.size()) return false;
    return second == 0 ? actions[at + 1]->isSeparator() : actions[at + 1] == h.App().Router().Action(second);
}

// Runs View > Customize with act on the dialog, then OK.
void Customize(AppHarness& h, std::function<void(CustomizeDialog&)> act) {
    // The handler is registered before the menu item is triggered, so it is in place when the
    // dialog opens. The shown flag proves that act really ran.
    bool shown = false;
    testing::WhenNextDialogShows([&](QDialog& dialog) {
        auto* customize = qobject_cast<CustomizeDialog*>(&dialog);
        ASSERT_NE(customize, nullptr);
        shown = true;
        // The dialog must be the active window before act runs, or its clicks and typed keys could
        // go elsewhere. The wait is bounded by kPatienceMs.
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, testing::kPatienceMs));
        act(*customize);
    });
    QMenu* view = h.App().Frame()->TopMenu("&View");
    ASSERT_NE(view, nullptr);
    QAction* item = nullptr;
    for (QAction* action : view->actions()) {
        // Matches on the prefix, so text after "&Customize..." does not stop the match. If several
        // actions match, the last one wins.
        if (action->text().startsWith("&Customize...")) item = action;
    }
    ASSERT_NE(item, nullptr) << "View > Customize...";
    item->trigger();
    // Lets queued events run, so the dialog's changes have reached the main window before the
    // caller checks it.
    Settle();
    EXPECT_TRUE(shown);
}

// The started program's window, shown without its splash screen.
MainFrame* Shown(AppHarness& h) {
    SplashWnd::HideSplashScreen();
    h.App().Frame()->show();
    return h.App().Frame();
}

TEST(CustomizeWindowTest, ARemovedButtonAndAHiddenToolbarStaySoAfterARestartUntilReset) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = Shown(h);
    // The defaults checked here are Print on Standard and Play visible. Without them the later
    // checks for removal and hiding would pass without the dialog doing anything.
    ASSERT_TRUE(OnToolbar(frame, "Standard", appcmd::kPrint, h));
    ASSERT_TRUE(frame->Toolbar("Play")->isVisibleTo(frame));

    // Stays -1 unless the dialog's lambda ran, which the ASSERT_GE after OK catches.
    int above = -1;  // the button Move Up takes the new one past
    Customize(h, [&above](CustomizeDialog& dialog) {
        ClickRow(dialog.ToolbarList(), "Standard");
        ClickRow(dialog.ButtonList(), "Print...");
        Click(dialog.RemoveButton());
        EXPECT_TRUE(dialog.ButtonList()->findItems("Print...", Qt::MatchExactly).isEmpty());
        // Reset becomes available once the toolbar differs from its starting buttons.
        EXPECT_TRUE(dialog.ResetButton()->isEnabled());
        // A command from the View menu, put on the toolbar below the chosen button.
        dialog.CategoryBox()->setCurrentIndex(dialog.CategoryBox()->findText("View"));
        ClickRow(dialog.CommandList(), "Status Bar");
        Click(dialog.AddButton());
        // A command already on the toolbar cannot be added a second time.
        EXPECT_FALSE(dialog.AddButton()->isEnabled()) << "a command once on a toolbar";
        // Ordered: one place up.
        QListWidget* buttons = dialog.ButtonList();
        // After Add, the new button is the current row. It must not be row 0, so that there is a
        // button above it to move past.
        const int added = buttons->currentRow();
        ASSERT_GT(added, 0);
        ASSERT_EQ(buttons->item(added)->text(), "Status Bar");
        // Records the command number stored in the row above. For example, with Page View at row 4
        // and Status Bar at row 5, Move Up gives Status Bar then Page View, so above is Page
        // View's number. If that row holds 0, FollowedBy checks for a separator instead.
        above = buttons->item(added - 1)->data(Qt::UserRole).toInt();
        Click(dialog.UpButton());
        EXPECT_EQ(buttons->currentRow(), added - 1);
        EXPECT_EQ(buttons->item(added - 1)->text(), "Status Bar");
        // The Play toolbar's tick off.
        const auto play = dialog.ToolbarList()->findItems("Play", Qt::MatchExactly);
        ASSERT_EQ(play.size(), 1);
        const QRect row = dialog.ToolbarList()->visualItemRect(play.front());
        // Clicks 10 pixels in from the row's left edge to hit the check box rather than the text,
        // since clicking the text only selects the row.
        QTest::mouseClick(dialog.ToolbarList()->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
        EXPECT_EQ(play.front()->checkState(), Qt::Unchecked);
    });
    EXPECT_FALSE(OnToolbar(frame, "Standard", appcmd::kPrint, h));
    EXPECT_TRUE(OnToolbar(frame, "Standard", appcmd::kStatusBar, h));
    EXPECT_TRUE(OnToolbar(frame, "Standard", appcmd::kPageView, h)) << "the other buttons stay";
    // The zoom box is not removed along with Print.
    EXPECT_NE(frame->ZoomBox(), nullptr);
    EXPECT_FALSE(frame->Toolbar("Play")->isVisibleTo(frame));
    ASSERT_GE(above, 0);
    EXPECT_TRUE(FollowedBy(frame, "Standard", appcmd::kStatusBar, above, h)) << "in the order given";

    // After a restart the old frame pointer no longer applies, so the window is fetched again from
    // the new start.
    ASSERT_TRUE(h.Restart());
    frame = Shown(h);
    EXPECT_FALSE(OnToolbar(frame, "Standard", appcmd::kPrint, h)) << "kept across starts";
    EXPECT_TRUE(FollowedBy(frame, "Standard", appcmd::kStatusBar, above, h)) << "in the order given";
    EXPECT_TRUE(OnToolbar(frame, "Standard", appcmd::kPageView, h));
    EXPECT_FALSE(frame->Toolbar("Play")->isVisibleTo(frame));

    Customize(h, [](CustomizeDialog& dialog) {
        ClickRow(dialog.ToolbarList(), "Standard");
        // Reset returns the Standard toolbar to its starting buttons, undoing both the Print
        // removal and the added Status Bar.
        Click(dialog.ResetButton());
        EXPECT_EQ(dialog.ButtonList()->findItems("Print...", Qt::MatchExactly).size(), 1);
    });
    EXPECT_TRUE(OnToolbar(frame, "Standard", appcmd::kPrint, h));
    ASSERT_TRUE(h.Restart());
    // Uses h.App().Frame() directly because frame still points at the window from before this
    // restart. Both checks show that the reset layout is what gets kept.
    EXPECT_TRUE(OnToolbar(h.App().Frame(), "Standard", appcmd::kPrint, h));
    EXPECT_FALSE(OnToolbar(h.App().Frame(), "Standard", appcmd::kStatusBar, h));
}

// Taking the zoom box and the split buttons off and back leaves working
// widgets: the zoom box shows the score's zoom again.
TEST(CustomizeWindowTest, TheZoomBoxAndSplitButtonsComeBackWorking) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = Shown(h);
    Customize(h, [](CustomizeDialog& dialog) {
        ClickRow(dialog.ToolbarList(), "Standard");
        // The zoom box and these buttons are widgets the frame tracks itself; after removal its
        // accessors return null for them.
        for (const char* name : {"Zoom", "New", "Integrity Check", "Undo"}) {
            ClickRow(dialog.ButtonList(), name);
            Click(dialog.RemoveButton());
        }
    });
    EXPECT_EQ(frame->ZoomBox(), nullptr);
    EXPECT_EQ(frame->NewButton(), nullptr);
    EXPECT_EQ(frame->IntegrityButton(), nullptr);
    // The command still runs from the router with its button gone.
    h.App().ExecuteCommand(appcmd::kFileNew);  // the commands still run
    Settle();
    Customize(h, [](CustomizeDialog& dialog) {
        ClickRow(dialog.ToolbarList(), "Standard");
        Click(dialog.ResetButton());
    });
    // Reset rebuilds these widgets, not just their actions, so the accessors find them again.
    ASSERT_NE(frame->ZoomBox(), nullptr);
    ASSERT_NE(frame->NewButton(), nullptr);
    h.App().UpdateUi();
    frame->ShowZoom(100);
    // The rebuilt combo box must be the one ShowZoom writes to for it to read "100%".
    EXPECT_EQ(frame->ZoomBox()->currentText(), "100%");
    frame->NewButton()->click();
    Settle();
    // The rebuilt New button is wired to the command, so its click opens a further document tab.
    EXPECT_EQ(frame->Documents()->FramesInTabOrder().size(), 2u);
}

// The button of a toolbar that shows text; null when there is none.
QToolButton* TextButton(QToolBar* bar, const QString& text) {
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        if (button->text() == text && button->isVisible()) return button;
    }
    return nullptr;
}

// Clicks a button that opens a menu and runs act on the menu while it is open.
void OpenButtonMenu(QToolButton* button, const std::function<void(QMenu*)>& act) {
    ASSERT_NE(button, nullptr);
    bool opened = false;
    // The handler is set up before the click opens the menu. It runs act while the menu is the
    // active popup, then closes the menu only if act left it open, since triggering one of its
    // actions can already close it.
    testing::WhenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                       [&](QWidget* menu) {
                           opened = true;
                           act(static_cast<QMenu*>(menu));
                           if (QApplication::activePopupWidget() == menu) menu->close();
                       });
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(opened) << "no menu opened";
}

void ChooseCategory(CustomizeDialog& dialog, const QString& name) {
    // findText gives -1 for a missing name, which the ASSERT reports with that name.
    // ChooseComboItem then picks the item through the combo box itself rather than by
    // setCurrentIndex.
    const int index = dialog.CategoryBox()->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    testing::ChooseComboItem(dialog.CategoryBox(), index);
}

QStringList Texts(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

// The categories after All Commands: the tabs' commands, the menu bar's
// menus as buttons, and a menu of one's own, named and filled in the
// dialog. Each button works on the toolbar, and the menu comes back at the
// next start; taking its button off drops it.
TEST(CustomizeWindowTest, TabsBuiltInMenusAndANewMenuGoOnAToolbarAndWork) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = Shown(h);
    frame->resize(1600, 800);  // room for the new buttons beside the Standard toolbar
    const QString tunes = QString("Tunes \u25BE");
    Customize(h, [&](CustomizeDialog& dialog) {
        QStringList categories;
        for (int i = 0; i < dialog.CategoryBox()->count(); ++i) categories << dialog.CategoryBox()->itemText(i);
        // The Tabs category comes right after Help, the last menu, and the list ends with exactly
        // these three categories.
        EXPECT_EQ(categories.indexOf("Tabs"), categories.indexOf("Help") + 1) << "after the menus";
        EXPECT_EQ(categories.mid(categories.indexOf("All Commands")),
                  (QStringList{"All Commands", "Built-in Menus", "New Menu"}));
        ClickRow(dialog.ToolbarList(), "Play");

        ChooseCategory(dialog, "Tabs");
        const QStringList tabs = Texts(dialog.CommandList());
        for (const char* name : {"Dockable", "Close All But This", "Move to Previous Tab Group", "Close All", "Tabs"}) {
            EXPECT_TRUE(tabs.contains(name)) << name;
        }
        // The tabs' selection-colour entries, such as None, are not offered as buttons.
        EXPECT_FALSE(tabs.contains("None")) << "the selection colours are no buttons";
        ClickRow(dialog.CommandList(), "Tabs");
        Click(dialog.AddButton());

        ChooseCategory(dialog, "Built-in Menus");
        // Built-in menus are listed in menu-bar order, starting with File.
        EXPECT_EQ(Texts(dialog.CommandList()).first(), QString("File \u25BE"));
        ClickRow(dialog.CommandList(), QString("Insert \u25BE"));
        Click(dialog.AddButton());
        EXPECT_EQ(dialog.ButtonList()->currentItem()->text(), QString("Insert \u25BE"));

        // A new menu is chosen at once, to be named and filled.
        ChooseCategory(dialog, "New Menu");
        ClickRow(dialog.CommandList(), "New Menu");
        Click(dialog.AddButton());
        // Adding a New Menu puts the menu into the toolbar list as the current entry, so the
        // Buttons list then edits its contents.
        ASSERT_EQ(dialog.ToolbarList()->currentItem()->text(), QString("New Menu \u25BE"));
        QLineEdit* name = dialog.MenuNameEdit();
        ASSERT_TRUE(name->hasFocus());
        QTest::keyClicks(name, "Tunes");
        EXPECT_EQ(dialog.ToolbarList()->currentItem()->text(), tunes);
        ChooseCategory(dialog, "New Menu");
        // While a menu is the current entry, another New Menu cannot be added to it.
        EXPECT_FALSE(dialog.AddButton()->isEnabled()) << "no menu in a menu";
        ChooseCategory(dialog, "View");
        ClickRow(dialog.CommandList(), "Status Bar");
        Click(dialog.AddButton());
        EXPECT_EQ(Texts(dialog.ButtonList()), QStringList{"Status Bar"});
        ClickRow(dialog.ToolbarList(), "Play");
        // The menu's button was placed on Play, the toolbar chosen first.
        EXPECT_TRUE(Texts(dialog.ButtonList()).contains(tunes));
    });

    QToolBar* play = frame->Toolbar("Play");
    ASSERT_TRUE(OnToolbar(frame, "Play", appcmd::kTabs, h));
    ASSERT_TRUE(frame->Documents()->TabsVisible());
    // widgetForAction gives the toolbar's button for the Tabs action, so the click goes through
    // the real button.
    QTest::mouseClick(play->widgetForAction(h.App().Router().Action(appcmd::kTabs)), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(frame->Documents()->TabsVisible()) << "the Tabs button hides the tab row";

    // The Insert button opens the very QMenu of the menu bar, not a copy.
    OpenButtonMenu(TextButton(play, "Insert"), [&](QMenu* menu) { EXPECT_EQ(menu, frame->TopMenu("&Insert")); });
    ASSERT_TRUE(frame->statusBar()->isVisible());
    OpenButtonMenu(TextButton(play, "Tunes"), [&](QMenu* menu) {
        QAction* status = h.App().Router().Action(appcmd::kStatusBar);
        // The menu holds the router's Status Bar action and nothing else. Clicking its entry runs
        // that command.
        ASSERT_EQ(menu->actions(), QList<QAction*>{status});
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(status).center());
    });
    EXPECT_FALSE(frame->statusBar()->isVisible()) << "the menu's Status Bar ran";

    ASSERT_TRUE(h.Restart());
    frame = Shown(h);
    // The window is resized again after the restart so the Play toolbar has room to show the added
    // buttons.
    frame->resize(1600, 800);
    play = frame->Toolbar("Play");
    ASSERT_NE(TextButton(play, "Insert"), nullptr) << "kept across starts";
    OpenButtonMenu(TextButton(play, "Tunes"), [&](QMenu* menu) {
        EXPECT_EQ(menu->actions(), QList<QAction*>{h.App().Router().Action(appcmd::kStatusBar)});
    });

    Customize(h, [&](CustomizeDialog& dialog) {
        ClickRow(dialog.ToolbarList(), "Play");
        ClickRow(dialog.ButtonList(), tunes);
        Click(dialog.RemoveButton());
        // Removing the menu's button also removes the menu from the toolbar list.
        EXPECT_TRUE(dialog.ToolbarList()->findItems(tunes, Qt::MatchExactly).isEmpty()) << "the menu goes with its button";
    });
    EXPECT_EQ(TextButton(frame->Toolbar("Play"), "Tunes"), nullptr);
    // No menu of one's own remains after its button is gone.
    EXPECT_EQ(frame->Buttons().Menus(), std::vector<int>{});
}

}  // namespace
}  // namespace vantra

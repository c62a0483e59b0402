/*
 * Tests of the main window's document handling, driven through app commands and real input: a
 * score moved into a dock pane by the Dockable command and back, a pane closed with its save
 * question, the right-click menus of a pane's title bar and of a tab, Next and Previous Document,
 * the tab row's position, a project saved with a document in a pane, Ctrl+Tab between scores, and
 * the position text following the active window. Save questions are answered from answers queued
 * on the harness before the action that asks. The fixture opens Reel, Jig and March, in that
 * order, and the tests rely on that order and on March being active.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QTimer>
#include <QPointer>
#include <QMenu>
#include <QContextMenuEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/ProjectLayout.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/UiServices.h"
#include "platform/qt/tests/EventWaits.h"
#include "score/model/CBar.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;
using testing::ShowActiveMainWindow;
using testing::WhenShown;
using testing::WriteNativeScore;

// SetUp starts the harness with no file, then writes and opens three native scores; the last one
// opened is the active one, so every test begins with March active and three tabs in the order
// Reel, Jig, March.
class DocumentPanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        for (const char* name : {"Reel.vt3", "Jig.vt3", "March.vt3"}) {
            ASSERT_NE(h.App().OpenDocumentFile(WriteNativeScore(h.folder / name).string()), nullptr);
        }
    }
    // Gives an empty title when no document is active, so a failed check prints a mismatch instead
    // of dereferencing null.
    std::string ActiveTitle() { return h.App().ActiveDocument() ? h.App().ActiveDocument()->Title() : ""; }
    AppHarness h;
};

TEST_F(DocumentPanesTest, ADocumentMovesIntoAPaneAndBackWithItsCommands) {
    VantraApp& app = h.App();
    MainFrame* frame = app.Frame();
    ChildFrame* march = frame->ActiveDocumentFrame();
    ASSERT_EQ(ActiveTitle(), "March.vt3");
    // kDockable toggles: this first run moves the active frame into a pane, and the run further
    // down returns it to the tab group.
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kDockable));
    ASSERT_TRUE(frame->IsInPane(march));
    EXPECT_TRUE(app.QueryCommand(appcmd::kDockable).checked);
    EXPECT_EQ(frame->Documents()->FramesInTabOrder().size(), 2u) << "the tab went";
    // The pane is the frame's parent widget; qobject_cast gives null when the frame is parented
    // elsewhere, which the next assert catches.
    auto* pane = qobject_cast<QDockWidget*>(march->parentWidget());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->windowTitle(), "March.vt3");
    EXPECT_EQ(pane->toolTip().toStdString(), march->Document()->PathName());
    EXPECT_EQ(frame->dockWidgetArea(pane), Qt::BottomDockWidgetArea);
    EXPECT_EQ(ActiveTitle(), "March.vt3") << "commands still reach the document in the pane";

    // The title follows the document's changes.
    march->Document()->SetModified(true);
    // The pane's title is refreshed by the UI update, so it is read only after UpdateUi.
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
    // Each close takes one queued answer: IDCANCEL keeps the document, and the IDNO queued below
    // closes it without saving.
    h.ui.QueueAnswer(IDCANCEL);
    pane->close();
    EXPECT_EQ(app.GetDocumentCount(), 3) << "Cancel keeps the document";
    // Position text set by hand, so the check below can see that closing the document clears it.
    app.Frame()->StatusPane(1)->setText("Staff 2 Bar 3");
    h.ui.QueueAnswer(IDNO);
    pane->close();
    EXPECT_EQ(app.GetDocumentCount(), 2);
    EXPECT_EQ(app.Frame()->StatusPane(1)->text(), "") << "the closed document's position text goes";
    EXPECT_TRUE(app.Frame()->FramesInPanes().empty());
    // A count of zero shows that every question asked had an answer queued for it.
    EXPECT_EQ(h.ui.UnscriptedCount(), 0u);
}

// A right click at a point of a widget, as the user gives it, and the entry
// of the menu that opens clicked (texts without their '&' and key); the
// entries the menu showed, or empty when none showed. A missing or greyed
// entry closes the menu with nothing chosen.
QStringList ChooseFromRightClickMenu(QWidget* target, QPoint at, const QString& entry) {
    // Texts of the menu's entries, kept with their '&' as shown; the caller compares them with its
    // expected lists.
    QStringList shown;
    bool opened = false;
    // The watcher is set up before the event is sent because a menu run with exec() blocks inside
    // sendEvent, and only a watcher already running can choose from it.
    QPointer<QTimer> watch = WhenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                                       [&](QWidget* popup) {
                                           opened = true;
                                           auto* menu = static_cast<QMenu*>(popup);
                                           QAction* chosen = nullptr;
                                           for (QAction* action : menu->actions()) {
                                               if (action->isSeparator()) continue;
                                               // Drops what follows the tab, the key text. An entry
                                               // such as "&Close" followed by a tab and its key is
                                               // listed as "&Close" and matched as "Close".
                                               const QString text = action->text().section('\t', 0, 0);
                                               shown << text;
                                               if (QString(text).remove('&') == entry) chosen = action;
                                           }
                                           // A missing or disabled entry closes the menu, so the
                                           // caller gets back the list with nothing chosen.
                                           if (chosen == nullptr || !chosen->isEnabled()) {
                                               menu->close();
                                               return;
                                           }
                                           // Clicks the middle of the entry's box, in the menu's
                                           // own coordinates, as a user would.
                                           QTest::mouseClick(menu, Qt::LeftButton, {},
                                                             menu->actionGeometry(chosen).center());
                                       });
    // The event carries both the local point and its global position, as a real right click does.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    // A menu shown with exec() has been chosen from already; one that pops
    // up is waited for.
    (void)QTest::qWaitFor([&] { return opened; }, 5000);
    // The QPointer is null once the watcher is gone. A watcher still running is stopped so that it
    // cannot fire on a later popup.
    if (watch) watch->stop();
    // Lets the chosen command's queued work finish before the caller checks its effects.
    Settle();
    return shown;
}

// The same on a pane's title bar, which lies above the pane's window.
QStringList ChooseFromPaneMenu(QDockWidget* pane, const QString& entry) {
    // Aims half-way across the pane and half-way down the strip above its widget, which is the
    // title bar. For example, a widget top of 24 gives y = 12; max(1, …) keeps y at 1 or more when
    // the strip is 0 or 1 pixel tall.
    return ChooseFromRightClickMenu(pane, QPoint(pane->width() / 2, std::max(1, pane->widget()->geometry().top() / 2)),
                                    entry);
}

TEST_F(DocumentPanesTest, APanesTitleBarMenuPutsItsDocumentBackOrClosesIt) {
    VantraApp& app = h.App();
    // The window is shown and active because the right-click menus are driven with real events.
    MainFrame* frame = ShowActiveMainWindow(h);
    ASSERT_NE(frame, nullptr);
    ChildFrame* march = frame->ActiveDocumentFrame();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kDockable));
    auto* pane = qobject_cast<QDockWidget*>(march->parentWidget());
    ASSERT_NE(pane, nullptr);
    Settle();

    // The title-bar menu lists only Tab and Close; choosing Tab puts the document back, as
    // kDockable does.
    EXPECT_EQ(ChooseFromPaneMenu(pane, "Tab"), QStringList({"&Tab", "&Close"}));
    EXPECT_FALSE(frame->IsInPane(march));
    EXPECT_EQ(frame->Documents()->FramesInTabOrder().size(), 3u) << "the document has its tab again";
    EXPECT_EQ(frame->Documents()->ActiveFrame(), march);

    ASSERT_TRUE(app.ExecuteCommand(appcmd::kDockable));
    // The pane is taken afresh from the frame's parent rather than reusing the earlier pointer.
    pane = qobject_cast<QDockWidget*>(march->parentWidget());
    ASSERT_NE(pane, nullptr);
    Settle();
    march->Document()->SetModified(true);
    h.ui.QueueAnswer(IDCANCEL);
    ChooseFromPaneMenu(pane, "Close");
    EXPECT_EQ(app.GetDocumentCount(), 3) << "Close asks to save first; Cancel keeps the document";
    ASSERT_TRUE(frame->IsInPane(march));
    h.ui.QueueAnswer(IDNO);
    ChooseFromPaneMenu(pane, "Close");
    EXPECT_EQ(app.GetDocumentCount(), 2);
    EXPECT_TRUE(frame->FramesInPanes().empty());
    EXPECT_EQ(h.ui.UnscriptedCount(), 0u);

    // The shortcut pane's menu closes it, as Shortcut Panel does.
    QDockWidget* shortcuts = frame->ShortcutPane();
    ASSERT_TRUE(shortcuts->isVisible());
    // The shortcut pane's menu holds Close alone; closing it hides the pane and unchecks the
    // Shortcut Panel command.
    EXPECT_EQ(ChooseFromPaneMenu(shortcuts, "Close"), QStringList({"&Close"}));
    EXPECT_FALSE(shortcuts->isVisible());
    EXPECT_FALSE(app.QueryCommand(appcmd::kShortcutPanel).checked);
}

// A right click on a tab makes its document the one worked in and offers
// the document's commands; Save As there saves that document.
TEST_F(DocumentPanesTest, ATabsMenuOffersTheDocumentsCommandsForItsDocument) {
    MainFrame* frame = ShowActiveMainWindow(h);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(ActiveTitle(), "March.vt3");
    // The first tab widget under the document area; with a single group it is the only one.
    auto* group = frame->Documents()->findChild<QTabWidget*>();
    ASSERT_NE(group, nullptr);
    QTabBar* tabs = group->tabBar();
    // Tab 0 is Reel's, not the active March, so the checks below show that the menu works on the
    // clicked tab's document.
    const QStringList shown = ChooseFromRightClickMenu(tabs, tabs->tabRect(0).center(), "Save As...");
    // Each entry only has to be present; the menu may list more.
    const QStringList expected = {"&Dockable",   "&Close",         "Close All But &This", "&Save",  "Save &As...",
                                  "Sen&d",       "&Update Collection", "&Print...",       "Pla&y", "I&ntegrity Check",
                                  "Se&lection Color"};
    for (const QString& entry : expected) EXPECT_TRUE(shown.contains(entry)) << entry.toStdString();
    EXPECT_EQ(ActiveTitle(), "Reel.vt3") << "the clicked tab's document is the one worked in";
    ASSERT_FALSE(h.dialogs.proposedSaveNames.empty()) << "Save As from the tab's menu asks for a name";
    EXPECT_NE(h.dialogs.proposedSaveNames.back().find("Reel"), std::string::npos)
        << "for the clicked tab's document: " << h.dialogs.proposedSaveNames.back();
}

TEST_F(DocumentPanesTest, NextAndPreviousDocumentWrapAround) {
    VantraApp& app = h.App();
    ASSERT_EQ(ActiveTitle(), "March.vt3");
    // Tab order is Reel, Jig, March with March active, so the first Next wraps from the last tab
    // to the first and the last Previous wraps from the first to the last.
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
    // A second group is created after the toggle; the loop checks every group, the new one
    // included.
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewVerticalTabGroup));
    for (QTabWidget* each : app.Frame()->Documents()->findChildren<QTabWidget*>()) {
        EXPECT_EQ(each->tabPosition(), QTabWidget::South) << "a new group follows";
    }
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kToggleTabs));
    // Only the first group is checked after toggling back.
    EXPECT_EQ(group->tabPosition(), QTabWidget::North);
}

TEST_F(DocumentPanesTest, AProjectKeepsADocumentThatSitsInAPane) {
    VantraApp& app = h.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kDockable));
    // The project is made while March sits in a pane; its layout file is read back to check what
    // was saved.
    ASSERT_TRUE(app.NewProject({h.folder.Path().string(), "Pane", false}));
    app.SaveAndCloseProject();
    const ProjectReadResult read = ProjectLayout::LoadFromFile(h.folder / "Pane.vtj");
    ASSERT_TRUE(read.layout) << read.error;
    ASSERT_EQ(read.layout->workspaces.size(), 1u);
    const ProjectWorkspace& group = read.layout->workspaces[0];
    ASSERT_EQ(group.files.size(), 3u);
    // March keeps its third place in the file order even though it left the tab row.
    EXPECT_EQ(std::filesystem::path(group.files[2]).filename(), "March.vt3");
    EXPECT_EQ(group.currentView, 2) << "the pane's document was the active one";
}

// Ctrl+Tab and Ctrl+Shift+Tab, pressed in the score that has the keys, go
// to the next and previous open score and wrap around, as on the desktop;
// the score view takes neither as its own Tab (the next bar). A keyboard map
// saved before the keys were in it gets them too, and its Ctrl+F6 goes to
// the next window as its binding says.
TEST(WindowKeysTest, CtrlTabMovesBetweenOpenScoresFromTheScoreView) {
    // The six Tab steps go once round forward from March and once round back, each wrapping at an
    // end.
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* active;
    };
    const std::vector<Step> tabs = {
        {Qt::Key_Tab, ctrl, "Reel"},          {Qt::Key_Tab, ctrl, "Jig"},
        {Qt::Key_Tab, ctrl, "March"},         {Qt::Key_Backtab, ctrlShift, "Jig"},
        {Qt::Key_Backtab, ctrlShift, "Reel"}, {Qt::Key_Backtab, ctrlShift, "March"}};
    struct Case {
        const char* what;
        bool oldMap;
        std::vector<Step> steps;
    };
    // The old map's case adds Ctrl+F6 forward and Ctrl+Shift+F6 back, taken from the map's own
    // bindings.
    std::vector<Step> oldMapSteps = tabs;
    oldMapSteps.push_back({Qt::Key_F6, ctrl, "Reel"});
    oldMapSteps.push_back({Qt::Key_F6, ctrlShift, "March"});
    const Case cases[] = {{"the program's keyboard map", false, tabs},
                          {"a keyboard map saved without the keys", true, oldMapSteps}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        if (c.oldMap) {
            // Copies the default keymap, leaving out every line that names either key.
            // "Ctrl+Shift+Tab" does not contain "Ctrl+Tab", so both searches are needed.
            std::ifstream in(std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "default-keymap.txt");
            std::ofstream out(h.folder / "old.map");
            for (std::string line; std::getline(in, line);) {
                if (line.find("Ctrl+Tab") == std::string::npos &&
                    line.find("Ctrl+Shift+Tab") == std::string::npos) {
                    out << line << "\n";
                }
            }
            out.close();
            h.store.SetString("Settings", "MapFile", (h.folder / "old.map").string());
        }
        // Started after MapFile is set, so the program loads the shortened map.
        ASSERT_TRUE(h.Start({}));
        for (const char* name : {"Reel", "Jig", "March"}) {
            const std::filesystem::path tune =
                testing::WriteBwwTune(h.folder / (std::string(name) + ".bww"), name,
                                      {"& sharpf sharpc 2_4 LAr_8 Bl_8 ! Cr_8 Dl_8 ! Er_8 Fl_8 !t"});
            ASSERT_NE(h.App().OpenDocumentFile(tune.string()), nullptr);
        }
        MainFrame* window = h.App().Frame();
        // The window is shown, sized and activated because the keys are sent as real key events.
        window->resize(1100, 800);
        window->show();
        SplashWnd::HideSplashScreen();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const auto activeName = [&] {
            AppDocument* doc = h.App().ActiveDocument();
            return doc ? std::filesystem::path(doc->PathName()).stem().string() : std::string();
        };
        ASSERT_EQ(activeName(), "March");
        // The caret of each score on its first bar.
        std::map<std::string, const CBar*> carets;
        for (ChildFrame* frame : window->Documents()->FramesInTabOrder()) {
            ScoreViewWidget* view = frame->ScoreView();
            ASSERT_NE(view, nullptr);
            const std::string name = std::filesystem::path(frame->Document()->PathName()).stem().string();
            carets[name] = view->View().CurrentBar();
        }
        window->ActiveDocumentFrame()->ScoreView()->setFocus();

        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string("to ") + step.active);
            ChildFrame* before = window->ActiveDocumentFrame();
            // After a switch, focus reaches the new score's window only later, so each press waits
            // until focus lies inside the active frame.
            const auto hasKeys = [&] {
                return QApplication::focusWidget() != nullptr && before->isAncestorOf(QApplication::focusWidget());
            };
            ASSERT_TRUE(QTest::qWaitFor(hasKeys, testing::kPatienceMs)) << "the keys are not in the active score";
            QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
            // The switch is also awaited rather than checked at once; on failure the message names
            // the score that is active.
            ASSERT_TRUE(QTest::qWaitFor([&] { return activeName() == step.active; }, testing::kPatienceMs))
                << activeName() << " is active";
        }
        for (ChildFrame* frame : window->Documents()->FramesInTabOrder()) {
            const std::string name = std::filesystem::path(frame->Document()->PathName()).stem().string();
            EXPECT_EQ(frame->ScoreView()->View().CurrentBar(), carets[name]) << name << ": the caret moved";
            // Switching scores must not mark any of them modified.
            EXPECT_FALSE(frame->Document()->IsModified()) << name;
        }
    }
}

// The position panes belong to the active window: a note chosen in one
// score leaves the panes when another score becomes active and comes back
// with its window.
TEST(StatusPanesTest, ThePositionPanesFollowTheActiveWindow) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    // One fixture is copied under two names, giving two separate documents.
    const std::filesystem::path fixture =
        std::filesystem::path(VANTRA_SOURCE_DIR) / "src/score/archive/tests/data/minimal-3011.vt3";
    for (const char* name : {"First.vt3", "Second.vt3"}) {
        testing::CopyAsOwnFile(fixture, h.folder / name);
        ASSERT_NE(h.App().OpenDocumentFile((h.folder / name).string()), nullptr);
    }
    MainFrame* window = h.App().Frame();
    window->resize(1100, 800);
    window->show();
    SplashWnd::HideSplashScreen();
    testing::Settle();
    // The second file, opened last, is the active one.
    ChildFrame* second = window->ActiveDocumentFrame();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->ScoreView(), nullptr);
    // Two Right presses move the caret onto a note so that position pane 1 shows text for this
    // score.
    QTest::keyClick(second->ScoreView(), Qt::Key_Right);
    QTest::keyClick(second->ScoreView(), Qt::Key_Right);
    testing::Settle();
    const std::string chosen = window->StatusPane(1)->text().toStdString();
    ASSERT_FALSE(chosen.empty()) << "the caret's note is shown";

    // With two documents, one Next moves to First and a second Next comes back to Second.
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNextDocument));
    testing::Settle();
    ASSERT_NE(window->ActiveDocumentFrame(), second);
    // The pane must not still show Second's note while First is active.
    EXPECT_NE(window->StatusPane(1)->text().toStdString(), chosen) << "the other score's note is not shown for this one";

    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNextDocument));
    testing::Settle();
    ASSERT_EQ(window->ActiveDocumentFrame(), second);
    EXPECT_EQ(window->StatusPane(1)->text().toStdString(), chosen) << "the note comes back with its window";
}

}  // namespace
}  // namespace vantra

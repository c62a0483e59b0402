// The commands on windows and the program around the scores, through the
// menus, the keys and the score's context menu: another window on a score,
// the next score's window, closing and maximising windows, a score marked
// unchanged, Print Direct, What's This?, the toolbar list and a key entry
// that a click cancels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/UiServices.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Key;
using testing::Settle;
using testing::TypeKeys;

constexpr int kA = 5, kB = 6, kD = 8;

const CStaff* MusicStaff(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) return staff.get();
    }
    return nullptr;
}

// The middle of a staff's first bar in a view's window.
QPoint InFirstBar(ScoreViewWidget& view) {
    view.viewport()->repaint();
    const CStaff* staff = MusicStaff(view.View().GetDocument());
    const Rect box = view.View().LogicalToDevice(staff->GetFirstBar()->m_rect).Normalized();
    return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

// The tab group a window is a tab of (null when it is none's).
QTabWidget* GroupOf(ChildFrame* frame) {
    return qobject_cast<QTabWidget*>(frame->parentWidget() ? frame->parentWidget()->parentWidget() : nullptr);
}

QString TabText(ChildFrame* frame) {
    QTabWidget* group = GroupOf(frame);
    return group != nullptr ? group->tabText(group->indexOf(frame)) : QString();
}

// A click on a window's tab, as the user chooses it.
void ClickTab(ChildFrame* frame) {
    QTabWidget* group = GroupOf(frame);
    ASSERT_NE(group, nullptr);
    QTabBar* bar = group->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(group->indexOf(frame)).center());
    Settle();
}

class WindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.Start({})); }
    MainFrame* Frame() { return h.App().Frame(); }
    ChildFrame* Active() { return Frame()->ActiveDocumentFrame(); }
    AppHarness h;
};

// Window > New Window shows the score in a second window; notes typed in
// it show in the first, whose Undo takes them back (one history for the
// score). Ctrl+F4 closes one window and keeps the score open without a
// question; closing its last window asks to save it.
TEST_F(WindowCommandsTest, NewWindowShowsTheScoreInASecondWindowThatSharesItsEdits) {
    ScoreViewWidget* firstView = testing::NewScoreWithStaff(h);
    ASSERT_NE(firstView, nullptr);
    ChildFrame* first = Active();
    AppDocument* doc = first->Document();
    const std::string title = doc->Title();
    const QImage empty = testing::ShownPage(*firstView);

    ASSERT_TRUE(testing::ClickMenuItem(Frame()->menuBar(), "&Window", "&New Window"));
    Settle();
    ChildFrame* second = Active();
    ASSERT_NE(second, first);
    ASSERT_EQ(second->Document(), doc);
    EXPECT_EQ(h.App().GetDocumentCount(), 1);
    EXPECT_EQ(h.App().FramesOf(doc), (std::vector<ChildFrame*>{first, second}));
    EXPECT_EQ(TabText(first).toStdString(), title + ":1");
    EXPECT_EQ(TabText(second).toStdString(), title + ":2");

    ScoreViewWidget* secondView = second->ScoreView();
    QTest::mouseClick(secondView->viewport(), Qt::LeftButton, Qt::NoModifier, InFirstBar(*secondView));
    TypeKeys(secondView->viewport(), "A B");
    const CBar& bar = *MusicStaff(*doc->Score())->GetFirstBar();
    ASSERT_EQ(testing::BarPitches(&bar), (std::vector<int>{kA, kB}));
    ClickTab(first);
    ASSERT_EQ(Active(), first);
    EXPECT_NE(testing::ShownPage(*firstView), empty) << "the first window shows the notes typed in the second";
    Key(firstView->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(testing::BarPitches(&bar), std::vector<int>{kA}) << "Undo in the first window takes back the B";

    const size_t asked = h.ui.Messages().size();
    Key(firstView->viewport(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(h.ui.Messages().size(), asked) << "no save question while another window shows the score";
    ASSERT_EQ(h.App().GetDocumentCount(), 1);
    EXPECT_EQ(h.App().FramesOf(doc), std::vector<ChildFrame*>{second});
    EXPECT_EQ(TabText(second).toStdString(), doc->Title()) << "the window left has no number";
    EXPECT_EQ(Active(), second);

    h.ui.QueueAnswer(IDNO);
    Key(secondView->viewport(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(h.ui.Messages().size(), asked + 1) << "the last window asks to save the score";
    EXPECT_EQ(h.App().GetDocumentCount(), 0);
}

// Menu > Next Score Window in the score's context menu goes from score to
// score in the order they were opened, past the collection between them.
TEST_F(WindowCommandsTest, NextScoreWindowGoesFromScoreToScorePastACollection) {
    ASSERT_NE(testing::NewScoreWithStaff(h), nullptr);
    ChildFrame* firstScore = Active();
    ASSERT_NE(h.App().NewDocument(DocumentKind::Collection), nullptr);
    ChildFrame* collection = Active();
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    ChildFrame* secondScore = Active();
    ASSERT_NE(secondScore, firstScore);

    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InFirstBar(*view), {"Menu", "Next Score Window"}));
    EXPECT_EQ(Active(), firstScore) << "after the last score comes the first";
    ASSERT_TRUE(testing::ChooseFromContextMenu(*firstScore->ScoreView(), InFirstBar(*firstScore->ScoreView()),
                                               {"Menu", "Next Score Window"}));
    EXPECT_EQ(Active(), secondScore) << "the collection is no score window";
    EXPECT_NE(Active(), collection);
}

// Menu > Mark as unchanged: the score shows as saved (no "* " in its title)
// and closes without a question; its file is not written.
TEST_F(WindowCommandsTest, MarkAsUnchangedClearsTheModifiedMark) {
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    AppDocument* doc = Active()->Document();
    TypeKeys(view->viewport(), "A");
    h.App().UpdateUi();
    ASSERT_TRUE(doc->IsModified());
    ASSERT_EQ(doc->Title().rfind("* ", 0), 0u);

    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InFirstBar(*view), {"Menu", "Mark as unchanged"}));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->Title().find("* "), std::string::npos);
    EXPECT_EQ(TabText(Active()), QString::fromStdString(doc->Title())) << "the tab shows the score as saved";
    EXPECT_TRUE(doc->PathName().empty()) << "nothing was saved";
    const size_t asked = h.ui.Messages().size();
    ASSERT_TRUE(testing::ClickMenuItem(Frame()->menuBar(), "&File", "&Close"));
    Settle();
    EXPECT_EQ(h.ui.Messages().size(), asked);
    EXPECT_EQ(h.App().GetDocumentCount(), 0);
}

// File > Print Direct asks nothing; on a computer without a printer it says
// so, and where the score can be printed instead.
TEST_F(WindowCommandsTest, PrintDirectWithoutAPrinterSaysWhy) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is set up here: it would print";
    ASSERT_NE(testing::NewScoreWithStaff(h), nullptr);
    const size_t told = h.ui.Messages().size();
    ASSERT_TRUE(testing::ClickMenuItem(Frame()->menuBar(), "&File", "Print Di&rect"));
    Settle();
    ASSERT_EQ(h.ui.Messages().size(), told + 1);
    EXPECT_NE(h.ui.LastText().find("No printer is set up"), std::string::npos) << h.ui.LastText();
    EXPECT_NE(h.ui.LastText().find("File > Print..."), std::string::npos) << h.ui.LastText();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no print dialog";
}

// Help > What's This? turns the pointer into the help pointer; the next
// click on the score opens the page about the score window, and changes
// nothing in the score.
TEST_F(WindowCommandsTest, WhatsThisOpensTheHelpOfTheWindowClickedNext) {
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(testing::ClickMenuItem(Frame()->menuBar(), "&Help", "&What's This?"));
    Settle();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    const QPoint at = InFirstBar(*view);
    CVantraDoc& doc = view->View().GetDocument();
    const std::string before = doc.SaveNativeBytes(SaveType::Current);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is itself again";
    HelpWindow* help = h.App().Help();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->CurrentPage(), "writing-music.md");
    EXPECT_FALSE(view->View().Selection().IsActive());
    EXPECT_EQ(doc.SaveNativeBytes(SaveType::Current), before) << "the click changed nothing in the score";
}

// View > Toolbars lists the toolbars, each checked while it shows; a click
// hides or shows one. As a command (the score's Panel menu) it opens
// Customize, whose Toolbars list does the same.
TEST_F(WindowCommandsTest, TheToolbarListShowsAndHidesToolbars) {
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    QToolBar* play = Frame()->Toolbar("Play");
    ASSERT_TRUE(play != nullptr && play->isVisible());
    QMenu* viewMenu = Frame()->TopMenu("&View");
    ASSERT_NE(viewMenu, nullptr);
    QMenu* list = nullptr;
    for (QAction* action : viewMenu->actions()) {
        if (action->text() == "&Toolbars") list = action->menu();
    }
    ASSERT_NE(list, nullptr);
    emit list->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* action : list->actions()) {
        if (action->text() == "Play") entry = action;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isChecked());
    entry->trigger();
    EXPECT_FALSE(play->isVisible());
    emit list->aboutToShow();
    EXPECT_FALSE(entry->isChecked());

    QString opened;
    testing::WhenNextDialogShows([&](QDialog& dialog) { opened = dialog.windowTitle(); });
    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InFirstBar(*view), {"Panel", "Toolbars"}));
    Settle();
    EXPECT_EQ(opened, "Customize");
}

// Menu > Maximize Window maximises the active window where the windows are
// windows of their own, and the main window where the tabs fill it.
TEST_F(WindowCommandsTest, MaximizeWindowMaximisesTheActiveWindow) {
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(Frame()->isMaximized());
    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InFirstBar(*view), {"Menu", "Maximize Window"}));
    EXPECT_TRUE(Frame()->isMaximized());

    Frame()->showNormal();
    ASSERT_TRUE(testing::ClickMenuItem(Frame()->menuBar(), "&Window", "&Tabs"));
    Settle();
    ASSERT_FALSE(Frame()->Documents()->TabsVisible());
    ASSERT_TRUE(testing::ClickMenuItem(Frame()->menuBar(), "&Window", "&Cascade"));
    Settle();
    ASSERT_FALSE(Frame()->Documents()->IsMaximised(Active()));
    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InFirstBar(*view), {"Menu", "Maximize Window"}));
    EXPECT_TRUE(Frame()->Documents()->IsMaximised(Active()));
    EXPECT_FALSE(Frame()->isMaximized());
}

// A menu command that resets the score's entry (Insert > Direct Bar) drops
// the first key of a two-key binding typed before it: D after it is the
// note D, not the doubling of Ctrl+E, D.
TEST_F(WindowCommandsTest, AMenuCommandThatResetsTheEntryDropsAPendingFirstKey) {
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    const CStaff& staff = *MusicStaff(view->View().GetDocument());
    const size_t bars = staff.m_bars.GetCount();
    Key(view->viewport(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(testing::ClickMenuItem(Frame()->menuBar(), "&Insert", "Direct Ba&r"));
    Settle();
    ASSERT_EQ(staff.m_bars.GetCount(), bars + 1);
    Key(view->viewport(), Qt::Key_D);
    std::vector<int> pitches;
    for (const auto& bar : staff.m_bars) {
        for (int pitch : testing::BarPitches(bar.get())) pitches.push_back(pitch);
    }
    EXPECT_EQ(pitches, std::vector<int>{kD}) << "D is a note of its own";
}

}  // namespace
}  // namespace vantra

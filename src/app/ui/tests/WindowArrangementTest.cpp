// The score windows inside the main window: tab groups side by side or one
// above another, and windows without tabs that can be cascaded and tiled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "app/WindowPlacement.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/UiServices.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::ClickMenuItem;
using testing::Settle;
using testing::WriteNativeScore;

ChildFrame* Open(AppHarness& h, const char* name) {
    AppDocument* doc = h.App().OpenDocumentFile(WriteNativeScore(h.folder / name).string());
    Settle();
    h.App().UpdateUi();
    return doc != nullptr ? h.App().Frame()->Documents()->ActiveFrame() : nullptr;
}

QMdiSubWindow* WindowOf(ChildFrame* frame) { return qobject_cast<QMdiSubWindow*>(frame->parentWidget()); }

// Clicks a Window menu item as a user does; false when it is missing or off.
bool ChooseWindowItem(MainFrame* window, const QString& item) {
    const bool clicked = ClickMenuItem(window->menuBar(), "&Window", item);
    Settle();
    return clicked;
}

bool Enabled(AppHarness& h, int command) { return h.App().QueryCommand(command).enabled; }

class WindowsWithoutTabsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        window = testing::ShowActiveMainWindow(h);
        reel = Open(h, "Reel.vt3");
        jig = Open(h, "Jig.vt3");
        ASSERT_NE(reel, nullptr);
        ASSERT_NE(jig, nullptr);
        area = window->Documents();
    }
    // The windows' room: the area's viewport.
    QRect Room() const { return area->WindowsArea()->viewport()->rect(); }

    AppHarness h;
    MainFrame* window = nullptr;
    DocumentArea* area = nullptr;
    ChildFrame* reel = nullptr;
    ChildFrame* jig = nullptr;
};

// Window > Tabs turns the tab row off: each score becomes a window of its
// own inside the main window, the active one maximised as its tab was, and
// the commands that arrange windows come on (they are off with tabs).
TEST_F(WindowsWithoutTabsTest, TurningTheTabsOffMakesWindowsThatCanBeArranged) {
    for (int command : {appcmd::kWindowCascade, appcmd::kWindowTileHorz, appcmd::kWindowTileVert,
                        appcmd::kWindowArrange}) {
        EXPECT_FALSE(Enabled(h, command)) << command << " with tabs";
    }
    ASSERT_TRUE(ChooseWindowItem(window, "&Tabs"));
    ASSERT_FALSE(area->TabsVisible());
    EXPECT_FALSE(h.App().QueryCommand(appcmd::kTabs).checked);
    for (QTabWidget* group : area->findChildren<QTabWidget*>()) EXPECT_FALSE(group->isVisible());
    ASSERT_NE(WindowOf(reel), nullptr);
    ASSERT_NE(WindowOf(jig), nullptr);
    EXPECT_TRUE(jig->isVisible());
    EXPECT_TRUE(area->IsMaximised(jig)) << "the active score stays as large as its tab was";
    EXPECT_EQ(area->ActiveFrame(), jig);
    EXPECT_EQ(h.App().ActiveDocument(), jig->Document());
    EXPECT_EQ(WindowOf(jig)->windowTitle(), "Jig.vt3");
    for (int command : {appcmd::kWindowCascade, appcmd::kWindowTileHorz, appcmd::kWindowTileVert,
                        appcmd::kWindowArrange}) {
        EXPECT_TRUE(Enabled(h, command)) << command << " without tabs";
    }
    EXPECT_FALSE(Enabled(h, appcmd::kNewVerticalTabGroup)) << "no tab groups without tabs";
    EXPECT_EQ(window->windowTitle(), "Vantra3") << "the title names a document only with tabs";
}

// Tiled vertically two windows stand side by side, each the area's full
// height and half its width, the active one at the left; tiled
// horizontally one stands above the other; cascaded they overlap, each the
// same size and down and right of the one before, the active one in front.
TEST_F(WindowsWithoutTabsTest, CascadeAndTilePlaceTheTwoWindows) {
    ASSERT_TRUE(ChooseWindowItem(window, "&Tabs"));
    const QRect room = Room();
    ASSERT_GT(room.width(), 600);
    ASSERT_GT(room.height(), 400);

    ASSERT_TRUE(ChooseWindowItem(window, "Tile V&ertically"));
    QRect left = area->WindowGeometry(jig);
    QRect right = area->WindowGeometry(reel);
    EXPECT_FALSE(area->IsMaximised(jig));
    EXPECT_EQ(left.topLeft(), room.topLeft()) << "the active window leads";
    EXPECT_EQ(right.left(), left.right() + 1);
    EXPECT_EQ(right.right(), room.right());
    EXPECT_NEAR(left.width(), right.width(), 1);
    for (const QRect& r : {left, right}) {
        EXPECT_EQ(r.top(), room.top());
        EXPECT_EQ(r.bottom(), room.bottom());
    }
    EXPECT_NEAR(jig->ScoreView()->width(), left.width(), 20) << "the score fills its window";

    ASSERT_TRUE(ChooseWindowItem(window, "Tile &Horizontally"));
    const QRect top = area->WindowGeometry(jig);
    const QRect bottom = area->WindowGeometry(reel);
    EXPECT_EQ(top.topLeft(), room.topLeft());
    EXPECT_EQ(bottom.top(), top.bottom() + 1);
    EXPECT_EQ(bottom.bottom(), room.bottom());
    EXPECT_NEAR(top.height(), bottom.height(), 1);
    for (const QRect& r : {top, bottom}) {
        EXPECT_EQ(r.left(), room.left());
        EXPECT_EQ(r.right(), room.right());
    }

    ASSERT_TRUE(ChooseWindowItem(window, "&Cascade"));
    const QRect back = area->WindowGeometry(reel);
    const QRect front = area->WindowGeometry(jig);
    EXPECT_EQ(back.size(), front.size());
    EXPECT_GT(front.left(), back.left());
    EXPECT_GT(front.top(), back.top()) << "the title bar of the window behind shows";
    EXPECT_TRUE(room.contains(front));
    EXPECT_LT(front.width(), room.width());
    EXPECT_GT(front.width(), room.width() / 2) << "the windows take most of the room";
    EXPECT_GT(front.height(), room.height() / 2);
    const QList<QMdiSubWindow*> stack = area->WindowsArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(stack.isEmpty());
    EXPECT_EQ(stack.last(), WindowOf(jig)) << "the active window is in front";
    EXPECT_EQ(area->ActiveFrame(), jig);
}

// The active score is the window used last: a click into the other window,
// Ctrl+Tab and the Window menu's list all reach it, and the commands follow
// it; a window's close button closes its score with the save question.
TEST_F(WindowsWithoutTabsTest, TheActiveScoreFollowsTheWindowUsedLast) {
    ASSERT_TRUE(ChooseWindowItem(window, "&Tabs"));
    ASSERT_TRUE(ChooseWindowItem(window, "Tile V&ertically"));
    QWidget* reelView = reel->ScoreView()->viewport();
    QTest::mouseClick(reelView, Qt::LeftButton, Qt::NoModifier, reelView->rect().center());
    Settle();
    h.App().UpdateUi();
    EXPECT_EQ(area->ActiveFrame(), reel);
    EXPECT_EQ(h.App().ActiveDocument(), reel->Document());

    testing::Key(reel->ScoreView()->viewport(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(area->ActiveFrame(), jig) << "Ctrl+Tab goes to the next score";
    EXPECT_EQ(h.App().ActiveDocument(), jig->Document());
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNextDocument));
    EXPECT_EQ(area->ActiveFrame(), reel) << "after the last comes the first";

    // Save As goes to the active score.
    h.dialogs.proposedSaveNames.clear();
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSaveAs));
    ASSERT_EQ(h.dialogs.proposedSaveNames.size(), 1u);
    EXPECT_EQ(std::filesystem::path(h.dialogs.proposedSaveNames[0]).stem(), "Reel");

    reel->Document()->SetModified(true);
    h.ui.QueueAnswer(IDCANCEL);
    WindowOf(reel)->close();
    Settle();
    EXPECT_EQ(h.App().GetDocumentCount(), 2) << "Cancel keeps the score and its window";
    EXPECT_NE(WindowOf(reel), nullptr);
    h.ui.QueueAnswer(IDNO);
    WindowOf(reel)->close();
    Settle();
    EXPECT_EQ(h.App().GetDocumentCount(), 1);
    EXPECT_EQ(area->ActiveFrame(), jig) << "the other window becomes the active one";
    EXPECT_EQ(area->WindowsArea()->subWindowList().size(), 1);
    EXPECT_EQ(h.ui.UnscriptedCount(), 0u);
}

// The window keys of the keyboard map work on the windows as on tabs: the
// next window and the previous one, and the keys that close the active
// score (the windows' own menus hold none of them back).
TEST_F(WindowsWithoutTabsTest, TheWindowKeysReachTheWindows) {
    ChildFrame* march = Open(h, "March.vt3");
    ASSERT_NE(march, nullptr);
    ASSERT_TRUE(ChooseWindowItem(window, "&Tabs"));
    ASSERT_TRUE(ChooseWindowItem(window, "&Cascade"));
    QWidget* keys = march->ScoreView()->viewport();
    march->ScoreView()->setFocus();
    testing::Key(keys, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(area->ActiveFrame(), reel) << "Ctrl+F6: after the last window comes the first";
    testing::Key(reel->ScoreView()->viewport(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(area->ActiveFrame(), march) << "Ctrl+Shift+F6 goes back";
    testing::Key(march->ScoreView()->viewport(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(h.App().GetDocumentCount(), 2) << "Ctrl+W closes the active score";
    ASSERT_NE(area->ActiveFrame(), nullptr);
    testing::Key(area->ActiveFrame()->ScoreView()->viewport(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(h.App().GetDocumentCount(), 1) << "Ctrl+F4 closes the active window";
    EXPECT_EQ(h.ui.UnscriptedCount(), 0u);
}

// Turning the tabs on again puts the windows back as tabs of one group, in
// the order they opened, the active one still active; tab groups work again.
TEST_F(WindowsWithoutTabsTest, TurningTheTabsOnAgainMakesTabs) {
    ASSERT_TRUE(ChooseWindowItem(window, "&Tabs"));
    ASSERT_TRUE(ChooseWindowItem(window, "&Cascade"));
    ASSERT_TRUE(ChooseWindowItem(window, "&Tabs"));
    ASSERT_TRUE(area->TabsVisible());
    EXPECT_TRUE(area->WindowsArea()->subWindowList().isEmpty());
    EXPECT_EQ(area->FramesInTabOrder(), (std::vector<ChildFrame*>{reel, jig}));
    EXPECT_EQ(area->ActiveFrame(), jig);
    auto* group = qobject_cast<QTabWidget*>(jig->parentWidget()->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(group->tabText(0), "Reel.vt3");
    EXPECT_FALSE(Enabled(h, appcmd::kWindowCascade));
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNewVerticalTabGroup));
    EXPECT_EQ(area->GroupCount(), 2);
}

// Minimised windows stand side by side along the bottom of the area after
// Arrange Icons, and tiling leaves their row free; one chosen from the
// window list comes back.
TEST_F(WindowsWithoutTabsTest, ArrangeIconsLinesUpMinimisedWindowsAlongTheBottom) {
    ChildFrame* march = Open(h, "March.vt3");
    ASSERT_NE(march, nullptr);
    ASSERT_TRUE(ChooseWindowItem(window, "&Tabs"));
    ASSERT_TRUE(ChooseWindowItem(window, "&Cascade"));
    WindowOf(reel)->showMinimized();
    WindowOf(jig)->showMinimized();
    WindowOf(reel)->move(300, 20);
    WindowOf(jig)->move(40, 200);
    Settle();
    ASSERT_TRUE(ChooseWindowItem(window, "&Arrange Icons"));
    const QRect room = Room();
    const QRect first = area->WindowGeometry(reel);
    const QRect second = area->WindowGeometry(jig);
    EXPECT_EQ(first.left(), room.left());
    EXPECT_EQ(first.bottom(), room.bottom());
    EXPECT_EQ(second.left(), first.right() + 1);
    EXPECT_EQ(second.bottom(), room.bottom());
    ASSERT_TRUE(ChooseWindowItem(window, "Tile &Horizontally"));
    const QRect tiled = area->WindowGeometry(march);
    EXPECT_EQ(tiled.top(), room.top());
    EXPECT_EQ(tiled.bottom(), first.top() - 1) << "the one window left to tile stops above the icons";
    EXPECT_TRUE(WindowOf(reel)->isMinimized());
    // Chosen from the Window menu's list, a minimised window comes back.
    ASSERT_TRUE(ChooseWindowItem(window, "&1 Reel.vt3"));
    EXPECT_EQ(area->ActiveFrame(), reel);
    EXPECT_FALSE(WindowOf(reel)->isMinimized());
    EXPECT_TRUE(reel->isVisible());
}

// Without tabs the first score window opens maximised when setting 307
// says so, normal when it is 0; a later one opens maximised only while the
// active window is maximised. Closing writes whether the active score
// window was maximised back to 307.
TEST(WindowsWithoutTabsStartTest, TheFirstScoreWindowOpensMaximisedBySetting307) {
    for (const char* setting : {"1", "0"}) {
        SCOPED_TRACE(setting);
        AppHarness h;
        h.settings = {{316, "0"}, {WindowPlacement::kSettingChildMaximised, setting}};
        ASSERT_TRUE(h.Start({}));
        MainFrame* window = testing::ShowActiveMainWindow(h);
        DocumentArea* area = window->Documents();
        ASSERT_FALSE(area->TabsVisible());
        const bool maximised = std::string(setting) == "1";
        ChildFrame* reel = Open(h, "Reel.vt3");
        ASSERT_NE(reel, nullptr);
        ASSERT_NE(WindowOf(reel), nullptr);
        EXPECT_EQ(area->IsMaximised(reel), maximised) << "the first window";
        ChildFrame* jig = Open(h, "Jig.vt3");
        EXPECT_EQ(area->IsMaximised(jig), maximised) << "the second follows the active one";
        ASSERT_TRUE(ChooseWindowItem(window, "&Cascade"));
        ChildFrame* march = Open(h, "March.vt3");
        EXPECT_FALSE(area->IsMaximised(march)) << "the active window was not maximised";
        WindowOf(march)->showMaximized();
        ChildFrame* hornpipe = Open(h, "Hornpipe.vt3");
        EXPECT_TRUE(area->IsMaximised(hornpipe)) << "the active window was maximised";
        // Closing writes the opposite of what was set.
        if (maximised) WindowOf(hornpipe)->showNormal();
        ASSERT_TRUE(window->close());
        EXPECT_EQ(h.App().Settings().GetSettingInt(WindowPlacement::kSettingChildMaximised), maximised ? 0 : 1);
        EXPECT_EQ(h.App().Settings().GetSettingInt(316), 0);
    }
}

// A new tab group takes half of the group it splits, side by side or one
// above the other, and stands right after it; the others keep their room.
// The moved score keeps its zoom: a set zoom stays as it was, a score
// fitted to the width fits its half (the same zoom in a group as wide).
TEST(TabGroupsTest, ANewTabGroupTakesHalfOfTheGroupItSplits) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* window = testing::ShowActiveMainWindow(h);
    DocumentArea* area = window->Documents();
    ASSERT_NE(Open(h, "Reel.vt3"), nullptr);
    ChildFrame* jig = Open(h, "Jig.vt3");
    ASSERT_NE(jig, nullptr);
    h.App().NewDocument(DocumentKind::Score);
    Settle();
    ChildFrame* blank = area->ActiveFrame();
    ASSERT_NE(blank->Document()->Score()->m_scaleWord & ScaleWord::kFitWidth, 0) << "a new score fits the width";
    const int fitted = blank->ZoomPercent();
    const int wholeHeight = area->height();

    ASSERT_TRUE(ChooseWindowItem(window, "New Hori&zontal Tab Group"));
    h.App().UpdateUi();
    ASSERT_EQ(area->GroupCount(), 2);
    std::vector<int> sizes = area->GroupSizes();
    EXPECT_NEAR(sizes[0], sizes[1], 1);
    EXPECT_GT(sizes[0] + sizes[1], wholeHeight - 20);
    EXPECT_EQ(blank->ZoomPercent(), fitted) << "as wide as before, the same fit";
    EXPECT_EQ(window->ZoomBox()->currentText(), QString("%1%").arg(fitted));

    // The upper group splits again: the new one takes half of it.
    area->Activate(jig);
    testing::TypeZoom(h, "150");
    ASSERT_EQ(jig->ZoomPercent(), 150);
    ASSERT_EQ(area->GroupOf(jig), 0);
    ASSERT_TRUE(ChooseWindowItem(window, "New Hori&zontal Tab Group"));
    Settle();
    sizes = area->GroupSizes();
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(area->GroupOf(jig), 1) << "right after the group it left";
    EXPECT_NEAR(sizes[0], sizes[1], 1);
    EXPECT_NEAR(sizes[0] + sizes[1], sizes[2], 8) << "the last group kept its half";
    EXPECT_EQ(jig->ZoomPercent(), 150) << "a set zoom stays";
}

// Side by side the new group has half the width, and its fitted score the
// zoom that fits that width: about half, never a sliver.
TEST(TabGroupsTest, ANewVerticalTabGroupHasHalfTheWidth) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* window = testing::ShowActiveMainWindow(h);
    DocumentArea* area = window->Documents();
    ASSERT_NE(Open(h, "Reel.vt3"), nullptr);
    h.App().NewDocument(DocumentKind::Score);
    Settle();
    ChildFrame* blank = area->ActiveFrame();
    const int fitted = blank->ZoomPercent();
    const int before = blank->ScoreView()->viewport()->width();
    ASSERT_TRUE(ChooseWindowItem(window, "New &Vertical Tab Group"));
    h.App().UpdateUi();
    const std::vector<int> sizes = area->GroupSizes();
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_NEAR(sizes[0], sizes[1], 1);
    const int after = blank->ScoreView()->viewport()->width();
    EXPECT_NEAR(after, before / 2, 12);
    EXPECT_NEAR(blank->ZoomPercent(), fitted * after / before, 3);
}

}  // namespace
}  // namespace vantra

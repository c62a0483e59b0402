// The score view's mouse tools as a user meets them: the Delete tool from
// the Tools bar and from the context menu, the hand that holds a dragged
// note, a staff's edge held below the window, which scrolls the view and
// tips the line space the staffs would get, and a selection made with the
// mouse while a macro is recorded, which the macro makes again.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <filesystem>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PageSetupDialog.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/qt/tests/EventWaits.h"
#include "input/ui/KeyCaptureEdit.h"
#include "controls/ListBoxEx.h"
#include "input/ui/KeyboardPage.h"
#include "input/ui/MacroRecorderWindow.h"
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

constexpr int kDeleteTool = 32768;
constexpr int kPointerTool = 32772;

QPoint CentreOf(ScoreViewWidget& view, const Rect& logical) {
    const Rect device = view.View().LogicalToDevice(logical).Normalized();
    return QPoint((device.left + device.right) / 2, (device.top + device.bottom) / 2);
}

// A mouse move with the left button held, as a drag sends it.
void DragTo(QWidget* target, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

QAction* ToolButtonAction(AppHarness& h, const QString& text) {
    QToolBar* tools = h.App().Frame()->Toolbar("Tools");
    if (tools == nullptr) return nullptr;
    for (QToolButton* button : tools->findChildren<QToolButton*>()) {
        if (button->defaultAction() != nullptr && button->defaultAction()->text() == text) return button->defaultAction();
    }
    return nullptr;
}

// A new score whose first bar holds G, A and B typed with the keys.
class ScoreViewMouseToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        view = testing::NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        keys = view->viewport();
        testing::TypeKeys(keys, "G A B");
        bar = view->View().GetDocument().m_staffs.GetHead()->GetFirstBar();
        ASSERT_NE(bar, nullptr);
        typed = testing::BarPitches(bar);
        ASSERT_EQ(typed.size(), 3u);
        Key(keys, Qt::Key_Escape);
        view->viewport()->repaint();
        Settle();
    }

    CNote* NoteAt(int index) { return bar->m_notes.GetAt(bar->m_notes.FindIndex(index)); }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
    CBar* bar = nullptr;
    std::vector<int> typed;
};

// The Delete tool's click deletes the note under it, one undo step; the
// cursor is the tool's own, and Escape gives the pointer back.
TEST_F(ScoreViewMouseToolsTest, TheDeleteToolOfTheToolsBarDeletesTheNoteClicked) {
    testing::ChooseTool(h, "Delete");
    ASSERT_EQ(view->View().ToolCommand(), kDeleteTool);
    h.App().UpdateUi();
    QAction* button = ToolButtonAction(h, "Delete");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(ToolButtonAction(h, "Pointer")->isChecked());

    view->viewport()->repaint();
    const QPoint a = CentreOf(*view, NoteAt(1)->m_hotSpots[0]);
    QTest::mouseMove(keys, a);
    Settle();
    const QCursor cursor = keys->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << "the Delete tool's own cursor";
    EXPECT_FALSE(cursor.pixmap().isNull());
    EXPECT_EQ(cursor.hotSpot(), QPoint(cursor.pixmap().width() / 2, cursor.pixmap().height() / 2));

    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, a);
    Settle();
    EXPECT_EQ(testing::BarPitches(bar), (std::vector<int>{typed[0], typed[2]}));
    EXPECT_EQ(view->View().ToolCommand(), kDeleteTool) << "the tool stays for the next click";
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(testing::BarPitches(bar), typed);

    Key(keys, Qt::Key_Escape);
    EXPECT_EQ(view->View().ToolCommand(), kPointerTool);
    QTest::mouseMove(keys, a + QPoint(1, 0));
    Settle();
    EXPECT_EQ(keys->cursor().shape(), Qt::ArrowCursor);
}

// Ctrl held while a note's head is pressed takes the note's value as the
// note tool, its dot with it: a dotted quaver arms the dotted quaver tool
// (the Dotted command on), and the next click places a dotted quaver. (The
// dot was dropped: the next click placed a plain quaver.)
TEST_F(ScoreViewMouseToolsTest, CtrlOnADottedNotesHeadArmsItsDottedToolForTheNextClick) {
    constexpr int kQuaverTool = 32780;
    testing::TypeKeys(keys, "End Ctrl+8 C .");
    const CNote* dotted = view->View().CurrentNote();
    ASSERT_NE(dotted, nullptr);
    ASSERT_TRUE(dotted->IsDotted()) << "the keys typed no dotted note";
    ASSERT_EQ(dotted->m_duration, 12);
    Key(keys, Qt::Key_Escape);
    // An empty bar of the staff, for the click that places a note.
    const CStaff* staff = dotted->GetBar()->GetStaff();
    CBar* next = nullptr;
    for (const auto& candidate : staff->m_bars) {
        if (next == nullptr && candidate->m_notes.IsEmpty()) next = candidate.get();
    }
    ASSERT_NE(next, nullptr);
    const std::vector<int> before = testing::BarPitches(dotted->GetBar());
    view->viewport()->repaint();
    Settle();
    const QPoint head = CentreOf(*view, dotted->m_hotSpots[0]);
    QTest::mouseMove(keys, head);
    Settle();
    QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier, head);
    Settle();
    EXPECT_EQ(view->View().ToolCommand(), kQuaverTool);
    EXPECT_TRUE(view->View().ToolIsDotted()) << "the pick dropped the dot";
    h.App().UpdateUi();
    EXPECT_TRUE(h.App().QueryCommand(32771).checked) << "Dotted is not shown on";
    EXPECT_EQ(testing::BarPitches(dotted->GetBar()), before) << "the pick changed the score";

    // The next click, in the empty bar at the pitch of the fixture's first note.
    view->viewport()->repaint();
    const Rect box = view->View().LogicalToDevice(next->m_rect).Normalized();
    QPoint at;
    for (int y = box.top; y < box.bottom && at.isNull(); ++y) {
        if (view->View().PitchAtPoint(Point((box.left + box.right) / 2, y)) == typed[0]) {
            at = QPoint((box.left + box.right) / 2, y);
        }
    }
    ASSERT_FALSE(at.isNull());
    QTest::mouseMove(keys, at);
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    ASSERT_EQ(next->m_notes.GetCount(), 1u) << "the click placed no note";
    const CNote* placed = next->m_notes.GetHead();
    EXPECT_EQ(placed->m_pitch, typed[0]);
    EXPECT_TRUE(placed->IsDotted());
    EXPECT_EQ(placed->m_duration, 12) << "not a dotted quaver";
}

// A tab opened while the Delete tool is armed starts with the pointer, and
// Escape pressed there gives the pointer back in the first tab too: a click
// on a note there selects it and deletes nothing. (Escape left the tool
// armed in the other tab, whose next click deleted a note, or did nothing
// where none was.)
TEST_F(ScoreViewMouseToolsTest, EscapeInANewTabGivesThePointerBackInEveryTab) {
    testing::ChooseTool(h, "Delete");
    ASSERT_EQ(view->View().ToolCommand(), kDeleteTool);
    ScoreViewWidget* second = testing::NewScoreWithStaff(h);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, view);
    EXPECT_EQ(second->View().ToolCommand(), kPointerTool) << "a new tab starts with the pointer";
    h.App().UpdateUi();
    EXPECT_FALSE(ToolButtonAction(h, "Delete")->isChecked());
    Key(second->viewport(), Qt::Key_Escape);

    QTabBar* tabs = h.App().Frame()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    Settle();
    ASSERT_EQ(h.App().Frame()->Documents()->ActiveFrame()->ScoreView(), view) << "the first tab is in front again";
    h.App().UpdateUi();
    EXPECT_TRUE(ToolButtonAction(h, "Pointer")->isChecked());
    view->viewport()->repaint();
    const QPoint a = CentreOf(*view, NoteAt(1)->m_hotSpots[0]);
    QTest::mouseMove(keys, a);
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, a);
    Settle();
    EXPECT_EQ(testing::BarPitches(bar), typed) << "the click deleted a note";
    EXPECT_EQ(view->View().Selection().first, NoteAt(1)) << "the click selects the note";
}

// The context menu's Tool submenu, which lists the keyboard map's tools,
// offers the Delete tool too.
TEST_F(ScoreViewMouseToolsTest, TheContextMenusToolSubmenuChoosesTheDeleteTool) {
    const QPoint at = CentreOf(*view, bar->m_rect);
    bool chosen = false;
    // The menu, the submenu opened with a click on its title, and the item
    // clicked in it; a menu left open is closed, so that the test goes on.
    testing::WhenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                       [&](QWidget* shown) {
                           auto* menu = static_cast<QMenu*>(shown);
                           QTimer::singleShot(8000, menu, [menu] { menu->close(); });
                           QAction* tool = nullptr;
                           for (QAction* action : menu->actions()) {
                               if (action->menu() != nullptr && action->text() == "Tool") tool = action;
                           }
                           if (tool == nullptr) {
                               menu->close();
                               return;
                           }
                           QMenu* sub = tool->menu();
                           testing::WhenShown(
                               [sub] { return QApplication::activePopupWidget() == sub ? sub : nullptr; },
                               [&chosen, sub](QWidget*) {
                                   for (QAction* item : sub->actions()) {
                                       if (item->text().section('\t', 0, 0) != "Delete note") continue;
                                       chosen = true;
                                       QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier,
                                                         sub->actionGeometry(item).center());
                                       return;
                                   }
                               });
                           QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(tool).center());
                       });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, keys->mapToGlobal(at));
    QApplication::sendEvent(keys, &event);
    Settle();
    ASSERT_TRUE(chosen) << "no Delete note in the Tool submenu";
    EXPECT_EQ(view->View().ToolCommand(), kDeleteTool);
}

// A note's head held by the mouse shows the hand that holds it while it is
// dragged; letting go gives the arrow back.
TEST_F(ScoreViewMouseToolsTest, ANoteHeldByTheMouseShowsTheDraggingHand) {
    const QPoint head = CentreOf(*view, NoteAt(1)->m_hotSpots[0]);
    QTest::mouseMove(keys, head + QPoint(1, 0));
    QTest::mouseMove(keys, head);
    Settle();
    ASSERT_EQ(view->View().LitHotSpot(), 3) << "the head's hot spot lights under the mouse";
    EXPECT_EQ(keys->cursor().shape(), Qt::ArrowCursor);

    QTest::mousePress(keys, Qt::LeftButton, Qt::NoModifier, head);
    Settle();
    ASSERT_TRUE(view->View().IsDraggingNote());
    EXPECT_EQ(keys->cursor().shape(), Qt::ClosedHandCursor) << "picked up";
    for (int dy = 1; dy <= 3; ++dy) DragTo(keys, head - QPoint(0, dy));
    Settle();
    EXPECT_EQ(keys->cursor().shape(), Qt::ClosedHandCursor) << "dragged";

    QTest::mouseRelease(keys, Qt::LeftButton, Qt::NoModifier, head - QPoint(0, 3));
    Settle();
    EXPECT_FALSE(view->View().IsDraggingNote());
    EXPECT_EQ(keys->cursor().shape(), Qt::ArrowCursor);
}

// ---------------------------------------------------------------- macros

// A macro recorded as "click the A, type C" takes down the click as a
// selection; run later from its key with the caret at the bar's end, it
// selects the A again and the C replaces it (rather than going in at the
// caret).
TEST(ScoreViewMacroTest, AMacroOfAClickOnANoteAndAKeyReplaysBoth) {
    AppHarness h;
    const std::filesystem::path map = h.folder / "keys.map";
    testing::CopyAsOwnFile(std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "default-keymap.txt", map);
    h.store.SetString("Settings", "MapFile", map.string());
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    QWidget* keys = view->viewport();
    testing::TypeKeys(keys, "G A B");
    CBar* bar = view->View().GetDocument().m_staffs.GetHead()->GetFirstBar();
    const std::vector<int> typed = testing::BarPitches(bar);
    ASSERT_EQ(typed.size(), 3u);
    Key(keys, Qt::Key_Escape);

    h.App().Router().Action(appcmd::kRecordKeyboard)->trigger();
    Settle();
    MacroRecorderWindow* recorder = h.App().MacroWindow();
    ASSERT_NE(recorder, nullptr);
    view->setFocus();
    view->viewport()->repaint();
    CNote* a = bar->m_notes.GetAt(bar->m_notes.FindIndex(1));
    const QPoint head = CentreOf(*view, a->m_hotSpots[0]);
    QTest::mouseMove(keys, head + QPoint(1, 0));
    QTest::mouseMove(keys, head);
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, head);
    Settle();
    ASSERT_EQ(view->View().Selection().first, a);
    Key(keys, Qt::Key_C);
    const std::vector<int> replaced = testing::BarPitches(bar);
    ASSERT_EQ(replaced.size(), 3u) << "the C took the A's place";
    EXPECT_NE(replaced[1], typed[1]);
    EXPECT_EQ(recorder->Recorder().Text(), "[Cursor.TrackSelection]C'") << "the click, then the key's note";

    // Stopped, the macro gets Ctrl+Shift+6 on the Keyboard page.
    bool assigned = false;
    testing::WhenShown([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
                       [&](QWidget* shown) {
                           auto* dialog = static_cast<QDialog*>(shown);
                           auto* page = dialog->findChild<KeyboardPage*>();
                           auto* capture = page != nullptr ? page->findChild<KeyCaptureEdit*>("KeyCapture") : nullptr;
                           if (capture != nullptr) {
                               capture->setFocus();
                               QTest::keyClick(capture, Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
                               QTest::mouseClick(page->findChild<QPushButton*>("KeyAssign"), Qt::LeftButton);
                               const int row = page->Commands()->CurrentRow();
                               assigned = row >= 0 && page->KeyText(row) == "Ctrl+Shift+6";
                           }
                           dialog->accept();
                       });
    QTest::mouseClick(recorder->findChild<QPushButton*>("MacroStop"), Qt::LeftButton);
    Settle();
    ASSERT_TRUE(assigned);

    // Back to G A B, the caret after the B and nothing selected.
    view->setFocus();
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(testing::BarPitches(bar), typed);
    Key(keys, Qt::Key_Escape);
    Key(keys, Qt::Key_End);
    ASSERT_FALSE(view->View().Selection().IsActive());

    QTest::keyClick(keys, Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(testing::BarPitches(bar), replaced);
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(testing::BarPitches(bar), typed) << "the macro is one undo step";
}

// ---------------------------------------------------------------- the edge of a staff selection

// A tune of twelve lines in a low window, so that most of it lies below.
ScoreViewWidget* OpenLongTune(AppHarness& h) {
    std::vector<std::string> lines(12, "& sharpf sharpc 4_4 LA_4 B_4 C_4 D_4 ! E_4 F_4 HG_4 HA_4 !t");
    const auto tune = testing::WriteBwwTune(h.folder / "Long.bww", "Long", lines);
    if (!h.Start({tune.string()})) return nullptr;
    h.App().Frame()->resize(900, 500);
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
    ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
    return frame != nullptr ? frame->ScoreView() : nullptr;
}

// The long tune's window with the focus, drawn once, and its staffs.
class ScoreViewEdgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = OpenLongTune(h);
        ASSERT_NE(view, nullptr);
        keys = view->viewport();
        view->setFocus();
        view->viewport()->repaint();
        Settle();
        staffs = testing::MusicStaffs(view->View().GetDocument());
        ASSERT_GE(staffs.size(), 8u);
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
    std::vector<const CStaff*> staffs;
};

// Held 5 pixels below the window, the edge scrolls the view by 15 pixels a
// step while the mouse stays still; the tip beside the mouse says the line
// space the staff would get, and letting go applies it.
TEST_F(ScoreViewEdgeTest, AStaffsEdgeHeldBelowTheWindowScrollsTheViewAndTipsTheLineSpace) {
    const CStaff* staff = staffs[1];
    const float lineSpace = staff->m_lineSpace;

    // The strip at the left of the staff's first bar selects the staff.
    const Rect first = view->View().LogicalToDevice(staff->GetFirstBar()->m_rect).Normalized();
    const QPoint strip(first.left + 3, (first.top + first.bottom) / 2);
    QTest::mouseMove(keys, strip);
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, strip);
    Settle();
    ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindStaffs);
    ASSERT_EQ(view->View().Selection().first, staff);

    const Rect selected = view->View().SelectionDeviceRect();
    const QPoint edge((selected.left + selected.right) / 2, selected.bottom);
    ASSERT_LT(edge.y(), keys->height()) << "the staff's edge shows in the window";
    QTest::mouseMove(keys, edge);
    Settle();
    QTest::mousePress(keys, Qt::LeftButton, Qt::NoModifier, edge);
    Settle();
    ASSERT_TRUE(view->View().IsResizing());

    QScrollBar* scroll = view->verticalScrollBar();
    ASSERT_EQ(scroll->value(), 0);
    ASSERT_GT(scroll->maximum(), 100);
    const QPoint below(edge.x(), keys->height() + 5);
    DragTo(keys, below);
    // The steps come from the window's timer, the mouse held still.
    for (int wait = 0; wait < 200 && scroll->value() < 60; ++wait) QTest::qWait(20);
    EXPECT_GE(scroll->value(), 60);
    EXPECT_EQ(scroll->value() % 15, 0) << "steps of 15 pixels";
    EXPECT_EQ(view->View().Port().ScrollPosition().y, scroll->value());
    EXPECT_LE(view->View().SelectionDeviceRect().bottom, keys->height()) << "the edge stays in the window";

    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith("Line space=")) << QToolTip::text().toStdString();
    EXPECT_EQ(QToolTip::text().toStdString(), view->View().LineSpaceTip());

    QTest::mouseRelease(keys, Qt::LeftButton, Qt::NoModifier, below);
    Settle();
    EXPECT_FALSE(view->View().IsResizing());
    const int stopped = scroll->value();
    QTest::qWait(120);
    EXPECT_EQ(scroll->value(), stopped) << "letting go stops the scrolling";
    EXPECT_GT(staff->m_lineSpace, lineSpace * 1.5f) << "the staff took the line space of the dragged edge";
    for (int wait = 0; wait < 100 && QToolTip::isVisible(); ++wait) QTest::qWait(20);
    EXPECT_FALSE(QToolTip::isVisible());
}

// A band dragged from the paper left of the staffs to below the window
// scrolls the view, and its start stays on the score: it selects the staffs
// from where it began to staffs that lay below the window at the press.
TEST_F(ScoreViewEdgeTest, ABandHeldBelowTheWindowScrollsAndTakesInTheStaffsBelow) {
    const Rect second = view->View().LogicalToDevice(staffs[1]->m_rect).Normalized();
    const QPoint start(second.left - 4, (second.top + second.bottom) / 2);
    ASSERT_GE(start.x(), 12) << "paper left of the staffs, away from the window's edge";
    // The first staff wholly below the window at the press.
    std::size_t hidden = 0;
    while (hidden < staffs.size() &&
           view->View().LogicalToDevice(staffs[hidden]->m_rect).Normalized().top <= keys->height()) {
        ++hidden;
    }
    ASSERT_LT(hidden + 1, staffs.size());

    QTest::mouseMove(keys, start);
    QTest::mousePress(keys, Qt::LeftButton, Qt::NoModifier, start);
    ASSERT_TRUE(view->View().IsBanding());
    const QPoint below(start.x() + 300, keys->height() + 5);
    DragTo(keys, below);
    QScrollBar* scroll = view->verticalScrollBar();
    const int wanted = view->View().LogicalToDevice(staffs[hidden]->m_rect).Normalized().bottom - keys->height() +
                       scroll->value() + 15;
    for (int wait = 0; wait < 400 && scroll->value() < wanted && scroll->value() < scroll->maximum(); ++wait) {
        QTest::qWait(20);
    }
    EXPECT_EQ(scroll->value() % 15 == 0 || scroll->value() == scroll->maximum(), true) << scroll->value();
    QTest::mouseRelease(keys, Qt::LeftButton, Qt::NoModifier, below);
    Settle();
    const ViewSelection& selection = view->View().Selection();
    ASSERT_EQ(selection.kind, CVantraView::kKindStaffs);
    EXPECT_EQ(selection.first, staffs[1]) << "the band began on the second staff";
    EXPECT_GE(selection.count, static_cast<int>(hidden)) << "through the staff that lay below the window";
}

// A new score with a staff, in page view at "Whole Page", the view focused
// and drawn (nullptr when the score could not be made).
ScoreViewWidget* NewScoreOnAWholePage(AppHarness& h) {
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    if (view == nullptr) return nullptr;
    h.App().Router().Action(appcmd::kPageView)->trigger();
    Settle();
    testing::TypeZoom(h, "Whole Page");
    view->setFocus();
    view->viewport()->repaint();
    Settle();
    return view;
}

// The page's bottom margin dragged in page view moves the margin; it has
// no line space to tell, and no staff is read for one.
TEST(ScoreViewPageEdgeTest, ThePagesBottomMarginIsDraggedWithoutALineSpace) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewScoreOnAWholePage(h);
    ASSERT_NE(view, nullptr);
    QWidget* keys = view->viewport();
    // A double click in the page's margin, left of the printable area,
    // selects the page.
    const CVantraDoc& doc = view->View().GetDocument();
    const Rect print = view->View().LogicalToDevice(doc.m_printRect).Normalized();
    const Rect paper = view->View().LogicalToDevice(doc.m_pageRect).Normalized();
    const QPoint margin((paper.left + print.left) / 2, (print.top + print.bottom) / 2);
    QTest::mouseDClick(keys, Qt::LeftButton, Qt::NoModifier, margin);
    Settle();
    ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindPage);
    const Rect selected = view->View().SelectionDeviceRect();
    const QPoint edge((selected.left + selected.right) / 2, selected.bottom);
    ASSERT_LT(edge.y(), keys->height() - 40) << "the page's foot shows in the window";
    const int printBottom = doc.m_printRect.bottom;

    QTest::mouseMove(keys, edge);
    QTest::mousePress(keys, Qt::LeftButton, Qt::NoModifier, edge);
    ASSERT_TRUE(view->View().IsResizing());
    DragTo(keys, edge - QPoint(0, 20));
    Settle();
    EXPECT_EQ(view->View().LineSpaceTip(), "");
    EXPECT_FALSE(QToolTip::isVisible());
    QTest::mouseRelease(keys, Qt::LeftButton, Qt::NoModifier, edge - QPoint(0, 20));
    Settle();
    EXPECT_GT(doc.m_printRect.bottom, printBottom) << "a larger bottom margin";
}

// Alt with a double click on the paper opens the page's sheets: in the
// margin Page Setup (the page selected), on the page under the staffs the
// Headers & Footers sheet.
TEST(ScoreViewPageEdgeTest, AltDoubleClickOnThePaperOpensPageSetupOrTheHeadings) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewScoreOnAWholePage(h);
    ASSERT_NE(view, nullptr);
    QWidget* keys = view->viewport();
    const CVantraDoc& doc = view->View().GetDocument();
    const Rect print = view->View().LogicalToDevice(doc.m_printRect).Normalized();
    const Rect paper = view->View().LogicalToDevice(doc.m_pageRect).Normalized();
    const Rect staff = view->View().LogicalToDevice(doc.m_staffs.GetTail()->m_rect).Normalized();

    QString opened;
    auto closeNextDialog = [&opened] {
        testing::WhenShown([] { return QApplication::activeModalWidget(); },
                           [&opened](QWidget* w) {
                               opened = qobject_cast<PageSetupDialog*>(w) != nullptr ? "Page Setup"
                                                                                     : w->windowTitle();
                               static_cast<QDialog*>(w)->reject();
                           });
    };
    const QPoint margin((paper.left + print.left) / 2, (print.top + print.bottom) / 2);
    closeNextDialog();
    QTest::mouseDClick(keys, Qt::LeftButton, Qt::AltModifier, margin);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, testing::kPatienceMs));
    EXPECT_EQ(opened, "Page Setup");
    EXPECT_EQ(view->View().Selection().kind, CVantraView::kKindPage);

    const QPoint underStaffs((staff.left + staff.right) / 2, (staff.bottom + print.bottom) / 2);
    ASSERT_GT(underStaffs.y(), staff.bottom + 5) << "the page goes on under the staff";
    opened.clear();
    closeNextDialog();
    QTest::mouseDClick(keys, Qt::LeftButton, Qt::AltModifier, underStaffs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, testing::kPatienceMs));
    EXPECT_NE(opened, "Page Setup");
    EXPECT_TRUE(opened.contains("Header", Qt::CaseInsensitive)) << opened.toStdString();
    EXPECT_FALSE(view->View().Selection().IsActive());
}

}  // namespace
}  // namespace vantra

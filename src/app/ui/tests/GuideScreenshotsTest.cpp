// The user guide's pictures of the program, made here from its own windows:
// each is the main window or a sheet alone, grabbed offscreen at a size the
// help window shows whole, with a score and state set up by real keys and
// clicks. Every run writes them to the build's test artefacts and checks
// that each is the window alone (its size, no black screen around it, not
// blank), that it is the window its caption names (its title, and for a
// sheet the page shown and the pages it has or lacks) and that the guide's
// copy is still the same picture. The tests draw with the fonts the project
// fixes (cmake/TestFonts.cmake), so the same pixels come out on any
// machine and the pictures are compared pixel for pixel; with
// VANTRA_WRITE_GUIDE_SCREENSHOTS set (`cmake --build build --target
// guide-screenshots`) it writes the guide's copies first. The guide shows
// no other picture of the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QDrag>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QLabel>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleHints>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <regex>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "app/TabColor.h"
#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/qt/tests/EventWaits.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CStaff.h"
#include "collection/CollectionColumn.h"
#include "collection/ui/CollectionTableModel.h"
#include "collection/ui/CollectionView.h"
#include "input/ui/InstrumentPanel.h"
#include "input/ui/MacroRecorderWindow.h"
#include "playback/ui/SoundPanel.h"
#include "prefs/HeadingsPage.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/ShortcutPanelsWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Settle;

// The main window's size in the pictures: the help window (960 pixels wide
// at first) shows a picture this wide whole beside its contents list.
constexpr int kWindowWidth = 680;
constexpr int kWindowHeight = 520;
// The widest picture the help window shows without scrolling sideways.
constexpr int kMostWidth = 690;

// A 2/4 march of two lines with gracenotes, a doubling, a strike and a
// taorluath, its second line closed by a final bar line.
constexpr const char* kTune =
    "Bagpipe Reader:1.0\r\n"
    "\"The Practice Chanter\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n"
    "\"March\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n"
    "\"Trad.\",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n"
    "TuneTempo,80\r\n"
    "& sharpf sharpc 2_4 gg LA_4 B_8 C_8 ! gg E_4 dbe E_8 F_8 ! strla HA_4 HG_8 F_8 ! gg E_4 LA_4 !t\r\n"
    "& sharpf sharpc gg D_4 C_8 B_8 ! gg C_4 tar LA_4 ! gg B_4 dbc C_8 B_8 ! gg LA_4 LA_4 !I\r\n";

fs::path WriteTune(AppHarness& h) {
    const fs::path path = h.folder / "The Practice Chanter.bww";
    std::ofstream(path, std::ios::binary) << kTune;
    return path;
}

// The program started (on the files given), its main window at the
// pictures' size and active.
MainFrame* StartWindow(AppHarness& h, const std::vector<std::string>& files) {
    if (!h.Start(files)) return nullptr;
    MainFrame* window = h.App().Frame();
    window->resize(kWindowWidth, kWindowHeight);
    window->show();
    SplashWnd::HideSplashScreen();
    window->activateWindow();
    QTest::qWaitForWindowActive(window, testing::kPatienceMs);
    Settle();
    return window;
}

// The active score's zoom chosen from the zoom box's list ("100%", "Page
// Width").
bool ZoomTo(MainFrame* window, const QString& entry = "100%") {
    QComboBox* zoom = window->ZoomBox();
    const int index = zoom != nullptr ? zoom->findText(entry) : -1;
    if (index < 0) return false;
    testing::ChooseComboItem(zoom, index);
    return true;
}

// The program started on the tune, at 100 %.
MainFrame* StartOnTune(AppHarness& h) {
    MainFrame* window = StartWindow(h, {WriteTune(h).string()});
    if (window == nullptr || !ZoomTo(window)) return nullptr;
    window->repaint();
    Settle();
    return window;
}

ScoreViewWidget* ActiveView(AppHarness& h) {
    ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
    return frame != nullptr ? frame->ScoreView() : nullptr;
}

// The window a picture was last taken of: its title, and for a sheet the
// pages its tree lists and the page it shows.
struct Captured {
    QString title;
    QStringList pages;
    QString page;
};

Captured& LastCaptured() {
    static Captured captured;
    return captured;
}

void Capture(QWidget* window, bool sheet) {
    Captured captured;
    captured.title = window->windowTitle();
    QTreeWidget* tree = sheet ? window->findChild<QTreeWidget*>() : nullptr;
    if (tree != nullptr) {
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) captured.pages << (*it)->text(0);
        if (tree->currentItem() != nullptr) captured.page = tree->currentItem()->text(0);
    }
    LastCaptured() = captured;
}

// The modal sheet that open shows, set up by prepare, grabbed and closed.
QImage SheetShown(const std::function<void()>& open, const std::function<void(QDialog&)>& prepare = {}) {
    QImage image;
    testing::WhenShown([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
                       [&](QWidget* shown) {
                           auto* sheet = static_cast<QDialog*>(shown);
                           Settle();
                           // A sheet wider than the help window shows is made as narrow as the
                           // main window, as a user may make it, as far as it goes.
                           if (sheet->width() > kMostWidth) sheet->resize(kWindowWidth, sheet->height());
                           if (prepare) prepare(*sheet);
                           Settle();
                           Capture(sheet, true);
                           image = sheet->grab().toImage();
                           // One that will not be made narrower is drawn a little smaller.
                           if (image.width() > kMostWidth) {
                               image = image.scaledToWidth(kWindowWidth, Qt::SmoothTransformation);
                           }
                           sheet->reject();
                       });
    open();
    Settle();
    return image;
}

// ---------------------------------------------------------------------------
// The pictures

CBar* BarOf(const CStaff& staff, int index) {
    auto pos = staff.m_bars.GetHeadPosition();
    CBar* bar = nullptr;
    for (int i = 0; i <= index && pos; ++i) bar = staff.m_bars.GetNext(pos);
    return bar;
}

// The tune's music staffs (0 the first line).
CStaff* Line(ScoreViewWidget& view, int index) {
    for (const auto& staff : view.View().GetDocument().m_staffs) {
        if (!staff->IsTitleStaff() && index-- == 0) return staff.get();
    }
    return nullptr;
}

QPoint Centre(ScoreViewWidget& view, const Rect& logical) {
    const Rect r = view.View().LogicalToDevice(logical).Normalized();
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A point in a bar's top margin, where a click with Ctrl takes the bar:
// the middle of the widest stretch there that no note stands over (a click
// on a gracenote's head or flag would take the note).
QPoint InBar(ScoreViewWidget& view, const CBar& bar) {
    const Rect r = view.View().LogicalToDevice(bar.m_rect).Normalized();
    std::vector<std::pair<int, int>> taken;
    for (const auto& note : bar.m_notes) {
        for (const Rect& spot : note->m_hotSpots) {
            const Rect d = view.View().LogicalToDevice(spot).Normalized();
            if (d.right > d.left) taken.emplace_back(d.left - 3, d.right + 3);
        }
    }
    int best = (r.left + r.right) / 2;
    int widest = -1;
    int from = r.left + 2;
    std::sort(taken.begin(), taken.end());
    taken.emplace_back(r.right - 2, r.right - 2);
    for (const auto& [left, right] : taken) {
        if (left - from > widest) {
            widest = left - from;
            best = (from + left) / 2;
        }
        from = std::max(from, right);
    }
    return QPoint(best, r.top + 3);
}

void SelectBars(ScoreViewWidget& view, const CBar& first, const CBar& last) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, InBar(view, first));
    Settle();
    if (&last != &first) QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, InBar(view, last));
    Settle();
}

// Clicks a tree's entry of a page of a sheet.
void ClickTreeEntry(QTreeWidget* tree, const QString& caption) {
    const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) {
        ADD_FAILURE() << "no page " << caption.toStdString();
        return;
    }
    tree->scrollToItem(found[0]);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(found[0]).center());
    Settle();
}

QAbstractButton* ButtonWithText(QWidget* in, const QString& text) {
    for (QAbstractButton* button : in->findChildren<QAbstractButton*>()) {
        if (button->text().remove('&').trimmed() == text) return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// The shortcut panels with only the named groups opened, as clicks on the
// groups' headings leave them.
void OpenPanelGroups(MainFrame* window, const QStringList& open) {
    for (const char* group : {"Staff shortcut", "Bar shortcut", "Note shortcut"}) {
        QAbstractButton* heading = ButtonWithText(window->ShortcutPanels(), group);
        if (heading != nullptr && heading->isChecked() != open.contains(group)) QTest::mouseClick(heading, Qt::LeftButton);
    }
    Settle();
}

// The window with its other windows that stand over it (panels, menus) drawn
// where they stand, in the order given.
QImage WithWindowsOver(QWidget* window, const std::vector<QWidget*>& over) {
    window->repaint();
    Settle();
    Capture(window, false);
    QImage image = window->grab().toImage();
    QPainter painter(&image);
    for (QWidget* other : over) {
        if (other == nullptr || !other->isVisible()) continue;
        const QPoint at = other->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
        painter.drawImage(at, other->grab().toImage());
    }
    return image;
}

// Opens a menu of the menu bar with a click on its title.
QMenu* OpenMenu(MainFrame* window, const QString& title) {
    QMenu* menu = window->TopMenu(title);
    if (menu == nullptr) return nullptr;
    QTest::mouseClick(window->menuBar(), Qt::LeftButton, {}, window->menuBar()->actionGeometry(menu->menuAction()).center());
    Settle();
    return menu->isVisible() ? menu : nullptr;
}

void CloseMenus() {
    while (QWidget* open = QApplication::activePopupWidget()) open->close();
    Settle();
}

// The caret put on a note with a click, the note's selection then ended
// with Escape, so that the shortcut panels show the note, its bar and staff.
void CaretOn(AppHarness& h, ScoreViewWidget& view, const CNote& note) {
    testing::ClickNoteHead(view, note);
    testing::Key(view.viewport(), Qt::Key_Escape);
    h.App().UpdateUi();
    Settle();
}

// The first melody note of a bar.
const CNote& MelodyNote(const CBar& bar, int index = 0) {
    for (const auto& note : bar.m_notes) {
        if (!note->IsGraceNote() && index-- == 0) return *note;
    }
    return *bar.m_notes.GetTail();
}

// The note panel's first time box ticked on the first note of bar 2.
QImage NotePanelFirstEnding(AppHarness& h) {
    MainFrame* window = StartOnTune(h);
    ScoreViewWidget* view = ActiveView(h);
    CaretOn(h, *view, MelodyNote(*BarOf(*Line(*view, 0), 1)));
    OpenPanelGroups(window, {"Note shortcut"});
    auto* first = window->ShortcutPanels()->findChild<QCheckBox*>("NoteRepeat1");
    if (first == nullptr) return {};
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(6, first->height() / 2));
    Settle();
    return WithWindowsOver(window, {});
}

// The bar panel's Bar Endings list set to a right repeat on bar 2.
QImage PanelsRightRepeat(AppHarness& h) {
    MainFrame* window = StartOnTune(h);
    ScoreViewWidget* view = ActiveView(h);
    CaretOn(h, *view, MelodyNote(*BarOf(*Line(*view, 0), 1), 2));
    OpenPanelGroups(window, {"Bar shortcut"});
    auto* ending = window->ShortcutPanels()->findChild<QComboBox*>("BarEnding");
    if (ending == nullptr) return {};
    testing::ChooseComboItem(ending, CBar::kBarLineRightRepeat);
    return WithWindowsOver(window, {});
}

// View > Instrument Panel, the panel then placed over the foot of the main
// window (or under its tool bar), its right edge at the window's (where its
// function buttons stand), as a user moves it there.
InstrumentPanel* ShowInstruments(AppHarness& h, bool atFoot = true) {
    h.App().Router().Action(appcmd::kInstrumentPanel)->trigger();
    Settle();
    h.App().UpdateUi();
    Settle();
    InstrumentPanel* panel = h.App().Instruments();
    if (panel == nullptr) return nullptr;
    QWidget* window = panel->window();
    MainFrame* frame = h.App().Frame();
    if (window != frame) {
        const int top = atFoot ? frame->height() - window->height() - 24 : 64;
        window->move(frame->mapToGlobal(QPoint(frame->width() - window->width(), top)));
        Settle();
    }
    return panel;
}

// A right click on the instrument panel's first function button: the menu
// of the commands it can be given, by category.
QImage FunctionButtonMenu(AppHarness& h) {
    MainFrame* window = StartOnTune(h);
    InstrumentPanel* instruments = ShowInstruments(h, false);
    if (instruments == nullptr) return {};
    QToolButton* button = instruments->FunctionButton(0);
    QImage image;
    testing::WhenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                       [&](QWidget* shown) {
                           auto* menu = static_cast<QMenu*>(shown);
                           image = WithWindowsOver(window, {window == instruments->window() ? nullptr : instruments->window(), menu});
                           CloseMenus();
                       });
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &context);
    Settle();
    return image;
}

// View > Keyboard Map Score with the instrument panel shown, its first
// function button given Dot.
QImage KeymapScoreAndFunctionButtons(AppHarness& h) {
    MainFrame* window = StartOnTune(h);
    window->ShortcutPane()->hide();
    h.App().ExecuteCommand(appcmd::kFileNew);
    Settle();
    if (!testing::ClickMenuItem(window->menuBar(), "&View", "Keyboard Map &Score")) return {};
    Settle();
    InstrumentPanel* instruments = ShowInstruments(h);
    if (instruments == nullptr) return {};
    testing::GiveFunctionButtonTheDot(instruments->FunctionButton(0));
    return WithWindowsOver(window, {window == instruments->window() ? nullptr : instruments->window()});
}

// Play > Record Keyboard, G A B typed, Stop: the Keyboard page with the
// macro. The keyboard map is a copy of the program's at the same path on
// every run: the page shows the end of the path, and where that end stands
// to the pixel depends on the width of the whole path. The copy is written
// beside and renamed into place, so that test runs at the same time each
// find it whole; the sheet is cancelled and never writes to it.
QImage MacroOnKeyboardPage(AppHarness& h) {
    const fs::path map = fs::temp_directory_path() / "vantra-guide-pictures" / "pipes" / "my keyboard maps" / "Keyboard.map";
    fs::create_directories(map.parent_path());
    const fs::path copy = h.folder / "Keyboard.map";
    testing::CopyAsOwnFile(fs::path(VANTRA_SOURCE_DIR) / "resources" / "default-keymap.txt", copy);
    fs::rename(copy, map);
    h.store.SetString("Settings", "MapFile", map.string());
    StartOnTune(h);
    ScoreViewWidget* view = ActiveView(h);
    CaretOn(h, *view, MelodyNote(*BarOf(*Line(*view, 1), 3), 1));
    h.App().Router().Action(appcmd::kRecordKeyboard)->trigger();
    Settle();
    view->setFocus();
    for (Qt::Key key : {Qt::Key_G, Qt::Key_A, Qt::Key_B}) testing::Key(view->viewport(), key);
    MacroRecorderWindow* recorder = h.App().MacroWindow();
    if (recorder == nullptr) return {};
    return SheetShown([&] { QTest::mouseClick(recorder->findChild<QPushButton*>("MacroStop"), Qt::LeftButton); },
                      [](QDialog& sheet) {
                          sheet.resize(kWindowWidth, kWindowHeight);
                          Settle();
                      });
}

// The tune's first two bars copied into a new score.
QImage BarsPasted(AppHarness& h) {
    MainFrame* window = StartOnTune(h);
    ScoreViewWidget* tune = ActiveView(h);
    SelectBars(*tune, *BarOf(*Line(*tune, 0), 0), *BarOf(*Line(*tune, 0), 1));
    testing::Key(tune->viewport(), Qt::Key_C, Qt::ControlModifier);
    h.App().ExecuteCommand(appcmd::kFileNew);
    Settle();
    ScoreViewWidget* fresh = ActiveView(h);
    fresh->setFocus();
    testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    testing::Key(fresh->viewport(), Qt::Key_V, Qt::ControlModifier);
    window->ShortcutPane()->hide();
    ZoomTo(window);
    // The score back in the keys' hands after the zoom box, so that its
    // caret shows on every run.
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, testing::kPatienceMs);
    fresh->setFocus();
    Settle();
    return WithWindowsOver(window, {});
}

// The last bar of the first line taken with Ctrl and dragged with Shift
// to the line's head: the picture while the outline stands there, or
// after the drop.
QImage BarDragged(AppHarness& h, bool dropped) {
    MainFrame* window = StartOnTune(h);
    window->ShortcutPane()->hide();
    Settle();
    ZoomTo(window, "Page Width");  // the whole line in sight
    ScoreViewWidget* view = ActiveView(h);
    CStaff* line = Line(*view, 0);
    CBar* last = line->GetLastBar();
    SelectBars(*view, *last, *last);
    const QPoint from = InBar(*view, *last) + QPoint(0, 12);
    // The outline's left edge at the first bar's.
    const int shift = view->View().LogicalToDevice(BarOf(*line, 0)->m_rect).Normalized().left -
                      view->View().LogicalToDevice(last->m_rect).Normalized().left;
    const QPoint to = from + QPoint(shift + 4, 0);
    QImage during;
    QWidget* keys = view->viewport();
    ScoreViewWidget::SetDragRunner([&](QDrag& drag) {
        // What the window system sends while the mouse goes to the line's head.
        QDragEnterEvent enter(from, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(keys, &enter);
        Qt::DropAction action = Qt::IgnoreAction;
        for (int step = 1; step <= 10; ++step) {
            const QPoint at = from + (to - from) * step / 10;
            QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::ShiftModifier);
            QApplication::sendEvent(keys, &move);
            action = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
        }
        Settle();
        during = WithWindowsOver(window, {});
        if (!dropped || action == Qt::IgnoreAction) return Qt::IgnoreAction;
        QDropEvent drop(to, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(keys, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    });
    QTest::mousePress(keys, Qt::LeftButton, Qt::ShiftModifier, from);
    QMouseEvent move(QEvent::MouseMove, from + QPoint(-20, 0), keys->mapToGlobal(from + QPoint(-20, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(keys, &move);
    QTest::mouseRelease(keys, Qt::LeftButton, Qt::ShiftModifier, to);
    ScoreViewWidget::SetDragRunner({});
    Settle();
    if (!dropped) return during;
    view->View().OnUpdate(0);
    return WithWindowsOver(window, {});
}

QImage BarBeingDragged(AppHarness& h) { return BarDragged(h, false); }
QImage BarMovedByShiftDrag(AppHarness& h) { return BarDragged(h, true); }

// A right click on a note that was clicked, the shortcut pane closed so
// that the whole menu stands inside the window.
QImage ContextMenuOnNote(AppHarness& h) {
    MainFrame* window = StartOnTune(h);
    window->ShortcutPane()->hide();
    Settle();
    ScoreViewWidget* view = ActiveView(h);
    const CNote& note = MelodyNote(*BarOf(*Line(*view, 0), 1));
    testing::ClickNoteHead(*view, note);
    // The toolbar as a user sees it by the time the menu is asked for: the
    // idle update has shown Cut and Copy for the selected note. Left to its
    // timer, the update came before the picture on a busy machine and after
    // it on a quiet one.
    h.App().UpdateUi();
    Settle();
    QImage image;
    testing::LookAtContextMenu(*view, Centre(*view, note.m_hotSpots[0]),
                               [&](QMenu& menu) { image = WithWindowsOver(window, {&menu}); });
    return image;
}

QImage PlayMenu(AppHarness& h) {
    MainFrame* window = StartOnTune(h);
    QMenu* menu = OpenMenu(window, "&Play");
    if (menu == nullptr) return {};
    QImage image = WithWindowsOver(window, {menu});
    CloseMenus();
    return image;
}

// View > Sound Panel over the tune.
QImage SoundPanelShown(AppHarness& h) {
    MainFrame* window = StartOnTune(h);
    if (!h.App().ExecuteCommand(appcmd::kSoundPanel)) return {};
    Settle();
    QWidget* panel = h.App().SoundPanelWidget();
    return WithWindowsOver(window, {panel != nullptr && panel->window() != window ? panel->window() : nullptr});
}

// Alt+Enter on what was clicked: the sheet, set up by prepare.
QImage SheetOf(ScoreViewWidget& view, const std::function<void(QDialog&)>& prepare = {}) {
    return SheetShown([&] { QTest::keyClick(view.viewport(), Qt::Key_Return, Qt::AltModifier); }, prepare);
}

QImage TitleSheet(AppHarness& h) {
    StartOnTune(h);
    ScoreViewWidget* view = ActiveView(h);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Centre(*view, view->View().GetDocument().m_staffs.GetHead()->m_rect));
    Settle();
    return SheetOf(*view);
}

QImage StaffSheet(AppHarness& h) {
    StartOnTune(h);
    ScoreViewWidget* view = ActiveView(h);
    const CStaff& line = *Line(*view, 0);
    view->View().SelectStaffAt(view->View().LogicalToDevice(Point(line.m_rect.left + 20, line.m_rect.top - 20)));
    view->viewport()->update();
    Settle();
    return SheetOf(*view);
}

QImage BarSheet(AppHarness& h) {
    StartOnTune(h);
    ScoreViewWidget* view = ActiveView(h);
    const CBar& bar = *BarOf(*Line(*view, 0), 1);
    SelectBars(*view, bar, bar);
    return SheetOf(*view);
}

QImage BarSymbols(AppHarness& h) {
    StartOnTune(h);
    ScoreViewWidget* view = ActiveView(h);
    const CBar& bar = *BarOf(*Line(*view, 1), 3);
    SelectBars(*view, bar, bar);
    return SheetOf(*view, [](QDialog& sheet) {
        ClickTreeEntry(sheet.findChild<QTreeWidget*>(), "Symbols");
        if (QAbstractButton* segno = ButtonWithText(&sheet, "Segno symbol")) QTest::mouseClick(segno, Qt::LeftButton, {}, QPoint(6, segno->height() / 2));
    });
}

// The Note Properties sheet of the first bar's B (a melody note), or of a
// gracenote, on the page named (the first page when empty).
QImage NoteSheet(AppHarness& h, bool gracenote, const QString& page) {
    StartOnTune(h);
    ScoreViewWidget* view = ActiveView(h);
    // The doubling's second gracenote (inside its group), or the B.
    const CBar& bar = *BarOf(*Line(*view, 0), gracenote ? 1 : 0);
    const CNote* note = nullptr;
    const CNote* before = nullptr;
    for (const auto& n : bar.m_notes) {
        const bool inGroup = before != nullptr && before->IsGraceNote();
        if (note == nullptr && (gracenote ? n->IsGraceNote() && inGroup : n->m_pitch == 6)) note = n.get();
        before = n.get();
    }
    if (note == nullptr) return {};
    // A click on the note's head where no other note's head takes it (a
    // doubling's gracenotes stand close together).
    view->viewport()->repaint();
    const Rect head = view->View().LogicalToDevice(note->m_hotSpots[0]).Normalized();
    QPoint at((head.left + head.right) / 2, (head.top + head.bottom) / 2);
    for (int y = head.top - 4; y <= head.bottom + 4; ++y) {
        for (int x = head.left - 4; x <= head.right + 4; ++x) {
            if (view->View().HeadAt(bar, Point(x, y)) == note) at = QPoint(x, y);
        }
    }
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    if (view->View().CurrentNote() != note) ADD_FAILURE() << "the click did not take the note";
    return SheetOf(*view, [&](QDialog& sheet) {
        if (!page.isEmpty()) ClickTreeEntry(sheet.findChild<QTreeWidget*>(), page);
    });
}

QImage NoteProperties(AppHarness& h) { return NoteSheet(h, false, {}); }
QImage NoteVariation(AppHarness& h) { return NoteSheet(h, false, "Variation"); }
QImage NoteSettings(AppHarness& h) { return NoteSheet(h, false, "Settings"); }
QImage GracenoteSheet(AppHarness& h) { return NoteSheet(h, true, {}); }
QImage NoteAnnotationFont(AppHarness& h) { return NoteSheet(h, false, "Annotation"); }

// Edit > Preferences on its Format page.
QImage PreferencesFormat(AppHarness& h) {
    MainFrame* window = StartOnTune(h);
    return SheetShown([&] { testing::ClickMenuItem(window->menuBar(), "&Edit", "Pre&ferences"); },
                      [](QDialog& sheet) { ClickTreeEntry(sheet.findChild<QTreeWidget*>(), "Format"); });
}

// File > Header & Footer with a header of a left and a centre part.
QImage HeaderFooter(AppHarness& h) {
    MainFrame* window = StartOnTune(h);
    return SheetShown([&] { testing::ClickMenuItem(window->menuBar(), "&File", "&Header && Footer"); },
                      [](QDialog& sheet) {
                          auto* headings = sheet.findChild<HeadingsPage*>();
                          if (headings == nullptr) return;
                          QLineEdit* header = headings->HeaderBox()->lineEdit();
                          header->setFocus();
                          header->selectAll();
                          QTest::keyClicks(header, "Pipe Band Practice\\tPage &[Page]");
                      });
}

// A new collection with three tunes, saved beside them (so that it names
// them by their file names), sorted by title.
QImage CollectionWindow(AppHarness& h) {
    MainFrame* window = StartWindow(h, {});
    std::vector<std::string> tunes;
    window->ShortcutPane()->hide();
    struct Tune {
        const char* title;
        const char* type;
    };
    for (const Tune tune : {Tune{"Morning Reel", "Reel"}, Tune{"Brown Haired Maiden", "Air"}, Tune{"The Practice Chanter", "March"}}) {
        const fs::path path = h.folder / (std::string(tune.title) + ".bww");
        std::string text = kTune;
        text.replace(text.find("The Practice Chanter"), std::string("The Practice Chanter").size(), tune.title);
        text.replace(text.find("\"March\""), 7, "\"" + std::string(tune.type) + "\"");
        std::ofstream(path, std::ios::binary) << text;
        tunes.push_back(path.string());
    }
    if (!h.App().ExecuteCommand(appcmd::kNewCollection)) return {};
    h.dialogs.openAnswers.push_back(tunes);
    if (!h.App().ExecuteCommand(appcmd::kAddTunes)) return {};
    h.dialogs.saveAnswers.push_back({(h.folder / "Band Tunes.col").string(), 0});
    if (!h.App().ExecuteCommand(appcmd::kFileSave)) return {};
    Settle();
    ChildFrame* frame = window->Documents()->ActiveFrame();
    CollectionView* collection = frame != nullptr ? frame->Collection() : nullptr;
    if (collection == nullptr) return {};
    QHeaderView* header = collection->Table()->horizontalHeader();
    const int section = collection->TableModel()->SectionOf(kColTitle);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2));
    Settle();
    const QModelIndex first = collection->TableModel()->index(0, section);
    QTest::mouseClick(collection->Table()->viewport(), Qt::LeftButton, {}, collection->Table()->visualRect(first).center());
    Settle();
    return WithWindowsOver(window, {});
}

struct Shot {
    const char* path;  // below docs/
    QImage (*make)(AppHarness&);
    const char* window;             // the title of the window pictured
    const char* page = nullptr;     // a sheet's page shown
    const char* without = nullptr;  // a page the sheet must not have
};

constexpr const char* kMainWindow = "Vantra3 - The Practice Chanter.bww";
constexpr const char* kMainWindowEdited = "Vantra3 - * The Practice Chanter.bww";
constexpr const char* kNewScore = "Vantra3 - * Vantra1";

const Shot kShots[] = {
    {"screenshots/keyboard-tools/panels-right-repeat.png", PanelsRightRepeat, kMainWindowEdited},
    {"screenshots/keyboard-tools/note-panel-first-ending.png", NotePanelFirstEnding, kMainWindowEdited},
    {"screenshots/keyboard-tools/function-button-menu.png", FunctionButtonMenu, kMainWindow},
    {"screenshots/keyboard-tools/keymap-score-and-function-buttons.png", KeymapScoreAndFunctionButtons, kNewScore},
    {"screenshots/keyboard-tools/macro-on-keyboard-page.png", MacroOnKeyboardPage, "Keyboard"},
    {"screenshots/clipboard/bars-pasted.png", BarsPasted, kNewScore},
    {"screenshots/clipboard/bar-being-dragged.png", BarBeingDragged, kMainWindow},
    {"screenshots/clipboard/bar-moved-by-shift-drag.png", BarMovedByShiftDrag, kMainWindow},
    {"screenshots/clipboard/context-menu-on-note.png", ContextMenuOnNote, kMainWindow},
    {"screenshots/playback-play-menu.png", PlayMenu, kMainWindow},
    {"screenshots/playback-sound-panel.png", SoundPanelShown, kMainWindow},
    {"screenshots/property-sheets/title-sheet.png", TitleSheet, "Title Properties", "Properties"},
    {"screenshots/property-sheets/staff-sheet.png", StaffSheet, "Staff Properties", "Properties"},
    {"screenshots/property-sheets/bar-sheet.png", BarSheet, "Bar Properties", "Properties"},
    {"screenshots/property-sheets/bar-symbols.png", BarSymbols, "Bar Properties", "Symbols"},
    {"screenshots/note-properties/properties-page.png", NoteProperties, "Note Properties", "Properties"},
    {"screenshots/note-properties/variation-page.png", NoteVariation, "Note Properties", "Variation"},
    {"screenshots/note-properties/settings-page.png", NoteSettings, "Note Properties", "Settings"},
    {"screenshots/note-properties/gracenote-without-variation.png", GracenoteSheet, "Note Properties", "Properties", "Variation"},
    {"screenshots/note-properties/annotation-font-page.png", NoteAnnotationFont, "Note Properties", "Annotation"},
    {"screenshots/preferences/format-page.png", PreferencesFormat, "Preferences", "Format"},
    {"screenshots/preferences/header-footer.png", HeaderFooter, "Header & Footer Properties", "Headings"},
    {"screenshots/collection-window.png", CollectionWindow, "Vantra3 - * Band Tunes.col"},
};

// ---------------------------------------------------------------------------
// The checks

// Whether the picture is a window alone: no block of black screen
// (32 x 32 pixels of black) anywhere, not a tenth of it black, and more
// than a few shades (a blank or unpainted window has one or two).
std::string WhatIsWrongWith(const QImage& image) {
    if (image.isNull()) return "no picture was made";
    if (image.width() > kMostWidth) return "wider than the help window shows whole";
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    long black = 0;
    std::set<int> shades;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            black += row[x] < 16;
            shades.insert(row[x]);
        }
    }
    if (black * 10 > static_cast<long>(grey.width()) * grey.height()) return "a tenth of it is black";
    // Every 8 pixels, and flush with the right and bottom edges.
    const auto places = [](int length) {
        std::vector<int> at;
        for (int p = 0; p + 32 <= length; p += 8) at.push_back(p);
        if (length >= 32 && at.back() != length - 32) at.push_back(length - 32);
        return at;
    };
    for (const int top : places(grey.height())) {
        for (const int left : places(grey.width())) {
            bool allBlack = true;
            for (int y = top; y < top + 32 && allBlack; ++y) {
                const uchar* row = grey.constScanLine(y);
                for (int x = left; x < left + 32 && allBlack; ++x) allBlack = row[x] < 16;
            }
            if (allBlack) return "a black area at " + std::to_string(left) + "," + std::to_string(top);
        }
    }
    if (shades.size() < 16) return "blank: " + std::to_string(shades.size()) + " shades";
    return {};
}

// Where the guide's copy and the picture made now differ: empty when they
// are the same picture. Both are drawn with the same fonts, so they match
// to the pixel but for the odd smoothed edge; a change of any text, control
// or place shows as a square of 4 x 4 pixels whose grey differs by more
// than 12 levels on average.
std::string HowPicturesDiffer(const QImage& copy, const QImage& made) {
    if (copy.size() != made.size()) {
        return std::to_string(copy.width()) + " x " + std::to_string(copy.height()) + " pixels, made now " +
               std::to_string(made.width()) + " x " + std::to_string(made.height());
    }
    const QImage a = copy.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = made.convertToFormat(QImage::Format_Grayscale8);
    constexpr int kSquare = 4;
    for (int top = 0; top + kSquare <= a.height(); top += kSquare) {
        for (int left = 0; left + kSquare <= a.width(); left += kSquare) {
            int sum = 0;
            for (int y = top; y < top + kSquare; ++y) {
                for (int x = left; x < left + kSquare; ++x) {
                    sum += std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]));
                }
            }
            if (sum > 12 * kSquare * kSquare) {
                return "differs at " + std::to_string(left) + "," + std::to_string(top) + " by " +
                       std::to_string(sum / (kSquare * kSquare)) + " grey levels";
            }
        }
    }
    return {};
}

fs::path GuideFolder() { return fs::path(VANTRA_SOURCE_DIR) / "docs"; }

class GuideScreenshot : public ::testing::TestWithParam<Shot> {};

TEST_P(GuideScreenshot, IsTheProgramsWindowAloneAndTheGuidesCopy) {
    const Shot& shot = GetParam();
    // Each picture's tabs take the colours a program started for it gives
    // them, whichever pictures were made before in this process.
    TabColor::ResetSequence();
    // The carets stand shown, not blinking, so that a picture does not
    // depend on when in a blink it was taken.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flash = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
    struct Restore {
        QStyleHints* hints;
        int flash;
        ~Restore() { hints->setCursorFlashTime(flash); }
    } restore{hints, flash};
    AppHarness h;
    LastCaptured() = {};
    const QImage image = shot.make(h);
    const Captured captured = LastCaptured();
    const fs::path made = testing::ArtefactFolder() / "guide" / shot.path;
    fs::create_directories(made.parent_path());
    if (!image.isNull()) image.save(QString::fromStdString(made.string()));
    ASSERT_EQ(WhatIsWrongWith(image), "") << made;
    // The window the caption names.
    EXPECT_EQ(captured.title.toStdString(), shot.window) << made;
    if (shot.page != nullptr) {
        EXPECT_EQ(captured.page.toStdString(), shot.page) << made;
    }
    if (shot.without != nullptr) {
        EXPECT_FALSE(captured.pages.contains(shot.without))
            << made << " shows a sheet with the page " << shot.without << ": " << captured.pages.join(", ").toStdString();
    }
    const fs::path guide = GuideFolder() / shot.path;
    if (std::getenv("VANTRA_WRITE_GUIDE_SCREENSHOTS") != nullptr) {
        fs::create_directories(guide.parent_path());
        ASSERT_TRUE(image.save(QString::fromStdString(guide.string())));
    }
    const QImage copy(QString::fromStdString(guide.string()));
    ASSERT_FALSE(copy.isNull()) << guide << " is missing: build the target guide-screenshots";
    EXPECT_EQ(WhatIsWrongWith(copy), "") << guide;
    EXPECT_EQ(HowPicturesDiffer(copy, image), "")
        << guide << " is not the picture made now (" << made << "): build the target guide-screenshots";
}

INSTANTIATE_TEST_SUITE_P(GuidePictures, GuideScreenshot, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             std::string name = fs::path(info.param.path).stem().string();
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

// The check of a picture tells a window alone from a screen around a
// window, a blank window and one too wide for the help window.
TEST(GuideScreenshots, APictureIsTheWindowAloneOnlyWhenNoScreenShowsAroundIt) {
    QImage window(500, 360, QImage::Format_RGB32);
    window.fill(QColor(236, 236, 236));
    {
        QPainter painter(&window);
        painter.fillRect(QRect(0, 0, 500, 24), QColor(200, 214, 240));
        for (int i = 0; i < 12; ++i) painter.drawText(QPoint(20, 50 + 24 * i), QString("Option %1 of the sheet").arg(i));
    }
    QImage screen(640, 480, QImage::Format_RGB32);
    screen.fill(Qt::black);
    QPainter(&screen).drawImage(QPoint(70, 60), window);
    QImage blank(500, 360, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(WhatIsWrongWith(window), "");
    EXPECT_EQ(WhatIsWrongWith(screen), "a tenth of it is black");
    // A strip of the screen beside the window, far less than a tenth of it.
    QImage strip(540, 360, QImage::Format_RGB32);
    strip.fill(Qt::black);
    QPainter(&strip).drawImage(QPoint(0, 0), window);
    EXPECT_EQ(WhatIsWrongWith(strip), "a black area at 504,0");
    EXPECT_EQ(WhatIsWrongWith(blank), "blank: 1 shades");
    EXPECT_EQ(WhatIsWrongWith(window.scaledToWidth(kMostWidth + 1)), "wider than the help window shows whole");
    EXPECT_EQ(WhatIsWrongWith(QImage()), "no picture was made");
}

// The comparison of a guide's picture with the one made now finds a sheet
// changed in the least way a change of the program makes: one letter of a
// label, one control two pixels lower, the sheet a pixel wider; the same
// sheet grabbed again is the same picture.
TEST(GuideScreenshots, TheComparisonFindsASheetThatChanged) {
    AppHarness h;
    StartOnTune(h);
    ScoreViewWidget* view = ActiveView(h);
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Centre(*view, view->View().GetDocument().m_staffs.GetHead()->m_rect));
    Settle();
    bool checked = false;
    SheetOf(*view, [&](QDialog& sheet) {
        const QImage before = sheet.grab().toImage();
        EXPECT_EQ(HowPicturesDiffer(before, sheet.grab().toImage()), "");
        QLabel* label = nullptr;
        for (QLabel* l : sheet.findChildren<QLabel*>()) {
            if (l->isVisible() && l->text().remove('&').trimmed() == "Composer") label = l;
        }
        ASSERT_NE(label, nullptr);
        const QString text = label->text();
        label->setText(QString(text).replace("ser", "sor"));  // " C&omposer"
        ASSERT_NE(label->text(), text);
        Settle();
        EXPECT_NE(HowPicturesDiffer(before, sheet.grab().toImage()), "") << "a label one letter different";
        label->setText(text);
        Settle();
        EXPECT_EQ(HowPicturesDiffer(before, sheet.grab().toImage()), "");
        QCheckBox* box = nullptr;
        for (QCheckBox* b : sheet.findChildren<QCheckBox*>()) {
            if (b->isVisible()) box = b;
        }
        ASSERT_NE(box, nullptr);
        box->move(box->pos() + QPoint(0, 2));
        Settle();
        EXPECT_NE(HowPicturesDiffer(before, sheet.grab().toImage()), "") << "a control two pixels lower";
        box->move(box->pos() - QPoint(0, 2));
        Settle();
        EXPECT_EQ(HowPicturesDiffer(before, sheet.grab().toImage()), "");
        sheet.resize(sheet.width() + 1, sheet.height());
        Settle();
        EXPECT_NE(HowPicturesDiffer(before, sheet.grab().toImage()), "") << "the sheet a pixel wider";
        checked = true;
    });
    EXPECT_TRUE(checked);
}

// The guide's pictures of the program are the ones made above, each shown
// by the guide, and its screenshots folder holds no other: a picture taken
// some other way (of the whole screen, say) has no place there.
TEST(GuideScreenshots, TheGuideShowsOnlyThePicturesMadeHere) {
    std::set<std::string> made;
    for (const Shot& shot : kShots) made.insert(shot.path);
    std::set<std::string> shown;
    static const std::regex kPicture(R"(!\[[^\]]*\]\(([^)]+)\))");
    for (const auto& entry : fs::directory_iterator(GuideFolder())) {
        if (entry.path().extension() != ".md") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kPicture); it != std::sregex_iterator(); ++it) {
            const std::string path = (*it)[1].str();
            if (path.rfind("screenshots/", 0) == 0) shown.insert(path);
            // Every other picture is one of the controls gallery's test.
            else EXPECT_EQ(path, "images/controls-gallery.png") << entry.path();
        }
    }
    EXPECT_EQ(shown, made);
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(GuideFolder() / "screenshots")) {
        if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(GuideFolder()).string());
    }
    EXPECT_EQ(files, made);
}

}  // namespace
}  // namespace vantra

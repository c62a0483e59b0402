#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QApplication>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/WindowPlacement.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/TransferMime.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

using testing::AppHarness;

QStringList MenuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    return titles;
}

QStringList ItemTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator() && a->isVisible()) texts << a->text();
    }
    return texts;
}

class MainWindowTest : public ::testing::Test {
protected:
    AppHarness h;
};

TEST_F(MainWindowTest, OpensWithItsMenusToolbarsPanesAndStatusBar) {
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Vantra3");
    EXPECT_TRUE(h.ui.Messages().empty()) << "a plain start says nothing: " << h.ui.LastText();
    EXPECT_EQ(frame->StatusPane(0)->text(), "For Help, press F1") << "the idle prompt names the key the map binds";
    EXPECT_EQ(MenuTitles(frame->menuBar()),
              (QStringList{"&File", "&Edit", "&View", "&Insert", "&Play", "&Collection", "&Window", "&Help"}));
    QMenu* file = frame->TopMenu("&File");
    ASSERT_NE(file, nullptr);
    const QStringList items = ItemTexts(file);
    for (const char* text : {"&New", "&Open...\tCtrl+O", "&Close\tCtrl+W", "Save A&ll", "Close All But &This", "Import", "Export",
                             "Page Set&up", "E&xit"}) {
        EXPECT_TRUE(items.contains(text)) << text << " in " << items.join("|").toStdString();
    }
    EXPECT_TRUE(frame->Toolbar("Standard")->isVisibleTo(frame));
    EXPECT_TRUE(frame->Toolbar("Play")->isVisibleTo(frame));
    int toolbars = 0;
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
        ++toolbars;
        const bool shown =
            bar->windowTitle() == "Standard" || bar->windowTitle() == "Play" || bar->windowTitle() == "Tools";
        EXPECT_EQ(bar->isVisibleTo(frame), shown) << bar->windowTitle().toStdString();
    }
    // The fifteen of the Customize dialog and the collections' filter bar.
    EXPECT_EQ(toolbars, 16);
    EXPECT_EQ(frame->toolBarArea(frame->Toolbar("Barlines")), Qt::RightToolBarArea);
    EXPECT_EQ(frame->ShortcutPane()->windowTitle(), "Shortcut Pane");
    EXPECT_EQ(frame->dockWidgetArea(frame->ShortcutPane()), Qt::LeftDockWidgetArea);
    ASSERT_NE(frame->StatusPane(8), nullptr);
    EXPECT_EQ(frame->StatusPane(0)->minimumWidth(), 300);
    EXPECT_EQ(frame->StatusPane(3)->text(), "SHIFT");
    EXPECT_EQ(frame->ZoomBox()->itemText(frame->ZoomBox()->count() - 1), "Whole Page");
    EXPECT_EQ(frame->ZoomBox()->itemText(frame->ZoomBox()->count() - 2), "Page Width");
}

// The widgets of the main window that its first paint pass draws.
class FirstPaintPass : public QObject {
public:
    FirstPaintPass() { qApp->installEventFilter(this); }
    ~FirstPaintPass() override { qApp->removeEventFilter(this); }
    std::set<QObject*> painted;
    bool over = false;
    bool splashDuringPass = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (over || event->type() != QEvent::Paint || !watched->isWidgetType() ||
            !static_cast<QWidget*>(watched)->window()->inherits("QMainWindow")) {
            return false;
        }
        if (painted.empty()) QTimer::singleShot(0, this, [this] { over = true; });
        splashDuringPass = splashDuringPass || SplashWnd::Current() != nullptr;
        painted.insert(watched);
        return false;
    }
};

// What a toolbar holds, entry by entry: a command's id, 0 for a separator,
// -1 for a widget (the split buttons, the zoom box).
std::vector<int> Entries(QToolBar* bar) {
    std::vector<int> entries;
    for (QAction* action : bar->actions()) {
        entries.push_back(action->isSeparator() ? 0 : action->data().isValid() ? action->data().toInt() : -1);
    }
    return entries;
}

// Shows a hidden toolbar as the user does, with the mouse: View > Toolbars
// and the bar's entry, which is unchecked while the bar is hidden.
::testing::AssertionResult ShowToolbarFromTheViewMenu(MainFrame& frame, const QString& caption) {
    if (!testing::ClickMenuItem(frame.menuBar(), "&View", "&Toolbars")) {
        return ::testing::AssertionFailure() << "View > Toolbars cannot be clicked";
    }
    testing::Settle();
    QMenu* list = nullptr;
    for (QAction* a : frame.TopMenu("&View")->actions()) {
        if (a->text() == "&Toolbars") list = a->menu();
    }
    if (list == nullptr || !QTest::qWaitFor([&] { return list->isVisible(); }, testing::kPatienceMs)) {
        return ::testing::AssertionFailure() << "the Toolbars list did not open";
    }
    QAction* entry = nullptr;
    for (QAction* a : list->actions()) {
        if (a->text() == caption) entry = a;
    }
    if (entry == nullptr) return ::testing::AssertionFailure() << "View > Toolbars does not list " << caption.toStdString();
    if (entry->isChecked()) return ::testing::AssertionFailure() << caption.toStdString() << " is checked while hidden";
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->actionGeometry(entry).center());
    testing::Settle();
    return ::testing::AssertionSuccess();
}

std::vector<int> EntriesOf(const ToolbarButtons::Bar& buttons) {
    std::vector<int> entries;
    for (int id : buttons) {
        const bool widget = id == appcmd::kFileNew || id == appcmd::kIntegrityForm || id == appcmd::kZoomBox ||
                            id == appcmd::kUndo || id == appcmd::kRedo;
        entries.push_back(widget ? -1 : id);
    }
    return entries;
}

// The two values kept beside the settings file's path: the grey border the
// page view leaves around each page, and how many voices a playback sounds.
TEST_F(MainWindowTest, TheBorderSizeAndMaxVoicesBesideTheSettingsReachTheScoreAndThePlayback) {
    const struct {
        std::optional<int> border, voices;
        int expectedBorder, expectedVoices;
    } cases[] = {{std::nullopt, std::nullopt, 50, 20}, {120, 3, 120, 3}, {0, 1, 0, 1}};
    for (const auto& c : cases) {
        AppHarness run;
        if (c.border) run.store.SetInt("Settings", "BorderSize", *c.border);
        if (c.voices) run.store.SetInt("Settings", "MaxVoices", *c.voices);
        ASSERT_TRUE(run.Start({}));
        ScoreViewWidget* view = testing::NewScoreWithStaff(run);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->View().GetDocument().m_pageSettings.border, c.expectedBorder);
        ASSERT_TRUE(run.App().ExecuteCommand(appcmd::kPlay));
        ASSERT_EQ(run.playback.plays, 1);
        EXPECT_EQ(run.playback.lastOptions.voiceCount, c.expectedVoices);
        run.App().ExecuteCommand(appcmd::kStop);
    }
}

// The toolbars hidden at start get their buttons when they are first shown,
// before they are drawn, and not before: the first drawing leaves them
// empty. One shown from View > Toolbars holds every button of its layout
// and its buttons run their commands.
TEST_F(MainWindowTest, HiddenToolbarsGetTheirButtonsWhenFirstShownFromTheViewMenuAndWork) {
    FirstPaintPass pass;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    auto barOf = [frame](const QString& caption) -> QToolBar* {
        for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
            if (bar->windowTitle() == caption) return bar;
        }
        return nullptr;
    };
    QToolBar* symbols = barOf("Symbols");
    ASSERT_NE(symbols, nullptr);
    ASSERT_TRUE(symbols->isHidden());
    symbols->toggleViewAction()->trigger();
    EXPECT_TRUE(pass.painted.empty());
    ASSERT_TRUE(symbols->isVisible());
    EXPECT_EQ(Entries(symbols), EntriesOf(frame->Buttons().Buttons("Symbols")))
        << "the bar shown holds its buttons before anything is drawn";
    EXPECT_GT(symbols->sizeHint().width() + symbols->sizeHint().height(), 200) << "and is laid out for them";

    for (int i = 0; i < 50 && !pass.over; ++i) testing::Settle();
    ASSERT_TRUE(pass.over) << "the window was drawn";
    testing::Settle();
    int bars = 0;
    for (const std::string& caption : frame->Buttons().Captions()) {
        QToolBar* bar = barOf(QString::fromStdString(caption));
        ASSERT_NE(bar, nullptr) << caption;
        ++bars;
        if (bar->isHidden()) {
            EXPECT_TRUE(bar->actions().isEmpty()) << caption << ": built though nobody has shown it";
        } else {
            EXPECT_EQ(Entries(bar), EntriesOf(frame->Buttons().Buttons(caption))) << caption;
        }
    }
    EXPECT_EQ(bars, 15);

    // View > Toolbars > Compose, with the mouse, on a score with a staff.
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    QToolBar* compose = barOf("Compose");
    ASSERT_NE(compose, nullptr);
    ASSERT_TRUE(compose->isHidden());
    ASSERT_TRUE(ShowToolbarFromTheViewMenu(*frame, "Compose"));
    ASSERT_TRUE(compose->isVisible()) << "View > Toolbars > Compose did not show the bar";
    EXPECT_EQ(Entries(compose), EntriesOf(frame->Buttons().Buttons("Compose")));
    auto* insertStaff = qobject_cast<QToolButton*>(compose->widgetForAction(h.App().Router().Action(appcmd::kInsertStaff)));
    ASSERT_NE(insertStaff, nullptr) << "no Insert Staff button";
    EXPECT_TRUE(insertStaff->isVisible());
    EXPECT_TRUE(insertStaff->isEnabled());
    const size_t staffs = view->View().GetDocument().m_staffs.GetCount();
    testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
    QTest::mouseClick(insertStaff, Qt::LeftButton);
    testing::Settle();
    EXPECT_EQ(view->View().GetDocument().m_staffs.GetCount(), staffs + 1) << "the bar's Insert Staff added no staff";
}

// A toolbar hidden at start takes the menus' theme when it is first shown,
// and the theme it takes is the one chosen while it was hidden: shown from
// View > Toolbars it is drawn in that theme's colours, as the bars shown
// from the start are, and so is the menu of one of its split buttons. The
// tabs' menu, filled when first opened, is drawn in the theme of that time.
TEST_F(MainWindowTest, AToolbarHiddenAtStartIsDrawnInTheThemeChosenWhileItWasHidden) {
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = testing::ShowActiveMainWindow(h);
    ASSERT_NE(frame, nullptr);
    // Whether a colour is the theme's (0xRRGGBB), give or take the screen's rounding.
    const auto near = [](const QColor& shown, std::uint32_t rgb) {
        const QColor want = QColor::fromRgb(static_cast<QRgb>(rgb));
        return std::abs(shown.red() - want.red()) <= 14 && std::abs(shown.green() - want.green()) <= 14 &&
               std::abs(shown.blue() - want.blue()) <= 14;
    };
    // A bar's outer row (or column, on a side) is its padding: the start of
    // the theme's gradient.
    const auto barInTheme = [&](QToolBar* bar, const MenuTheme& theme) {
        const QImage image = bar->grab().toImage();
        const bool side = bar->orientation() == Qt::Vertical;
        const QColor edge = side ? image.pixelColor(0, image.height() / 2) : image.pixelColor(image.width() / 2, 0);
        return near(edge, theme.barTop);
    };
    QToolBar* standard = nullptr;
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
        if (!bar->isHidden() && standard == nullptr) standard = bar;
    }
    ASSERT_NE(standard, nullptr);
    const MenuTheme started = frame->Theme();
    EXPECT_TRUE(barInTheme(standard, started)) << "a bar shown from the start";

    // Chosen as the General page does while Symbols and Compose are hidden.
    ASSERT_NE(started.barTheme, MenuTheme::kWindowsXp);
    frame->ApplyMenuTheme(MenuTheme::kWindowsXp);
    const MenuTheme chosen = MenuTheme::ForStyle(MenuTheme::kWindowsXp);
    ASSERT_NE(chosen.barTop, started.barTop);
    EXPECT_TRUE(barInTheme(standard, chosen)) << "a shown bar takes the new theme at once";
    for (const QString caption : {QStringLiteral("Symbols"), QStringLiteral("Compose")}) {
        QToolBar* bar = frame->Toolbar(caption);
        ASSERT_NE(bar, nullptr) << caption.toStdString();
        ASSERT_TRUE(bar->isHidden()) << caption.toStdString();
        ASSERT_TRUE(ShowToolbarFromTheViewMenu(*frame, caption));
        ASSERT_TRUE(bar->isVisible()) << caption.toStdString();
        EXPECT_TRUE(barInTheme(bar, chosen)) << caption.toStdString() << " is not drawn in the theme chosen";
        EXPECT_EQ(bar->styleSheet(), standard->styleSheet()) << caption.toStdString();
    }

    // The menu of a split button on a bar (New's) is a themed menu.
    QToolButton* newButton = nullptr;
    for (QToolButton* button : standard->findChildren<QToolButton*>()) {
        if (button->text() == QStringLiteral("New") && button->menu() != nullptr) newButton = button;
    }
    ASSERT_NE(newButton, nullptr);
    const QImage menu = newButton->menu()->grab().toImage();
    int back = 0;
    for (int y = 0; y < menu.height(); ++y) {
        for (int x = 0; x < menu.width(); ++x) back += near(menu.pixelColor(x, y), chosen.menuBack) ? 1 : 0;
    }
    EXPECT_GT(back * 2, menu.width() * menu.height()) << "New's menu is not in the theme's menu colour";

    // So is the tabs' menu, which takes its items and the theme when first
    // opened (here from a right click on a tab, after the theme changed to
    // one whose grey menus no untouched menu has).
    frame->ApplyMenuTheme(MenuTheme::kOffice2000);
    const MenuTheme grey = MenuTheme::ForStyle(MenuTheme::kOffice2000);
    ASSERT_NE(testing::NewScoreView(h), nullptr);
    QTabBar* tabs = nullptr;
    for (QTabBar* bar : frame->centralWidget()->findChildren<QTabBar*>()) {
        if (bar->isVisible() && bar->count() > 0) tabs = bar;
    }
    ASSERT_NE(tabs, nullptr);
    int tabBack = -1;
    int tabArea = 0;
    testing::WhenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                       [&](QWidget* shown) {
                           const QImage picture = shown->grab().toImage();
                           tabBack = 0;
                           tabArea = picture.width() * picture.height();
                           for (int y = 0; y < picture.height(); ++y) {
                               for (int x = 0; x < picture.width(); ++x) {
                                   tabBack += near(picture.pixelColor(x, y), grey.menuBack) ? 1 : 0;
                               }
                           }
                           shown->close();
                       });
    const QPoint onTab = tabs->tabRect(0).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, onTab, tabs->mapToGlobal(onTab));
    QApplication::sendEvent(tabs, &click);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabBack >= 0; }, testing::kPatienceMs)) << "no menu opened on the tab";
    EXPECT_GT(tabBack * 2, tabArea) << "the tabs' menu is not in the theme's menu colour";
}

// The shortcut pane's title bar is drawn in the theme's pane colours, the
// chosen theme's once another is chosen, while the controls inside the pane
// keep the program's own style: nothing inside it is restyled by a sheet.
TEST_F(MainWindowTest, TheShortcutPanesTitleIsInTheThemeAndItsControlsKeepTheProgramsStyle) {
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = testing::ShowActiveMainWindow(h);
    ASSERT_NE(frame, nullptr);
    QDockWidget* pane = frame->ShortcutPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isVisible());
    // Of the title bar (above the pane's content), how many pixels are
    // the colour, give or take the screen's rounding.
    const auto titlePixels = [pane](std::uint32_t rgb) {
        const QImage image = pane->grab().toImage();
        const QColor want = QColor::fromRgb(static_cast<QRgb>(rgb));
        int count = 0;
        for (int y = 0; y < pane->widget()->geometry().top(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += std::abs(c.red() - want.red()) <= 8 && std::abs(c.green() - want.green()) <= 8 &&
                                 std::abs(c.blue() - want.blue()) <= 8
                             ? 1
                             : 0;
            }
        }
        return count;
    };
    const int titleArea = pane->width() * pane->widget()->geometry().top();
    ASSERT_GT(titleArea, 0);
    for (const int style : {frame->Theme().barTheme, static_cast<int>(MenuTheme::kOfficeXp)}) {
        frame->ApplyMenuTheme(style);
        const MenuTheme theme = MenuTheme::ForStyle(style);
        EXPECT_GT(titlePixels(theme.paneTitle) * 2, titleArea) << "style " << style << ": the title's fill";
        EXPECT_GT(titlePixels(theme.paneText), 20) << "style " << style << ": the title's text";
    }
    for (QWidget* inside : pane->widget()->findChildren<QWidget*>()) {
        EXPECT_EQ(inside->style(), QApplication::style()) << inside->metaObject()->className() << " "
                                                           << inside->objectName().toStdString();
    }
}

// At the program's own start the clipboard is asked for only once the
// first window is drawn (asking waits on the program that owns it): Paste
// is off until then and follows the clipboard after.
TEST_F(MainWindowTest, TheClipboardIsAskedForOnceTheFirstWindowIsDrawn) {
    TransferData staff;
    staff.formats.emplace(TransferData::kStaff, "staff");
    QApplication::clipboard()->setMimeData(TransferMime::ToMime(staff));
    FirstPaintPass pass;
    h.clipboardAfterFirstDrawing = true;
    ASSERT_TRUE(h.Start({std::string(VANTRA_SOURCE_DIR) + "/tools/tests/render/pipe-march-2-4.bww"}));
    ChildFrame* document = h.App().Frame()->Documents()->ActiveFrame();
    ASSERT_NE(document, nullptr);
    ScoreViewWidget* view = document->ScoreView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->View().CanPaste(TransferMime::FormatsOf(QApplication::clipboard()->mimeData())))
        << "the clipboard's staff can go into the tune";
    EXPECT_FALSE(view->CanPaste());
    EXPECT_FALSE(h.App().QueryCommand(appcmd::kPaste).enabled) << "before the window is drawn";
    for (int i = 0; i < 50 && !pass.over; ++i) testing::Settle();
    ASSERT_TRUE(pass.over) << "the window was drawn";
    testing::Settle();
    EXPECT_TRUE(view->CanPaste());
    EXPECT_TRUE(h.App().QueryCommand(appcmd::kPaste).enabled) << "once it is drawn";
    EXPECT_TRUE(h.App().Frame()->Toolbar("Standard")->actions().contains(h.App().Router().Action(appcmd::kPaste)));
    EXPECT_TRUE(h.App().Router().Action(appcmd::kPaste)->isEnabled()) << "the Paste button is on";
}

// A tune named on the command line is read and laid out before the window
// shows, so the first window drawn holds it; the splash screen follows
// that first drawing instead of holding it back.
TEST_F(MainWindowTest, ATuneOnTheCommandLineIsInTheFirstWindowDrawnAndTheSplashFollows) {
    FirstPaintPass pass;
    const std::string tune = std::string(VANTRA_SOURCE_DIR) + "/tools/tests/render/pipe-march-2-4.bww";
    ASSERT_TRUE(h.Start({tune}));
    MainFrame* frame = h.App().Frame();
    ChildFrame* document = frame->Documents()->ActiveFrame();
    ASSERT_NE(document, nullptr) << "the tune is open when the window shows";
    ScoreViewWidget* view = document->ScoreView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->View().GetDocument().m_staffs.IsEmpty());
    EXPECT_TRUE(pass.painted.empty()) << "nothing was drawn before the tune was in the window";
    EXPECT_EQ(SplashWnd::Current(), nullptr) << "the splash waits for the first drawing";
    for (int i = 0; i < 50 && !pass.over; ++i) testing::Settle();
    ASSERT_TRUE(pass.over) << "the window was drawn";
    EXPECT_TRUE(pass.painted.count(view->viewport())) << "the first drawing of the window drew the tune";
    EXPECT_FALSE(pass.splashDuringPass);
    testing::Settle();
    EXPECT_NE(SplashWnd::Current(), nullptr) << "the splash shows once the window is drawn";
    SplashWnd::HideSplashScreen();
}

// A tune on the command line is laid out once as the window first shows,
// at the size its tab gives it: the tab places its page before the view
// lays the score out, not after (which laid it out a second time for the
// view's new size).
TEST_F(MainWindowTest, ATuneOnTheCommandLineIsLaidOutOnceAtTheSizeItIsShownAt) {
    const std::string tune = std::string(VANTRA_SOURCE_DIR) + "/tools/tests/render/pipe-march-2-4.bww";
    ASSERT_TRUE(h.Start({tune}));
    ScoreViewWidget* view = testing::ActiveScoreView(h);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->View().WholeLayouts(), 1) << "the score was laid out more than once as the window showed";
    const Size shown(view->viewport()->width(), view->viewport()->height());
    EXPECT_EQ(view->View().Port().ClientSize(), shown) << "the view holds another size than it shows";
    // A later size change still lays the score out for the new size.
    h.App().Frame()->resize(h.App().Frame()->width() + 120, h.App().Frame()->height());
    testing::Settle();
    ASSERT_NE(view->viewport()->width(), shown.cx);
    EXPECT_EQ(view->View().Port().ClientSize(), Size(view->viewport()->width(), view->viewport()->height()));
}

// What happened first after start-up: the splash painted, the sound device
// asked why it is silent (which may wait on a sound server), the hidden
// toolbars filled.
class AfterFirstDrawingLog : public QObject {
public:
    AfterFirstDrawingLog() { qApp->installEventFilter(this); }
    ~AfterFirstDrawingLog() override { qApp->removeEventFilter(this); }
    std::vector<std::string> events;
    void Note(const std::string& what) {
        if (std::find(events.begin(), events.end(), what) == events.end()) events.push_back(what);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == SplashWnd::Current()) Note("splash painted");
        return false;
    }
};

class SilenceAskedPlayback : public testing::FakePlayback {
public:
    explicit SilenceAskedPlayback(AfterFirstDrawingLog& log) : m_log(log) {}
    std::string SilentReason() const override {
        m_log.Note("silence asked");
        return "No sound device could be opened.";
    }

private:
    AfterFirstDrawingLog& m_log;
};

// The work that follows the first drawing (the sound device, the toolbars
// nobody sees yet) waits until the splash shown then has been painted: a
// splash on the screen is never left unpainted while that work runs.
TEST(StartUpTest, TheSplashIsPaintedBeforeTheWorkThatFollowsTheFirstDrawing) {
    AfterFirstDrawingLog log;
    SilenceAskedPlayback playback(log);
    AppHarness h;  // after the playback it uses
    h.engine = &playback;
    QToolBar* symbols = nullptr;
    ASSERT_TRUE(h.Start({std::string(VANTRA_SOURCE_DIR) + "/tools/tests/render/pipe-march-2-4.bww"}));
    for (QToolBar* bar : h.App().Frame()->findChildren<QToolBar*>()) {
        if (bar->windowTitle() == "Symbols") symbols = bar;
    }
    ASSERT_NE(symbols, nullptr);
    ASSERT_TRUE(symbols->actions().isEmpty()) << "a hidden toolbar is filled after the first drawing";
    QTRY_VERIFY_WITH_TIMEOUT(std::count(log.events.begin(), log.events.end(), "silence asked") == 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!symbols->actions().isEmpty(), 20000);
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.front(), "splash painted");
    SplashWnd::HideSplashScreen();
}

// Hiding the splash before the window was drawn (a key pressed at once, or
// a test) means it does not show at all.
TEST_F(MainWindowTest, ASplashHiddenBeforeTheFirstDrawingNeverShows) {
    ASSERT_TRUE(h.Start({}));
    SplashWnd::HideSplashScreen();
    for (int i = 0; i < 5; ++i) testing::Settle();
    EXPECT_EQ(SplashWnd::Current(), nullptr);
}

TEST_F(MainWindowTest, CommandsWithoutTheirSubsystemAreDisabledNotSilent) {
    ASSERT_TRUE(h.Start({}));
    for (int id : {appcmd::kPlay, appcmd::kPrint, appcmd::kInsertStaff, appcmd::kUndo}) {
        EXPECT_FALSE(h.App().QueryCommand(id).enabled) << id;
        EXPECT_FALSE(h.App().ExecuteCommand(id)) << id;
    }
}

TEST_F(MainWindowTest, DocumentCommandsFollowTheOpenDocuments) {
    ASSERT_TRUE(h.Start({}));
    VantraApp& app = h.App();
    struct Expect {
        int id;
        bool withNone, withOneScore, withTwo;
    };
    const Expect table[] = {
        {appcmd::kFileNew, true, true, true},           {appcmd::kFileOpen, true, true, true},
        {appcmd::kFileSave, false, true, true},         {appcmd::kFileSaveAs, false, true, true},
        {appcmd::kSaveAll, false, true, true},          {appcmd::kCloseAllButThis, false, false, true},
        {appcmd::kPageSetup, false, true, false},       {appcmd::kIntegrityForm, false, true, true},
        {appcmd::kFileClose, false, true, true},
    };
    for (const Expect& e : table) EXPECT_EQ(app.QueryCommand(e.id).enabled, e.withNone) << e.id;
    app.ExecuteCommand(appcmd::kFileNew);
    for (const Expect& e : table) EXPECT_EQ(app.QueryCommand(e.id).enabled, e.withOneScore) << e.id;
    app.ExecuteCommand(appcmd::kNewCollection);
    for (const Expect& e : table) EXPECT_EQ(app.QueryCommand(e.id).enabled, e.withTwo && e.id != appcmd::kSaveAll) << e.id;
}

TEST_F(MainWindowTest, MenuItemsAreUpdatedBeforeTheMenuShows) {
    ASSERT_TRUE(h.Start({}));
    QAction* saveAll = h.App().Router().Action(appcmd::kSaveAll);
    h.App().NewDocument(DocumentKind::Score);
    saveAll->setEnabled(false);  // stale state
    QMenu* file = h.App().Frame()->TopMenu("&File");
    emit file->aboutToShow();
    EXPECT_TRUE(saveAll->isEnabled());
}

// The pointer resting on a menu item puts the command's prompt in the
// status bar: the instrument panel, the keyboard recorder, the update of
// the open collections and the score's header and footer say what they do,
// as the other commands do.
TEST_F(MainWindowTest, MenuItemsOfThePanelsTheRecorderAndUpdateCollectionPromptInTheStatusBar) {
    ASSERT_TRUE(h.Start({}));
    ASSERT_NE(h.App().NewDocument(DocumentKind::Collection), nullptr);
    ASSERT_NE(h.App().NewDocument(DocumentKind::Score), nullptr);  // the score is active: Update Collection is on
    const struct {
        const char* menu;
        int id;
        const char* prompt;
        const char* tip;
    } cases[] = {
        {"&View", appcmd::kInstrumentPanel, "Display the instrument panel", "Instrument panel"},
        {"&Play", appcmd::kRecordKeyboard, "Record keyboard strokes to create a user defined keyboard macro",
         "Record macro"},
        {"&Collection", appcmd::kUpdateCollection, "Update collection database", "Update collection"},
        {"&File", appcmd::kHeaderFooter, "Enter Document Header and Footer", "Headers & Footers"},
    };
    for (const auto& c : cases) {
        QMenu* menu = h.App().Frame()->TopMenu(QString::fromUtf8(c.menu));
        ASSERT_NE(menu, nullptr) << c.menu;
        QAction* action = h.App().Router().Action(c.id);
        EXPECT_EQ(action->statusTip(), QString::fromUtf8(c.prompt));
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(c.tip));
        EXPECT_NE(action->text().indexOf('&'), -1) << "the menu keeps its own text with its access key";
        MainFrame* window = h.App().Frame();
        window->menuBar()->setActiveAction(menu->menuAction());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, testing::kPatienceMs));
        ASSERT_TRUE(action->isEnabled()) << c.prompt;
        window->statusBar()->clearMessage();
        // The arrow keys walk the menu down to the item.
        for (int step = 0; step < menu->actions().size() && menu->activeAction() != action; ++step) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        ASSERT_EQ(menu->activeAction(), action) << c.prompt;
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->StatusPane(0)->text() == QString::fromUtf8(c.prompt); },
                                    testing::kPatienceMs))
            << c.prompt << " / shown: " << window->StatusPane(0)->text().toStdString();
        menu->close();
    }
}

TEST_F(MainWindowTest, ExitIsRefusedWhilePlaybackRunsAndClosingStopsIt) {
    ASSERT_TRUE(h.Start({}));
    h.App().NewDocument(DocumentKind::Score);
    h.playback.playing = true;
    EXPECT_FALSE(h.App().QueryCommand(appcmd::kExit).enabled);
    EXPECT_FALSE(h.App().ExecuteCommand(appcmd::kExit));
    EXPECT_FALSE(h.App().QueryCommand(appcmd::kFileClose).enabled);
    EXPECT_TRUE(h.App().Frame()->isVisible());
    // Closing the window itself stops the playback first, then closes.
    EXPECT_TRUE(h.App().Frame()->close());
    EXPECT_EQ(h.playback.stops, 1);
    EXPECT_FALSE(h.playback.playing);
}

TEST_F(MainWindowTest, ClosingAScoreTabDuringPlaybackStopsThePlaybackFirst) {
    ASSERT_TRUE(h.Start({}));
    h.App().NewDocument(DocumentKind::Score);
    h.App().NewDocument(DocumentKind::Score);
    h.playback.playing = true;
    DocumentArea* area = h.App().Frame()->Documents();
    emit area->CloseRequested(area->FramesInTabOrder().front());
    EXPECT_EQ(h.playback.stops, 1);
    EXPECT_EQ(h.App().GetDocumentCount(), 1);
}

TEST_F(MainWindowTest, ClosingWritesWindowSettingsAndLayout) {
    h.settings = {{305, "0100 0080 0700 0560"}, {306, "0"}};
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    EXPECT_EQ(frame->geometry(), QRect(100, 80, 600, 480));
    frame->setGeometry(120, 90, 640, 400);
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(h.App().Settings().GetSettingString(305), "0120 0090 0760 0490");
    EXPECT_EQ(h.App().Settings().GetSettingInt(306), 0);
    EXPECT_EQ(h.App().Settings().GetSettingInt(316), 1);
    EXPECT_FALSE(h.store.GetString("Settings", "CommandBars").value_or("").empty());
}

TEST_F(MainWindowTest, MaximisedFromSettingsWithTheDefaultNormalRectangle) {
    h.settings = {{305, ""}, {306, "1"}};
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    EXPECT_TRUE(frame->isMaximized());
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const Rect expected = WindowPlacement::DefaultRect({screen.width(), screen.height()});
    EXPECT_EQ(frame->normalGeometry().topLeft(), QPoint(expected.left, expected.top));
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(h.App().Settings().GetSettingInt(306), 1);
}

TEST_F(MainWindowTest, StateMinusOneCentresTheWindow) {
    h.settings = {{305, "0000 0000 0400 0300"}, {306, "-1"}};
    ASSERT_TRUE(h.Start({}));
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_EQ(h.App().Frame()->pos(), QPoint((screen.width() - 400) / 2, (screen.height() - 300) / 2));
}

TEST_F(MainWindowTest, FirstRunSchedulesTheUpdateCheckTwoToTwelveDaysAhead) {
    h.settings = {{318, "0"}};
    ASSERT_TRUE(h.Start({}));
    const auto word = static_cast<uint32_t>(h.App().Settings().GetSettingInt(318));
    const int64_t next = static_cast<int64_t>(word) * 2;
    EXPECT_GE(next, 1'800'000'000 + 172800);
    EXPECT_LE(next, 1'800'000'000 + 1036800);
}

TEST_F(MainWindowTest, NewSplitButtonRepeatsTheLastNew) {
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    ASSERT_NE(frame->NewButton(), nullptr);
    frame->NewButton()->click();
    ASSERT_EQ(h.App().GetDocumentCount(), 1);
    EXPECT_EQ(h.App().Documents()[0]->Kind(), DocumentKind::Score);
    h.App().ExecuteCommand(appcmd::kNewCollection);
    EXPECT_EQ(h.App().NewCommand(), appcmd::kNewCollection);
    frame->NewButton()->click();
    ASSERT_EQ(h.App().GetDocumentCount(), 3);
    EXPECT_EQ(h.App().Documents()[2]->Kind(), DocumentKind::Collection);
    EXPECT_EQ(frame->NewButton()->text(), "Music Collection");
    h.App().ExecuteCommand(appcmd::kFileNew);
    frame->NewButton()->click();
    EXPECT_EQ(h.App().Documents()[4]->Kind(), DocumentKind::Score);
}

// The menu bar's menus, found by title without asking the frame for them
// (which would fill them).
QMenu* MenuOfTheBar(MainFrame& frame, const QString& title) {
    for (QAction* a : frame.menuBar()->actions()) {
        if (a->text() == title) return a->menu();
    }
    return nullptr;
}

// The keys work from the start: the File menu, where Ctrl+N's command
// stands, was never opened and holds no item yet.
TEST_F(MainWindowTest, KeysOfTheKeyboardMapRunMenuCommands) {
    ASSERT_TRUE(h.Start({}));
    QAction* newAction = h.App().Router().Action(appcmd::kFileNew);
    EXPECT_EQ(newAction->shortcut(), QKeySequence("Ctrl+N"));
    h.App().UpdateUi();
    MainFrame* frame = h.App().Frame();
    QMenu* file = MenuOfTheBar(*frame, "&File");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->actions().isEmpty()) << "the File menu is filled when first opened";
    SplashWnd::HideSplashScreen();  // a key would only close the splash
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame, testing::kPatienceMs));
    QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(h.App().GetDocumentCount(), 1);
}

// A menu gets its items as it opens the first time, clicked on the menu
// bar: on that first opening already its lists (recent projects, the
// windows) are in it, and an item clicked runs its command.
TEST_F(MainWindowTest, AMenuFirstOpenedFromTheMenuBarHasItsListsAndRunsItsItems) {
    h.store.SetString("Recent Project List", "Project-1", "/p/first.vtj");
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    h.App().NewDocument(DocumentKind::Score);
    h.App().NewDocument(DocumentKind::Score);
    SplashWnd::HideSplashScreen();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame, testing::kPatienceMs));
    struct Case {
        const char* menu;
        const char* listed;  // an entry of the menu's list
    };
    for (const Case& c : {Case{"&File", "&1 /p/first.vtj"}, Case{"&Window", "&2 Vantra2"}}) {
        SCOPED_TRACE(c.menu);
        QMenu* menu = MenuOfTheBar(*frame, c.menu);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->actions().isEmpty()) << "a menu not opened yet holds no items";
        QTest::mouseClick(frame->menuBar(), Qt::LeftButton, Qt::NoModifier,
                          frame->menuBar()->actionGeometry(menu->menuAction()).center());
        testing::Settle();
        ASSERT_EQ(QApplication::activePopupWidget(), menu);
        const QStringList items = ItemTexts(menu);
        EXPECT_TRUE(items.contains(c.listed)) << items.join("|").toStdString();
        menu->close();
        testing::Settle();
    }
    ASSERT_EQ(h.App().GetDocumentCount(), 2);
    ASSERT_TRUE(testing::ClickMenuItem(frame->menuBar(), "&File", "&Close"));
    testing::Settle();
    EXPECT_EQ(h.App().GetDocumentCount(), 1) << "Close, clicked in the File menu, closed the active score";
}

TEST_F(MainWindowTest, ShiftAtStartIgnoresTheSavedLayout) {
    ASSERT_TRUE(h.Start({}));
    h.App().Frame()->ShortcutPane()->hide();
    h.App().Frame()->Toolbar("Play")->hide();
    ASSERT_TRUE(h.App().Frame()->close());
    AppHarness again;
    again.store.SetString("Settings", "CommandBars", h.store.GetString("Settings", "CommandBars").value_or(""));
    ASSERT_TRUE(again.Start({}));
    EXPECT_FALSE(again.App().Frame()->ShortcutPane()->isVisible()) << "the saved layout hides the pane";
    AppHarness shifted;
    shifted.store.SetString("Settings", "CommandBars", h.store.GetString("Settings", "CommandBars").value_or(""));
    ASSERT_TRUE(shifted.Start({}, true));
    EXPECT_TRUE(shifted.App().Frame()->ShortcutPane()->isVisible());
    EXPECT_FALSE(shifted.App().Frame()->Toolbar("Play")->isVisible()) << "the toolbars keep their saved layout";
    EXPECT_EQ(shifted.App().Frame()->dockWidgetArea(shifted.App().Frame()->ShortcutPane()), Qt::LeftDockWidgetArea);
}

TEST_F(MainWindowTest, TabModeOffHidesTheTabRowAndIsWrittenBack) {
    h.settings = {{316, "0"}};
    ASSERT_TRUE(h.Start({}));
    EXPECT_FALSE(h.App().Frame()->Documents()->TabsVisible());
    h.App().NewDocument(DocumentKind::Score);
    EXPECT_EQ(h.App().Frame()->windowTitle(), "Vantra3") << "the title names a document only with tabs";
    ASSERT_TRUE(h.App().Frame()->close());
    EXPECT_EQ(h.App().Settings().GetSettingInt(316), 0);
}

TEST_F(MainWindowTest, RecentProjectsShowNumberedAndGreyedWithoutProjects) {
    h.store.SetString("Recent Project List", "Project-1", "/p/Rock & Roll.vtj");
    h.store.SetString("Recent Project List", "Project-2", "/p/two.vtj");
    h.store.SetString("Recent Project List", "Project-3", "/p/three.vtj");
    ASSERT_TRUE(h.Start({}));
    QMenu* file = h.App().Frame()->TopMenu("&File");
    emit file->aboutToShow();
    const QStringList items = ItemTexts(file);
    EXPECT_TRUE(items.contains("&1 /p/Rock && Roll.vtj")) << items.join("|").toStdString();
    EXPECT_TRUE(items.contains("&3 /p/three.vtj"));
    EXPECT_FALSE(items.contains("Recent Project"));
    EXPECT_EQ(h.App().Router().Action(appcmd::kRecentProjectFirst + 2)->text(), "&3 /p/three.vtj");
}

TEST_F(MainWindowTest, WithoutRecentProjectsTheMenuShowsTheGreyedPlaceholder) {
    ASSERT_TRUE(h.Start({}));
    QMenu* file = h.App().Frame()->TopMenu("&File");
    emit file->aboutToShow();
    EXPECT_TRUE(ItemTexts(file).contains("Recent Project"));
    EXPECT_TRUE(ItemTexts(file).contains("Recent File"));
}

TEST_F(MainWindowTest, RegserverWritesTheDesktopFilesAndEnds) {
    EXPECT_FALSE(h.Start({"/Regserver"}));
    EXPECT_EQ(h.App().ExitCode(), 0);
    EXPECT_EQ(h.App().Frame(), nullptr) << "no window is made";
    EXPECT_TRUE(std::filesystem::exists(h.folder / "xdg-data/applications/vantra3.desktop"));
    EXPECT_TRUE(std::filesystem::exists(h.folder / "xdg-data/mime/packages/vantra3.xml"));
}

// The desktop's file type database is rebuilt by the system's tool, also
// while other threads of the program run: the tool's database appears, and
// the program still starts threads afterwards (in the ThreadSanitizer build
// a tool started through the toolkit's process class marked the program as
// forked, and the next thread started ended it).
TEST_F(MainWindowTest, RegserverAmidOtherThreadsRunsTheMimeToolAndThreadsStillStart) {
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        GTEST_SKIP() << "update-mime-database is not installed";
    }
    std::promise<void> release;
    std::thread running([done = release.get_future()] { done.wait(); });
    const bool started = h.Start({"/Regserver"});
    release.set_value();
    running.join();
    EXPECT_FALSE(started);
    EXPECT_EQ(h.App().ExitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(h.folder / "xdg-data/mime/mime.cache")) << "the mime tool did not run";
    int seen = 0;
    std::thread after([&seen] { seen = 1; });
    after.join();
    EXPECT_EQ(seen, 1);
}

TEST_F(MainWindowTest, TabGroupsSplitAndJoin) {
    ASSERT_TRUE(h.Start({}));
    VantraApp& app = h.App();
    app.NewDocument(DocumentKind::Score);
    EXPECT_FALSE(app.QueryCommand(appcmd::kNewVerticalTabGroup).enabled) << "a lone tab cannot leave its group";
    app.NewDocument(DocumentKind::Score);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewVerticalTabGroup));
    DocumentArea* area = app.Frame()->Documents();
    EXPECT_EQ(area->GroupCount(), 2);
    EXPECT_FALSE(area->IsHorizontalSplit());
    EXPECT_EQ(area->GroupOf(area->ActiveFrame()), 1);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kMoveToPreviousTabGroup));
    EXPECT_EQ(area->GroupCount(), 1) << "the emptied group goes";
    EXPECT_EQ(area->FramesInTabOrder().size(), 2u);
}

// Insert > Bar opens the new bar's sheet (notes typed then would go into
// the sheet, not the score); Insert > Direct Bar, reached from the keyboard
// with the menu's mnemonics, adds a plain bar at once and the next letter
// typed is a note in it.
TEST_F(MainWindowTest, DirectBarFromTheInsertMenuTakesTheNextNotes) {
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    QMenu* insert = nullptr;
    for (QAction* a : h.App().Frame()->menuBar()->actions()) {
        if (a->text() == "&Insert") insert = a->menu();
    }
    ASSERT_NE(insert, nullptr);

    CStaff* staff = view->View().CurrentStaff();
    ASSERT_NE(staff, nullptr);
    const int before = static_cast<int>(staff->m_bars.GetCount());
    QWindow* window = view->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testing::kPatienceMs));
    view->setFocus();
    QTest::keyClick(window, Qt::Key_I, Qt::AltModifier);
    testing::Settle();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_EQ(popup, insert) << "Alt+I opens the Insert menu";
    // Its items, made as it opened the first time.
    const QStringList items = ItemTexts(insert);
    EXPECT_TRUE(items.contains("&Bar\tCtrl+Shift+B")) << items.join(", ").toStdString();
    ASSERT_TRUE(items.contains("Direct Ba&r")) << items.join(", ").toStdString();
    QTest::keyClick(popup, Qt::Key_R);
    testing::Settle();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no sheet stands between the bar and the notes";
    ASSERT_EQ(static_cast<int>(staff->m_bars.GetCount()), before + 1);
    CBar* inserted = view->View().CurrentBar();
    ASSERT_NE(inserted, nullptr);
    EXPECT_TRUE(inserted->m_notes.IsEmpty());
    testing::Key(view->viewport(), Qt::Key_A);
    EXPECT_EQ(inserted->m_notes.GetCount(), 1) << "the next letter is a note in the new bar";
}

// The letter Alt and a menu's items are chosen by, ignoring "&&"; none for
// an item without one.
QChar MnemonicOf(const QString& text) {
    const QString label = text.section('\t', 0, 0);
    for (int i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&') continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        return label[i + 1].toLower();
    }
    return {};
}

// Each menu, and each of its submenus, underlines a letter once: a letter
// two items shared only moved between them and chose neither (Alt+F, D
// went to Print Direct and Send in turn).
void ExpectOneItemALetter(QMenu* menu, const QString& path) {
    std::map<QChar, QString> taken;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QChar letter = MnemonicOf(a->text());
        if (!letter.isNull()) {
            const auto [at, fresh] = taken.emplace(letter, a->text());
            EXPECT_TRUE(fresh) << path.toStdString() << ": " << at->second.toStdString() << " and "
                               << a->text().toStdString() << " share " << QString(letter).toStdString();
        }
        if (a->menu() != nullptr) ExpectOneItemALetter(a->menu(), path + " > " + a->text());
    }
}

// No two items of a menu of the menu bar share their letter, and File >
// Import and File > Export, chosen from the File menu, ask for a MusicXML
// file and for the export's name in a dialog called Export (not Save As),
// and the export is written.
TEST_F(MainWindowTest, NoTwoMenuItemsShareALetterAndImportAndExportAskForTheirFiles) {
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    testing::TypeKeys(view->viewport(), "A B C D");
    MainFrame* frame = h.App().Frame();
    for (QAction* title : frame->menuBar()->actions()) {
        if (title->menu() == nullptr) continue;
        // A menu fills its dynamic entries (the recent files) as it opens.
        emit title->menu()->aboutToShow();
        ExpectOneItemALetter(title->menu(), title->text());
    }

    const int asked = h.dialogs.openShown;
    ASSERT_TRUE(testing::ClickMenuItem(frame->menuBar(), "&File", "Import"));
    EXPECT_EQ(h.dialogs.openShown, asked + 1) << "File > Import opened the Import dialog";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu closed with the command";

    const std::filesystem::path exported = h.folder / "typed.xml";
    h.dialogs.saveAnswers.push_back({exported.string(), testing::ScriptedFileDialogs::kProposedType});
    const size_t proposed = h.dialogs.proposedSaveNames.size();
    ASSERT_TRUE(testing::ClickMenuItem(frame->menuBar(), "&File", "Export"));
    ASSERT_EQ(h.dialogs.proposedSaveNames.size(), proposed + 1) << "File > Export asked for the export's name";
    EXPECT_EQ(h.dialogs.saveTitles.back(), "Export") << "the dialog is named after the command";
    ASSERT_TRUE(std::filesystem::exists(exported));
    EXPECT_NE(testing::ReadAll(exported).find("<score-partwise"), std::string::npos);
}

}  // namespace
}  // namespace vantra

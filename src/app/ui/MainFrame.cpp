#include "app/ui/MainFrame.h"

#include "app/ui/GreyedItemPrompt.h"

#include "platform/qt/FileNames.h"
#include "app/ProjectRules.h"
#include "app/ui/CommandIcons.h"
#include "app/ui/CustomizeDialog.h"

#include <algorithm>
#include <utility>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QColor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPalette>
#include <QRegularExpression>
#include <QUrl>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include "app/TabColor.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/ShortcutPanelsWidget.h"
#include "app/ui/ChildFrame.h"
#include "controls/ElidedLabel.h"
#include "controls/WheelGuard.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MenuLayout.h"
#include "app/ui/MenuThemeSheet.h"
#include "app/ui/PaneTitleStyle.h"
#include "app/ui/TabIcons.h"
#include "platform/Text.h"
#include "score/document/ScaleWord.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

// The largest zoom the zoom box lists, in percent.
constexpr int kMaxZoomPercent = 500;

// The status bar panes: width in characters' worth of pixels, 0 stretches.
struct PaneSpec {
    int id;
    int width;
    const char* text;
};
constexpr PaneSpec kPanes[] = {
    {0, 300, "Ready"},  {32968, 0, ""},     {32969, 100, ""}, {32965, 30, ""}, {32966, 28, ""},
    {32967, 19, ""},    {59137, 30, "CAP"}, {59138, 30, "NUM"}, {59139, 30, "SCRL"},
};

QString Qs(const std::string& s) { return QString::fromStdString(s); }

Qt::ToolBarArea DockAreaOf(ToolbarLayout::Dock dock) {
    switch (dock) {
        case ToolbarLayout::Dock::Left: return Qt::LeftToolBarArea;
        case ToolbarLayout::Dock::Right: return Qt::RightToolBarArea;
        case ToolbarLayout::Dock::Bottom: return Qt::BottomToolBarArea;
        default: return Qt::TopToolBarArea;
    }
}

// A pane of the frame. A right click on its title bar offers the pane's
// menu (inside the pane its window has its own). A document's pane closes
// its document (with the save question) instead of hiding.
class FramePane : public QDockWidget {
public:
    FramePane(const QString& title, QWidget* parent, std::function<void(QPoint)> onTitleMenu,
              std::function<void()> onClose = {})
        : QDockWidget(title, parent), m_onTitleMenu(std::move(onTitleMenu)), m_onClose(std::move(onClose)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        if (!m_onClose) {
            QDockWidget::closeEvent(event);
            return;
        }
        event->ignore();
        m_onClose();
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        const bool onContent = widget() != nullptr && widget()->geometry().contains(event->pos());
        if (onContent || !m_onTitleMenu) {
            event->ignore();
            return;
        }
        event->accept();
        m_onTitleMenu(event->globalPos());
    }

private:
    std::function<void(QPoint)> m_onTitleMenu;
    std::function<void()> m_onClose;
};

// The status bar repaints itself whole (and the window behind it) each time
// a pane asks for a new layout, which a pane does whenever its text changes:
// a key that writes the key pane would redraw every pane twice. Here the bar
// is repainted only when the layout moved or resized a pane (or the bar);
// a pane whose text changed and whose place did not repaints itself alone.
class PaneBar : public QStatusBar {
public:
    explicit PaneBar(QWidget* parent) : QStatusBar(parent) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::LayoutRequest) return QStatusBar::event(event);
        // The layout has placed the panes by now (the toolkit lets it see
        // the request before the bar does).
        // The bar's place, its panes' and the height its panes ask for (a
        // pane needing another height changes the bar's).
        std::vector<QRect> places{geometry()};
        int height = fontMetrics().height();
        for (const QObject* child : children()) {
            const auto* pane = qobject_cast<const QWidget*>(child);
            if (pane == nullptr) continue;
            places.push_back(pane->isVisible() ? pane->geometry() : QRect());
            const int least = std::max(pane->minimumHeight(), pane->minimumSizeHint().height());
            height = std::max(height, std::min(least, pane->maximumHeight()));
        }
        places.emplace_back(0, 0, 0, height);
        if (places == m_places) return QWidget::event(event);
        m_places = std::move(places);
        return QStatusBar::event(event);
    }

private:
    std::vector<QRect> m_places;
};

}  // namespace

MainFrame::MainFrame(CommandRouter* router, MenuSources sources, QWidget* parent)
    : QMainWindow(parent), m_router(router), m_sources(std::move(sources)), m_documents(new DocumentArea(this)) {
    setObjectName("MainFrame");
    setWindowTitle(kAppName);
    setCentralWidget(m_documents);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    setAcceptDrops(true);
    // Made as the main window makes its own: its width follows the window's.
    auto* bar = new PaneBar(this);
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setStatusBar(bar);
    BuildMenus();
    BuildToolbars();
    BuildStatusBar();
    BuildShortcutPane();
    AddFrameCommands();
    m_tabMenu = new QMenu(this);
    NameCommands(MenuLayout::TabMenu());
    FillWhenFirstOpened(m_tabMenu, MenuLayout::TabMenu());
    connect(m_documents, &DocumentArea::TabMenuRequested, this,
            [this](ChildFrame*, QPoint globalPos) { ShowTabMenu(globalPos); });
    m_tabRowMenu = new QMenu(this);
    NameCommands(MenuLayout::TabRowMenu());
    FillWhenFirstOpened(m_tabRowMenu, MenuLayout::TabRowMenu());
    connect(m_documents, &DocumentArea::TabRowMenuRequested, this,
            [this](QPoint globalPos) { m_tabRowMenu->popup(globalPos); });
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    // Choosing a tab makes the tab's window the one worked in.
    connect(m_documents, &DocumentArea::ActiveFrameChanged, this, [this] { m_activePaneFrame = nullptr; });
}

// Closing the window while it is destroyed moves the focus; by then this
// frame's own members are gone, so it stops following the focus first.
MainFrame::~MainFrame() { disconnect(m_focusConnection); }

// ---------------------------------------------------------------- document panes

void MainFrame::OnFocusChanged(QWidget* now) {
    for (QWidget* w = now; w; w = w->parentWidget()) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (!frame) continue;
        m_activePaneFrame = IsInPane(frame) ? frame : nullptr;
        return;
    }
}

bool MainFrame::IsInPane(const ChildFrame* frame) const {
    return m_panes.count(const_cast<ChildFrame*>(frame)) != 0;
}

std::vector<ChildFrame*> MainFrame::FramesInPanes() const {
    std::vector<ChildFrame*> frames;
    for (const auto& [frame, pane] : m_panes) frames.push_back(frame);
    return frames;
}

ChildFrame* MainFrame::ActiveDocumentFrame() const {
    return m_activePaneFrame ? m_activePaneFrame : m_documents->ActiveFrame();
}

void MainFrame::ActivateDocumentFrame(ChildFrame* frame) {
    if (!frame) return;
    if (auto pane = m_panes.find(frame); pane != m_panes.end()) {
        pane->second->show();
        pane->second->raise();
        m_activePaneFrame = frame;
    } else {
        m_activePaneFrame = nullptr;
        m_documents->Activate(frame);
    }
    frame->setFocus();
}

void MainFrame::UpdatePaneTitle(ChildFrame* frame) {
    auto pane = m_panes.find(frame);
    if (pane == m_panes.end()) return;
    pane->second->setWindowTitle(Qs(frame->Title()));
    pane->second->setToolTip(Qs(frame->Document()->PathName()));
}

void MainFrame::MoveDocumentToPane(ChildFrame* frame) {
    if (!frame || IsInPane(frame)) return;
    m_documents->RemoveFrame(frame);
    auto* pane = new FramePane(
        QString(), this, [this, frame](QPoint at) { ShowDocumentPaneMenu(frame, at); },
        [this, frame] { emit PaneCloseRequested(frame); });
    pane->setObjectName(QString("DocumentPane%1").arg(++m_paneCount));
    if (m_themed) ThemePane(pane);
    pane->setWidget(frame);
    pane->setWindowIcon(TabIcons::ForId(frame->IconId()));
    m_panes[frame] = pane;
    UpdatePaneTitle(frame);
    connect(frame, &ChildFrame::TabChanged, pane, [this](ChildFrame* changed) { UpdatePaneTitle(changed); });
    addDockWidget(Qt::BottomDockWidgetArea, pane);
    pane->show();
    frame->show();
    ActivateDocumentFrame(frame);
}

void MainFrame::MoveDocumentToTab(ChildFrame* frame) {
    auto pane = m_panes.find(frame);
    if (pane == m_panes.end()) return;
    QDockWidget* dock = pane->second;
    m_panes.erase(pane);
    if (m_activePaneFrame == frame) m_activePaneFrame = nullptr;
    disconnect(frame, &ChildFrame::TabChanged, dock, nullptr);
    dock->setWidget(nullptr);
    removeDockWidget(dock);
    dock->deleteLater();
    m_documents->AddFrame(frame);
    ActivateDocumentFrame(frame);
}

void MainFrame::ReleaseFrame(ChildFrame* frame) {
    auto pane = m_panes.find(frame);
    if (pane == m_panes.end()) {
        m_documents->RemoveFrame(frame);
        return;
    }
    QDockWidget* dock = pane->second;
    m_panes.erase(pane);
    if (m_activePaneFrame == frame) m_activePaneFrame = nullptr;
    dock->setWidget(nullptr);
    frame->setParent(nullptr);
    removeDockWidget(dock);
    dock->deleteLater();
}

void MainFrame::ShowTabMenu(QPoint globalPos) { m_tabMenu->popup(globalPos); }

// A document pane's menu: Tab puts the document back among the tabs, Close
// closes it as the pane's close button does. The choice is carried out once
// the menu has gone.
void MainFrame::ShowDocumentPaneMenu(ChildFrame* frame, QPoint globalPos) {
    QMenu menu(this);
    menu.setObjectName("DocumentPaneMenu");
    QAction* tab = menu.addAction("&Tab");
    QAction* close = menu.addAction("&Close");
    QAction* chosen = menu.exec(globalPos);
    if (!IsInPane(frame)) return;
    if (chosen == tab) {
        MoveDocumentToTab(frame);
    } else if (chosen == close) {
        emit PaneCloseRequested(frame);
    }
}

void MainFrame::ShowShortcutPaneMenu(QPoint globalPos) {
    QMenu menu(this);
    menu.setObjectName("ShortcutPaneMenu");
    QAction* close = menu.addAction("&Close");
    if (menu.exec(globalPos) == close) m_shortcutPane->close();
}

QMenu* MainFrame::TopMenu(const QString& title) const {
    QMenu* menu = FindTopMenu(title);
    // A menu asked for has its items, opened before or not.
    if (menu != nullptr) const_cast<MainFrame*>(this)->FillPendingMenu(menu);
    return menu;
}

QMenu* MainFrame::TabMenu() const {
    const_cast<MainFrame*>(this)->FillPendingMenu(m_tabMenu);
    return m_tabMenu;
}

QMenu* MainFrame::FindTopMenu(const QString& title) const {
    for (QAction* action : menuBar()->actions()) {
        if (action->menu() && action->text() == title) return action->menu();
    }
    return nullptr;
}

QToolBar* MainFrame::Toolbar(const QString& caption) const {
    QToolBar* bar = FindToolbar(caption);
    // A toolbar asked for has its buttons, shown or not.
    if (bar != nullptr) const_cast<MainFrame*>(this)->FillHiddenToolbar(bar);
    return bar;
}

QToolBar* MainFrame::FindToolbar(const QString& caption) const {
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (bar->windowTitle() == caption) return bar;
    }
    return nullptr;
}

QLabel* MainFrame::StatusPane(int index) const {
    return index >= 0 && index < static_cast<int>(m_statusPanes.size()) ? m_statusPanes[static_cast<size_t>(index)]
                                                                          : nullptr;
}

QString MainFrame::MessageText() const {
    if (m_messageUnderPrompt) return *m_messageUnderPrompt;
    const QLabel* pane = StatusPane(0);
    return pane != nullptr ? pane->text() : QString();
}

void MainFrame::SetMessageText(const QString& text) {
    ShowMessage(text, std::nullopt);
}

void MainFrame::SetKeyStatusText(const QString& text, std::uint32_t background) {
    ShowMessage(text, background);
}

// The text and its background together, so that the pane's colour is set
// once, and only when it changes.
void MainFrame::ShowMessage(const QString& text, std::optional<std::uint32_t> background) {
    m_messageBackground = background;
    if (m_messageUnderPrompt) {
        m_messageUnderPrompt = text;
    } else if (QLabel* pane = StatusPane(0)) {
        pane->setText(text);
    }
    PaintMessageBackground();
}

// The pane's own background is filled from its palette, which unlike a
// style sheet restyles nothing when set; it is set only when the colour
// changes, so keys of one colour after another leave it alone.
void MainFrame::PaintMessageBackground() {
    QLabel* pane = StatusPane(0);
    if (pane == nullptr) return;
    const std::optional<std::uint32_t> shown = m_messageUnderPrompt ? std::nullopt : m_messageBackground;
    if (shown == m_paintedBackground) return;
    m_paintedBackground = shown;
    // Without a colour the pane takes the bar's palette again.
    QPalette palette;
    if (shown) {
        const std::uint32_t c = *shown;
        // Colours come red in the low byte; the text keeps a dark colour on them.
        palette.setColor(QPalette::Window, QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                                  static_cast<int>((c >> 16) & 0xFF)));
        palette.setColor(QPalette::WindowText, Qt::black);
    }
    pane->setAutoFillBackground(shown.has_value());
    pane->setPalette(palette);
}

// The status bar's passing message (a menu item's or a button's prompt,
// while the mouse rests on it) shows in the message line, whose panes
// leave the bar no room of its own for it.
void MainFrame::ShowPrompt(const QString& prompt) {
    QLabel* pane = StatusPane(0);
    if (pane == nullptr) return;
    if (!prompt.isEmpty()) {
        if (!m_messageUnderPrompt) m_messageUnderPrompt = pane->text();
        pane->setText(prompt);
    } else if (m_messageUnderPrompt) {
        pane->setText(*std::exchange(m_messageUnderPrompt, std::nullopt));
    }
    PaintMessageBackground();
}

// The menus (the menu bar's, the tabs') get their items when first opened:
// a start makes no menu item it does not show, and a command that changes
// its state (every idle update does) tells no menu that nobody opened.
// Their commands are named now, with their icons, as the menus name them:
// their keys (on the window), the toolbars and the context menus reach
// them from the start.
void MainFrame::BuildMenus() {
    for (const MenuItem& top : MenuLayout::MenuBar()) {
        QMenu* menu = menuBar()->addMenu(Qs(top.text));
        menu->setTearOffEnabled(true);
        // Commands that are off say why in their tooltip (Send without a
        // mail program, say).
        menu->setToolTipsVisible(true);
        NameCommands(top.children);
        FillWhenFirstOpened(menu, top.children);
    }
}

void MainFrame::FillWhenFirstOpened(QMenu* menu, const std::vector<MenuItem>& items) {
    m_unfilledMenus[menu] = &items;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (m_unfilledMenus.count(menu) == 0) return;
        FillPendingMenu(menu);
        // The menu's own handlers, made with its items, missed this
        // opening, which had begun: it is announced again for them (this
        // handler has nothing more to do then).
        emit menu->aboutToShow();
    });
}

void MainFrame::FillPendingMenu(QMenu* menu) {
    auto pending = m_unfilledMenus.find(menu);
    if (pending == m_unfilledMenus.end()) return;
    const std::vector<MenuItem>& items = *pending->second;
    m_unfilledMenus.erase(pending);
    FillMenu(menu, items);
    // A menu of the window's own (the tabs') takes the theme with its items.
    if (m_themed && menu->parent() == this) menu->setStyleSheet(MenuThemeSheet(m_theme, ThemedPart::Menu));
}

void MainFrame::NameCommands(const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Command) MenuAction(item.id, item.text);
        if (item.kind == MenuItem::Kind::TabColors) {
            for (int i = 0; i < 8; ++i) {
                m_router->Action(TabColor::kFirstCommand + i, Qs(std::string(TabColor::kMenuTexts[i])))
                    ->setCheckable(true);
            }
            m_router->Action(TabColor::kNoneCommand, "&None")->setCheckable(true);
        }
        NameCommands(item.children);
    }
}

// A command's action as a menu shows it: named, with its icon.
QAction* MainFrame::MenuAction(int id, const std::string& text) {
    QAction* action = m_router->Action(id, Qs(text));
    if (action->icon().isNull()) action->setIcon(CommandIcons::ForCommand(id));
    return action;
}

void MainFrame::FillMenu(QMenu* menu, const std::vector<MenuItem>& items) {
    using K = MenuItem::Kind;
    if (m_greyedPrompt == nullptr) m_greyedPrompt = new GreyedItemPrompt(statusBar(), this);
    menu->installEventFilter(m_greyedPrompt);
    for (const MenuItem& item : items) {
        switch (item.kind) {
            case K::Separator: menu->addSeparator(); break;
            case K::Command: menu->addAction(MenuAction(item.id, item.text)); break;
            case K::Popup: FillMenu(menu->addMenu(Qs(item.text)), item.children); break;
            case K::RecentFiles: {
                QAction* marker = menu->addAction(Qs(item.text));
                marker->setEnabled(false);
                AddDynamicEntries(menu, marker, m_sources.recentFiles, Qs(item.text));
                break;
            }
            case K::RecentProjects: {
                QAction* marker = menu->addAction(Qs(item.text));
                marker->setEnabled(false);
                AddDynamicEntries(menu, marker, m_sources.recentProjects, Qs(item.text));
                break;
            }
            case K::TabColors:
                NameCommands({item});
                for (int i = 0; i < 8; ++i) menu->addAction(m_router->Action(TabColor::kFirstCommand + i));
                menu->addAction(m_router->Action(TabColor::kNoneCommand));
                break;
            case K::WindowList: {
                QAction* marker = menu->addAction(QString());
                marker->setVisible(false);
                AddDynamicEntries(menu, marker, m_sources.windows, QString());
                break;
            }
            case K::ToolbarList: AddToolbarList(menu, item); break;
        }
    }
    m_router->AttachMenu(menu);
}

// A submenu of the toolbars, each checked while it shows, and Customize;
// its command (a key, the score's context menu) opens Customize.
void MainFrame::AddToolbarList(QMenu* menu, const MenuItem& item) {
    QMenu* list = menu->addMenu(Qs(item.text));
    list->menuAction()->setData(item.id);
    connect(list, &QMenu::aboutToShow, this, [this, list] {
        list->clear();
        // The main window's own toolbars (a window it holds may have one too).
        for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            list->addAction(bar->toggleViewAction());
        }
        list->addSeparator();
        list->addAction(m_router->Action(appcmd::kCustomize, "&Customize..."));
    });
}

// Entries that change while the program runs (recent files, recent
// projects, windows) are made again each time their menu opens, in place of
// the marker item; the marker shows (greyed) only while there are none.
void MainFrame::AddDynamicEntries(QMenu* menu, QAction* marker,
                                  const std::function<std::vector<std::pair<int, std::string>>()>& source,
                                  const QString& emptyText) {
    auto entries = std::make_shared<std::vector<QAction*>>();
    connect(menu, &QMenu::aboutToShow, this, [this, menu, marker, source, emptyText, entries] {
        for (QAction* old : *entries) menu->removeAction(old);
        entries->clear();
        const auto items = source ? source() : std::vector<std::pair<int, std::string>>{};
        for (const auto& [id, caption] : items) {
            QAction* action = m_router->Action(id, Qs(caption));
            m_router->SetBaseText(id, Qs(caption));
            menu->insertAction(marker, action);
            entries->push_back(action);
        }
        marker->setVisible(items.empty() && !emptyText.isEmpty());
        m_router->UpdateMenu(menu);
    });
}

// The toolbars the first window shows get their buttons now; the hidden
// ones (most of the note-entry bars) get theirs when they are first shown,
// before they are drawn, or asked for (Toolbar): a start builds nothing
// that it does not show.
void MainFrame::BuildToolbars() {
    std::vector<std::pair<std::string, ToolbarButtons::Bar>> defaults;
    for (const ToolbarLayout& layout : MenuLayout::Toolbars()) {
        auto* bar = new QToolBar(Qs(layout.caption), this);
        addToolBar(DockAreaOf(layout.dock), bar);
        bar->setObjectName(Qs("Toolbar " + layout.caption));
        if (layout.visibleByDefault) {
            FillToolbar(bar, layout.commands);
        } else {
            // Its commands are named now (the keyboard and the context
            // menu reach them while the bar is hidden), its buttons later.
            for (int id : layout.commands) {
                if (IsPlainButton(id)) ButtonAction(id);
            }
            m_hiddenBars[bar] = layout.commands;
        }
        bar->setVisible(layout.visibleByDefault);
        connect(bar, &QToolBar::visibilityChanged, this, [this, bar](bool visible) {
            if (visible) FillHiddenToolbar(bar);
        });
        defaults.emplace_back(layout.caption, layout.commands);
    }
    m_buttons = ToolbarButtons(std::move(defaults));
}

void MainFrame::FillHiddenToolbar(QToolBar* bar) {
    auto pending = m_hiddenBars.find(bar);
    if (pending == m_hiddenBars.end()) return;
    const ToolbarButtons::Bar commands = std::move(pending->second);
    m_hiddenBars.erase(pending);
    FillToolbar(bar, commands);
}

// The toolbar's buttons made afresh: the actions of the commands (shared
// with the menus), separators and the widgets of the split buttons and
// the zoom box, which go with their toolbar entry when it is taken off.
void MainFrame::FillToolbar(QToolBar* bar, const ToolbarButtons::Bar& commands) {
    for (QAction* action : bar->actions()) {
        bar->removeAction(action);
        if (action->parent() == bar) delete action;
    }
    for (int id : commands) {
        if (id == ToolbarButtons::kSeparator) {
            bar->addSeparator();
        } else if (id == appcmd::kFileNew) {
            AddNewSplitButton(bar);
        } else if (id == appcmd::kIntegrityForm) {
            AddIntegritySplitButton(bar);
        } else if (id == appcmd::kZoomBox) {
            AddZoomBox(bar);
        } else if (id == appcmd::kUndo || id == appcmd::kRedo) {
            AddHistoryButton(bar, id);
        } else if (ToolbarButtons::IsMenu(id)) {
            AddMenuButton(bar, id);
        } else {
            bar->addAction(ButtonAction(id));
        }
    }
}

bool MainFrame::IsPlainButton(int id) {
    return id != ToolbarButtons::kSeparator && id != appcmd::kFileNew && id != appcmd::kIntegrityForm &&
           id != appcmd::kZoomBox && id != appcmd::kUndo && id != appcmd::kRedo && !ToolbarButtons::IsMenu(id);
}

// A command's action as a toolbar button shows it: named, with its icon.
QAction* MainFrame::ButtonAction(int id) { return MenuAction(id, MenuLayout::TextOf(id)); }

void MainFrame::SetToolbarButtons(const ToolbarButtons& buttons) {
    const ToolbarButtons old = std::exchange(m_buttons, buttons);
    for (const std::string& caption : m_buttons.Captions()) {
        if (m_buttons.ShowsAlike(old, caption)) continue;
        QToolBar* bar = FindToolbar(Qs(caption));
        if (bar == nullptr) continue;
        if (auto pending = m_hiddenBars.find(bar); pending != m_hiddenBars.end()) {
            pending->second = m_buttons.Buttons(caption);
            for (int id : pending->second) {
                if (IsPlainButton(id)) ButtonAction(id);
            }
        } else {
            FillToolbar(bar, m_buttons.Buttons(caption));
        }
    }
}

// A button that opens a menu: one of the menu bar's (the same menu) or one
// the user made with Customize.
void MainFrame::AddMenuButton(QToolBar* bar, int id) {
    auto* button = new QToolButton(bar);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(CommandName(id));
    if (ToolbarButtons::IsUserMenu(id)) {
        auto* menu = new QMenu(button);
        std::vector<MenuItem> items;
        for (int command : m_buttons.Buttons(ToolbarButtons::MenuKey(id))) {
            items.push_back(command == ToolbarButtons::kSeparator
                                ? MenuItem{MenuItem::Kind::Separator, 0, "", {}}
                                : MenuItem{MenuItem::Kind::Command, command, MenuLayout::TextOf(command), {}});
        }
        FillMenu(menu, items);
        m_router->AttachMenu(menu);
        button->setMenu(menu);
    } else {
        const auto& menus = MenuLayout::MenuBar();
        button->setMenu(FindTopMenu(Qs(menus[static_cast<size_t>(id - ToolbarButtons::kFirstBuiltInMenu)].text)));
    }
    bar->addWidget(button);
}

void MainFrame::ReadToolbarButtons(std::string_view text) {
    ToolbarButtons read = m_buttons;
    read.Parse(text, [this](int id) { return IsToolbarCommand(id); });
    SetToolbarButtons(read);
}

QString MainFrame::CommandName(int id) const {
    switch (id) {
    case appcmd::kFileNew: return "New";
    case appcmd::kZoomBox: return "Zoom";
    case appcmd::kIntegrityForm: return "Integrity Check";
    default: break;
    }
    if (ToolbarButtons::IsUserMenu(id)) return Qs(m_buttons.MenuName(id));
    const bool menu = ToolbarButtons::IsMenu(id) && id < BuiltInMenuEnd();
    QString text = menu ? Qs(MenuLayout::MenuBar()[static_cast<size_t>(id - ToolbarButtons::kFirstBuiltInMenu)].text)
                        : Qs(MenuLayout::TextOf(id)).section('\t', 0, 0);
    text.remove(QRegularExpression("&(?!&)"));
    return text.replace("&&", "&");
}

int MainFrame::BuiltInMenuEnd() {
    return ToolbarButtons::kFirstBuiltInMenu + static_cast<int>(MenuLayout::MenuBar().size());
}

bool MainFrame::IsToolbarCommand(int id) const {
    if (id == appcmd::kZoomBox) return true;
    if (ToolbarButtons::IsMenu(id)) return !ToolbarButtons::IsUserMenu(id) && id < BuiltInMenuEnd();
    return !MenuLayout::TextOf(id).empty();
}

// The Commands list's groups: each menu, the tabs' menus, each toolbar's
// first set of buttons, every command of them all, the menu bar's menus
// (as buttons that open them) and a new menu of the user's.
bool MainFrame::Customize() {
    CustomizeDialog::Catalog catalog;
    std::vector<int> all;
    std::function<void(const std::vector<MenuItem>&, std::vector<int>&)> collect =
        [&](const std::vector<MenuItem>& items, std::vector<int>& into) {
            for (const MenuItem& item : items) {
                const bool listed = std::find(into.begin(), into.end(), item.id) != into.end();
                if (item.kind == MenuItem::Kind::Command && !listed) into.push_back(item.id);
                collect(item.children, into);
            }
        };
    auto add = [&](const QString& name, std::vector<int> commands) {
        for (int id : commands) {
            if (id != 0 && std::find(all.begin(), all.end(), id) == all.end()) all.push_back(id);
        }
        commands.erase(std::remove(commands.begin(), commands.end(), 0), commands.end());
        catalog.categories.push_back({name, std::move(commands)});
    };
    std::vector<int> menus;
    for (const MenuItem& menu : MenuLayout::MenuBar()) {
        std::vector<int> commands;
        collect(menu.children, commands);
        add(QString(Qs(menu.text)).remove('&'), commands);
        menus.push_back(ToolbarButtons::kFirstBuiltInMenu + static_cast<int>(menus.size()));
    }
    // The tabs' menus, without their list of selection colours.
    std::vector<int> tabs;
    collect(MenuLayout::TabMenu(), tabs);
    collect(MenuLayout::TabRowMenu(), tabs);
    add("Tabs", tabs);
    for (const ToolbarLayout& layout : MenuLayout::Toolbars()) add("Toolbar: " + Qs(layout.caption), layout.commands);
    std::sort(all.begin(), all.end(), [this](int a, int b) { return CommandName(a) < CommandName(b); });
    catalog.categories.push_back({"All Commands", all});
    catalog.categories.push_back({"Built-in Menus", menus});
    catalog.categories.push_back({"New Menu", {CustomizeDialog::kNewMenu}});
    catalog.text = [this](int id) { return CommandName(id); };
    catalog.icon = [](int id) { return CommandIcons::ForCommand(id); };
    std::map<std::string, bool> shown;
    for (const std::string& caption : m_buttons.Captions()) {
        if (QToolBar* bar = FindToolbar(Qs(caption))) shown[caption] = !bar->isHidden();
    }
    CustomizeDialog dialog(m_buttons, shown, std::move(catalog), this);
    if (dialog.exec() != QDialog::Accepted) return false;
    SetToolbarButtons(dialog.Buttons());
    for (const auto& [caption, visible] : dialog.Shown()) {
        if (QToolBar* bar = FindToolbar(Qs(caption))) bar->setVisible(visible);
    }
    emit ToolbarsCustomized();
    return true;
}

QMenu* MainFrame::createPopupMenu() {
    QMenu* menu = QMainWindow::createPopupMenu();
    if (menu == nullptr) menu = new QMenu(this);
    // The panels are windows of their own, not panes: their commands stand
    // beside the panes'.
    menu->addSeparator();
    menu->addAction(m_router->Action(appcmd::kSoundPanel, "S&ound Panel"));
    menu->addAction(m_router->Action(appcmd::kInstrumentPanel, "&Instrument Panel"));
    menu->addSeparator();
    menu->addAction(m_router->Action(appcmd::kCustomize, "&Customize..."));
    if (m_themed) menu->setStyleSheet(MenuThemeSheet(m_theme, ThemedPart::Menu));
    return menu;
}

void MainFrame::AddZoomBox(QToolBar* bar) {
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setEditable(true);
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setMinimumWidth(90);
    QStringList entries;
    for (const std::string& entry : MenuLayout::ZoomEntries()) entries << Qs(entry);
    m_zoomBox->addItems(entries);
    m_zoomBox->setEnabled(false);
    m_zoomBox->setEditText(QString());
    m_zoomBox->setToolTip("Zoom");
    bar->addWidget(m_zoomBox);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        ZoomChosen(ZoomWordOfEntry(index, m_zoomBox->count(), m_zoomBox->itemText(index).toStdString()));
    });
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { OnZoomEntered(); });
}

// A zoom typed into the box: the text chooses as an entry of the list would
// (the two fit entries by their names, anything else by its number). A
// number beyond the list's range shows at once as the zoom it gives.
void MainFrame::OnZoomEntered() {
    if (!m_sources.zoomChosen) return;
    const QString typed = m_zoomBox->currentText();
    const int count = m_zoomBox->count();
    int index = -1;
    for (int i = count - 2; i < count; ++i) {
        if (i >= 0 && m_zoomBox->itemText(i).compare(typed, Qt::CaseInsensitive) == 0) index = i;
    }
    if (index < 0) m_zoomBox->setEditText(QString("%1%").arg(TypedZoomPercent(typed.toStdString())));
    ZoomChosen(ZoomWordOfEntry(index, count, typed.toStdString()));
}

void MainFrame::ZoomChosen(uint16_t word) {
    if (!m_sources.zoomChosen) return;
    m_sources.zoomChosen(word);
    // Once the box's list has closed, which gives the box the focus again.
    ChildFrame* frame = ActiveDocumentFrame();
    QPointer<QWidget> score = frame != nullptr && frame->ScoreView() != nullptr ? frame->ScoreView() : nullptr;
    QMetaObject::invokeMethod(
        this,
        [score] {
            if (score) score->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

int MainFrame::TypedZoomPercent(const std::string& text) {
    return std::clamp(text::Atoi(text), 10, kMaxZoomPercent);
}

uint16_t MainFrame::ZoomWordOfEntry(int index, int count, const std::string& text) {
    if (index >= 0 && index == count - 1) return ScaleWord::kFitHeight;
    if (index >= 0 && index == count - 2) return ScaleWord::kFitWidth;
    // The box shows percent of the score's true size; the zoom word counts
    // in the score's units (ScaleWord::kTrueSize of them to a percent). A
    // typed number is held to the list's largest entry, 500 %, so the word
    // never reaches the bits above the percent.
    return ScaleWord::WordOfShownPercent(TypedZoomPercent(text));
}

// Undo and Redo on the toolbar are split buttons: the arrow lists the
// active score's history, and choosing an entry replays it and every entry
// above it.
void MainFrame::AddHistoryButton(QToolBar* bar, int id) {
    auto* button = new QToolButton(bar);
    QAction* action = m_router->Action(id, Qs(MenuLayout::TextOf(id)));
    if (action->icon().isNull()) action->setIcon(CommandIcons::ForCommand(id));
    button->setDefaultAction(action);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setObjectName(id == appcmd::kUndo ? "UndoButton" : "RedoButton");
    auto* menu = new QMenu(button);
    menu->setObjectName(id == appcmd::kUndo ? "UndoList" : "RedoList");
    // Each entry's tip says how many actions choosing it undoes or redoes.
    menu->setToolTipsVisible(true);
    const int direction = id == appcmd::kUndo ? 0 : 20;
    connect(menu, &QMenu::aboutToShow, this, [this, menu, direction] {
        menu->clear();
        const std::vector<std::string> names = m_sources.history ? m_sources.history(direction)
                                                                 : std::vector<std::string>{};
        for (size_t i = 0; i < names.size(); ++i) {
            QAction* entry = menu->addAction(Qs(names[i]));
            const int count = static_cast<int>(i) + 1;
            const QString caption = Qs(UndoActions::ListCaption(count, direction != 0));
            entry->setToolTip(caption);
            entry->setStatusTip(caption);
            connect(entry, &QAction::triggered, this, [this, direction, count] {
                if (m_sources.replayMany) m_sources.replayMany(direction, count);
            });
        }
    });
    button->setMenu(menu);
    bar->addWidget(button);
}

int MainFrame::NewButtonCommand() const {
    return m_sources.newCommand ? m_sources.newCommand() : appcmd::kFileNew;
}

// New on the toolbar is a split button: its arrow offers a music document
// and a collection, its button part repeats whichever was made last.
void MainFrame::AddNewSplitButton(QToolBar* bar) {
    m_newButton = new QToolButton(bar);
    m_newButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_newButton->setText("New");
    m_newButton->setIcon(CommandIcons::ForCommand(appcmd::kFileNew));
    m_newButton->setToolTip("Create a new document");
    auto* menu = new QMenu(m_newButton);
    menu->addAction(m_router->Action(appcmd::kFileNew, Qs(MenuLayout::TextOf(appcmd::kFileNew))));
    menu->addAction(m_router->Action(appcmd::kNewCollection, Qs(MenuLayout::TextOf(appcmd::kNewCollection))));
    m_router->AttachMenu(menu);
    m_newButton->setMenu(menu);
    connect(m_newButton, &QToolButton::clicked, this, [this] { m_router->Execute(NewButtonCommand()); });
    // The button may go (Customize takes it off): it ends its connections.
    connect(m_router, &CommandRouter::CommandExecuted, m_newButton, [this] {
        const bool collection = NewButtonCommand() == appcmd::kNewCollection;
        m_newButton->setText(collection ? "Music Collection" : "New");
        m_newButton->setToolTip(collection ? "Create a new collection database" : "Create a new document");
    });
    bar->addWidget(m_newButton);
}

// Integrity Check on the toolbar is a split button: its arrow offers Form
// and Parts, its button part runs the check used last and shows its icon.
void MainFrame::AddIntegritySplitButton(QToolBar* bar) {
    m_integrityButton = new QToolButton(bar);
    m_integrityButton->setObjectName("IntegrityButton");
    m_integrityButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(m_integrityButton);
    for (int id : {appcmd::kIntegrityForm, appcmd::kIntegrityParts}) {
        QAction* action = m_router->Action(id, Qs(MenuLayout::TextOf(id)));
        if (action->icon().isNull()) action->setIcon(CommandIcons::ForCommand(id));
        menu->addAction(action);
        connect(action, &QAction::changed, m_integrityButton, [this] { ShowIntegrityCommand(); });
    }
    m_router->AttachMenu(menu);
    m_integrityButton->setMenu(menu);
    m_integrityButton->setCheckable(true);
    connect(m_integrityButton, &QToolButton::clicked, this, [this] {
        m_router->Execute(m_sources.integrityCommand ? m_sources.integrityCommand() : appcmd::kIntegrityForm);
    });
    connect(m_router, &CommandRouter::CommandExecuted, m_integrityButton, [this] { ShowIntegrityCommand(); });
    ShowIntegrityCommand();
    bar->addWidget(m_integrityButton);
}

void MainFrame::ShowIntegrityCommand() {
    if (!m_integrityButton) return;
    const int id = m_sources.integrityCommand ? m_sources.integrityCommand() : appcmd::kIntegrityForm;
    QAction* action = m_router->Action(id);
    m_integrityButton->setIcon(CommandIcons::ForCommand(id));
    m_integrityButton->setText("Integrity Check: " + QString(action->text()).remove('&'));
    m_integrityButton->setToolTip(m_integrityButton->text());
    const CommandState state = m_router->Query(id);
    m_integrityButton->setEnabled(state.enabled);
    m_integrityButton->setChecked(state.checked);
}

void MainFrame::BuildStatusBar() {
    statusBar()->setObjectName("StatusBar");
    for (const PaneSpec& spec : kPanes) {
        // The message pane ends a message longer than its room in "…" and
        // shows the whole message as its tip.
        auto* pane = spec.id == 0 ? new ElidedLabel(spec.text, statusBar()) : new QLabel(spec.text, statusBar());
        pane->setObjectName(QString("Pane%1").arg(spec.id));
        if (spec.width > 0) {
            pane->setMinimumWidth(spec.width);
            statusBar()->addPermanentWidget(pane);
        } else {
            statusBar()->addPermanentWidget(pane, 1);
        }
        m_statusPanes.push_back(pane);
    }
    connect(statusBar(), &QStatusBar::messageChanged, this,
            [this](const QString& text) { ShowPrompt(text); });
    UpdateLockPanes(LockKeys{});
}

void MainFrame::BuildShortcutPane() {
    m_shortcutPane = new FramePane("Shortcut Pane", this, [this](QPoint at) { ShowShortcutPaneMenu(at); });
    m_shortcutPane->setObjectName("Pane130");
    m_shortcutPane->setMinimumSize(200, 200);
    m_shortcutPanels = new ShortcutPanelsWidget(m_shortcutPane);
    auto* scroll = new QScrollArea(m_shortcutPane);
    scroll->setWidget(m_shortcutPanels);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_shortcutPane->setWidget(scroll);
    // Scrolling the pane to reach its lower boxes changes none of them.
    WheelGuard::Install(m_shortcutPanels);
    ResetShortcutPane();
}

void MainFrame::ResetShortcutPane() {
    m_shortcutPane->setFloating(false);
    addDockWidget(Qt::LeftDockWidgetArea, m_shortcutPane);
    m_shortcutPane->show();
    resizeDocks({m_shortcutPane}, {260}, Qt::Horizontal);
}

void MainFrame::AddFrameCommands() {
    m_commands.On(
        appcmd::kDockable,
        [this] {
            ChildFrame* frame = ActiveDocumentFrame();
            if (IsInPane(frame)) {
                MoveDocumentToTab(frame);
            } else {
                MoveDocumentToPane(frame);
            }
        },
        [this] { return Enabled(ActiveDocumentFrame() != nullptr, IsInPane(ActiveDocumentFrame())); });
    // Customize's Toolbars list shows and hides the toolbars.
    for (int id : {appcmd::kCustomize, appcmd::kToolbars}) m_commands.On(id, [this] { Customize(); });
    // The keyboard map's next and previous window are the next and previous
    // document window.
    for (int id : {appcmd::kNextDocument, appcmd::kNextWindow}) {
        m_commands.On(id, [this] { ActivateDocumentFrame(m_documents->NeighbourFrame(1)); });
    }
    for (int id : {appcmd::kPreviousDocument, appcmd::kPreviousWindow}) {
        m_commands.On(id, [this] { ActivateDocumentFrame(m_documents->NeighbourFrame(-1)); });
    }
    // A tab fills the document area already: the main window takes the
    // screen instead.
    m_commands.On(appcmd::kMaximizeWindow, [this] {
        if (!m_documents->Maximise(ActiveDocumentFrame())) showMaximized();
    });
    m_commands.On(
        appcmd::kZoomBox,
        [this] {
            m_zoomBox->setFocus(Qt::ShortcutFocusReason);
            m_zoomBox->lineEdit()->selectAll();
        },
        [this] { return Enabled(m_zoomBox && m_zoomBox->isEnabled() && m_zoomBox->isVisibleTo(this)); });
    m_commands.On(
        appcmd::kToggleTabs, [this] { m_documents->SetTabRowAtBottom(!m_documents->TabRowAtBottom()); },
        [this] { return Enabled(true); });
    m_commands.On(
        appcmd::kShortcutPanel, [this] { m_shortcutPane->setVisible(!m_shortcutPane->isVisible()); },
        [this] { return Enabled(true, m_shortcutPane->isVisible()); });
    m_commands.On(
        appcmd::kStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this] { return Enabled(true, statusBar()->isVisible()); });
    m_commands.On(
        appcmd::kTabs, [this] { m_documents->SetTabsVisible(!m_documents->TabsVisible()); },
        [this] { return Enabled(true, m_documents->TabsVisible()); });
    // Arranging the windows is for windows without tabs.
    const auto arranging = [this] {
        return Enabled(!m_documents->TabsVisible() && !m_documents->FramesInTabOrder().empty());
    };
    m_commands.On(appcmd::kWindowCascade, [this] { m_documents->Cascade(); }, arranging);
    m_commands.On(appcmd::kWindowTileHorz, [this] { m_documents->Tile(true); }, arranging);
    m_commands.On(appcmd::kWindowTileVert, [this] { m_documents->Tile(false); }, arranging);
    m_commands.On(appcmd::kWindowArrange, [this] { m_documents->ArrangeIcons(); }, arranging);
    m_commands.On(
        appcmd::kNewHorizontalTabGroup, [this] { m_documents->NewGroup(true); },
        [this] { return Enabled(m_documents->CanMakeNewGroup()); });
    m_commands.On(
        appcmd::kNewVerticalTabGroup, [this] { m_documents->NewGroup(false); },
        [this] { return Enabled(m_documents->CanMakeNewGroup()); });
    m_commands.On(
        appcmd::kMoveToPreviousTabGroup, [this] { m_documents->MoveToGroup(-1); },
        [this] { return Enabled(m_documents->CanMoveToGroup(-1)); });
    m_commands.On(
        appcmd::kMoveToNextTabGroup, [this] { m_documents->MoveToGroup(1); },
        [this] { return Enabled(m_documents->CanMoveToGroup(1)); });
}

QByteArray MainFrame::SaveLayout() const { return saveState(); }

bool MainFrame::RestoreLayout(const QByteArray& state) { return !state.isEmpty() && restoreState(state); }

void MainFrame::UpdateTitle(const std::string& projectPath, const std::string& documentTitle) {
    const QString title = Qs(ProjectRules::FrameTitle(kAppName, projectPath, documentTitle));
    if (windowTitle() != title) setWindowTitle(title);
}

void MainFrame::UpdateKeyPanes(Qt::KeyboardModifiers modifiers) {
    const std::pair<int, Qt::KeyboardModifier> keys[] = {{3, Qt::ShiftModifier}, {4, Qt::ControlModifier},
                                                         {5, Qt::AltModifier}};
    const char* names[] = {"SHIFT", "CTRL", "ALT"};
    for (size_t i = 0; i < 3; ++i) {
        QLabel* pane = m_statusPanes[static_cast<size_t>(keys[i].first)];
        pane->setText(names[i]);
        pane->setEnabled((modifiers & keys[i].second) != 0);
    }
}

// The menus, the toolbars (their buttons' menus with them) and the panes
// take the theme; the windows in between (the score, the panels) keep the
// platform's look and their own fonts. A hidden toolbar takes it when it
// is first shown: a sheet restyles every button of its bar.
void MainFrame::ApplyMenuTheme(int style) {
    const MenuTheme theme = MenuTheme::ForStyle(style);
    if (m_themed && theme.barTheme == m_theme.barTheme && theme.paneTheme == m_theme.paneTheme) return;
    m_theme = theme;
    m_themed = true;
    menuBar()->setStyleSheet(MenuThemeSheet(theme, ThemedPart::MenuBar));
    const QString menuSheet = MenuThemeSheet(theme, ThemedPart::Menu);
    for (QMenu* menu : findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        // A menu not filled yet is themed when it is (first opened).
        if (m_unfilledMenus.count(menu) == 0) menu->setStyleSheet(menuSheet);
    }
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        // A bar themed before takes the new colours at once.
        if (!bar->isHidden() || !bar->styleSheet().isEmpty()) {
            bar->setStyleSheet(MenuThemeSheet(theme, ThemedPart::ToolBar));
        } else if (m_unthemedBars.insert(bar).second) {
            // Once its buttons are on it (they are put on first).
            connect(bar, &QToolBar::visibilityChanged, this, [this, bar](bool visible) {
                if (visible) ThemeToolbar(bar);
            });
        }
    }
    for (QDockWidget* pane : findChildren<QDockWidget*>()) ThemePane(pane);
}

// A pane's title takes the theme through a style of its own, which the
// controls inside it do not take (a style sheet would restyle them all).
void MainFrame::ThemePane(QDockWidget* pane) {
    const QColor fill = QColor::fromRgb(static_cast<QRgb>(m_theme.paneTitle));
    const QColor text = QColor::fromRgb(static_cast<QRgb>(m_theme.paneText));
    auto* current = dynamic_cast<PaneTitleStyle*>(pane->style());
    if (current != nullptr && current->Fill() == fill && current->Text() == text) return;
    auto* style = new PaneTitleStyle(fill, text);
    style->setParent(pane);
    pane->setStyle(style);
    if (current != nullptr) current->deleteLater();
}

void MainFrame::ThemeToolbar(QToolBar* bar) {
    if (m_unthemedBars.erase(bar) == 0) return;
    bar->setStyleSheet(MenuThemeSheet(m_theme, ThemedPart::ToolBar));
}

void MainFrame::UpdateLockPanes(const LockKeys& locks) {
    for (const LockKeyPane& lock : LockKeyPanes(locks)) {
        QLabel* pane = m_statusPanes[static_cast<size_t>(lock.pane)];
        pane->setText(QString::fromStdString(lock.text));
        pane->setEnabled(lock.lit);
    }
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) files.push_back(LocalFileBytes(url));
    }
    if (files.empty() || !m_dropHandler) return;
    event->acceptProposedAction();
    m_dropHandler(files);
}

void MainFrame::ShowZoom(int percent) {
    if (!m_zoomBox) return;
    const QString text = percent > 0 ? QString("%1%").arg(percent) : QString();
    m_zoomBox->setEnabled(percent > 0);
    const bool changed = percent != std::exchange(m_shownZoom, percent);
    if (m_zoomBox->currentText() != text && (changed || !m_zoomBox->lineEdit()->hasFocus())) {
        m_zoomBox->setEditText(text);
    }
}

void MainFrame::closeEvent(QCloseEvent* event) {
    if (m_closeHandler && !m_closeHandler()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace vantra

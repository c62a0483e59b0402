#pragma once

#include <QComboBox>
#include <QMainWindow>
#include <optional>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <cstdint>
#include <string_view>
#include <map>
#include <set>
#include <vector>

#include "app/MenuTheme.h"
#include "app/ToolbarButtons.h"
#include "app/ui/CommandMap.h"
#include "input/KeyStatusText.h"

class QDockWidget;
class QLabel;
class QMenu;
class QToolBar;

namespace vantra {

class ChildFrame;
class ShortcutPanelsWidget;
class CommandRouter;
class DocumentArea;
class GreyedItemPrompt;
struct MenuItem;

// The main window: menu bar, toolbars, status bar, the shortcut pane and the
// document tabs. It shows state and turns the user's actions into commands;
// what the commands do is decided by the application and the documents.
class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kAppName = "Vantra3";
    static constexpr int kShortcutPaneId = 130;

    // Fills the menus the frame cannot know by itself: the recent files and
    // projects (captions, one a command id) and the window list.
    struct MenuSources {
        std::function<std::vector<std::pair<int, std::string>>()> recentFiles;
        std::function<std::vector<std::pair<int, std::string>>()> recentProjects;
        std::function<std::vector<std::pair<int, std::string>>()> windows;
        // The command the New button's button part runs (the New used last).
        std::function<int()> newCommand;
        // The active score's undo (0) or redo (20) history, top first, for the
        // drop-down lists of the Undo and Redo buttons, and replaying the
        // first count entries of one.
        std::function<std::vector<std::string>(int direction)> history;
        std::function<void(int direction, int count)> replayMany;
        // A zoom word chosen in the zoom box for the active score.
        std::function<void(uint16_t scaleWord)> zoomChosen;
        // The integrity check used last (Form or Parts), which the
        // Integrity Check split button runs and shows.
        std::function<int()> integrityCommand;
    };

    // The zoom word of the zoom box's entry index (of count entries) with
    // its text: the last entry fits the whole page, the one before it the
    // page width, any other the number its text starts with (at least 10)
    // in the score's zoom units.
    static uint16_t ZoomWordOfEntry(int index, int count, const std::string& text);
    // The percent a typed zoom gives: its number, held to 10 ... 500.
    static int TypedZoomPercent(const std::string& text);

    MainFrame(CommandRouter* router, MenuSources sources, QWidget* parent = nullptr);
    ~MainFrame() override;

    DocumentArea* Documents() const { return m_documents; }
    CommandMap& Commands() { return m_commands; }
    const CommandMap& Commands() const { return m_commands; }
    // A menu of the menu bar, with its items (a menu is filled when first
    // opened or asked for).
    QMenu* TopMenu(const QString& title) const;
    QToolBar* Toolbar(const QString& caption) const;
    QDockWidget* ShortcutPane() const { return m_shortcutPane; }
    QComboBox* ZoomBox() const { return m_zoomBox; }
    // The context menu of the document tabs.
    QMenu* TabMenu() const;
    // The New split button of the Standard toolbar.
    QToolButton* NewButton() const { return m_newButton; }
    // The Integrity Check split button of the Standard toolbar.
    QToolButton* IntegrityButton() const { return m_integrityButton; }
    // The command the New button runs now.
    int NewButtonCommand() const;
    // The status bar pane of a position (0 the message pane ... 8 Scroll Lock).
    QLabel* StatusPane(int index) const;
    // The message line's own text: while the mouse rests on a menu item or
    // a button, the line shows that command's prompt instead, and the own
    // text (set meanwhile or not) comes back when the prompt ends.
    QString MessageText() const;
    void SetMessageText(const QString& text);
    // The text a key brought, on its colour (red in the low byte), which
    // stays with the text: another message shows on the line's own colour.
    void SetKeyStatusText(const QString& text, std::uint32_t background);
    // The colour the message line's own text shows on (nullopt: the bar's).
    std::optional<std::uint32_t> MessageBackground() const { return m_messageBackground; }

    // Document panes: a document window moves out of its tab into a pane of
    // its own, docked at the bottom (its title the document's, its tooltip
    // the path), and back into a tab.
    void MoveDocumentToPane(ChildFrame* frame);
    void MoveDocumentToTab(ChildFrame* frame);
    bool IsInPane(const ChildFrame* frame) const;
    std::vector<ChildFrame*> FramesInPanes() const;
    // The document window commands go to: the pane's window when the user
    // worked in a pane last, else the active tab's.
    ChildFrame* ActiveDocumentFrame() const;
    // Shows a window, in its tab or its pane, as the one worked in.
    void ActivateDocumentFrame(ChildFrame* frame);
    // Takes a window out of its tab or its pane before it is deleted.
    void ReleaseFrame(ChildFrame* frame);

    // The layout of toolbars and panes, to keep with the settings, and back;
    // false when the saved text does not give a layout.
    QByteArray SaveLayout() const;
    // The toolbars' buttons as Customize left them; SetToolbarButtons puts
    // the buttons on the toolbars. ReadToolbarButtons takes the text the
    // settings keep (commands the program no longer has are left out).
    const ToolbarButtons& Buttons() const { return m_buttons; }
    void SetToolbarButtons(const ToolbarButtons& buttons);
    void ReadToolbarButtons(std::string_view text);
    // View > Customize: changes the toolbars' buttons and which toolbars
    // show; true after OK.
    bool Customize();
    // Whether a command can be a toolbar button (it is on a menu or a toolbar).
    bool IsToolbarCommand(int id) const;

    // The shortcut pane docked at the left, 200 wide, and shown.
    void ResetShortcutPane();
    ShortcutPanelsWidget* ShortcutPanels() const { return m_shortcutPanels; }
    bool RestoreLayout(const QByteArray& state);

    // Asked before the window closes; false keeps it open.
    void SetCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }
    // Files dropped on the window are handed to this.
    void SetDropHandler(std::function<void(const std::vector<std::string>&)> handler) {
        m_dropHandler = std::move(handler);
    }
    // The frame's title: the application name, "Project [name]" while a
    // project is open, then " - " and the document title when a document is
    // active.
    void UpdateTitle(const std::string& projectPath, const std::string& documentTitle);
    // Shows the Shift, Ctrl and Alt panes as the keys are.
    void UpdateKeyPanes(Qt::KeyboardModifiers modifiers);
    // Draws the menus, the toolbars and the panes' titles in the theme of
    // a "Menu display format" value (MenuTheme::ForStyle).
    void ApplyMenuTheme(int style);
    const MenuTheme& Theme() const { return m_theme; }
    // Lights the CAP, NUM and SCRL panes while their lock is on.
    void UpdateLockPanes(const LockKeys& locks);
    // Shows the active score's zoom in the zoom box (0: no score, the box
    // is then off). A zoom that changed shows even while the box has the
    // keys; what the user types there stays until the zoom changes.
    void ShowZoom(int percent);

signals:
    // A document pane's close button: the document asks to be closed.
    void PaneCloseRequested(ChildFrame* frame);
    // Customize changed the toolbars (to be kept in the settings).
    void ToolbarsCustomized();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The toolbars' context menu, with Customize at its end.
    QMenu* createPopupMenu() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void FillMenu(QMenu* menu, const std::vector<MenuItem>& items);
    void NameCommands(const std::vector<MenuItem>& items);
    QAction* MenuAction(int id, const std::string& text);
    void FillWhenFirstOpened(QMenu* menu, const std::vector<MenuItem>& items);
    void FillPendingMenu(QMenu* menu);
    QMenu* FindTopMenu(const QString& title) const;
    void AddToolbarList(QMenu* menu, const MenuItem& item);
    void AddDynamicEntries(QMenu* menu, QAction* marker, const std::function<std::vector<std::pair<int, std::string>>()>& source,
                           const QString& emptyText);
    void BuildToolbars();
    void FillToolbar(QToolBar* bar, const ToolbarButtons::Bar& commands);
    QToolBar* FindToolbar(const QString& caption) const;
    // Puts its buttons on a toolbar made hidden (nothing when it has them).
    void FillHiddenToolbar(QToolBar* bar);
    void ThemeToolbar(QToolBar* bar);
    void ThemePane(QDockWidget* pane);
    // True for a button that is its command's action alone (no separator,
    // split button, box or menu).
    static bool IsPlainButton(int id);
    QAction* ButtonAction(int id);
    QString CommandName(int id) const;
    void AddNewSplitButton(QToolBar* bar);
    void AddIntegritySplitButton(QToolBar* bar);
    void ShowIntegrityCommand();
    void AddHistoryButton(QToolBar* bar, int id);
    void AddMenuButton(QToolBar* bar, int id);
    // The first id past the menu bar's menus as toolbar buttons.
    static int BuiltInMenuEnd();
    void AddZoomBox(QToolBar* bar);
    void OnZoomEntered();
    // A zoom chosen in the box: the score it zooms has the keys again.
    void ZoomChosen(uint16_t word);
    void BuildStatusBar();
    void ShowPrompt(const QString& prompt);
    // The message pane on the own text's colour, or on the bar's while a
    // prompt shows or the own text has none.
    void PaintMessageBackground();
    void ShowMessage(const QString& text, std::optional<std::uint32_t> background);
    void BuildShortcutPane();
    void AddFrameCommands();
    void ShowTabMenu(QPoint globalPos);
    // The menus of a right click on a pane's title bar.
    void ShowDocumentPaneMenu(ChildFrame* frame, QPoint globalPos);
    void ShowShortcutPaneMenu(QPoint globalPos);
    void OnFocusChanged(QWidget* now);
    void UpdatePaneTitle(ChildFrame* frame);

    CommandRouter* m_router;
    GreyedItemPrompt* m_greyedPrompt = nullptr;
    MenuSources m_sources;
    DocumentArea* m_documents;
    CommandMap m_commands;
    std::vector<QLabel*> m_statusPanes;
    // The message line's own text while a command's prompt shows there.
    std::optional<QString> m_messageUnderPrompt;
    std::optional<std::uint32_t> m_messageBackground;
    // The background the message pane was last given.
    std::optional<std::uint32_t> m_paintedBackground;
    MenuTheme m_theme = MenuTheme::ForStyle(MenuTheme::kOffice2000);
    bool m_themed = false;
    QDockWidget* m_shortcutPane = nullptr;
    ShortcutPanelsWidget* m_shortcutPanels = nullptr;
    ToolbarButtons m_buttons;
    // Toolbars made hidden that have no buttons yet, with the buttons due.
    std::map<QToolBar*, ToolbarButtons::Bar> m_hiddenBars;
    // The menus not yet opened, with the items due.
    std::map<QMenu*, const std::vector<MenuItem>*> m_unfilledMenus;
    // The toolbars waiting for the theme until they are first shown.
    std::set<QToolBar*> m_unthemedBars;
    // Widgets of toolbar buttons; gone while Customize has them off.
    QPointer<QComboBox> m_zoomBox;
    int m_shownZoom = 0;  // the percent the box last showed as the zoom in use
    QPointer<QToolButton> m_newButton;
    QPointer<QToolButton> m_integrityButton;
    QMenu* m_tabMenu = nullptr;
    QMenu* m_tabRowMenu = nullptr;
    std::map<ChildFrame*, QDockWidget*> m_panes;
    ChildFrame* m_activePaneFrame = nullptr;
    QMetaObject::Connection m_focusConnection;
    int m_paneCount = 0;
    std::function<bool()> m_closeHandler;
    std::function<void(const std::vector<std::string>&)> m_dropHandler;
};

}  // namespace vantra

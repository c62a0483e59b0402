#pragma once

#include <QWidget>
#include <memory>

#include "input/KeyboardPageModel.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantra {

class KeyCaptureEdit;
class ListBoxButtonStrip;
class ListBoxEx;
struct ListBoxNotice;

// The "Keyboard" page: the keyboard map by category, a captured key
// sequence checked against the keys in use, Assign and Remove, the
// user-defined commands with their command strings, the map file to save
// in, and the start of macro recording. The categories and the commands
// are the program's editable lists: in the UserDefined category a command
// is added with the strip's new button, renamed by editing its name in
// place with its context chosen from the drop-down over the context
// column, reordered by dragging it, with Alt and the arrow keys or the
// strip's arrows, and deleted with the strip. The page works on its own
// copy of the map; whoever hosts it saves the copy and reloads the
// program's keys.
class KeyboardPage : public QWidget {
    Q_OBJECT
public:
    KeyboardPage(std::vector<KeyBinding> bindings, std::filesystem::path mapFile, QWidget* parent = nullptr);
    ~KeyboardPage() override;

    KeyboardPageModel& Model() { return *m_model; }
    // Puts a recorded macro in as a new user command and selects it; its
    // name opens for editing in place as soon as the page shows.
    void InsertMacro(const std::string& text);
    // Stores a user command text still being edited; false when it does not
    // pass the check (the page then shows why).
    bool CommitPendingEdit();
    // Saves the copy to the map file; false (after a message) when that failed.
    bool SaveMap();
    void SelectCategory(int category);
    void SelectBinding(int binding);
    ListBoxEx* Categories() const { return m_categories; }
    ListBoxEx* Commands() const { return m_commands; }
    ListBoxButtonStrip* CommandStrip() const { return m_strip; }
    // What a row of the command list shows: the command (with its context
    // outside the UserDefined category) and its keys.
    QString CommandText(int row) const;
    QString KeyText(int row) const;
    // The row of the command list that shows the command; -1 when none does.
    int FindCommandRow(const QString& command) const;

signals:
    void recordRequested();
    void reportRequested();
    // The map or the file to save it in was changed (a sheet's Apply lights up).
    void edited();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLists();
    // The name of the macro just put in opens for editing in place.
    void OpenMacroName();
    // The tip over the command list: a row too long to read whole shows
    // its command; elsewhere the list says how it is used.
    bool ShowCommandTip(const QPoint& pos, const QPoint& globalPos);
    void FillCategories();
    void FillCommands();
    void OnCommandSelected();
    void OnCaptured(uint32_t code);
    void OnAssign();
    void OnRemove();
    // What the command list tells of the user's changes to the
    // UserDefined commands, carried into the map.
    void OnCommandNotice(const ListBoxNotice& notice);
    // The name and context of a user command's row (context "All": none).
    std::string RowName(int row) const;
    int RowContext(int row) const;
    void OnUpdate();
    // Checks the command string without storing it.
    void OnCheck();
    // Shows why a command string was refused and selects the offending part.
    void ShowCommandError(const CommandStringError& error);
    void OnOpen();
    void OnSaveAs();
    int SelectedBinding() const;
    bool InUserCategory() const;
    void ShowMessage(const QString& text);
    void ShowPath();

    std::unique_ptr<KeyboardPageModel> m_model;
    ListBoxEx* m_categories = nullptr;
    ListBoxEx* m_commands = nullptr;
    ListBoxButtonStrip* m_strip = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_pressLabel = nullptr;
    KeyCaptureEdit* m_capture = nullptr;
    QPushButton* m_assign = nullptr;
    QPushButton* m_remove = nullptr;
    QLineEdit* m_userText = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_check = nullptr;
    QLineEdit* m_path = nullptr;
    int m_editBinding = -1;   // the user command the text edit shows
    bool m_editing = false;   // the text edit is being changed
    bool m_nameMacro = false; // a macro was put in whose name is still to be typed
};

}  // namespace vantra

#pragma once

#include <QWidget>
#include <memory>

#include "input/KeyboardPageModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace vantra {

class KeyCaptureEdit;

// The "Keyboard" page: the keyboard map by category, a captured key
// sequence checked against the keys in use, Assign and Remove, the
// user-defined commands with their command strings, the map file to save
// in, and the start of macro recording. The page works on its own copy of
// the map; whoever hosts it saves the copy and reloads the program's keys.
class KeyboardPage : public QWidget {
    Q_OBJECT
public:
    KeyboardPage(std::vector<KeyBinding> bindings, std::filesystem::path mapFile, QWidget* parent = nullptr);
    ~KeyboardPage() override;

    KeyboardPageModel& Model() { return *m_model; }
    // Puts a recorded macro in as a new user command and selects it.
    void InsertMacro(const std::string& text);
    // Stores a user command text still being edited; false when it does not
    // pass the check (the page then shows why).
    bool CommitPendingEdit();
    // Saves the copy to the map file; false (after a message) when that failed.
    bool SaveMap();
    void SelectCategory(int category);
    void SelectBinding(int binding);

signals:
    void recordRequested();
    void reportRequested();
    // The map or the file to save it in was changed (a sheet's Apply lights up).
    void edited();

private:
    void BuildLists();
    void FillCategories();
    void FillCommands();
    void OnCommandSelected();
    void OnCaptured(uint32_t code);
    void OnAssign();
    void OnRemove();
    void OnNewUserCommand();
    void OnDeleteUserCommand();
    void OnMoveUserCommand(bool up);
    void OnRename();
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
    QListWidget* m_categories = nullptr;
    QTreeWidget* m_commands = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_pressLabel = nullptr;
    KeyCaptureEdit* m_capture = nullptr;
    QPushButton* m_assign = nullptr;
    QPushButton* m_remove = nullptr;
    QLineEdit* m_userName = nullptr;
    QComboBox* m_userContext = nullptr;
    QLineEdit* m_userText = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_check = nullptr;
    QWidget* m_userButtons = nullptr;
    QLineEdit* m_path = nullptr;
    int m_editBinding = -1;   // the user command the text edit shows
    bool m_editing = false;   // the text edit is being changed
};

}  // namespace vantra

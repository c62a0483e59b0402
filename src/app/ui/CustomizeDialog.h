#pragma once

#include <QDialog>
#include <QIcon>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/ToolbarButtons.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vantra {

// View > Customize: which toolbars show and which commands each holds, in
// which order, and the menus the user makes for them. The dialog works on
// copies; the caller takes them after OK.
class CustomizeDialog : public QDialog {
    Q_OBJECT
public:
    // The entry of the Commands list that puts a new menu on a toolbar.
    static constexpr int kNewMenu = -1;

    // A group of commands the Commands list offers (a menu, a toolbar, all).
    struct Category {
        QString name;
        std::vector<int> commands;
    };
    struct Catalog {
        std::vector<Category> categories;
        std::function<QString(int command)> text;  // the command's name, without mnemonics
        std::function<QIcon(int command)> icon;
    };

    CustomizeDialog(ToolbarButtons buttons, std::map<std::string, bool> shown, Catalog catalog,
                    QWidget* parent = nullptr);

    const ToolbarButtons& Buttons() const { return m_buttons; }
    // Whether each toolbar shows, by caption.
    const std::map<std::string, bool>& Shown() const { return m_shown; }

    QListWidget* ToolbarList() const { return m_toolbars; }
    QLineEdit* MenuNameEdit() const { return m_menuName; }
    QListWidget* ButtonList() const { return m_buttonList; }
    QComboBox* CategoryBox() const { return m_category; }
    QListWidget* CommandList() const { return m_commands; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    QPushButton* SeparatorButton() const { return m_separator; }
    QPushButton* ResetButton() const { return m_reset; }

private:
    QWidget* BuildToolbarColumn();
    QWidget* BuildButtonColumn();
    QWidget* BuildCommandColumn();
    std::string CurrentToolbar() const;
    int CurrentMenu() const;
    QString NameOf(int command) const;
    void AddMenuRow(int menu);
    void RenameCurrentMenu(const QString& name);
    bool CanAdd(int command) const;
    void ShowToolbar(int selectRow);
    void ShowCategory();
    void UpdateStates();
    void AddCommand();
    void Edit(const std::function<bool(const std::string& caption, size_t row)>& edit, int rowAfter);

    ToolbarButtons m_buttons;
    std::map<std::string, bool> m_shown;
    Catalog m_catalog;
    QListWidget* m_toolbars = nullptr;
    QLineEdit* m_menuName = nullptr;
    QLabel* m_menuNameLabel = nullptr;
    QLabel* m_buttonLabel = nullptr;
    QListWidget* m_buttonList = nullptr;
    QComboBox* m_category = nullptr;
    QListWidget* m_commands = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_separator = nullptr;
    QPushButton* m_reset = nullptr;
};

}  // namespace vantra

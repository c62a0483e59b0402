#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace vantra {

// What New Project asks: where, under which name, and whether the open
// documents are closed first or join the project.
struct NewProjectChoice {
    std::string folder;
    std::string name;
    bool closeAll = false;
};

// The New Project dialog: a location with the folders used before, a
// project name, and the choice between adding the open files and closing
// them first. OK is accepted only for an existing folder and a name.
class NewProjectDialog : public QDialog {
    Q_OBJECT
public:
    NewProjectDialog(const std::vector<std::string>& folderHistory, QWidget* parent = nullptr);

    NewProjectChoice Choice() const;
    void accept() override;

    static std::optional<NewProjectChoice> Ask(const std::vector<std::string>& folderHistory, QWidget* parent);

private:
    void Browse();

    QComboBox* m_location;
    QLineEdit* m_name;
    QButtonGroup* m_mode;
};

}  // namespace vantra

#include "app/ui/NewProjectDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vantra {

NewProjectDialog::NewProjectDialog(const std::vector<std::string>& folderHistory, QWidget* parent)
    : QDialog(parent), m_location(new QComboBox(this)), m_name(new QLineEdit(this)), m_mode(new QButtonGroup(this)) {
    setWindowTitle("New Project");
    m_location->setEditable(true);
    m_location->setObjectName("location");
    for (const std::string& folder : folderHistory) m_location->addItem(QString::fromStdString(folder));
    if (folderHistory.empty()) m_location->addItem(QDir::homePath());
    m_name->setObjectName("name");
    auto* browse = new QPushButton("&Browse...", this);
    connect(browse, &QPushButton::clicked, this, &NewProjectDialog::Browse);
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(m_location, 1);
    locationRow->addWidget(browse);
    auto* form = new QFormLayout;
    auto* locationLabel = new QLabel("Project &Location:", this);
    locationLabel->setBuddy(m_location);
    auto* nameLabel = new QLabel("Project &Name:", this);
    nameLabel->setBuddy(m_name);
    form->addRow(locationLabel, locationRow);
    form->addRow(nameLabel, m_name);
    auto* add = new QRadioButton("Add open files to project", this);
    auto* close = new QRadioButton("Close all files first", this);
    add->setChecked(true);
    m_mode->addButton(add, 0);
    m_mode->addButton(close, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &NewProjectDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NewProjectDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(add);
    layout->addWidget(close);
    layout->addWidget(buttons);
    resize(560, sizeHint().height());
    m_name->setFocus();
}

// A location typed as "~" or "~/folder" is in the home folder, as a shell
// reads it.
NewProjectChoice NewProjectDialog::Choice() const {
    QString folder = m_location->currentText().trimmed();
    if (folder == "~" || folder.startsWith("~/")) folder = QDir::homePath() + folder.mid(1);
    return {folder.toStdString(), m_name->text().trimmed().toStdString(), m_mode->checkedId() == 1};
}

void NewProjectDialog::accept() {
    const NewProjectChoice choice = Choice();
    const QFileInfo folder(QString::fromStdString(choice.folder));
    if (choice.folder.empty() || !folder.isDir()) {
        QMessageBox::warning(this, windowTitle(), "Choose a folder that exists for the project.");
        return;
    }
    if (choice.name.empty()) {
        QMessageBox::warning(this, windowTitle(), "Give the project a name.");
        return;
    }
    QDialog::accept();
}

void NewProjectDialog::Browse() {
    const QString folder = QFileDialog::getExistingDirectory(this, "Project Location", m_location->currentText());
    if (!folder.isEmpty()) m_location->setCurrentText(folder);
}

std::optional<NewProjectChoice> NewProjectDialog::Ask(const std::vector<std::string>& folderHistory, QWidget* parent) {
    NewProjectDialog dialog(folderHistory, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

}  // namespace vantra

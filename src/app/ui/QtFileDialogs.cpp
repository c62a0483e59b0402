#include "app/ui/QtFileDialogs.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/SaveProposal.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/qt/FileNames.h"
#include <QStringList>

namespace vantra {
namespace {

QStringList ToQt(const std::vector<std::string>& filters) {
    QStringList list;
    for (const std::string& f : filters) list << QString::fromStdString(f);
    return list;
}

void Prepare(QFileDialog& dialog, const std::vector<std::string>& filters, int filterIndex) {
    const QStringList list = ToQt(filters);
    dialog.setNameFilters(list);
    if (filterIndex >= 0 && filterIndex < list.size()) dialog.selectNameFilter(list[filterIndex]);
}

// Whether path is a symbolic link whose file is not there (yet): the
// toolkit's dialog takes it for a new name.
bool IsLinkToNothing(const std::string& path) {
    struct stat named {};
    struct stat followed {};
    return ::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode) &&
           ::stat(path.c_str(), &followed) != 0;
}

// A save dialog that refuses what no save may replace (a write-protected
// file, a FIFO, a device, a loop of links) itself, before its own question
// whether to replace the file: the message names the file and the dialog
// stays open for another name. A link whose file is not there yet is a name
// the folder holds all the same, which the toolkit's dialog neither lists
// nor asks about: it gets the question an existing file gets, so that the
// user learns the name is taken before a save writes the file the link
// names (the link stays).
class SaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty()) return QFileDialog::accept();
        const std::string path = PathBytes(chosen.front());
        if (const std::optional<FileError> refused = RefusedSaveTarget(path)) {
            QMessageBox::warning(this, windowTitle(), QString::fromStdString(refused->what()));
            return;
        }
        if (IsLinkToNothing(path) && !testOption(DontConfirmOverwrite)) {
            const QString question =
                QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                    .arg(QFileInfo(chosen.front()).fileName());
            if (QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) != QMessageBox::Yes) {
                return;
            }
        }
        QFileDialog::accept();
    }
};

}  // namespace

std::vector<std::string> QtFileDialogs::OpenFiles(const std::string& title, const std::vector<std::string>& filters,
                                                  const std::string& folder, int& filterIndex) {
    QFileDialog dialog(m_parent, QString::fromStdString(title), PathText(folder));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Prepare(dialog, filters, filterIndex);
    const bool ok = dialog.exec() == QDialog::Accepted;
    filterIndex = static_cast<int>(ToQt(filters).indexOf(dialog.selectedNameFilter()));
    std::vector<std::string> files;
    if (!ok) return files;
    for (const QString& f : dialog.selectedFiles()) files.push_back(PathBytes(f));
    return files;
}

std::optional<std::string> QtFileDialogs::SaveFile(const std::string& title, const std::vector<std::string>& filters,
                                                   const std::string& proposed, int& filterIndex) {
    SaveFileDialog dialog(m_parent, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    Prepare(dialog, filters, filterIndex);
    // A bare name would open the dialog wherever the program happens to run.
    dialog.selectFile(PathText(SaveProposal::InFolder(proposed, PathBytes(QDir::homePath()))));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    filterIndex = static_cast<int>(ToQt(filters).indexOf(dialog.selectedNameFilter()));
    return PathBytes(dialog.selectedFiles().front());
}

}  // namespace vantra

#include "app/ui/QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>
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

// A save dialog that refuses what no save may replace (a write-protected
// file, a FIFO, a device) itself, before its own question whether to
// replace the file: the message names the file and the dialog stays open
// for another name.
class SaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles();
        const std::optional<FileError> refused =
            chosen.isEmpty() ? std::nullopt : RefusedSaveTarget(PathBytes(chosen.front()));
        if (refused) {
            QMessageBox::warning(this, windowTitle(), QString::fromStdString(refused->what()));
            return;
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

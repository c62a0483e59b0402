#include "app/ui/QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>

#include "app/SaveProposal.h"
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

}  // namespace

std::vector<std::string> QtFileDialogs::OpenFiles(const std::string& title, const std::vector<std::string>& filters,
                                                  const std::string& folder, int& filterIndex) {
    QFileDialog dialog(m_parent, QString::fromStdString(title), QString::fromStdString(folder));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Prepare(dialog, filters, filterIndex);
    const bool ok = dialog.exec() == QDialog::Accepted;
    filterIndex = static_cast<int>(ToQt(filters).indexOf(dialog.selectedNameFilter()));
    std::vector<std::string> files;
    if (!ok) return files;
    for (const QString& f : dialog.selectedFiles()) files.push_back(f.toStdString());
    return files;
}

std::optional<std::string> QtFileDialogs::SaveFile(const std::string& title, const std::vector<std::string>& filters,
                                                   const std::string& proposed, int& filterIndex) {
    QFileDialog dialog(m_parent, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    Prepare(dialog, filters, filterIndex);
    // A bare name would open the dialog wherever the program happens to run.
    dialog.selectFile(QString::fromStdString(SaveProposal::InFolder(proposed, QDir::homePath().toStdString())));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    filterIndex = static_cast<int>(ToQt(filters).indexOf(dialog.selectedNameFilter()));
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace vantra

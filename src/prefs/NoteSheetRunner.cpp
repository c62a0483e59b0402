#include "prefs/NoteSheetRunner.h"

#include <QMessageBox>

#include "prefs/NotePropertiesSheet.h"

namespace vantra {

NoteSheetRunner::NoteSheetRunner(QWidget* parent, std::function<Options()> options, std::function<void(int)> pageShown)
    : m_parent(parent), m_options(std::move(options)), m_pageShown(std::move(pageShown)) {}

bool NoteSheetRunner::EditNoteProperties(NoteSheetData& data) {
    const Options options = m_options ? m_options() : Options();
    data.userChipText = options.userChipText;
    if (options.page >= 0) data.page = options.page;
    NotePropertiesSheet sheet(data, options.americanNames, m_parent);
    const bool ok = sheet.exec() == QDialog::Accepted;
    // The sheet opens where it was left, whatever the answer.
    if (m_pageShown) m_pageShown(data.page);
    return ok;
}

void NoteSheetRunner::Report(const std::string& text) {
    QMessageBox::information(m_parent, "Note Properties", QString::fromStdString(text));
}

}  // namespace vantra

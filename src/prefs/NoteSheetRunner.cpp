#include "prefs/NoteSheetRunner.h"

#include <QMessageBox>

#include "prefs/NotePropertiesSheet.h"

namespace vantra {

NoteSheetRunner::NoteSheetRunner(QWidget* parent, std::function<Options()> options,
                                 std::function<void(int, int)> closed)
    : m_parent(parent), m_options(std::move(options)), m_closed(std::move(closed)) {}

bool NoteSheetRunner::EditNoteProperties(NoteSheetData& data) {
    const Options options = m_options ? m_options() : Options();
    data.userChipText = options.userChipText;
    if (options.page >= 0) data.page = options.page;
    NotePropertiesSheet sheet(data, options.americanNames, m_parent);
    sheet.SetTreeWidth(options.treeWidth);
    const bool ok = sheet.exec() == QDialog::Accepted;
    // The sheet opens as it was left, whatever the answer.
    if (m_closed) m_closed(data.page, sheet.TreeWidth());
    return ok;
}

void NoteSheetRunner::Report(const std::string& text) {
    QMessageBox::information(m_parent, "Note Properties", QString::fromStdString(text));
}

}  // namespace vantra

/*
 * Opens the Note Properties sheet modally for one note and returns whether it was accepted. The
 * options are read afresh on each call. The page the sheet ends on is kept in data and, when there
 * is a table, stored there with the tree width.
 */
#include "prefs/NoteSheetRunner.h"

#include <QMessageBox>

#include "prefs/NotePropertiesSheet.h"
#include "prefs/logic/PreferencesValues.h"

namespace vantra {

NoteSheetRunner::NoteSheetRunner(QWidget* parent, std::function<Options()> options)
    : m_parent(parent), m_options(std::move(options)) {}

bool NoteSheetRunner::EditNoteProperties(NoteSheetData& data) {
    // Without an options function, the defaults are used: no American names, no chip text and no
    // table.
    const Options options = m_options ? m_options() : Options();
    // This is set before the sheet is built, so its pages see the chip text.
    data.userChipText = options.userChipText;
    NotePropertiesSheet sheet(data, options.americanNames, options.table, m_parent);
    if (options.table != nullptr) sheet.FollowSettings(*options.table);
    const bool ok = sheet.exec() == QDialog::Accepted;
    // The sheet opens as it was left, whatever the answer.
    data.page = sheet.ActivePage();
    if (options.table != nullptr) {
        SheetMemory::Store(*options.table, NotePropertiesSheet::kPageSetting, data.page, sheet.TreeWidth());
    }
    return ok;
}

void NoteSheetRunner::Report(const std::string& text) {
    QMessageBox::information(m_parent, "Note Properties", QString::fromStdString(text));
}

}  // namespace vantra

#pragma once

#include <functional>
#include <string>

#include "score/edit/NoteSheetData.h"

class QWidget;

namespace vantra {

class ConfigSettingsTable;

// Runs the Note Properties sheet for a score view: modal over the view's
// window, with the application's options of the moment; the sheet's page
// and tree width are kept in the settings; messages go to a message box.
class NoteSheetRunner : public NotePropertySheet {
public:
    struct Options {
        bool americanNames = false;
        std::string userChipText;              // the text a new chip starts with
        ConfigSettingsTable* table = nullptr;  // fonts, the sheet's page and tree width
    };
    NoteSheetRunner(QWidget* parent, std::function<Options()> options);

    bool EditNoteProperties(NoteSheetData& data) override;
    void Report(const std::string& text) override;

private:
    QWidget* m_parent;
    std::function<Options()> m_options;
};

}  // namespace vantra

#pragma once

#include <functional>
#include <string>

#include "score/edit/NoteSheetData.h"

class QWidget;

namespace vantra {

// Runs the Note Properties sheet for a score view: modal over the view's
// window, with the application's options of the moment; the messages go to
// a message box.
class NoteSheetRunner : public NotePropertySheet {
public:
    struct Options {
        bool americanNames = false;
        std::string userChipText;   // the text a new chip starts with
        int page = -1;              // the page to open at (-1: the view's own)
    };
    NoteSheetRunner(QWidget* parent, std::function<Options()> options, std::function<void(int page)> pageShown);

    bool EditNoteProperties(NoteSheetData& data) override;
    void Report(const std::string& text) override;

private:
    QWidget* m_parent;
    std::function<Options()> m_options;
    std::function<void(int)> m_pageShown;
};

}  // namespace vantra

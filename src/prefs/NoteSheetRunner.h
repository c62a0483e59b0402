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
        int treeWidth = 0;          // the width of the tree of pages (0: the sheet's own)
    };
    // closed: the page shown last and the tree's width, whatever the answer.
    NoteSheetRunner(QWidget* parent, std::function<Options()> options,
                    std::function<void(int page, int treeWidth)> closed);

    bool EditNoteProperties(NoteSheetData& data) override;
    void Report(const std::string& text) override;

private:
    QWidget* m_parent;
    std::function<Options()> m_options;
    std::function<void(int, int)> m_closed;
};

}  // namespace vantra

#pragma once

#include "platform/Rect.h"

namespace vantra {

class CVantraDoc;
class Surface;

// The one way a score is laid out as it prints and put back afterwards: at
// zoom 1.0 in the page view, each staff given its page. The document's
// zoom, view, print state and screen layout rectangles are kept for
// Restore. The renderer and the score view's print job both go through here.
class PrintPreparation {
public:
    explicit PrintPreparation(CVantraDoc& doc) : m_doc(doc) {}

    // Measures the header and footer on the printer's surface, lays the
    // score out (LayOutOnPaper), spreads the bars of a score just read from
    // a foreign format by their measured widths (ImportedBars) and marks
    // every staff for measuring again. Returns the number of pages.
    int Prepare(Surface& measuring);
    // The layout alone, with the header and footer heights the document
    // has; the print state is left to the caller. Returns the pages.
    // withoutBorder: the page is laid out at the paper's corner, without the
    // border a view leaves around it (a print job places the paper itself).
    int LayOutOnPaper(bool withoutBorder);
    // A score just read from another program's format, laid out and fitted
    // on paper exactly as it prints (Prepare), then put back and left at the
    // paper's scale with no view's layout behind it, its lines shared by
    // what their bars' notes need as every later layout shares them: its
    // lines, bars, staffs and titles are those its pages show, whether a
    // view then scales it to its zoom or it is saved as it stands. The
    // program's view and vantra3-render both set a tune they open through
    // here. Returns false (and does nothing) for a score laid out before.
    static bool SetImportedOnPaper(CVantraDoc& doc, Surface& measuring);
    // A score read from a file and printed without a window laying it out
    // again (vantra3-render): where a line is too full for its notes to
    // stand a hair apart on paper, every part with such a line shares its
    // bars among its lines as Enter shares them
    // (ImportedBars::ShareCrowdedParts), a band's drum bars with the pipe
    // bars over them, and the score is left at the paper's scale as
    // SetImportedOnPaper leaves it. Returns whether bars moved; a score
    // with no such line is left as it was.
    // Only a score nothing else points into (vantra3-render's, with no
    // window, caret or undo history naming its objects) may have its staffs
    // let go while the copy is checked (letGo): that score is then held once
    // instead of twice. A score in a window keeps its objects.
    static bool ShareCrowdedLines(CVantraDoc& doc, Surface& measuring, bool letGo = false);
    // A score just opened from a file, set on paper once before anything
    // shows, prints or saves it: a foreign file's score as
    // SetImportedOnPaper sets it, and any score whose lines are too full
    // shared out (ShareCrowdedLines). The program's window and
    // vantra3-render both go through here, so the screen shows the lines
    // the paper prints. Nothing of it is an edit. Returns whether the
    // layout changed; false (and nothing done) for a score not just opened
    // or already set.
    static bool SetOpenedOnPaper(CVantraDoc& doc, Surface& measuring, bool letGo = false);
    // Puts the document's zoom, view, border, print state and screen
    // rectangles back (the staffs stay where the print layout put them
    // until the score is laid out again).
    void Restore();

    // The paper of page 1 in the document's logical units: every page is
    // printed with its first staff at the top of this page.
    Rect PaperRect() const;

private:
    void Save();
    // The first part of Prepare: the header and footer measured, the score
    // laid out on paper, a score just read from a foreign format fitted,
    // and every bar measured where it now stands. The lines are then as
    // wide and as full as they print; the heights that Prepare goes on to
    // fit are not. Returns whether a foreign score was fitted.
    bool LayOutLinesOnPaper(Surface& measuring);
    // Shares out the parts of a score laid out on paper whose lines are
    // too full (ImportedBars::ShareCrowdedParts), round after round: a part
    // shared may leave a line still too full, found once its lines are laid
    // out and measured where they now stand; a bounded number of rounds.
    // Returns whether bars moved.
    static bool ShareCrowdedOnPaper(CVantraDoc& doc, Surface& measuring);
    // Lays the score out on paper as it prints, with the crowded parts
    // shared out when asked, and leaves it at the paper's scale with no
    // view's layout behind it, its lines shared by what their notes need.
    static void SetOnPaper(CVantraDoc& doc, Surface& measuring, bool shareCrowded);

    CVantraDoc& m_doc;
    float m_savedScaleX = 1.0f;
    float m_savedScaleY = 1.0f;
    unsigned m_savedScaleWord = 0;
    int m_savedPrintState = 0;
    bool m_savedPrinting = false;
    int m_savedBorder = 0;
    Rect m_savedPageRect;
    Rect m_savedPrintRect;
    Rect m_savedPreviousPrintRect;
    int m_savedLastPageIndex = 0;
    float m_savedBarsMeasuredAt = 0.0f;
    bool m_prepared = false;
};

}  // namespace vantra

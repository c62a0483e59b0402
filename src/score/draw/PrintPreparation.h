#pragma once

#include "platform/Rect.h"

namespace vantra {

class CVantraDoc;
class Surface;

// Lays a score out as it prints: at zoom 1.0 in the page view, the header
// and footer measured, every staff marked for measuring again and each
// staff given its page. The document's own zoom and view are kept for
// Restore. The bars of a score just read from a foreign format are first
// spread over their lines by their measured widths.
class PrintPreparation {
public:
    explicit PrintPreparation(CVantraDoc& doc) : m_doc(doc) {}

    // Returns the number of pages. measuring: a surface of the printer (its
    // fonts measure the header and footer).
    int Prepare(Surface& measuring);
    // Puts the document's zoom, view and print state back (the staffs stay
    // where the print layout put them until the score is laid out again).
    void Restore();

    // The paper of page 1 in the document's logical units: every page is
    // printed with its first staff at the top of this page.
    Rect PaperRect() const;

private:
    void FitImportedBars(Surface& measuring);

    CVantraDoc& m_doc;
    float m_savedScaleX = 1.0f;
    float m_savedScaleY = 1.0f;
    unsigned m_savedScaleWord = 0;
    int m_savedPrintState = 0;
    bool m_savedPrinting = false;
    bool m_prepared = false;
};

}  // namespace vantra

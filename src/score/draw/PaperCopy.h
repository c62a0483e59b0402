#pragma once

#include "score/model/CStaff.h"

namespace vantra {

class CVantraDoc;
class Surface;

// A copy of a window's staff set at the paper's scale, as the print lays it
// out (its rectangle and its bars' divided by the document's zoom, its top
// at 0), drawn without output on a printing surface, which lays its notes
// out: what the staff carries around it is measured there alike at every
// zoom, and the window's staff keeps its notes where the window laid them.
// While the copy lives the document stands at zoom 1, as on paper.
// withMarks: drawn with its texts and the marks over it (ending brackets).
class PaperCopy {
public:
    PaperCopy(CVantraDoc& doc, const CStaff& staff, Surface& paper, bool withMarks = false);
    ~PaperCopy();
    PaperCopy(const PaperCopy&) = delete;
    PaperCopy& operator=(const PaperCopy&) = delete;

    CStaff& Staff() { return m_copy; }

    // Draws a staff on a measuring surface (one that shows nothing), which
    // lays its bars' notes out and measures them on that surface; with its
    // texts and marks when withMarks.
    static void DrawUnseen(CVantraDoc& doc, CStaff& staff, Surface& measuring, bool withMarks = false);

private:
    CVantraDoc& m_doc;
    CStaff m_copy;
    float m_scaleX;
    float m_scaleY;
};

}  // namespace vantra

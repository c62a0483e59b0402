#pragma once

namespace vantra {

class CVantraDoc;
class Surface;

// Draws a document's pages: on the screen all of them, on a printer one.
// The drawing code of the score provides it.
class DocumentPainter {
public:
    virtual ~DocumentPainter() = default;
    virtual void DrawPages(CVantraDoc& doc, Surface& surface) = 0;
    // Page numbers count from 1.
    virtual void PrintPage(CVantraDoc& doc, Surface& surface, int page) = 0;
};

}  // namespace vantra

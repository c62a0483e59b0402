#pragma once

#include <functional>

#include "view/DocumentPainter.h"

namespace vantra {

// Draws a score's pages with the score drawing (PageDrawing): all pages in
// a view, one page of a print job placed by the document's print offsets.
class PageDrawingPainter : public DocumentPainter {
public:
    void DrawPages(CVantraDoc& doc, Surface& surface) override;
    void PrintPage(CVantraDoc& doc, Surface& surface, int page) override;
    // Measures on a screen-resolution surface, as the renderer does.
    bool FitImportedBars(CVantraDoc& doc) override;
    void MeasureBarsAtZoom(CVantraDoc& doc) override;
    void MeasureHeaderFooter(CVantraDoc& doc) override;
    void MeasureStaff(CVantraDoc& doc, CStaff& staff) override;

private:
    static void MeasureOnScreenSurface(const std::function<void(Surface&)>& measure);
};

}  // namespace vantra

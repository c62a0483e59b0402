#include "view/ui/PageDrawingPainter.h"

#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/HeaderFooter.h"
#include "score/draw/ImportedBars.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"

namespace vantra {

void PageDrawingPainter::DrawPages(CVantraDoc& doc, Surface& surface) { PageDrawing(doc).DrawPages(surface); }

void PageDrawingPainter::PrintPage(CVantraDoc& doc, Surface& surface, int page) {
    PageDrawing(doc).PrintPage(surface, page, doc.m_printOffset);
}

bool PageDrawingPainter::FitImportedBars(CVantraDoc& doc) {
    if (doc.m_imported == 0) return false;
    // Laid out and fitted on paper exactly as the renderer prints the file
    // (PrintPreparation), then left at the paper's scale for the view to
    // scale to its zoom: the lines, bars and staffs the program shows and
    // saves are those the renderer prints, whatever the window's zoom.
    QtSurface::MeasureWith([&](Surface& measuring) {
        PrintPreparation paper(doc);
        paper.Prepare(measuring);
        paper.Restore();
    });
    // The staffs and their bars' measures now stand at the paper's scale,
    // with no view's layout behind them yet.
    doc.m_scaleX = doc.m_scaleY = 1.0f;
    doc.m_barsMeasuredAt = 1.0f;
    doc.m_previousPrintRect = Rect();
    return true;
}

void PageDrawingPainter::MeasureBarsAtZoom(CVantraDoc& doc) {
    // Measured at the paper's scale, as the fit measured them, and turned
    // into the units of the view's zoom: the bars come out as wide at every
    // zoom as on paper.
    QtSurface::MeasureWith([&](Surface& measuring) { ImportedBars::MeasureAll(doc, measuring); });
}

void PageDrawingPainter::MeasureStaff(CVantraDoc& doc, CStaff& staff) {
    QtSurface::MeasureWith([&](Surface& measuring) { ImportedBars::MeasureStaff(doc, staff, measuring); });
}

void PageDrawingPainter::MeasureHeaderFooter(CVantraDoc& doc) {
    QtSurface::MeasureWith([&](Surface& measuring) { HeaderFooter::MeasureHeights(doc, measuring); });
}

}  // namespace vantra

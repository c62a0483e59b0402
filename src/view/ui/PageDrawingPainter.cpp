#include "view/ui/PageDrawingPainter.h"

#include <QImage>
#include <QPainter>

#include "platform/SurfaceMapping.h"
#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/HeaderFooter.h"
#include "score/draw/ImportedBars.h"
#include "score/draw/PageDrawing.h"

namespace vantra {

void PageDrawingPainter::DrawPages(CVantraDoc& doc, Surface& surface) { PageDrawing(doc).DrawPages(surface); }

void PageDrawingPainter::PrintPage(CVantraDoc& doc, Surface& surface, int page) {
    PageDrawing(doc).PrintPage(surface, page, doc.m_printOffset);
}

namespace {
constexpr double kScreenDpi = 96.0;
}

bool PageDrawingPainter::FitImportedBars(CVantraDoc& doc) {
    if (doc.m_imported == 0) return false;
    // Measured at the paper's scale: a view's first zoom may be too small to
    // measure glyphs precisely; the fit converts to the view's zoom.
    bool fitted = false;
    QtSurface::MeasureWith([&](Surface& measuring) { fitted = ImportedBars::FitOnce(doc, measuring); });
    return fitted;
}

// A screen surface: the staff fonts take the document's zoom, so the widths
// come out in the units the staffs are laid out in.
void PageDrawingPainter::MeasureOnScreenSurface(const std::function<void(Surface&)>& measure) {
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface measuring(painter, SurfaceMapping::Metric(kScreenDpi, kScreenDpi), false);
    measure(measuring);
}

void PageDrawingPainter::MeasureBarsAtZoom(CVantraDoc& doc) {
    MeasureOnScreenSurface([&](Surface& measuring) { ImportedBars::MeasureAll(doc, measuring); });
}

void PageDrawingPainter::MeasureStaff(CVantraDoc& doc, CStaff& staff) {
    MeasureOnScreenSurface([&](Surface& measuring) { ImportedBars::MeasureStaff(doc, staff, measuring); });
}

void PageDrawingPainter::MeasureHeaderFooter(CVantraDoc& doc) {
    QtSurface::MeasureWith([&](Surface& measuring) { HeaderFooter::MeasureHeights(doc, measuring); });
}

}  // namespace vantra

#include "view/ui/PageDrawingPainter.h"

#include <QImage>
#include <QPainter>

#include "platform/SurfaceMapping.h"
#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/ImportedBars.h"
#include "score/draw/PageDrawing.h"

namespace vantra {

void PageDrawingPainter::DrawPages(CVantraDoc& doc, Surface& surface) { PageDrawing(doc).DrawPages(surface); }

void PageDrawingPainter::PrintPage(CVantraDoc& doc, Surface& surface, int page) {
    PageDrawing(doc).PrintPage(surface, page, doc.m_printOffset);
}

bool PageDrawingPainter::FitImportedBars(CVantraDoc& doc) {
    if (doc.m_imported == 0) return false;
    constexpr double kScreenDpi = 96.0;
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    // Measured at the paper's scale: a view's first zoom may be too small to
    // measure glyphs precisely; the fit converts to the view's zoom.
    QtSurface measuring(painter, SurfaceMapping::Metric(kScreenDpi, kScreenDpi), true);
    return ImportedBars::FitOnce(doc, measuring);
}

}  // namespace vantra

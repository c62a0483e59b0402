#include "view/ui/PageDrawingPainter.h"

#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"

namespace vantra {

void PageDrawingPainter::DrawPages(CVantraDoc& doc, Surface& surface) { PageDrawing(doc).DrawPages(surface); }

void PageDrawingPainter::PrintPage(CVantraDoc& doc, Surface& surface, int page) {
    PageDrawing(doc).PrintPage(surface, page, doc.m_printOffset);
}

}  // namespace vantra

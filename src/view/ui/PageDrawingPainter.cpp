#include "view/ui/PageDrawingPainter.h"

#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/HeaderFooter.h"
#include "score/draw/ImportedBars.h"
#include "score/draw/StaffRoom.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"

namespace vantra {

void PageDrawingPainter::DrawPages(CVantraDoc& doc, Surface& surface) {
    PageDrawing(doc, &m_pagePlan, &m_walk).DrawPages(surface);
}

void PageDrawingPainter::DrawStaffs(CVantraDoc& doc, Surface& surface,
                                    const std::function<bool(const CStaff&)>& only) {
    PageDrawing(doc).DrawPages(surface, only);
}

void PageDrawingPainter::PrintPage(CVantraDoc& doc, Surface& surface, int page) {
    PageDrawing(doc).PrintPage(surface, page, doc.m_printOffset);
}

bool PageDrawingPainter::SetOpenedOnPaper(CVantraDoc& doc) {
    // Set on paper exactly as the renderer prints and saves the file, then
    // left at the paper's scale for the view to scale to its zoom: the
    // lines, bars and staffs the program shows and saves are those the
    // renderer prints, whatever the window's zoom.
    bool fitted = false;
    QtSurface::MeasureWith([&](Surface& measuring) { fitted = PrintPreparation::SetOpenedOnPaper(doc, measuring); });
    return fitted;
}

bool PageDrawingPainter::FitTitles(CVantraDoc& doc, const std::vector<const CStaff*>* edited) {
    bool grown = false;
    QtSurface::MeasureWith([&](Surface& paper) { grown = ImportedBars::FitTitlesAtZoom(doc, paper, edited); });
    return grown;
}

bool PageDrawingPainter::FitRoomAbove(CVantraDoc& doc, const std::vector<const CStaff*>* edited) {
    bool changed = false;
    QtSurface::MeasureWith([&](Surface& paper) { changed = StaffRoom::Fit(doc, paper, edited); });
    return changed;
}

int PageDrawingPainter::ReachAbove(CVantraDoc& doc, const CStaff& staff) {
    int reach = 0;
    QtSurface::MeasureWith([&](Surface& paper) { reach = ImportedBars::ReachAbove(doc, staff, paper); });
    return reach;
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

#pragma once

#include "score/draw/PageDrawing.h"
#include "score/layout/PageBreaks.h"
#include "view/DocumentPainter.h"

namespace vantra {

// Draws a score's pages with the score drawing (PageDrawing): all pages in
// a view, one page of a print job placed by the document's print offsets.
class PageDrawingPainter : public DocumentPainter {
public:
    void DrawPages(CVantraDoc& doc, Surface& surface) override;
    void DrawStaffs(CVantraDoc& doc, Surface& surface, const std::function<bool(const CStaff&)>& only) override;
    void PrintPage(CVantraDoc& doc, Surface& surface, int page) override;
    // These measure at the paper's scale, as the renderer does.
    bool SetOpenedOnPaper(CVantraDoc& doc) override;
    void MeasureBarsAtZoom(CVantraDoc& doc) override;
    void MeasureHeaderFooter(CVantraDoc& doc) override;
    void MeasureStaff(CVantraDoc& doc, CStaff& staff) override;
    bool FitTitles(CVantraDoc& doc, const std::vector<const CStaff*>* edited = nullptr) override;
    bool FitRoomAbove(CVantraDoc& doc, const std::vector<const CStaff*>* edited = nullptr) override;
    int ReachAbove(CVantraDoc& doc, const CStaff& staff) override;

private:
    // Where the screen's pages break, kept while the staffs stay as they are.
    PagePlanCache m_pagePlan;
    // What the screen's walk down the staffs carried, kept between drawings.
    ScreenWalk m_walk;
};

}  // namespace vantra

// The layout switch around printing: the score is laid out on the paper at
// zoom 1 for the job and put back to its screen layout afterwards.
#include <algorithm>

#include "score/document/CVantraDoc.h"
#include "score/draw/PrintPreparation.h"
#include "view/CVantraView.h"
#include "view/PrintJob.h"

namespace vantra {

void CVantraView::OnBeginPreview() {
    m_doc->m_printState = 1;
    m_nPrintSavedState = m_app->m_bFollowPlayback;
    m_app->m_bFollowPlayback = 0;
}

void CVantraView::OnEndPreview() {
    if (m_doc->m_printState != 1) return;
    m_app->m_bFollowPlayback = m_nPrintSavedState;
    m_doc->m_printState = 0;
}

// The print layout is the one the renderer prints (PrintPreparation),
// without the header and footer measuring: the heights the screen measured
// stay. Paper has no border around it, and the printer's printable area is
// centred on the paper.
void CVantraView::OnBeginPrinting(PrintInfo& info, const Rect& drawingLogical) {
    const PageSettings& page = m_doc->m_pageSettings;
    info.drawRect = drawingLogical;
    m_doc->m_printOffset = Point((page.paperSize.cx - drawingLogical.Width()) / -2,
                                 (-page.paperSize.cy - drawingLogical.Height()) / -2);
    // Measured first, as the renderer measures a native file: the paper
    // sets the lines again from what the bars' notes need.
    if (m_painter != nullptr) m_painter->MeasureBarsAtZoom(*m_doc);
    m_printPreparation = std::make_unique<PrintPreparation>(*m_doc);
    SetPrintRange(info, m_printPreparation->LayOutOnPaper(true));
}

void CVantraView::SetPrintRange(PrintInfo& info, int pages) const {
    if (info.rangeChosen) {
        // A range may run backwards (pages 3 to 1).
        info.minPage = std::min(info.fromPage, info.toPage);
        info.maxPage = std::max(info.fromPage, info.toPage);
    } else {
        // The pages of the print layout, which the screen layout (in
        // continuous view, one endless page) need not have.
        info.maxPage = pages;
    }
}

int CVantraView::PrintLayoutPageCount(const Rect& drawingLogical) {
    PrintInfo info;
    OnBeginPrinting(info, drawingLogical);
    const int pages = info.maxPage;
    OnEndPrinting();
    return pages;
}

void CVantraView::OnPrint(Surface& surface, const PrintInfo& info) {
    if (m_painter != nullptr) m_painter->PrintPage(*m_doc, surface, info.currentPage);
}

void CVantraView::OnEndPrinting() {
    if (m_printPreparation == nullptr) return;
    const Rect printLayout = m_doc->m_printRect;
    m_printPreparation->Restore();
    m_printPreparation.reset();
    const int lastPage = m_doc->m_lastPageIndex;
    const bool atOne = m_doc->m_scaleY == 1.0f;
    const int count = static_cast<int>(m_doc->m_staffs.GetCount());
    CStaff* first = atOne && count != 0 ? m_doc->m_staffs.GetHead() : nullptr;
    const Rect printable = m_doc->m_printRect;
    // Back from the paper's zoom 1 to the screen's.
    LayoutStaffs(first, printLayout, m_doc->m_previousPrintRect, count, !atOne, true, 1.0f);
    m_doc->m_printRect = printable;
    // The continuous view has no pages of its own to keep.
    if (!IsPageView()) m_doc->m_lastPageIndex = lastPage;

    if (m_doc->m_printState != 0) {
        if (m_doc->m_printState == 1) m_app->m_bFollowPlayback = m_nPrintSavedState;
        m_doc->m_printState = 0;
        m_host->Invalidate(nullptr);
    }
    OnUpdate(0);
    m_host->UpdateAllViews();
}

}  // namespace vantra

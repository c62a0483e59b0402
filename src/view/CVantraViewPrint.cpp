// The layout switch around printing: the score is laid out on the paper at
// zoom 1 for the job and put back to its screen layout afterwards.
#include <algorithm>

#include "score/document/CVantraDoc.h"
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

// The screen state the job puts back when it ends.
void CVantraView::SaveScreenLayout() {
    m_nPrintSavedBorder = m_doc->m_pageSettings.border;
    m_rectPrintSavedPrintable = m_doc->m_printRect;
    m_rectPrintSavedLast = m_doc->m_previousPrintRect;
    m_rectPrintSavedPage = m_doc->m_pageRect;
    m_nPrintSavedLastPage = m_doc->m_lastPageIndex;
    m_fPrintSavedZoomY = m_doc->m_scaleY;
    m_fPrintSavedZoomX = m_doc->m_scaleX;
    m_wPrintSavedScale = m_doc->m_scaleWord;
}

void CVantraView::OnBeginPrinting(PrintInfo& info, const Rect& drawingLogical) {
    PageSettings& page = m_doc->m_pageSettings;
    const int w = page.paperSize.cx;
    const int h = page.paperSize.cy;
    const Rect& m = page.margins;
    SaveScreenLayout();
    // Paper has no border around it; the layout must not leave one either.
    page.border = 0;
    m_doc->m_printing = true;
    info.drawRect = drawingLogical;
    m_doc->m_printOffset = Point((w - drawingLogical.Width()) / -2, (-h - drawingLogical.Height()) / -2);

    const bool zoomChanged = m_doc->m_scaleY != 1.0f;
    m_doc->m_scaleX = 1.0f;
    m_doc->m_scaleY = 1.0f;
    m_doc->m_savedScaleWord = m_doc->m_scaleWord;
    m_doc->m_scaleWord = 1;
    m_doc->m_pageRect = Rect(0, 0, w, -h);

    const Rect printable(m.left, -m.top, w - m.right, -h + m.bottom);
    const Rect layoutRect(printable.left, printable.top - m_doc->m_headerHeight, printable.right,
                          printable.bottom + m_doc->m_footerHeight);
    const int count = static_cast<int>(m_doc->m_staffs.GetCount());
    CStaff* first = zoomChanged || count == 0 ? nullptr : m_doc->m_staffs.GetHead();
    LayoutStaffs(first, m_rectPrintSavedLast, layoutRect, count, zoomChanged, true);
    m_doc->m_printRect = layoutRect;
    SetPrintRange(info);
}

void CVantraView::SetPrintRange(PrintInfo& info) const {
    if (info.rangeChosen) {
        // A range may run backwards (pages 3 to 1).
        info.minPage = std::min(info.fromPage, info.toPage);
        info.maxPage = std::max(info.fromPage, info.toPage);
    } else {
        // The pages of the print layout, which the screen layout (in
        // continuous view, one endless page) need not have.
        info.maxPage = m_doc->PageCount();
    }
}

void CVantraView::OnPrint(Surface& surface, const PrintInfo& info) {
    if (m_painter != nullptr) m_painter->PrintPage(*m_doc, surface, info.currentPage);
}

void CVantraView::OnEndPrinting() {
    m_doc->m_printing = false;
    m_doc->m_scaleY = m_fPrintSavedZoomY;
    m_doc->m_scaleX = m_fPrintSavedZoomX;
    m_doc->m_scaleWord = m_wPrintSavedScale;
    m_doc->m_pageSettings.border = m_nPrintSavedBorder;
    m_doc->m_pageRect = m_rectPrintSavedPage;

    const bool atOne = m_doc->m_scaleY == 1.0f;
    const int count = static_cast<int>(m_doc->m_staffs.GetCount());
    CStaff* first = atOne && count != 0 ? m_doc->m_staffs.GetHead() : nullptr;
    LayoutStaffs(first, m_doc->m_printRect, m_rectPrintSavedLast, count, !atOne, true);
    m_doc->m_printRect = m_rectPrintSavedPrintable;
    // The continuous view has no pages of its own to keep.
    if (!IsPageView()) m_doc->m_lastPageIndex = m_nPrintSavedLastPage;

    if (m_doc->m_printState != 0) {
        if (m_doc->m_printState == 1) m_app->m_bFollowPlayback = m_nPrintSavedState;
        m_doc->m_printState = 0;
        m_host->Invalidate(nullptr);
    }
    OnUpdate(0);
    m_host->UpdateAllViews();
}

}  // namespace vantra

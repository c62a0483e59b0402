#include "score/draw/PrintPreparation.h"

#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/draw/HeaderFooter.h"
#include "score/draw/PageDrawing.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/layout/StaffLayoutContext.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {
constexpr int kPrinting = 2;
}

int PrintPreparation::Prepare(Surface& measuring) {
    if (!m_prepared) {
        m_savedScaleX = m_doc.m_scaleX;
        m_savedScaleY = m_doc.m_scaleY;
        m_savedScaleWord = m_doc.m_scaleWord;
        m_savedPrintState = m_doc.m_printState;
        m_savedPrinting = m_doc.m_printing;
        m_prepared = true;
    }
    const float oldZoom = m_doc.m_scaleY;
    m_doc.m_scaleX = m_doc.m_scaleY = 1.0f;
    m_doc.m_scaleWord = static_cast<uint16_t>(m_doc.m_scaleWord | ScaleWord::kPageView);
    m_doc.m_printRect = m_doc.m_pageSettings.PrintRect();
    HeaderFooter::MeasureHeights(m_doc, measuring);
    PageLayout layout(PageLayoutFields::Of(m_doc));
    layout.RelayoutScore(oldZoom);
    FitImportedBars(measuring);
    for (auto pos = m_doc.m_staffs.GetHeadPosition(); pos;) {
        CStaff* staff = m_doc.m_staffs.GetNext(pos);
        if (staff != nullptr) staff->InvalidateLayout();
    }
    m_doc.m_printState = kPrinting;
    m_doc.m_printing = true;
    return PageDrawing(m_doc).NumberPages();
}

// The readers of foreign formats make each new bar by halving the bar
// before it, so the first bars of a line are far too wide and the last ones
// too narrow. Such a score has each music staff measured once (drawn without
// output, which lays its notes out) and its bars shared over the line by
// their measured widths, as the view does after bar edits. This happens once:
// the mark is then cleared, so that bar widths set by hand later are kept.
void PrintPreparation::FitImportedBars(Surface& measuring) {
    if (m_doc.m_imported == 0) return;
    m_doc.m_imported = 0;
    const StaffLayoutContext context = PageLayout(PageLayoutFields::Of(m_doc)).Context();
    for (auto pos = m_doc.m_staffs.GetHeadPosition(); pos;) {
        CStaff* staff = m_doc.m_staffs.GetNext(pos);
        if (staff == nullptr || staff->IsTitleStaff() || staff->m_bars.IsEmpty()) continue;
        staff->InvalidateLayout();
        staff->Draw(&m_doc, measuring, 0, 0, false);
        CBar* first = staff->GetFirstBar();
        staff->GetLastBar()->m_rect.right = staff->m_rect.right;
        const Rect extent(first->m_rect.left, staff->m_rect.top, staff->m_rect.right, staff->m_rect.bottom);
        staff->LayoutBars(context, first, extent, extent, static_cast<int>(staff->m_bars.GetCount()));
    }
}

void PrintPreparation::Restore() {
    if (!m_prepared) return;
    m_doc.m_scaleX = m_savedScaleX;
    m_doc.m_scaleY = m_savedScaleY;
    m_doc.m_scaleWord = static_cast<uint16_t>(m_savedScaleWord);
    m_doc.m_printState = m_savedPrintState;
    m_doc.m_printing = m_savedPrinting;
    m_prepared = false;
}

Rect PrintPreparation::PaperRect() const {
    return m_doc.m_pageSettings.PageRect();
}

}  // namespace vantra

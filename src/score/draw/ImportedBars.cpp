#include "score/draw/ImportedBars.h"

#include "score/document/CVantraDoc.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/layout/StaffLayoutContext.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

bool ImportedBars::FitOnce(CVantraDoc& doc, Surface& measuring) {
    if (doc.m_imported == 0) return false;
    doc.m_imported = 0;
    const StaffLayoutContext context = PageLayout(PageLayoutFields::Of(doc)).Context();
    for (auto pos = doc.m_staffs.GetHeadPosition(); pos;) {
        CStaff* staff = doc.m_staffs.GetNext(pos);
        if (staff == nullptr || staff->IsTitleStaff() || staff->m_bars.IsEmpty()) continue;
        staff->InvalidateLayout();
        staff->Draw(&doc, measuring, 0, 0, false);
        CBar* first = staff->GetFirstBar();
        staff->GetLastBar()->m_rect.right = staff->m_rect.right;
        const Rect extent(first->m_rect.left, staff->m_rect.top, staff->m_rect.right, staff->m_rect.bottom);
        staff->LayoutBars(context, first, extent, extent, static_cast<int>(staff->m_bars.GetCount()));
    }
    return true;
}

}  // namespace vantra

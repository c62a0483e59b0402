#include "score/draw/AlignedStaffs.h"

#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/layout/AlignedNoteSpacing.h"
#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

bool AlignedStaffs::Follows(const CStaff& staff, const CStaff* previous) {
    return !staff.IsTitleStaff() && staff.IsAlignBars() && previous != nullptr && !previous->IsTitleStaff();
}

const CBar* AlignedStaffs::PartnerAbove(const CVantraDoc& doc, const CBar& bar) {
    const CStaff* staff = bar.GetStaff();
    if (staff == nullptr) return nullptr;
    auto pos = doc.m_staffs.Find(staff);
    if (!pos) return nullptr;
    doc.m_staffs.GetPrev(pos);
    const CStaff* above = pos ? doc.m_staffs.GetAt(pos) : nullptr;
    if (!Follows(*staff, above) || above->m_bars.GetCount() != staff->m_bars.GetCount()) return nullptr;
    auto partner = above->m_bars.GetHeadPosition();
    for (const auto& own : staff->m_bars) {
        const CBar* over = above->m_bars.GetNext(partner);
        if (own.get() == &bar) return over;
    }
    return nullptr;
}

int AlignedStaffs::FullTicks(const CVantraDoc& doc, const CBar& bar) {
    const CBar* partner = PartnerAbove(doc, bar);
    const bool shorter = partner != nullptr && partner->m_capacity == bar.m_capacity && partner->m_filledTicks > 0 &&
                         partner->m_filledTicks < partner->m_capacity;
    return shorter ? partner->m_filledTicks : bar.m_capacity;
}

void AlignedStaffs::Prepare(CVantraDoc& doc, Surface& surface, CStaff& first, int x, int y,
                            const TuneOpening& opening) {
    if (first.IsTitleStaff()) return;
    auto pos = doc.m_staffs.Find(&first);
    if (!pos) return;
    doc.m_staffs.GetNext(pos);
    Prepare(doc, surface, first, pos, x, y, opening);
}

void AlignedStaffs::Prepare(CVantraDoc& doc, Surface& surface, CStaff& first, CStaffList::Position pos, int x, int y,
                            const TuneOpening& opening) {
    if (first.IsTitleStaff()) return;
    // Every drawing of the score asks for each line: a line that stands
    // alone, or whose run holds no staff to measure, is left at once.
    bool measure = first.m_remeasure != 0;
    size_t length = 1;
    const CStaff* last = &first;
    for (auto at = pos; at;) {
        const CStaff* staff = doc.m_staffs.GetNext(at);
        if (staff == nullptr || !Follows(*staff, last)) break;
        measure = measure || staff->m_remeasure != 0;
        last = staff;
        ++length;
    }
    if (length < 2 || !measure) return;
    std::vector<CStaff*> run{&first};
    while (run.size() < length) run.push_back(doc.m_staffs.GetNext(pos));
    // The drawing marks the staffs after the first as it reaches them; the
    // same marks go on them now, before they are laid out.
    TuneOpening marks = opening;
    for (size_t i = 1; i < run.size(); ++i) {
        marks.MarkFirstLine(*run[i], run[i - 1]);
        BarNoteLayout::MarkRollTiedIn(doc.m_staffs, *run[i]);
    }
    // Every staff of the run is laid out afresh, so that each column starts
    // from the bars' own spacing.
    for (CStaff* staff : run) {
        staff->InvalidateLayout();
        staff->Draw(&doc, surface, x, y, false);
    }
    for (const auto& bar : first.m_bars) {
        std::vector<CBar*> column{bar.get()};
        for (size_t i = 1; i < run.size(); ++i) {
            for (const auto& below : run[i]->m_bars) {
                if (below->m_rect.left == bar->m_rect.left && below->m_rect.right == bar->m_rect.right) {
                    column.push_back(below.get());
                    break;
                }
            }
        }
        if (column.size() > 1) AlignedNoteSpacing::Align(column);
    }
}

}  // namespace vantra

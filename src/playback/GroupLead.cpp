#include "playback/GroupLead.h"

#include "score/model/CBar.h"

namespace vantra {

CStaff* LeadStaffOf(CStaffList& staffs, CStaff& staff) {
    auto pos = staffs.Find(&staff);
    CStaff* lead = pos ? &staff : nullptr;
    while (pos && lead->ContinuesPartGroup()) {
        staffs.GetPrev(pos);
        lead = pos ? staffs.GetAt(pos) : nullptr;
    }
    return lead;
}

int BarOrdinal(const CBar& bar) {
    const CStaff* staff = bar.GetStaff();
    if (!staff) return -1;
    int ordinal = 0;
    for (const auto& each : staff->m_bars) {
        if (each.get() == &bar) return ordinal;
        ++ordinal;
    }
    return -1;
}

CBar* BarAt(const CStaff& staff, int ordinal) {
    int at = 0;
    for (const auto& bar : staff.m_bars) {
        if (at++ == ordinal) return bar.get();
    }
    return nullptr;
}

}  // namespace vantra

/*
 * Finds a staff's group lead by stepping back through the list past staffs that continue a part
 * group, and gives a bar's index within its staff.
 */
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
    return staff != nullptr ? staff->GetBarIndex(&bar) : -1;
}

}  // namespace vantra

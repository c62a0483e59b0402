#pragma once

#include "playback/CPart.h"

namespace vantra {

// The lead part of the group of parts a staff plays in: the first staff of
// its group in the list, the staff itself when it leads or plays alone;
// null when the staff is not in the list.
CStaff* LeadStaffOf(CStaffList& staffs, CStaff& staff);
// A bar's place among its staff's bars (0 the first), -1 when it has none.
int BarOrdinal(const CBar& bar);

}  // namespace vantra

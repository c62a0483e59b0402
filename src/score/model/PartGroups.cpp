/*
 * Sets and clears the paired group bits of staffs in a score's list and derives each staff's group
 * head and index from them. Joining and leaving change the bits on a staff and its neighbour, then
 * Relink first drops any bit without its partner and then walks the list top to bottom, giving
 * each continuing staff the head of the one above and the next index. RestoreLinks only sets
 * partner bits from a restored staff's own bits.
 */
#include "score/model/PartGroups.h"

#include "score/model/CStaff.h"

namespace vantra {

namespace {

// The staff just below (next) or above it; null when staff is not in the list or stands at that
// end.
CStaff* Neighbour(const ObjectList<CStaff>& staffs, const CStaff& staff, bool next) {
    auto pos = staffs.Find(&staff);
    if (!pos) return nullptr;
    if (next) {
        staffs.GetNext(pos);
    } else {
        staffs.GetPrev(pos);
    }
    return staffs.GetAt(pos);
}

// Sets or clears only the given bits of the staff's flags.
void SetGroupBit(CStaff& staff, uint16_t bit, bool on) {
    staff.m_flags = static_cast<uint16_t>(on ? (staff.m_flags | bit) : (staff.m_flags & ~bit));
}

}  // namespace

bool PartGroups::CanJoinAbove(const ObjectList<CStaff>& staffs, const CStaff& staff) {
    if (staff.IsTitleStaff()) return false;
    const CStaff* above = Neighbour(staffs, staff, false);
    return above != nullptr && !above->IsTitleStaff();
}

// Only the two facing bits are set here; Relink then gives staff the head of the group above and
// the next index.
bool PartGroups::JoinAbove(ObjectList<CStaff>& staffs, CStaff& staff) {
    if (!CanJoinAbove(staffs, staff)) return false;
    CStaff* above = Neighbour(staffs, staff, false);
    SetGroupBit(*above, CStaff::kFlagContinuedByNext, true);
    SetGroupBit(staff, CStaff::kFlagContinuesGroup, true);
    Relink(staffs);
    return true;
}

bool PartGroups::Leave(ObjectList<CStaff>& staffs, CStaff& staff) {
    if (!staff.IsInPartGroup()) return false;
    // Each of staff's links is matched by a bit on its neighbour, so the neighbour's bit is
    // cleared before staff's own group bits go.
    if (staff.ContinuesPartGroup()) {
        if (CStaff* above = Neighbour(staffs, staff, false)) SetGroupBit(*above, CStaff::kFlagContinuedByNext, false);
    }
    if (staff.IsContinuedByNext()) {
        if (CStaff* below = Neighbour(staffs, staff, true)) SetGroupBit(*below, CStaff::kFlagContinuesGroup, false);
    }
    SetGroupBit(staff, CStaff::kMaskPartGroup, false);
    Relink(staffs);
    return true;
}

// No link is made to or from a title staff; heads and indices are not recomputed here.
void PartGroups::RestoreLinks(ObjectList<CStaff>& staffs, CStaff& staff) {
    if (staff.IsTitleStaff()) return;
    CStaff* above = Neighbour(staffs, staff, false);
    if (staff.ContinuesPartGroup() && above != nullptr && !above->IsTitleStaff()) {
        SetGroupBit(*above, CStaff::kFlagContinuedByNext, true);
    }
    CStaff* below = Neighbour(staffs, staff, true);
    if (staff.IsContinuedByNext() && below != nullptr && !below->IsTitleStaff()) {
        SetGroupBit(*below, CStaff::kFlagContinuesGroup, true);
    }
}

// A bit that points to no partner (a group cut by a deletion, or by a title
// in between) is dropped, so that every group reads the same from both ends.
void PartGroups::Relink(ObjectList<CStaff>& staffs) {
    CStaff* previous = nullptr;
    for (auto& owned : staffs) {
        CStaff& staff = *owned;
        // A link holds only when both facing bits are set and neither staff is a title staff;
        // otherwise both halves are cleared.
        const bool linked = previous != nullptr && previous->IsContinuedByNext() && staff.ContinuesPartGroup() &&
                            !previous->IsTitleStaff() && !staff.IsTitleStaff();
        if (!linked) {
            SetGroupBit(staff, CStaff::kFlagContinuesGroup, false);
            if (previous != nullptr) SetGroupBit(*previous, CStaff::kFlagContinuedByNext, false);
        }
        previous = &staff;
    }
    // The last staff has no staff below to continue it.
    if (previous != nullptr) SetGroupBit(*previous, CStaff::kFlagContinuedByNext, false);
    previous = nullptr;
    for (auto& owned : staffs) {
        CStaff& staff = *owned;
        CStaff* head = nullptr;
        int index = 0;
        // Example: A continued by next, B both, C continuing: A heads itself at index 0, B gets
        // head A at index 1, C head A at index 2; a staff in no group gets null and 0.
        if (staff.ContinuesPartGroup() && previous != nullptr) {
            head = previous->GetPartGroupHead() != nullptr ? previous->GetPartGroupHead() : previous;
            index = previous->GetPartIndex() + 1;
        } else if (staff.IsContinuedByNext()) {
            head = &staff;
        }
        if (staff.GetPartGroupHead() != head) {
            // Leaving one group for another takes the staff's marks out of
            // the first group's total before they go into the second's.
            if (staff.GetPartGroupHead() != nullptr && head != nullptr) staff.SetPartGroupHead(nullptr);
            staff.SetPartGroupHead(head);
        }
        staff.SetPartIndex(index);
        previous = &staff;
    }
}

}  // namespace vantra

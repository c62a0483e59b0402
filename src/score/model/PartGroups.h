#pragma once

#include "score/model/ObjectList.h"

namespace vantra {

class CStaff;

// Groups of parts played together: a run of staffs one under another, the
// first marked as continued by the next, the last as continuing the group,
// the inner ones as both. The staffs of a group sound at once (pipes and the
// drums under them, or melody and seconds) and share their bar numbers.
class PartGroups {
public:
    // Whether staff can be played together with the staff above it: both
    // are music staffs and no title or text staff stands between them.
    static bool CanJoinAbove(const ObjectList<CStaff>& staffs, const CStaff& staff);
    // Makes staff a part played together with the staff above it (and with
    // that staff's group). False, and nothing changed, when it cannot.
    static bool JoinAbove(ObjectList<CStaff>& staffs, CStaff& staff);
    // Takes staff out of its group: the staffs above and below it no longer
    // play together with it. Returns whether anything changed.
    static bool Leave(ObjectList<CStaff>& staffs, CStaff& staff);
    // A staff put back into the score (undo, redo) takes up the links its
    // own bits name with the staffs above and below it.
    static void RestoreLinks(ObjectList<CStaff>& staffs, CStaff& staff);
    // Sets every staff's group head and its index within its group from the
    // group bits, as playback and bar numbering read them.
    static void Relink(ObjectList<CStaff>& staffs);
};

}  // namespace vantra

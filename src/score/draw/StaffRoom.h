#pragma once

#include <vector>

namespace vantra {

class CStaff;
class CVantraDoc;
class Surface;

// The room the layout leaves between a music staff and the music staff
// right above it for the ending brackets it carries: where a bracket with
// its number would come nearer than a millimetre to what that staff draws
// under itself (its bottom line, the heads, stems and beams hanging below
// it), over the bracket's width, the staffs move apart by the rest. Both
// staffs are measured as printed (on paper copies), so that the room is the
// same at every zoom of a window and on paper.
class StaffRoom {
public:
    // The least distance kept, on paper (0.1 mm).
    static constexpr int kClearance = 10;

    // Sets every music staff's room above; returns whether one changed (the
    // staffs are then still to be laid out again). paper: a printing
    // measuring surface.
    // With edited given, only the staffs an edit changed are measured again:
    // each of them and the staff under each (whose room hangs on what the
    // edited staff draws under itself), found from the edited staffs, not
    // by a walk down the score; the others keep their room, which nothing
    // they are measured by has changed (the tests' check measures them all
    // and reports one that needs other room).
    static bool Fit(CVantraDoc& doc, Surface& paper, const std::vector<const CStaff*>* edited = nullptr);
    // The room one staff needs under the staff above it (0.1 mm on paper).
    static int Needed(CVantraDoc& doc, const CStaff& above, const CStaff& staff, Surface& paper);
};

}  // namespace vantra

#pragma once

namespace vantra {

class CStaff;
class CVantraDoc;
class Surface;

// Staffs whose bars are aligned with the staff above them (a drum part under
// the pipes) form a run with the staff they follow. Before the first staff
// of such a run is drawn, every staff of the run that must be measured is
// laid out on the same surface, and then the notes that sound together in
// bars with the same edges are put one above the other.
class AlignedStaffs {
public:
    // Whether staff follows the bars of the staff before it.
    static bool Follows(const CStaff& staff, const CStaff* previous);
    // first: a staff that follows no other; x and y as for drawing it.
    static void Prepare(CVantraDoc& doc, Surface& surface, CStaff& first, int x, int y);
};

}  // namespace vantra

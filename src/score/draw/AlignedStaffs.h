#pragma once

#include "score/model/ObjectList.h"

namespace vantra {

class CBar;
class CStaff;
using CStaffList = ObjectList<CStaff>;
class CVantraDoc;
class Surface;
class TuneOpening;

// Staffs whose bars are aligned with the staff above them (a drum part under
// the pipes) form a run with the staff they follow. Before the first staff
// of such a run is drawn, every staff of the run that must be measured is
// laid out on the same surface, and then the notes that sound together in
// bars with the same edges are put one above the other.
//
// The staffs after the first are laid out before the drawing reaches them,
// so they are first marked as first lines of a tune or not as the drawing
// will mark them: a mark left from where a staff stood before (the first
// line of the score until a deleted staff came back above it) would lay
// its first bar's notes out after a time signature it no longer shows.
class AlignedStaffs {
public:
    // Whether staff follows the bars of the staff before it.
    static bool Follows(const CStaff& staff, const CStaff* previous);
    // The bar of the staff above that the bar stands under, bar for bar (a
    // drum bar's pipe bar); null when the bar's staff follows no staff or
    // holds another number of bars.
    static const CBar* PartnerAbove(const CVantraDoc& doc, const CBar& bar);
    // The ticks that fill the bar: its own time's, or under a bar of the
    // same time its notes leave short (a pickup, a tune's short last bar),
    // as many as that bar holds: the drums' taps last as long as the pipe
    // notes over them.
    static int FullTicks(const CVantraDoc& doc, const CBar& bar);
    // first: a staff that follows no other, already marked by opening; x
    // and y as for drawing it.
    static void Prepare(CVantraDoc& doc, Surface& surface, CStaff& first, int x, int y, const TuneOpening& opening);
    // The same where the walk holds next, the position of the staff after
    // first: the drawing asks at every line, and need not look first up.
    static void Prepare(CVantraDoc& doc, Surface& surface, CStaff& first, CStaffList::Position next, int x, int y,
                        const TuneOpening& opening);
};

}  // namespace vantra

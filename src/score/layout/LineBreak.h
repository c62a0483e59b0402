#pragma once

namespace vantra {

class CStaff;

// Where an edited staff line overflows: the bars that no longer fit the
// line even at their tightest. A staff laid out by its content sends them
// on to a line of their own below it; any other staff keeps them, and its
// bars narrow to the line's width.
class LineBreak {
public:
    // Whether the staff may send bars on to a new line: a music staff laid
    // out by its content (" Auto format" on), of more than one bar, whose
    // bars line up with no other staff's (no part group, no aligned bars,
    // and the staff after it, next, not aligned with it).
    static bool MayBreak(const CStaff& staff, const CStaff* next);

    // The index of the first bar that does not fit the line at the bars'
    // tightest widths (measured on paper, the staff laid out at zoom); 0
    // when they all fit, or when a bar with notes was never measured and
    // gives nothing to go by. The first bar always stays.
    static int FirstOverflowing(const CStaff& staff, double zoom);

    // Turns a copy of a staff into the line that continues it: what only
    // a tune's first line shows (its time signature, a page break before
    // it, a restated time) goes.
    static void MakeContinuation(CStaff& copy);
};

}  // namespace vantra

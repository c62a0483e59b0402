#pragma once

#include <vector>

namespace vantra {

class CBar;
class CStaff;

// Where an edited line overflows: the bars that no longer fit the line
// even at their tightest. A line is a staff and the staffs that line their
// bars up under it (a band's drum staffs under its pipes), whose bars stand
// in columns. A line laid out by its content sends the overflowing columns
// on to a line of their own below it; any other keeps them, and its bars
// narrow to the line's width.
class LineBreak {
public:
    // Whether the line may send bars on to a new line: its first staff a
    // music staff laid out by its content (" Auto format" on) that lines
    // its bars up with no staff above, each staff after it lining its bars
    // up with the first, bar for bar, more than one; the line a part group
    // of its own or no part of one; next, the staff after the line, not
    // lined up with it.
    static bool MayBreak(const std::vector<const CStaff*>& line, const CStaff* next);

    // The index of the first column of bars that does not fit the line at
    // the bars' tightest widths, a column as wide as its widest bar needs
    // (measured on paper, the staffs laid out at zoom); 0 when they all
    // fit, or when a bar with notes was never measured and gives nothing
    // to go by. The first column always stays.
    static int FirstOverflowing(const std::vector<const CStaff*>& line, double zoom);

    // Whether next, the staff after a line's staff, goes on with the part
    // of the tune the line holds, so that their bars may be shared between
    // them: no part's end closes the line (a final, double or end-repeat
    // bar line), no part's start opens next (a start repeat or a part's
    // opening bar line), next is no first line of a tune and starts no
    // page, and both are laid out by their content, alike in kind, key,
    // time and width.
    static bool ContinuesPart(const CStaff& line, const CStaff& next);

    // Turns a copy of a staff into the line that continues it: what only
    // a tune's first line shows (its time signature, a page break before
    // it, a restated time) goes.
    static void MakeContinuation(CStaff& copy);

    // A continuation formatted by hand shows at its start the clef and key
    // that the line it continues shows at its own (opening, that line's
    // first bar); one laid out by its content is marked as it is drawn.
    static void ShowOpeningOf(CStaff& continuation, const CBar& opening);
};

}  // namespace vantra

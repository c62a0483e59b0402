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
    // The same but for the line's length: a line of one bar may take bars
    // of the lines of its part when they share them.
    static bool MayShare(const std::vector<const CStaff*>& line, const CStaff* next);

    // The index of the first column of bars that does not fit the line at
    // the bars' tightest widths, a column as wide as its widest bar needs
    // (measured on paper, the staffs laid out at zoom); 0 when they all
    // fit, or when a bar with notes was never measured and gives nothing
    // to go by. The first column always stays.
    static int FirstOverflowing(const std::vector<const CStaff*>& line, double zoom);

    // The tightest width of each column of the line's bars on paper, as
    // FirstOverflowing weighs them; empty when a bar with notes was never
    // measured, or the staffs do not hold as many bars each.
    static std::vector<int> ColumnWidths(const std::vector<const CStaff*>& line, double zoom);

    // The lines of a part of a tune (runs of lines that ContinuesPart
    // joins), when one of them overflows: the column of its bars, counted
    // over the part, that opens each line the part's bars are shared among
    // (as LineFitter::ShareLines shares them, measured on paper). Empty
    // when the part keeps its lines: they all fit, or their bars were never
    // measured.
    static std::vector<int> SharePart(const std::vector<std::vector<const CStaff*>>& lines, double zoom);

    // Whether next, the staff after a line's staff, goes on with the part
    // of the tune the line holds, so that their bars may be shared between
    // them: no part's end closes the line (a final, double or end-repeat
    // bar line), no part's start opens next (a start repeat or a part's
    // opening bar line), next is no first line of a tune and starts no
    // page, and both are laid out by their content, alike in kind, key,
    // time and width.
    static bool ContinuesPart(const CStaff& line, const CStaff& next);
    // The same for two lines of staffs (a band's pipes with their drums):
    // their first staffs go on with one part, and the lines hold alike
    // staffs one for one.
    static bool ContinuesPart(const std::vector<const CStaff*>& line, const std::vector<const CStaff*>& next);

    // Turns a copy of a staff into the line that continues it: what only
    // a tune's first line shows (its time signature, a page break before
    // it, a restated time) goes.
    static void MakeContinuation(CStaff& copy);

    // A continuation formatted by hand shows at its start the clef and key
    // that the line it continues shows at its own (opening, that line's
    // first bar); one laid out by its content is marked as it is drawn.
    static void ShowOpeningOf(CStaff& continuation, const CBar& opening);
    // The same for the bar that comes to open a line of its staff.
    static void ShowOpeningOf(const CStaff& line, CBar& first, const CBar& opening);

private:
    // The room of the line on paper, from its first bar's left, with the
    // few units a window's rounding may take from it.
    static int Room(const std::vector<const CStaff*>& line, double zoom);
    // What the line's start (clef and key) adds to its opening column on
    // paper: the most that any of its staffs' opening bars leads by more
    // than the bar after it.
    static int OpeningExtra(const std::vector<const CStaff*>& line, double zoom);
};

}  // namespace vantra

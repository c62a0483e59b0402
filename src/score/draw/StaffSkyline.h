#pragma once

#include <optional>

namespace vantra {

class CStaff;

// How high the music of a staff reaches over a stretch of it, as its notes
// were last laid out: the top staff line, the melody notes' heads (with
// their ledger lines and accidentals) and rests, stems and beams, the ties,
// fermatas and drum accents over them, and the gracenotes with their stems
// and beams, each over its own width.
// Marks drawn above all of it (ending brackets) stand on this line.
class StaffSkyline {
public:
    // The highest point (in the surface's y, the staff drawn moved by x, y)
    // of the music between left and right; none when no bar of the staff
    // stands there. g: the drawing's pitch step, signed so that adding it
    // goes up the page.
    static std::optional<int> Top(const CStaff& staff, int x, int y, int left, int right, float g);
    // The lowest point of the music between left and right: the bottom
    // staff line, the heads, and the stems and beams under them.
    static std::optional<int> Bottom(const CStaff& staff, int x, int y, int left, int right, float g);

    // The top for a text of the given height wanted at top between left and
    // right: top itself, or higher so that the text's foot stands a step
    // above the notes under it (heads, stems, beams, ties, gracenotes; the
    // staff lines count only with overLines: a note's own text may be set
    // over them on purpose, a name over the staff stands above them).
    static int TopAbove(const CStaff& staff, int x, int y, int left, int right, int top, int height, float g,
                        bool overLines = false);

private:
    class Pieces;
    static std::optional<int> Reach(const CStaff& staff, int x, int y, int left, int right, float g,
                                    bool withLines);
};

}  // namespace vantra

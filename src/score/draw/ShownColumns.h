#pragma once

#include "platform/Rect.h"

namespace vantra {

class Surface;
struct BarGeometry;

// The columns of a surface that a drawing can show, from left to right in
// its logical units: on a screen, or a picture of part of one, those of its
// clip box; on a printer or a page file every column, so that a print
// draws every mark. A bar of thousands of notes draws the notes and the
// marks between them that reach the window, not those beside it, whose
// ink the clip would throw away.
class ShownColumns {
public:
    // margin: how far ink may stand beside the points a mark is placed by.
    ShownColumns(const Surface& surface, int margin);
    // For the marks of one bar: a margin wider than any note's or mark's
    // glyphs reach from the places the layout gives them.
    static ShownColumns OfBar(const Surface& surface, const BarGeometry& geo);

    // Whether ink between left and right (in either order), give or take
    // the margin, can show.
    bool Reaches(int left, int right) const;
    // Every column, as on paper.
    bool All() const { return m_all; }
    int Left() const { return m_left; }
    int Right() const { return m_right; }

private:
    bool m_all = true;
    int m_left = 0;
    int m_right = 0;
};

}  // namespace vantra

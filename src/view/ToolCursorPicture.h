#pragma once

#include <string>
#include <vector>

#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Size.h"
#include "platform/SurfaceTypes.h"
#include "view/ToolCursorForm.h"

namespace vantra {

class Surface;

// The picture of a note tool's cursor: the note drawn with the score's
// music symbols at the view's zoom, so that it is the size of the notes on
// the page. It is laid out in pitch steps u (a twentieth of the symbol
// font's text height, as the staff's own) in the metric mapping, with the
// picture's top left corner at logical (0, 0):
//   - the head at x 0.7 u and y -1.4 u (a head reaches 1.1 u above its
//     middle), its stem down to -8.1 u (the flags at its end); stem up:
//     the head at -7.8 u, the stem up to -1.1 u; a gracenote's own glyph
//     holds its stem and flags;
//   - the dots after the head, as the score writes them; the line through
//     the head for a pitch on a line;
//   - the hot spot at (2.1 u, -1.1 u), stem up (2.1 u, -7.5 u): the head.
// The picture is as wide as its glyphs and 3.8 u tall in pixels of the
// 96-dpi screen the figures were made for (ten pitch steps); a width
// above 25 and below 65 pixels is raised to 65.
class ToolCursorPicture {
public:
    struct Glyph {
        Point at;
        std::string text;
        Rect clip;  // empty: not clipped
    };

    // Lays out form on surface, whose selected font is the cursor's symbol
    // font and whose mapping is the view's (it measures there).
    static ToolCursorPicture Plan(const ToolCursorForm& form, Surface& surface);
    // The width rule: a width above 25 and below 65 pixels becomes 65.
    static int WidenedWidth(int pixels);

    // The picture's size in pixels: one more than the width and height.
    Size PixelSize() const { return Size(m_width + 1, m_height + 1); }
    Point HotSpot() const { return m_hotSpot; }
    const std::vector<Glyph>& Glyphs() const { return m_glyphs; }
    // Draws the glyphs in colour with the surface's selected font; the
    // surface's device origin is the picture's top left corner.
    void Draw(Surface& surface, ColorRef colour) const;

private:
    void AddGlyph(Surface& surface, Point at, const std::string& text, const Rect& clip = Rect());

    std::vector<Glyph> m_glyphs;
    int m_right = 0;  // logical: the glyphs' rightmost advance
    int m_width = 0;  // pixels
    int m_height = 0;
    Point m_hotSpot;
};

}  // namespace vantra

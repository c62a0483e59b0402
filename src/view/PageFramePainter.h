#pragma once

#include <vector>

#include "platform/Rect.h"
#include "platform/SurfaceTypes.h"
#include "view/ViewGeometry.h"

namespace vantra {

class Surface;

// What the view paints under the score: in page view every page as white
// paper with a black outline, a shadow at its right and bottom and its margin
// rectangle in light grey; in continuous view the printable strip's margin
// rectangle. Also the background colour around the pages.
class PageFramePainter {
public:
    static constexpr ColorRef kMarginColour = 0xC0C0C0;
    static constexpr ColorRef kPageViewBackground = 0x808080;
    static constexpr ColorRef kContinuousBackground = 0xFFFFFF;
    static constexpr int kShadowWidth = 5;
    static constexpr int kMarginGrowth = 2;

    struct Input {
        bool pageView = false;
        Rect pageRect;   // the first page
        Rect printRect;  // continuous view: the strip
        Rect margins;    // left, top, right, bottom (0.1 mm, unscaled)
        ZoomFactors zoom;
        int lastPageIndex = 0;
        bool mirroredMargins = false;
    };

    static void Paint(Surface& surface, const Input& in);
    // Fills the area to be painted with the background of the view mode.
    static void EraseBackground(Surface& surface, const Rect& clipBox, bool pageView);

    // The margin rectangle of the first page: the page inset by the scaled
    // margins, grown by 2 units on every side.
    static Rect FirstMarginRect(const Input& in);
    // The margin rectangle of every page, first page first (mirrored margins
    // shift every other page's rectangle sideways).
    static std::vector<Rect> MarginRects(const Input& in);

private:
    static void PaintPages(Surface& surface, const Input& in);
    static void PaintPage(Surface& surface, const Rect& page, const Rect& margin);
    static void PaintStrip(Surface& surface, const Input& in);
};

}  // namespace vantra

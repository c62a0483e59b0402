#pragma once

#include <vector>

#include "platform/Rect.h"

namespace vantra {

// The outline of a captionless panel window (the sound panel, the
// instrument panel): its rectangle with each corner cut off along a
// diagonal, one pixel a row. The outline is a list of rectangles from top to
// bottom, one for each cut row above and below and one for the straight
// middle, so a cut of n gives 2n + 1 rectangles; the window is shaped to
// their union.
class PanelOutline {
public:
    // The cut is made smaller where the window is too small for it (each
    // side keeps at least one pixel); a window without area has no outline.
    static std::vector<Rect> CutCorners(int width, int height, int cut);
    // The cut that fits a window of that size.
    static int FittingCut(int width, int height, int cut);
    // Whether (x, y) is inside the outline.
    static bool Contains(int width, int height, int cut, int x, int y);
};

}  // namespace vantra

#pragma once

#include "platform/Rect.h"

namespace vantra {

class CBar;
class CStaff;
class CVantraDoc;
class Surface;

// The measures of one bar drawing, taken from the surface with the staff's
// symbol font selected: the device-mode flag, the signed font height and
// line gap, the space width, the bar's rectangle moved by the offsets and
// the bottom staff line.
struct BarGeometry {
    bool device = false;  // plain device mode: y down, pixels
    int height = 0;       // text-metric height, negated in the device mode
    float g = 0.0f;       // line gap: height / 20
    int factor = 1;       // metafile factor; always 1 here (no metafiles)
    int space = 0;        // width of a blank
    int headWidth = 0;    // width of a filled note head
    int graceHeadWidth = 0;  // width of a joined gracenote's head
    Rect rect;            // the bar's rectangle moved by the offsets
    int bottomY = 0;      // the bottom staff line

    static BarGeometry Measure(const CBar& bar, Surface& surface, int x, int y);

    // The width of a blank and the cell height of the staff's music font as
    // the drawing selects it on the measuring surface (at the paper's scale
    // on a printing surface, else at the document's zoom).
    struct MusicFontSize {
        int blank = 0;
        int cell = 0;
    };
    static MusicFontSize MeasureMusicFont(const CVantraDoc& doc, const CStaff& staff, Surface& measuring);
};

}  // namespace vantra

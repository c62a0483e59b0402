#pragma once

#include <cstdint>

#include "platform/Rect.h"
#include "platform/Size.h"
#include "score/document/PageSettings.h"

namespace vantra {

// The zoom factors of a view: logical units of the laid-out score per
// 0.1 mm of paper, horizontally and vertically.
struct ZoomFactors {
    float x = 1.0f;
    float y = 1.0f;

    bool operator==(const ZoomFactors&) const = default;
};

// What the zoom and page geometry of a view is computed from.
struct GeometryInput {
    const PageSettings* page = nullptr;  // paper and margins (0.1 mm)
    int border = 0;                      // around the pages; 0 while embedded
    int roomAbove = 0;                   // continuous view: kept over the first staff besides the border
    int headerHeight = 0;
    int footerHeight = 0;
    uint16_t scaleWord = 0;
    Size inPlaceNum{1, 1};  // the container's zoom while the percent is 0
    Size inPlaceDenom{1, 1};
    Rect client;            // the client area in logical units (y up)
    ZoomFactors current;    // kept when a fit mode meets an empty client area
};

// The page and printable rectangles of the first page (page view) or of the
// continuous strip, before the staffs are laid out.
struct PageFrame {
    ZoomFactors zoom;
    Rect pageRect;
    Rect printRect;
};

// The geometry rules of the score view: zoom factors from the zoom word and
// the fit modes, the page and printable rectangles, the centring of the
// page, and the extent of the score once its staffs are laid out.
class ViewGeometry {
public:
    // Pixels left free beside a centred page.
    static constexpr int kCentringAllowance = 75;

    // The zoom of the word's percent, or of the container's sizes when the
    // percent is 0.
    static ZoomFactors ZoomFromScaleWord(uint16_t scaleWord, Size inPlaceNum, Size inPlaceDenom);
    // Zoom, page and printable rectangle in page view or continuous view.
    static PageFrame Compute(const GeometryInput& in);
    // The same rectangles at a given zoom, without fitting.
    static PageFrame ComputeAt(const GeometryInput& in, ZoomFactors zoom);

    // Page view after layout: the printable rectangle spans every page, and
    // the total extent covers them (with the border at right and bottom).
    static void SpanPages(const GeometryInput& in, const PageFrame& frame, int lastPageIndex, Rect& printRect,
                          Size& totalExtent);
    // Continuous view after layout: the strip ends one line spacing below
    // the last staff (exactly at it while embedded).
    struct StripInput {
        bool hasStaffs = false;
        int lastStaffBottom = 0;
        bool embedded = false;
        float lineSpace = 0.0f;  // unscaled
    };
    static void SpanStrip(const GeometryInput& in, const StripInput& strip, ZoomFactors zoom, Rect& printRect,
                          Rect& extentRect, Rect& pageRect, Size& totalExtent);

private:
    static PageFrame PageViewFrame(const GeometryInput& in, ZoomFactors zoom, bool fit);
    static PageFrame ContinuousFrame(const GeometryInput& in, ZoomFactors zoom, bool fit);
    static ZoomFactors FitZoom(const GeometryInput& in, ZoomFactors zoom, int widthUnits, int heightUnits);
};

// Truncation toward zero of a scaled length, as every rule of the view does.
int ScaleTrunc(float value, float factor);
int ScaleTrunc(int value, float factor);

}  // namespace vantra

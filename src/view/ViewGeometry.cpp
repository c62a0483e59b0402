/*
 * Turns a view's zoom word, page settings and client area into zoom factors and the page and
 * printable rectangles, in logical units whose y runs negative down the page. Compute derives the
 * zoom and lets the page-view or continuous builder fit it to the client area, while ComputeAt
 * uses a given zoom as it is. Once the staffs are laid out, SpanPages or SpanStrip stretch the
 * rectangles and give the scroll extent.
 */
#include "view/ViewGeometry.h"

#include "score/document/CheckedMath.h"
#include "score/document/ScaleWord.h"

namespace vantra {

// The product is formed in float before widening, then truncated toward zero: ScaleTrunc(150,
// 1.5f) gives 225 and ScaleTrunc(-7, 0.5f) gives -3.
int ScaleTrunc(float value, float factor) {
    return CheckedMath::SaturateTruncate(static_cast<double>(value * factor));
}

int ScaleTrunc(int value, float factor) { return ScaleTrunc(static_cast<float>(value), factor); }

ZoomFactors ViewGeometry::ZoomFromScaleWord(uint16_t scaleWord, Size inPlaceNum, Size inPlaceDenom) {
    const int percent = ScaleWord::Percent(scaleWord);
    // A percent of 150 gives 1.5 on both axes, so only the container's sizes can make the axes
    // differ.
    if (percent != 0) {
        const float f = static_cast<float>(percent) / 100.0f;
        return {f, f};
    }
    // A zero denominator would give no zoom at all; the container's sizes
    // are then taken as 100 %.
    ZoomFactors zoom;
    // Each axis divides on its own: sizes 3 by 2 over 4 by 4 give 0.75 across and 0.5 down.
    if (inPlaceDenom.cx != 0) zoom.x = static_cast<float>(inPlaceNum.cx) / static_cast<float>(inPlaceDenom.cx);
    if (inPlaceDenom.cy != 0) zoom.y = static_cast<float>(inPlaceNum.cy) / static_cast<float>(inPlaceDenom.cy);
    return zoom;
}

// Fit to width divides the client width by the width the mode shows; fit to
// height the client height (negative in the metric mode) by the height.
// An empty client area, or nothing to divide by, keeps the zoom.
ZoomFactors ViewGeometry::FitZoom(const GeometryInput& in, ZoomFactors zoom, int widthUnits, int heightUnits) {
    const bool fitWidth = (in.scaleWord & ScaleWord::kFitWidth) != 0;
    const bool fitHeight = (in.scaleWord & ScaleWord::kFitHeight) != 0;
    const int clientWidth = in.client.Width();
    const int clientHeight = in.client.Height();
    // Fit to width is tried first, so with both flags set it wins whenever the width can be used.
    if (fitWidth && clientWidth != 0 && widthUnits > 0) {
        const float f = static_cast<float>(clientWidth) / static_cast<float>(widthUnits);
        return {f, f};
    }
    if (fitHeight && clientHeight != 0 && heightUnits > 0) {
        // The negation makes the factor positive: a client height of -600 over 3000 units gives
        // 0.2.
        const float f = static_cast<float>(-clientHeight) / static_cast<float>(heightUnits);
        return {f, f};
    }
    // A fit mode without a client area to fit (a minimised window) keeps
    // the zoom it had.
    if (fitWidth || fitHeight) return in.current;
    return zoom;
}

PageFrame ViewGeometry::Compute(const GeometryInput& in) {
    const ZoomFactors zoom = ZoomFromScaleWord(in.scaleWord, in.inPlaceNum, in.inPlaceDenom);
    // Only this path fits the zoom to the client area.
    return ScaleWord::IsPageView(in.scaleWord) ? PageViewFrame(in, zoom, true) : ContinuousFrame(in, zoom, true);
}

PageFrame ViewGeometry::ComputeAt(const GeometryInput& in, ZoomFactors zoom) {
    return ScaleWord::IsPageView(in.scaleWord) ? PageViewFrame(in, zoom, false) : ContinuousFrame(in, zoom, false);
}

PageFrame ViewGeometry::PageViewFrame(const GeometryInput& in, ZoomFactors zoom, bool fit) {
    const PageSettings& p = *in.page;
    const int b = in.border;
    const int w = p.paperSize.cx;
    const int h = p.paperSize.cy;
    PageFrame f;
    // The size fitted is the paper plus three borders in each direction.
    f.zoom = fit ? FitZoom(in, zoom, w + 3 * b, h + 3 * b) : zoom;
    const float zx = f.zoom.x;
    const float zy = f.zoom.y;
    // The page starts one scaled border in from the origin and below it: a border of 100 and a
    // width of 2100 at zoom 0.5 give left 50 and right 1100.
    f.pageRect = Rect(ScaleTrunc(b, zx), -ScaleTrunc(b, zy), ScaleTrunc(b + w, zx), -ScaleTrunc(b + h, zy));
    // Centring only ever moves the page right: a client right of 1500 and a page width of 1050
    // give (1500 - 1050 - 75) / 2 = 187, and a narrower client leaves the page at the border.
    const int gap = (in.client.right - f.pageRect.Width() - kCentringAllowance) / 2;
    if (gap > 0) f.pageRect.OffsetRect(gap, 0);
    const Rect& m = p.margins;
    // The header height joins the top margin, and the footer height the bottom one, before
    // scaling.
    f.printRect = Rect(f.pageRect.left + ScaleTrunc(m.left, zx), f.pageRect.top - ScaleTrunc(m.top + in.headerHeight, zy),
                       f.pageRect.right - ScaleTrunc(m.right, zx),
                       f.pageRect.bottom + ScaleTrunc(m.bottom + in.footerHeight, zy));
    return f;
}

PageFrame ViewGeometry::ContinuousFrame(const GeometryInput& in, ZoomFactors zoom, bool fit) {
    const PageSettings& p = *in.page;
    const int b = in.border;
    const Rect& m = p.margins;
    const int bodyWidth = p.paperSize.cx - m.left - m.right;
    const int bodyHeight = p.paperSize.cy - m.top - m.bottom;
    PageFrame f;
    // Continuous view fits the paper less its margins, plus a border at each end.
    f.zoom = fit ? FitZoom(in, zoom, bodyWidth + 2 * b, bodyHeight + 2 * b) : zoom;
    const float zx = f.zoom.x;
    const float zy = f.zoom.y;
    f.printRect = Rect(ScaleTrunc(b, zx), -ScaleTrunc(b, zy), ScaleTrunc(b + bodyWidth, zx), -ScaleTrunc(b + bodyHeight, zy));
    // The strip's paper is the printable area grown by the scaled border.
    const int grow = f.printRect.left;
    f.pageRect = Rect(f.printRect.left - grow, f.printRect.top + grow, f.printRect.right + grow, f.printRect.bottom - grow);
    // The music goes down by the room its first staff needs above it.
    f.printRect.OffsetRect(0, -ScaleTrunc(in.roomAbove, zy));
    return f;
}

void ViewGeometry::SpanPages(const GeometryInput& in, const PageFrame& frame, int lastPageIndex, Rect& printRect,
                             Size& totalExtent) {
    const Rect& page = frame.pageRect;
    const int pages = lastPageIndex + 1;
    // page.bottom is negative, so the page count times it reaches the last page: -1500 with three
    // pages gives -4500 before the bottom margin is added back.
    printRect.top = page.top - ScaleTrunc(in.page->margins.top, frame.zoom.y);
    printRect.bottom = pages * page.bottom + ScaleTrunc(in.page->margins.bottom, frame.zoom.y);
    // The extent's height comes out positive: the page count times the page depth, plus one
    // border.
    totalExtent = Size(page.right + in.border, -page.bottom * pages + in.border);
}

void ViewGeometry::SpanStrip(const GeometryInput& in, const StripInput& strip, ZoomFactors zoom, Rect& printRect,
                             Rect& extentRect, Rect& pageRect, Size& totalExtent) {
    // An embedded view with staffs ends exactly at the last staff.
    if (strip.embedded && strip.hasStaffs) {
        printRect.bottom = strip.lastStaffBottom;
    } else {
        // Otherwise the strip reaches one scaled border plus line spacing below the last staff, or
        // below 0 when there are no staffs.
        printRect.bottom = -ScaleTrunc(static_cast<float>(in.border) + strip.lineSpace, zoom.y);
        if (strip.hasStaffs) printRect.bottom += strip.lastStaffBottom;
    }
    // The extent is seeded from the printable rectangle only while it is still empty, with 10
    // units spare on each side.
    if (extentRect.IsRectNull()) {
        extentRect = printRect;
        extentRect.InflateRect(10, 10);
    }
    // The extent's bottom is kept unscaled by dividing back by the zoom; a zero zoom leaves it as
    // it was.
    if (zoom.y != 0.0f) {
        const int bottom = CheckedMath::SaturateTruncate(static_cast<double>(printRect.bottom) / zoom.y);
        if (extentRect.bottom != bottom) extentRect.bottom = bottom;
    }
    const int b = in.border;
    // The paper grows a border around the printable area, and its top also takes the scaled room
    // above the first staff.
    pageRect = Rect(printRect.left - b, printRect.top + b + ScaleTrunc(in.roomAbove, zoom.y), printRect.right + b,
                    printRect.bottom - b);
    totalExtent = Size(pageRect.right, -pageRect.bottom);
}

}  // namespace vantra

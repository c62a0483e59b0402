/*
 * Draws the frame under the score in y-up coordinates. Paint wraps the work in a saved surface
 * state and chooses between the page view and the continuous strip. In page view, PaintPages and
 * MarginRects step down from the first page by the same offset, so page i is always drawn with
 * margin rectangle i.
 */
#include "view/PageFramePainter.h"

#include "platform/Surface.h"

namespace vantra {
namespace {

// Grows a y-up rectangle by d on every side.
Rect Grown(const Rect& r, int d) { return Rect(r.left - d, r.top + d, r.right + d, r.bottom - d); }

Pen MarginPen() { return Pen{PenStyle::Solid, 1, PageFramePainter::kMarginColour}; }

}  // namespace

Rect PageFramePainter::FirstMarginRect(const Input& in) {
    const Rect& p = in.pageRect;
    // Top is the larger y, so the top edge moves inwards by subtracting and the bottom edge by
    // adding. If the scaled margins come to 200 on every side, a page (0, 2970, 2100, 0) insets to
    // (200, 2770, 1900, 200) and grows to (198, 2772, 1902, 198).
    const Rect inset(p.left + ScaleTrunc(in.margins.left, in.zoom.x), p.top - ScaleTrunc(in.margins.top, in.zoom.y),
                     p.right - ScaleTrunc(in.margins.right, in.zoom.x),
                     p.bottom + ScaleTrunc(in.margins.bottom, in.zoom.y));
    return Grown(inset, kMarginGrowth);
}

void PageFramePainter::Paint(Surface& surface, const Input& in) {
    surface.SaveState();
    if (in.pageView) {
        PaintPages(surface, in);
    } else {
        PaintStrip(surface, in);
    }
    surface.RestoreState();
}

void PageFramePainter::PaintPages(Surface& surface, const Input& in) {
    Rect page = in.pageRect;
    for (const Rect& margin : MarginRects(in)) {
        PaintPage(surface, page, margin);
        page.OffsetRect(0, in.pageRect.bottom);
    }
}

std::vector<Rect> PageFramePainter::MarginRects(const Input& in) {
    std::vector<Rect> rects;
    Rect margin = FirstMarginRect(in);
    const int step = in.pageRect.bottom;
    // With mirrored margins, pages 1, 3, and so on move sideways by minus the scaled
    // left-minus-right difference, and pages 2, 4, and so on move back. A lastPageIndex below zero
    // gives no rectangles.
    const int mirrorShift = ScaleTrunc(in.margins.left - in.margins.right, in.zoom.x);
    for (int i = 0; i <= in.lastPageIndex; ++i) {
        rects.push_back(margin);
        margin.OffsetRect(0, step);
        if (in.mirroredMargins) margin.OffsetRect(i % 2 == 0 ? -mirrorShift : mirrorShift, 0);
    }
    return rects;
}

void PageFramePainter::PaintPage(Surface& surface, const Rect& page, const Rect& margin) {
    surface.SelectBrush(Brush{});
    surface.SelectPen(Pen{PenStyle::Solid, 0, 0});
    surface.Rectangle(page);
    surface.SelectPen(Pen{PenStyle::Solid, kShadowWidth, 0});
    surface.MoveTo({page.right + 2, page.top - 10});
    surface.LineTo({page.right + 2, page.bottom - 2});
    surface.LineTo({page.left + 10, page.bottom - 2});
    surface.SelectPen(MarginPen());
    surface.SelectBrush(Brush{BrushStyle::Null, 0});
    surface.Rectangle(margin);
}

void PageFramePainter::PaintStrip(Surface& surface, const Input& in) {
    surface.SelectPen(MarginPen());
    surface.SelectBrush(Brush{BrushStyle::Null, 0});
    surface.Rectangle(Grown(in.printRect, kMarginGrowth));
}

void PageFramePainter::EraseBackground(Surface& surface, const Rect& clipBox, bool pageView) {
    surface.FillRect(clipBox, pageView ? kPageViewBackground : kContinuousBackground);
}

}  // namespace vantra

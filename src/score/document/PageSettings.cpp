/*
 * Derives a score's page rectangle, printable rectangle and origin-based printable rectangle from
 * its paper, border and margins. It also turns a rectangle dragged in the page view into margins
 * and converts the settings to and from the Page Setup dialog's units. PrintRectOrigin builds on
 * PrintRect, which builds on PageRect, and every sum is widened to 64 bits and saturated by
 * CheckedMath.
 */
#include "score/document/PageSettings.h"

#include "score/document/CheckedMath.h"

namespace vantra {

void PageSettings::SetMirrorMargins(bool on) {
    pageSetupFlags = on ? (pageSetupFlags | kMirrorMargins) : (pageSetupFlags & ~kMirrorMargins);
}

// Sums in 64 bits, saturated: a damaged file may hold any lengths.
Rect PageSettings::PageRect() const {
    int64_t b = border, w = paperSize.cx, h = paperSize.cy;
    // Example: border 50 and A4 paper of 2100 by 2970 give (50, -50, 2150, -3020).
    return {border, CheckedMath::Saturate(-b), CheckedMath::Saturate(b + w), CheckedMath::Saturate(-(b + h))};
}

Rect PageSettings::PrintRect() const {
    Rect page = PageRect();
    // With margins 200, 100, 200, 100 that A4 page gives (250, -150, 1950, -2920); the top margin
    // is subtracted because y falls downward.
    return {CheckedMath::Saturate(int64_t{page.left} + margins.left), CheckedMath::Saturate(int64_t{page.top} - margins.top),
            CheckedMath::Saturate(int64_t{page.right} - margins.right),
            CheckedMath::Saturate(int64_t{page.bottom} + margins.bottom)};
}

Rect PageSettings::PrintRectOrigin() const {
    Rect r = PrintRect();
    // The example print rectangle becomes (0, 0, 1700, -2770); its height stays negative.
    return {0, 0, CheckedMath::Saturate(int64_t{r.right} - r.left), CheckedMath::Saturate(int64_t{r.bottom} - r.top)};
}

void PageSettings::SetMarginsFromRect(const Rect& pageRect, const Rect& r, float scaleX, float scaleY) {
    double left = r.left - pageRect.left;
    // Because y falls downward, the top distance is the page top minus r.top, and the bottom
    // distance is r.bottom minus the page bottom.
    double top = pageRect.top - r.top;
    double right = pageRect.right - r.right;
    double bottom = r.bottom - pageRect.bottom;
    if (pageSetupFlags & kInchUnits) {
        left /= 2.54;
        top /= 2.54;
        right /= 2.54;
        bottom /= 2.54;
    }
    // A zoom of 0 would divide by zero; such a view shows nothing to drag.
    if (scaleX <= 0.0f || scaleY <= 0.0f) return;
    // When the zoom check returns early, the margins stay as they were. Example: a 400-unit
    // distance at zoom 2.0 gives a margin of 200.
    margins = {CheckedMath::SaturateTruncate(left / scaleX), CheckedMath::SaturateTruncate(top / scaleY),
               CheckedMath::SaturateTruncate(right / scaleX), CheckedMath::SaturateTruncate(bottom / scaleY)};
}

PageSetupDialogData PageSettings::ToDialog() const {
    PageSetupDialogData d;
    d.flags = (pageSetupFlags | kDialogFlagsAdded) & ~(kMirrorMargins | kReturnDefault);
    auto tenTimes = [](int v) { return CheckedMath::Saturate(int64_t{v} * 10); };
    // Tenths of a millimetre become hundredths: 200 goes to 2000.
    d.margins = {tenTimes(margins.left), tenTimes(margins.top), tenTimes(margins.right), tenTimes(margins.bottom)};
    d.paperSize = {tenTimes(paperSize.cx), tenTimes(paperSize.cy)};
    d.paperCode = paperCode;
    d.orientation = orientation;
    return d;
}

void PageSettings::FromDialog(const PageSetupDialogData& d) {
    pageSetupFlags = d.flags | (pageSetupFlags & kMirrorMargins);
    // Integer division truncates: 2005 hundredths come back as 200.
    margins = {d.margins.left / 10, d.margins.top / 10, d.margins.right / 10, d.margins.bottom / 10};
    paperSize = {d.paperSize.cx / 10, d.paperSize.cy / 10};
    paperCode = d.paperCode;
    orientation = d.orientation;
}

}  // namespace vantra

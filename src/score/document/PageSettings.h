#pragma once

#include <cstdint>

#include "platform/Rect.h"
#include "platform/Size.h"

namespace vantra {

// What the Page Setup dialog is given and gives back: margins and paper in
// hundredths of a millimetre, as the system dialog measures them.
struct PageSetupDialogData {
    uint32_t flags = 0;
    Rect margins;       // left, top, right, bottom
    Size paperSize;     // width, height
    uint16_t paperCode = 0;
    uint16_t orientation = 0;
};

// A score's own page: paper, margins, the page-setup flag word and the
// printer's paper code and orientation. Lengths are 0.1 mm; the page runs
// downward into negative y, as in the metric mapping mode.
struct PageSettings {
    // Page-setup flags: margins, hundredths of millimetres, help, set-up hook
    // and paint hook (what the system dialog returns for a default page).
    static constexpr uint32_t kDefaultFlags = 0x4280A;
    // The dialog's thousandths-of-an-inch flag: margins taken from a dragged
    // rectangle are then converted from inch units.
    static constexpr uint32_t kInchUnits = 0x4;
    // The program's own bit: left and right margins are inside and outside
    // margins, and headers and footers swap sides on even pages.
    static constexpr uint32_t kMirrorMargins = 0x10000000;
    // The dialog's return-default flag, never kept in the document.
    static constexpr uint32_t kReturnDefault = 0x400;

    // Printer paper code of A4 and portrait orientation.
    static constexpr uint16_t kPaperA4 = 9;
    static constexpr uint16_t kPortrait = 1;
    static constexpr uint16_t kLandscape = 2;
    static constexpr Size kA4 = {2100, 2970};

    uint32_t pageSetupFlags = kDefaultFlags;
    Size paperSize = kA4;                    // width, height
    Rect margins = {200, 100, 200, 100};     // left, top, right, bottom margins
    uint16_t paperCode = 1;
    uint16_t orientation = kPortrait;
    int border = 50;                         // grey border around pages in the page view

    bool HasMirrorMargins() const { return (pageSetupFlags & kMirrorMargins) != 0; }
    void SetMirrorMargins(bool on);

    // The paper of the first page: (B, -B, B + W, -(B + H)).
    Rect PageRect() const;
    // The page rectangle moved in by the four margins.
    Rect PrintRect() const;
    // The printable rectangle moved so that its top-left corner is (0, 0).
    Rect PrintRectOrigin() const;

    // Margins from a rectangle dragged in the page view: the distances from
    // the edges of pageRect (as drawn at the zoom) to r, converted from inch
    // units when the flags say so, divided by the zoom and truncated.
    void SetMarginsFromRect(const Rect& pageRect, const Rect& r, float scaleX, float scaleY);

    // The dialog's flags: margins, set-up hook and set-up template added
    // (0xA002), the program's mirror bit and return-default removed.
    static constexpr uint32_t kDialogFlagsAdded = 0xA002;
    PageSetupDialogData ToDialog() const;
    // Takes what the dialog returned after OK; the mirror bit stays the
    // document's own (its check box sets it at once).
    void FromDialog(const PageSetupDialogData& data);

    bool operator==(const PageSettings&) const = default;
};

}  // namespace vantra

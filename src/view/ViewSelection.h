#pragma once

#include "platform/Rect.h"

namespace vantra {

class ArchiveObject;

// The score view's selection: a run of staffs, bars or notes, or the page.
// The rectangle is kept in logical units only and converted when drawn, so
// scrolling or zooming never leaves it in the wrong place.
struct ViewSelection {
    int kind = 0;                      // a SelectionKind, 0 none
    ArchiveObject* first = nullptr;    // the first selected staff, bar or note; not owned
    int count = 0;                     // selected staffs, bars or notes
    Rect logical;                      // what the selection covers
    Rect limit;                        // what a resize may not leave

    bool IsActive() const { return kind != 0; }
    void Clear() { *this = ViewSelection(); }
};

// A menu or key command's state as the view sees it.
struct ViewCommandState {
    bool enabled = false;
    bool checked = false;
};

}  // namespace vantra

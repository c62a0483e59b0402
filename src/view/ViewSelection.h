#pragma once

#include "platform/Rect.h"

namespace vantra {

class ArchiveObject;
class CNote;
class CStaff;

// The score view's selection: a run of staffs, bars or notes, or the page.
// The rectangle is kept in logical units only and converted when drawn, so
// scrolling or zooming never leaves it in the wrong place.
struct ViewSelection {
    int kind = 0;                      // a SelectionKind, 0 none
    ArchiveObject* first = nullptr;    // the first selected staff, bar or note; not owned
    int count = 0;                     // selected staffs, bars or notes
    Rect logical;                      // what the selection covers
    Rect limit;                        // what a resize may not leave
    // With a run of bars, the notes of the bar beside the run that it takes
    // too: Shift+Home or Shift+End from the middle of a bar takes the whole
    // bars to the line's edge and the notes on that side of the caret.
    CNote* partFirst = nullptr;        // not owned
    int partCount = 0;
    Rect partLogical;                  // what those notes cover, in their bar's height

    bool IsActive() const { return kind != 0; }
    void Clear() { *this = ViewSelection(); }
};

// The staffs a selection band may take in, first to last in the score's
// order; a null end leaves that side open. The staffs of a line of parts
// overlap, so a band made with the keys names the staffs it runs between.
struct StaffSpan {
    const CStaff* first = nullptr;
    const CStaff* last = nullptr;
};

// A menu or key command's state as the view sees it.
struct ViewCommandState {
    bool enabled = false;
    bool checked = false;
};

}  // namespace vantra

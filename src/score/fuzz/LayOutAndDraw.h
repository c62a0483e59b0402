#pragma once

// What every score fuzz target does with a document it managed to read: lay
// it out for printing, draw each page and then the whole score as the screen
// shows it, all on a recording surface. Layout and drawing take their
// numbers from the file, so this is where a hostile file would make
// arithmetic overflow, loops run away or memory grow without bound.
#include <algorithm>

#include "platform/RecordingSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"

namespace vantra::fuzz {

// Pages drawn at most; a long score says no more after the first few.
constexpr int kPagesDrawn = 4;

inline void LayOutAndDraw(CVantraDoc& doc) {
    RecordingSurface surface;
    PrintPreparation preparation(doc);
    const int pages = preparation.Prepare(surface);
    for (int page = 1; page <= std::min(pages, kPagesDrawn); ++page) {
        surface.ClearCalls();
        PageDrawing(doc).PrintPage(surface, page);
    }
    preparation.Restore();
    surface.ClearCalls();
    PageDrawing(doc).DrawPages(surface);
}

}  // namespace vantra::fuzz

#pragma once

#include <QCursor>
#include <QPixmap>

#include "platform/LogFont.h"
#include "platform/SurfaceMapping.h"
#include "platform/SurfaceTypes.h"
#include "view/ToolCursorForm.h"

namespace vantra {

// The mouse cursors of the composing tools: the arrow for the pointer, a
// red cross for the Delete tool, a closed hand while a note is dragged, the
// "no" sign where a note tool cannot enter a note, and the tool's note
// drawn at run time with the score's music symbols (ToolCursorPicture).
class ToolCursors {
public:
    // The cursor of form; a note is drawn with font (the symbol font at the
    // view's zoom, logical units of mapping, the view's mapping) in colour.
    static QCursor CursorFor(const ToolCursorForm& form, const LogFont& font, ColorRef colour,
                             const SurfaceMapping& mapping);
    // The Delete tool's cross; its hot spot is the crossing, the point whose
    // note a click deletes.
    static QCursor DeleteCursor();
    // A note's picture and its hot spot (null for a form without a note).
    static QPixmap NotePicture(const ToolCursorForm& form, const LogFont& font, ColorRef colour,
                               const SurfaceMapping& mapping, QPoint& hotSpot);
};

}  // namespace vantra

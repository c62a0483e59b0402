#pragma once

#include <string_view>

#include "platform/LogFont.h"
#include "platform/Rect.h"

namespace vantra {

class Surface;

// The small pictures of the combos, drawn with the music-symbol font that
// the score uses, on a surface in the device mode (pixels, y down). Each
// picture is centred in its cell.
class MusicPictures {
public:
    // The symbol font with a character (em) height of em pixels.
    static LogFont SymbolFont(int em);

    // A time-signature entry: "C|" and "C " as their signs, "n/d" as the
    // two numbers stacked, "Add new" as a question mark.
    static void DrawTimeSignature(Surface& surface, const Rect& cell, std::string_view entry);
    // One character of the symbol font.
    static void DrawSymbol(Surface& surface, const Rect& cell, int code);
    // A note-shape picture of NoteShapeList: 0-5 the note values, 6-8
    // gracenotes with one to three flags, 9-13 the drum rudiments,
    // NoteShapeList::kRestPictureBase + 0-5 the rests.
    static void DrawNoteShape(Surface& surface, const Rect& cell, int picture);
};

}  // namespace vantra

#pragma once

#include <span>

namespace vantra {

class CBar;

// Notes that sound together in aligned bars (a drum part under the pipes,
// bar for bar) stand one above the other. The bars of such a column are
// first laid out one by one; then their notes share one spacing of time
// positions: each note keeps the room its own glyphs need (head, dots, the
// gracenotes and accidentals before the next note), time is spread over the
// rest of the column's width as the bar layout spreads it, and a note of
// one staff sounding between two notes of another stands between them. A
// column with less room than its notes' own widths closes them up toward
// their tight widths with its headers and the room before its bar lines,
// as a bar's own layout closes them, and keeps the hair of white before
// each head a gracenote leads into as long as its heads keep clear.
class AlignedNoteSpacing {
public:
    // bars: laid out, all with the same left and right edges. A bar with a
    // spacing or a note position set by hand keeps its own layout, as does a
    // column whose notes need more than its width. Returns whether any note
    // moved; the moved bars' beams are laid out again.
    static bool Align(std::span<CBar* const> bars);
};

}  // namespace vantra

#pragma once

namespace vantra {

class CBar;
class CStaff;

// A drum roll-in: the notes that a part played with the part above it (the
// drums under the pipes) holds in the bars of a line before the lead part's
// first bar with something to play (under the pipes' opening bar, which
// holds their clef, key and time alone, or a bar put at the drums' head).
// It is the drummers' cue: it sounds before the lead part's first note,
// which waits for it, and it lasts as long as its notes, so it is never
// short of the empty bar above it.
class RollIn {
public:
    // Whether the bar holds a note to play, a rest included.
    static bool PlaysSomething(const CBar& bar);
    // The place (0 the first) of the staff's first bar with a note to play,
    // rests included; -1 when no bar has one.
    static int FirstPlayingBar(const CStaff& staff);
    // Whether bar, a bar of the part under lead, stands in the roll-in
    // column: the lead's bars up to the one at its place hold nothing to
    // play, and a later bar of the lead does.
    static bool InColumn(const CStaff& lead, const CBar& bar);
};

}  // namespace vantra

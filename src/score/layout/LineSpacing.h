#pragma once

#include <vector>

#include "score/layout/BarSpacing.h"

namespace vantra {

class CBar;

// Sets the bars of one staff line: the spacing at which they fill a
// width, and the bar widths that come of it.
class LineSpacing {
public:
    // The spacing at which the bars together are width wide; -1 when their
    // tightest does not fit, and the natural spacing 0 when nothing can
    // stretch them.
    static double SpacingFor(const std::vector<const BarSpacing*>& bars, int width);
    // Whole widths adding up to width exactly: each bar at the line's
    // spacing (in proportion to their tightest widths when even that does
    // not fit; when nothing stretches them to the width, the room beyond
    // their natural widths goes to the bars with notes).
    static std::vector<int> Widths(const std::vector<const BarSpacing*>& bars, int width);
    // The widths of bars measured on paper (0.1 mm) on a staff laid out at
    // the zoom, room wide in the staff's units: set on paper to the room's
    // paper width and scaled, each cut to a whole and the last what the
    // others leave, so that a line comes out alike at every zoom and never
    // wider than the room where its paper setting fits.
    static std::vector<int> WidthsAtZoom(const std::vector<const BarSpacing*>& bars, int room, double zoom);
    // The widths of bars set in columns with bars alongside them (columns:
    // each bar's measure with theirs; own: its measure alone) on a line too
    // full for the columns at their tightest: each bar gets its own tightest
    // width and of the room left the same share of what its column needs
    // beyond that, so that the bars alongside close up no more than they
    // must. A line too full even for the bars alone is set by their own
    // measures.
    static std::vector<int> WidthsOfFullColumnsAtZoom(const std::vector<const BarSpacing*>& own,
                                                      const std::vector<const BarSpacing*>& columns, int room,
                                                      double zoom);
    // The bars' measures with room for the notes of their empty bars: a bar
    // without notes within a line keeps room for a bar's worth of notes to
    // be typed in (BarNoteLayout), and that room is at least what the notes
    // of the nearest bar of the line with notes need at their tightest when
    // that bar is full and of its length; so that a bar put into a full
    // line is a bar wide, never squeezed to its two bar lines, and the line
    // sends bars on as a bar typed full would; an empty bar opening a line,
    // which keeps no room of its own, gets the same when it waits for
    // notes (a bar put in where a line starts). waiting tells, bar by bar,
    // which empty bars wait for notes (put in by an edit; not a file's
    // empty bar, nor one that closes a part); the others are as they are.
    static std::vector<BarSpacing> WithRoomForEmptyBars(const std::vector<const BarSpacing*>& bars,
                                                        const std::vector<bool>& waiting);
    // Whether an empty bar waits for notes: an edit put it into its line,
    // and its bar line closes no part.
    static bool WaitsForNotes(const CBar& bar);
    // Whether the measure is that of a bar without notes within a line.
    static bool IsEmptyBar(const BarSpacing& bar);
    // Whether the measure is that of an empty bar opening a line, which
    // holds its clef, key and time alone and keeps no room for notes.
    static bool IsBareOpening(const BarSpacing& bar);
    // The measure set at its natural width whatever the line's spacing
    // (and closing up to its tightest in a line too full for that).
    static BarSpacing AtNaturalWidth(const BarSpacing& bar);

    // The paper width a room in the staff's units at the zoom stands for.
    static int PaperWidth(int room, double zoom);
    // The sum of the bars' tightest widths.
    static long long Minimum(const std::vector<const BarSpacing*>& bars);

private:
    static std::vector<int> ToRoom(std::vector<int> widths, int room, int paper);
    static std::vector<int> ShareBeyondNatural(const std::vector<const BarSpacing*>& bars, int width);
};

}  // namespace vantra

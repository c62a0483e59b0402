#pragma once

#include <array>
#include <optional>

#include "platform/Point.h"

namespace vantra {

// The curve of a tie: an arc on the side of the heads away from their stems
// (over them when the stems point down, as on a pipe staff), from over the
// middle of the first head to over the middle of the second. Notes standing
// close get a tie wider than the gap between them, as far as their heads'
// outer edges, so that it never shrinks to a caret; it is flat, rising a
// little with its length. It keeps clear of the gracenotes: it starts after
// those of its first note that stand over the head, and ends before those
// of its second note.
struct TieShape {
    int startX = 0;  // the first head's left edge, or where a tie carried into a line starts
    int startY = 0;  // the first head's middle
    int endX = 0;    // the second head's left edge, or the line's end
    int endY = 0;    // the second head's middle
    int headWidth = 0;
    bool endsAtHead = true;  // false: the tie runs on past the line's end
    // The right of the first note's gracenotes where they stand over its
    // head on the tie's side, and the left of the second note's gracenotes.
    std::optional<int> firstGracenotesEnd;
    std::optional<int> secondGracenotes;
    bool below = false;  // the stems point up: the tie goes under the heads

    // The shortest tie, in pitch steps, while the heads leave room for it.
    static constexpr float kShortestSteps = 4.5f;

    // The four points of the curve; g is the pitch step, signed so that
    // adding it goes up the surface.
    std::array<Point, 4> Curve(float g) const;
};

}  // namespace vantra

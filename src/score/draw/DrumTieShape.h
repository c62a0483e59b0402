#pragma once

#include <array>
#include <optional>

#include "platform/Point.h"

namespace vantra {

// The curve of a drum roll's tie: a slur-like arc over the drum line from
// the rolled stroke to the stroke it releases into, from over the middle
// of the one head to over the middle of the other. Each end stands over its
// head, or over its accent; the arc passes over the flam or drag gracenotes
// in front of the release and ends on its head, not before them. Strokes
// standing close get an arc as long as the shortest tie as far as the
// release's outer edge allows, so that it never shrinks to a cap over one
// head. Over a flam or drag in front of the release the arc passes above
// their flags and comes down steeply on the release's head.
struct DrumTieShape {
    int startX = 0;  // the first head's left edge, or where a tie carried into a line starts
    int startY = 0;  // where the first end stands: over the head, or over its accent
    int endX = 0;    // the second head's left edge, or the line's end
    int endY = 0;    // where the second end stands
    int headWidth = 0;
    bool endsAtHead = true;  // false: the tie runs on past the line's end
    // The top of the gracenotes standing between the heads, if any, and
    // where they stand: from the left of the first to the right of the last.
    std::optional<int> gracenotesTop;
    int gracenotesLeft = 0;
    int gracenotesRight = 0;

    // The shortest tie, in pitch steps, while the heads leave room for it.
    static constexpr float kShortestSteps = 4.5f;
    // Over gracenotes, how far above their top the control points may rise
    // at most, and how finely the curve is followed to keep clear of them.
    static constexpr float kMostLiftSteps = 8.0f;
    static constexpr int kClearanceSamples = 32;

    // The four points of the curve; g is the pitch step, signed so that
    // adding it goes up the surface.
    std::array<Point, 4> Curve(float g) const;
};

}  // namespace vantra

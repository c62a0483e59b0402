#include "score/draw/DrumTieShape.h"

#include <algorithm>
#include <cmath>

namespace vantra {

std::array<Point, 4> DrumTieShape::Curve(float g) const {
    const float step = std::fabs(g);
    const int up = g < 0 ? -1 : 1;
    const auto higher = [up](int a, int b) { return up * (a - b) > 0 ? a : b; };
    int x1 = startX + headWidth / 2;
    int x2 = endsAtHead ? endX + headWidth / 2 : endX;
    // Close strokes: as long as the shortest tie, on past the release's
    // head's middle to its outer edge at the most. The arc starts on the
    // rolled stroke, never back over the stroke before it and its accent.
    const int least = static_cast<int>(kShortestSteps * step);
    if (x2 - x1 < least) {
        const int right = endsAtHead ? endX + headWidth : endX;
        x2 = std::max(x2, std::min(right, x1 + least));
    }
    int y1 = startY;
    int y2 = endY;
    // Over the gracenotes before the release, the arc comes down on its
    // head from above their flags.
    if (gracenotesTop) y2 = higher(y2, *gracenotesTop + up * static_cast<int>(step / 2));
    // A slur's arc: a sixth of its length high, between a step and a half
    // and three steps; the curve's peak is three quarters of its control
    // points' lift.
    const float rise = std::clamp(static_cast<float>(x2 - x1) / 6.0f, 1.5f * step, 3.0f * step);
    const int lift = higher(y1, y2) + up * static_cast<int>(rise / 0.75f);
    return {Point{x1, y1}, Point{x1 + (x2 - x1) / 4, lift}, Point{x1 + 3 * (x2 - x1) / 4, lift}, Point{x2, y2}};
}

}  // namespace vantra

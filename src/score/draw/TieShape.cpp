#include "score/draw/TieShape.h"

#include <algorithm>
#include <cmath>

namespace vantra {

std::array<Point, 4> TieShape::Curve(float g) const {
    const float step = std::fabs(g);
    const int side = below ? -1 : 1;
    // The ends: over the heads' middles, half a step clear of the heads.
    const int clear = static_cast<int>(step / 2);
    int left = startX;
    int x1 = startX + headWidth / 2;
    if (firstGracenotesEnd && *firstGracenotesEnd + clear > left) {
        left = *firstGracenotesEnd + clear;
        x1 = std::max(x1, left);
    }
    int x2 = endsAtHead ? endX + headWidth / 2 : endX;
    int right = endsAtHead ? endX + headWidth : endX;
    if (secondGracenotes) {
        right = std::min(right, *secondGracenotes - clear);
        x2 = std::min(x2, right);
    }
    // Close notes: as wide as the shortest tie, within the heads' outer edges.
    const int least = static_cast<int>(kShortestSteps * step);
    if (x2 - x1 < least) {
        const int middle = (x1 + x2) / 2;
        x1 = std::max(left, middle - least / 2);
        x2 = std::max(x1, std::min(right, x1 + least));
        x1 = std::max(left, std::min(x1, x2 - least));
    }
    const int y1 = startY + static_cast<int>(side * 2.0f * g);
    const int y2 = endY + static_cast<int>(side * 2.0f * g);
    // A flat arc: an eighth of its length high, between one and a quarter
    // and three steps; the curve's peak is three quarters of its control
    // points' lift.
    const float rise = std::clamp(static_cast<float>(x2 - x1) / 8.0f, 1.25f * step, 3.0f * step);
    const int outward = (g < 0 ? -1 : 1) * side;
    const int outer = outward > 0 ? std::max(y1, y2) : std::min(y1, y2);
    const int lift = outer + outward * static_cast<int>(rise / 0.75f);
    return {Point{x1, y1}, Point{x1 + (x2 - x1) / 4, lift}, Point{x1 + 3 * (x2 - x1) / 4, lift},
            Point{x2, y2}};
}

}  // namespace vantra

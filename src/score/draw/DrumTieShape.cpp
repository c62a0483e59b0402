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
    const int y1 = startY;
    const int y2 = endY;
    // A slur's arc: a sixth of its length high, between a step and a half
    // and three steps; the curve's peak is three quarters of its control
    // points' lift.
    const float rise = std::clamp(static_cast<float>(x2 - x1) / 6.0f, 1.5f * step, 3.0f * step);
    int lift = higher(y1, y2) + up * static_cast<int>(rise / 0.75f);
    if (!gracenotesTop || !endsAtHead) {
        return {Point{x1, y1}, Point{x1 + (x2 - x1) / 4, lift}, Point{x1 + 3 * (x2 - x1) / 4, lift}, Point{x2, y2}};
    }
    // Over the gracenotes before the release the arc passes half a step
    // above their flags and comes down steeply on the release's head: its
    // second control point stands over the end, as high as it takes, the
    // first rising with it.
    const int clear = *gracenotesTop + up * static_cast<int>(step / 2);
    const auto curve = [&](int first, int second) {
        return std::array<Point, 4>{Point{x1, y1}, Point{x1 + (x2 - x1) / 8, first}, Point{x2, second},
                                    Point{x2, y2}};
    };
    // The curve is drawn as a line through points of it: every piece that
    // passes over the gracenotes keeps both its ends clear of them.
    const auto clears = [&](const std::array<Point, 4>& p) {
        std::optional<Point> last;
        for (int i = 0; i <= kClearanceSamples; ++i) {
            const float t = static_cast<float>(i) / kClearanceSamples, u = 1.0f - t;
            const Point at{
                static_cast<int>(u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x),
                static_cast<int>(u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y)};
            const bool over = last && std::max(last->x, at.x) >= gracenotesLeft && std::min(last->x, at.x) <= gracenotesRight;
            if (over && (up * (at.y - clear) < 0 || up * (last->y - clear) < 0)) return false;
            last = at;
        }
        return true;
    };
    int first = lift;
    int second = higher(lift, clear);
    // A long tie comes down from farther, so rises more.
    const int most = clear + up * std::max(static_cast<int>(kMostLiftSteps * step), (x2 - x1) / 4);
    const int raise = up * std::max(1, static_cast<int>(step / 4));
    while (!clears(curve(first, second)) && up * (most - second) > 0) {
        first += raise;
        second += raise;
    }
    return curve(first, second);
}

}  // namespace vantra

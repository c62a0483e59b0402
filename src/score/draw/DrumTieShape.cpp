#include "score/draw/DrumTieShape.h"

#include <algorithm>
#include <cmath>

namespace vantra {

namespace {

// A point of the curve, rounded as the drawing rounds it.
Point CurveAt(const std::array<Point, 4>& p, float t) {
    const double u = 1.0 - t;
    const auto at = [&](int a, int b, int c, int d) {
        return static_cast<int>(
            std::lround(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + static_cast<double>(t) * t * t * d));
    };
    return {at(p[0].x, p[1].x, p[2].x, p[3].x), at(p[0].y, p[1].y, p[2].y, p[3].y)};
}

// Whether the straight piece from a to b passes into the stretch from left
// to right above the ceiling (up: the direction of up).
bool EntersAbove(Point a, Point b, double left, double right, double ceiling, int up) {
    if (a.x > b.x) std::swap(a, b);
    if (b.x < left || a.x > right) return false;
    const auto above = [&](double y) { return up * (y - ceiling) > 0; };
    if (a.x == b.x) return above(a.y) || above(b.y);
    const auto yAt = [&](double x) { return a.y + (b.y - a.y) * (x - a.x) / static_cast<double>(b.x - a.x); };
    return above(yAt(std::max(left, static_cast<double>(a.x)))) ||
           above(yAt(std::min(right, static_cast<double>(b.x))));
}

// The highest point of the curve as drawn (up: the direction of up).
int Peak(const std::array<Point, 4>& p, int up) {
    int peak = p[0].y;
    for (int i = 1; i <= DrumTieShape::kClearanceSamples; ++i) {
        const int y = CurveAt(p, static_cast<float>(i) / DrumTieShape::kClearanceSamples).y;
        if (up * (y - peak) > 0) peak = y;
    }
    return peak;
}

}  // namespace

bool DrumTieShape::ClearOfAccents(const std::array<Point, 4>& p, float g, float under) const {
    if (accents.empty()) return true;
    const float step = std::fabs(g);
    const int up = g < 0 ? -1 : 1;
    const double margin = under * step;
    const double ceiling = accentFootY - up * margin;
    // The drawing thickens the arc with passes whose control points move
    // on by a fifth of a step each (SpanningMarks::DrawCurve).
    const int thicken = std::max(1, static_cast<int>(g / 5));
    for (int pass = 0; pass < kPrintPasses; ++pass) {
        std::array<Point, 4> drawn = p;
        drawn[1].y -= pass * thicken;
        drawn[2].y -= pass * thicken;
        Point last = drawn[0];
        for (int i = 1; i <= kClearanceSamples; ++i) {
            const Point at = i == kClearanceSamples ? drawn[3] : CurveAt(drawn, static_cast<float>(i) / kClearanceSamples);
            for (const auto& [left, right] : accents) {
                if (EntersAbove(last, at, left - margin, right + margin, ceiling, up)) return false;
            }
            last = at;
        }
    }
    return true;
}

// The curve is drawn as a line through points of it: every piece that
// passes over the gracenotes keeps both its ends half a step clear of them.
bool DrumTieShape::ClearsGracenotes(const std::array<Point, 4>& p, float step, int up) const {
    if (!gracenotesTop) return true;
    const int clear = *gracenotesTop + up * static_cast<int>(step / 2);
    std::optional<Point> last;
    for (int i = 0; i <= kClearanceSamples; ++i) {
        const Point at = CurveAt(p, static_cast<float>(i) / kClearanceSamples);
        const bool over = last && std::max(last->x, at.x) >= gracenotesLeft && std::min(last->x, at.x) <= gracenotesRight;
        if (over && (up * (at.y - clear) < 0 || up * (last->y - clear) < 0)) return false;
        last = at;
    }
    return true;
}

// Where the arc may start and end, the first the one it keeps where it
// can: over the middle of a plain head, at the right edge of an accented
// roll's head and the left edge of an accented release's, beside the
// accent; then a step lower, at the head's side, so that the arc can bend
// away from an accent over it. Close strokes get the shortest tie, as far
// as the release's outer edge.
std::vector<DrumTieShape::Ends> DrumTieShape::EndsToTry(float step, int up) const {
    const int side = up * static_cast<int>(step);
    std::vector<Point> froms;
    if (!startAccented) froms.push_back({startX + headWidth / 2, startY});
    froms.push_back({startX + headWidth, startY});
    froms.push_back({startX + headWidth, startY - side});
    std::vector<Point> tos;
    if (!endsAtHead) {
        tos.push_back({endX, endY});
    } else {
        if (!endAccented) tos.push_back({endX + headWidth / 2, endY});
        tos.push_back({endX, endY});
        tos.push_back({endX, endY - side});
    }
    const int least = static_cast<int>(kShortestSteps * step);
    std::vector<Ends> ends;
    // The fewer the moves away from the first choices, the sooner tried.
    for (size_t moves = 0; moves < froms.size() + tos.size() - 1; ++moves) {
        for (size_t i = 0; i < froms.size(); ++i) {
            if (moves < i || moves - i >= tos.size()) continue;
            Ends e{froms[i], tos[moves - i]};
            if (e.to.y == endY && e.to.x - e.from.x < least) {
                const int right = endsAtHead ? endX + headWidth : endX;
                e.to.x = std::max(e.to.x, std::min(right, e.from.x + least));
            }
            ends.push_back(e);
        }
    }
    return ends;
}

// A slur's arc: a sixth of its length high, between a step and a half and
// three steps (the curve's peak is three quarters of its control points'
// lift), lowered as far as flat until it keeps clear of the accents; none
// when even flat it does not.
std::optional<std::array<Point, 4>> DrumTieShape::SlurArc(const Ends& e, float g) const {
    const float step = std::fabs(g);
    const int up = g < 0 ? -1 : 1;
    const Point a = e.from, b = e.to;
    const int ends = up * (a.y - b.y) > 0 ? a.y : b.y;
    const float rise = std::clamp(static_cast<float>(b.x - a.x) / 6.0f, 1.5f * step, 3.0f * step);
    const auto arc = [&](int at) {
        return std::array<Point, 4>{a, Point{a.x + (b.x - a.x) / 4, at}, Point{a.x + 3 * (b.x - a.x) / 4, at}, b};
    };
    const int lower = up * std::max(1, static_cast<int>(step / 4));
    for (int lift = ends + up * static_cast<int>(rise / 0.75f); up * (lift - ends) >= 0; lift -= lower) {
        if (ClearOfAccents(arc(lift), g)) return arc(lift);
    }
    return std::nullopt;
}

// Over the gracenotes before the release the arc passes half a step above
// their flags and comes down steeply on the release's head: its second
// control point stands over the end (or, to keep clear of an accent, a
// little left of it), as high as it takes, the first rising with it. A
// long tie comes down from farther, so rises more; one coming down beside
// an accent comes down closer to the gracenotes, so rises up to twice as
// far. Without accentsToo the arc minds the gracenotes alone.
std::optional<std::array<Point, 4>> DrumTieShape::ArcOverGracenotes(const Ends& e, float g, bool accentsToo) const {
    const float step = std::fabs(g);
    const int up = g < 0 ? -1 : 1;
    const auto higher = [up](int a, int b) { return up * (a - b) > 0 ? a : b; };
    const Point a = e.from, b = e.to;
    const float rise = std::clamp(static_cast<float>(b.x - a.x) / 6.0f, 1.5f * step, 3.0f * step);
    const int lift = higher(a.y, b.y) + up * static_cast<int>(rise / 0.75f);
    const int clear = *gracenotesTop + up * static_cast<int>(step / 2);
    const bool beside = accentsToo || endAccented;
    const int reach = std::max(static_cast<int>(kMostLiftSteps * step), (b.x - a.x) / 4) * (beside ? 2 : 1);
    const int most = clear + up * reach;
    const int raise = up * std::max(1, static_cast<int>(step / 4));
    // Beside an accent the second control point tries places further
    // left of the end, and after an accented roll the first one places
    // further right of the start, so that the arc leaves under the accent;
    // the lowest arc that keeps clear is kept.
    const int shifts = accentsToo ? kAccentShifts : 1;
    const int leaves = accentsToo && startAccented ? 3 : 1;
    std::array<Point, 4> p{};
    std::optional<std::array<Point, 4>> lowest;
    for (int shift = 0; shift < shifts * leaves; ++shift) {
        const int back = static_cast<int>(static_cast<float>(shift % shifts) * step / 2);
        const int on = (b.x - a.x) * (1 + shift / shifts) / 8;
        int first = lift;
        int second = higher(lift, clear);
        for (;;) {
            p = {a, Point{a.x + on, first}, Point{b.x - back, second}, b};
            if (ClearsGracenotes(p, step, up) && (!accentsToo || ClearOfAccents(p, g))) {
                if (!accentsToo) return p;
                if (!lowest || up * (Peak(p, up) - Peak(*lowest, up)) < 0) lowest = p;
                break;
            }
            if (up * (most - second) <= 0) break;
            first += raise;
            second += raise;
        }
    }
    if (accentsToo) return lowest;
    return p;
}

// Both control points placed freely: the first over the first half of the
// stretch, the second over the second half, each at heights from its end
// up, half a step apart; of the arcs that keep clear of the gracenotes and
// of the accents by under steps, the lowest.
std::optional<std::array<Point, 4>> DrumTieShape::FreeArc(const std::vector<Ends>& ends, float g, float under) const {
    const float step = std::fabs(g);
    const int up = g < 0 ? -1 : 1;
    const int rise = up * std::max(1, static_cast<int>(step / 2));
    // An accent standing over the gracenotes' flags leaves no way between.
    const double margin = under * step;
    const int clear = *gracenotesTop + up * static_cast<int>(step / 2);
    for (const auto& [left, right] : accents) {
        const bool over = gracenotesLeft <= right + margin && gracenotesRight >= left - margin;
        if (over && up * (clear - (accentFootY - up * margin)) > 0) return std::nullopt;
    }
    std::optional<std::array<Point, 4>> lowest;
    int lowestPeak = 0;
    for (const Ends& e : ends) {
        const int length = e.to.x - e.from.x;
        for (int i = 1; i <= kFreeColumns; ++i) {
            const int x1 = e.from.x + length * i / (2 * kFreeColumns);
            for (int j = 0; j < kFreeColumns; ++j) {
                const int x2 = e.to.x - length * j / (2 * kFreeColumns);
                // Raising a control point raises the whole curve and leaves
                // its points' places across as they are: along the second's
                // heights the arc comes clear of the gracenotes once and
                // for all, and once it reaches an accent it stays there; so
                // only the lowest that clears the gracenotes is tried.
                for (int h1 = 0; h1 < kFreeHeights; ++h1) {
                    const auto arc = [&](int h2) {
                        return std::array<Point, 4>{e.from, Point{x1, e.from.y + h1 * rise},
                                                    Point{x2, e.to.y + h2 * rise}, e.to};
                    };
                    if (!ClearsGracenotes(arc(kFreeHeights - 1), step, up)) continue;
                    int low = -1, high = kFreeHeights - 1;  // high clears the gracenotes, low does not
                    while (high - low > 1) {
                        const int middle = (low + high) / 2;
                        (ClearsGracenotes(arc(middle), step, up) ? high : low) = middle;
                    }
                    const std::array<Point, 4> p = arc(high);
                    const int peak = Peak(p, up);
                    if ((!lowest || up * (peak - lowestPeak) < 0) && ClearOfAccents(p, g, under)) {
                        lowest = p;
                        lowestPeak = peak;
                    }
                }
            }
        }
    }
    return lowest;
}

std::array<Point, 4> DrumTieShape::Curve(float g) const {
    const float step = std::fabs(g);
    const int up = g < 0 ? -1 : 1;
    const bool overGracenotes = gracenotesTop.has_value() && endsAtHead;
    const std::vector<Ends> ends = EndsToTry(step, up);
    for (const Ends& e : ends) {
        const auto p = overGracenotes ? ArcOverGracenotes(e, g, true) : SlurArc(e, g);
        if (p) return *p;
    }
    // The flags of the flam or drag stand close under the accent over the
    // release (or the accented roll's): control points placed freely.
    if (overGracenotes && !accents.empty()) {
        if (const auto p = FreeArc(ends, g, kUnderAccentSteps)) return *p;
        for (const float under : kCloserUnderAccentSteps) {
            if (const auto p = FreeArc(ends, g, under)) return *p;
        }
    }
    // No arc keeps clear of every accent (an accent between the strokes
    // lower than the gracenotes' top): the first choice, minding the
    // gracenotes.
    const Ends& e = ends.front();
    if (overGracenotes) return *ArcOverGracenotes(e, g, false);
    const float rise = std::clamp(static_cast<float>(e.to.x - e.from.x) / 6.0f, 1.5f * step, 3.0f * step);
    const int lift = (up * (e.from.y - e.to.y) > 0 ? e.from.y : e.to.y) + up * static_cast<int>(rise / 0.75f);
    return {e.from, Point{e.from.x + (e.to.x - e.from.x) / 4, lift}, Point{e.from.x + 3 * (e.to.x - e.from.x) / 4, lift},
            e.to};
}

}  // namespace vantra

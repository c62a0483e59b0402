#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "score/draw/DrumTieShape.h"

namespace vantra {
namespace {

constexpr float kG = 10.0f;  // a pitch step, y up
constexpr int kHead = 26;    // a head's width
constexpr int kOverHead = 0;     // where an end over a head stands
constexpr int kOverAccent = 40;  // where an end over an accent stands

// The highest point of the curve as the drawing draws it (t = 0, 1/32, ..., 1).
int Peak(const std::array<Point, 4>& p) {
    int peak = p[0].y;
    for (int i = 0; i <= 32; ++i) {
        const double t = i / 32.0, u = 1 - t;
        const double y = u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y;
        peak = std::max(peak, static_cast<int>(std::lround(y)));
    }
    return peak;
}

// A roll's tie reaches from over the middle of the rolled stroke's head to
// over the middle of the release's head: over an accent at either end that
// end stands over the accent, and strokes
// standing close get the shortest tie (as far as the release's outer edge)
// instead of a cap over one head. The arc rises like a slur's, more with
// its length.
TEST(DrumTieShape, AnArcFromHeadToHeadOverTheAccentsAndGracenotes) {
    struct Case {
        const char* what;
        int distance;  // from head to head
        int startY, endY;
        std::optional<int> gracenotes;
        int from, to;          // the ends' x
        int fromY, toY;        // the ends' y
        int minRise, maxRise;  // the peak over the higher end (less over ends apart in height)
    };
    const int least = static_cast<int>(DrumTieShape::kShortestSteps * kG);
    const Case cases[] = {
        {"plain strokes apart", 120, kOverHead, kOverHead, std::nullopt, 113, 233, kOverHead, kOverHead, 19, 21},
        {"a long tie rises three steps at most", 900, kOverHead, kOverHead, std::nullopt, 113, 1013, kOverHead,
         kOverHead, 29, 31},
        {"close strokes: on to the release's outer edge", 20, kOverHead, kOverHead, std::nullopt, 113,
         120 + kHead, kOverHead, kOverHead, 14, 16},
        {"strokes a little apart: the shortest tie", 35, kOverHead, kOverHead, std::nullopt, 113, 113 + least,
         kOverHead, kOverHead, 14, 16},
        {"the release accented", 120, kOverHead, kOverAccent, std::nullopt, 113, 233, kOverHead, kOverAccent, 14, 21},
        {"the roll accented", 120, kOverAccent, kOverHead, std::nullopt, 113, 233, kOverAccent, kOverHead, 14, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrumTieShape shape;
        shape.startX = 100;
        shape.endX = 100 + c.distance;
        shape.startY = c.startY;
        shape.endY = c.endY;
        shape.headWidth = kHead;
        shape.gracenotesTop = c.gracenotes;
        const auto p = shape.Curve(kG);
        EXPECT_EQ(p[0], Point(c.from, c.fromY));
        EXPECT_EQ(p[3], Point(c.to, c.toY));
        EXPECT_GE(p[3].x - p[0].x, std::min(least, shape.endX + kHead - p[0].x));
        const int rise = Peak(p) - std::max(p[0].y, p[3].y);
        EXPECT_GE(rise, c.minRise);
        EXPECT_LE(rise, c.maxRise);
    }
}

// The height of the curve as the drawing draws it where it passes over x
// (the first such point); none when it does not.
std::optional<double> HeightOver(const std::array<Point, 4>& p, double x) {
    for (int i = 0; i <= 256; ++i) {
        const double t = i / 256.0, u = 1 - t;
        const double cx = u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x;
        if (cx < x) continue;
        return u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y;
    }
    return std::nullopt;
}

// Over a flam or drag in front of the release, the arc passes half a step
// above their flags and still comes down on the release's head (or its
// accent), not above the gracenotes; gracenotes lower than the arc's path
// leave the slur's shape alone, and the arc never rises far over them.
// Before, the end stood over the gracenotes' flags, hooking down 4 pt
// above the release's head.
TEST(DrumTieShape, OverAFlamOrDragTheArcComesDownOnTheRelease) {
    const struct {
        const char* what;
        int distance;          // from head to head
        int endY;              // where the end over the release stands
        int top, left, right;  // the gracenotes' top, left and right, from the release's head
        int highest;           // how far over the gracenotes the arc may peak
    } cases[] = {
        {"a flam before the release", 120, kOverHead, 60, -40, -8, 60},
        {"a drag before the release", 120, kOverHead, 60, -55, -14, 40},
        {"a drag before close strokes", 90, kOverHead, 60, -55, -14, 50},
        {"a drag before a long tie", 600, kOverHead, 60, -55, -14, 90},
        {"a flam before an accented release", 120, kOverAccent, 60, -40, -8, 60},
        {"a flam lower than the accent", 120, kOverAccent, 30, -40, -8, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrumTieShape shape;
        shape.startX = 100;
        shape.endX = 100 + c.distance;
        shape.startY = kOverHead;
        shape.endY = c.endY;
        shape.headWidth = kHead;
        shape.gracenotesTop = c.top;
        shape.gracenotesLeft = shape.endX + c.left;
        shape.gracenotesRight = shape.endX + c.right;
        const auto p = shape.Curve(kG);
        EXPECT_EQ(p[0], Point(113, kOverHead));
        EXPECT_EQ(p[3], Point(shape.endX + kHead / 2, c.endY)) << "the end stands over the release";
        for (int x = shape.gracenotesLeft; x <= shape.gracenotesRight; x += 2) {
            const std::optional<double> y = HeightOver(p, x);
            ASSERT_TRUE(y.has_value());
            EXPECT_GE(*y, c.top + kG / 2 - 0.5) << "over the gracenotes at " << x;
        }
        EXPECT_LE(Peak(p), std::max(c.top, c.endY) + c.highest) << "no higher than it needs";
    }
}

// A tie carried on past the line's end stays at its start's height and
// reaches the line's end.
TEST(DrumTieShape, ATieToTheLinesEndRunsLevelToIt) {
    DrumTieShape shape;
    shape.startX = 100;
    shape.startY = kOverAccent;
    shape.endX = 500;
    shape.endY = kOverAccent;
    shape.headWidth = kHead;
    shape.endsAtHead = false;
    const auto p = shape.Curve(kG);
    EXPECT_EQ(p[0], Point(113, kOverAccent));
    EXPECT_EQ(p[3], Point(500, kOverAccent));
}

}  // namespace
}  // namespace vantra

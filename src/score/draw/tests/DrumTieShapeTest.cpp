#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "score/draw/DrumTieShape.h"

namespace vantra {
namespace {

constexpr float kG = 10.0f;  // a pitch step, y up
constexpr int kHead = 26;    // a head's width
constexpr int kOverHead = 0;  // where an end over a head stands
// Where the feet of the accents over the heads stand: a step and a half
// over the tie's ends.
constexpr int kAccentFoot = 15;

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

// The highest point of the curve as drawn over the stretch from left to
// right; none when it does not pass there.
std::optional<int> PeakOver(const std::array<Point, 4>& p, int left, int right) {
    std::optional<int> peak;
    for (int i = 0; i <= 256; ++i) {
        const double t = i / 256.0, u = 1 - t;
        const double x = u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x;
        const double y = u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y;
        if (x < left || x > right) continue;
        peak = std::max(peak.value_or(INT_MIN), static_cast<int>(std::lround(y)));
    }
    return peak;
}

// A roll's tie reaches from over the middle of the rolled stroke's head to
// over the middle of the release's head, and strokes standing close get the
// shortest tie (as far as the release's outer edge) instead of a cap over
// one head. The arc rises like a slur's, more with its length. The accents
// over the heads stand outside it: an accented roll's tie leaves from its
// head's right edge, an accented release's comes down on its head's left
// edge, and over an accented stroke between them the arc keeps half a step
// under the accent's foot. Before, the ends were lifted over the accents,
// 10.6 to 16.3 pt over their heads.
TEST(DrumTieShape, AnArcFromHeadToHeadWithTheAccentsOutsideIt) {
    struct Case {
        const char* what;
        int distance;  // from head to head
        bool rollAccented, releaseAccented;
        std::optional<int> accentBetween;  // the left of an accented stroke's head between them, from the roll's
        int from, to;                      // the ends' x
        int minRise, maxRise;              // the peak over the ends
    };
    const int least = static_cast<int>(DrumTieShape::kShortestSteps * kG);
    const Case cases[] = {
        {"plain strokes apart", 120, false, false, std::nullopt, 113, 233, 19, 21},
        {"a long tie rises three steps at most", 900, false, false, std::nullopt, 113, 1013, 29, 31},
        {"close strokes: on to the release's outer edge", 20, false, false, std::nullopt, 113, 120 + kHead, 14, 16},
        {"strokes a little apart: the shortest tie", 35, false, false, std::nullopt, 113, 113 + least, 14, 16},
        {"the release accented", 120, false, true, std::nullopt, 113, 220, 17, 21},
        {"the roll accented", 120, true, false, std::nullopt, 126, 233, 17, 21},
        {"both accented", 120, true, true, std::nullopt, 126, 220, 14, 21},
        {"an accented stroke between", 240, false, false, 110, 113, 353, 1, kAccentFoot - 5},
        {"close accented strokes", 30, true, true, std::nullopt, 126, 130 + kHead, 0, kAccentFoot - 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrumTieShape shape;
        shape.startX = 100;
        shape.endX = 100 + c.distance;
        shape.startY = kOverHead;
        shape.endY = kOverHead;
        shape.headWidth = kHead;
        shape.accentFootY = kAccentFoot;
        shape.startAccented = c.rollAccented;
        shape.endAccented = c.releaseAccented;
        if (c.rollAccented) shape.accents.emplace_back(shape.startX, shape.startX + kHead);
        if (c.releaseAccented) shape.accents.emplace_back(shape.endX, shape.endX + kHead);
        if (c.accentBetween) shape.accents.emplace_back(100 + *c.accentBetween, 100 + *c.accentBetween + kHead);
        const auto p = shape.Curve(kG);
        EXPECT_EQ(p[0], Point(c.from, kOverHead));
        EXPECT_EQ(p[3], Point(c.to, kOverHead));
        const int rise = Peak(p) - kOverHead;
        EXPECT_GE(rise, c.minRise);
        EXPECT_LE(rise, c.maxRise);
        for (const auto& [left, right] : shape.accents) {
            const std::optional<int> under = PeakOver(p, left, right);
            if (under) {
                EXPECT_LE(*under, kAccentFoot - kG / 2) << "under the accent at " << left;
            }
        }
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
// above their flags and still comes down on the release's head (beside its
// accent, on the head's left edge), not above the gracenotes; gracenotes lower than the arc's path
// leave the slur's shape alone, and the arc never rises far over them.
// Before, the end stood over the gracenotes' flags, hooking down 4 pt
// above the release's head.
TEST(DrumTieShape, OverAFlamOrDragTheArcComesDownOnTheRelease) {
    const struct {
        const char* what;
        int distance;          // from head to head
        bool accented;         // the release accented
        int top, left, right;  // the gracenotes' top, left and right, from the release's head
        int highest;           // how far over the gracenotes the arc may peak
    } cases[] = {
        {"a flam before the release", 120, false, 60, -40, -8, 60},
        {"a drag before the release", 120, false, 60, -55, -14, 40},
        {"a drag before close strokes", 90, false, 60, -55, -14, 50},
        {"a drag before a long tie", 600, false, 60, -55, -14, 90},
        {"a flam before an accented release", 120, true, 60, -40, -8, 60},
        {"a flam well before an accented release", 120, true, 60, -46, -16, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrumTieShape shape;
        shape.startX = 100;
        shape.endX = 100 + c.distance;
        shape.startY = kOverHead;
        shape.endY = kOverHead;
        shape.headWidth = kHead;
        shape.endAccented = c.accented;
        shape.gracenotesTop = c.top;
        shape.gracenotesLeft = shape.endX + c.left;
        shape.gracenotesRight = shape.endX + c.right;
        const auto p = shape.Curve(kG);
        EXPECT_EQ(p[0], Point(113, kOverHead));
        // Over an accented release the end comes down on its head's left
        // edge, beside the accent over the head.
        const int end = shape.endX + (c.accented ? 0 : kHead / 2);
        EXPECT_EQ(p[3], Point(end, kOverHead)) << "the end stands over the release";
        for (int x = shape.gracenotesLeft; x <= shape.gracenotesRight; x += 2) {
            const std::optional<double> y = HeightOver(p, x);
            ASSERT_TRUE(y.has_value());
            EXPECT_GE(*y, c.top + kG / 2 - 0.5) << "over the gracenotes at " << x;
        }
        EXPECT_LE(Peak(p), c.top + c.highest) << "no higher than it needs";
    }
}

// Beside the accents: a roll tied over a flam or drag into an accented
// stroke, the gracenotes' flags as high as the accents' feet or higher,
// with the room the layout keeps between the gracenotes and the accented
// head and after an accented roll. The arc leaves the rolled head's top
// (at its right edge under an accent) and comes down on the release's top
// at its left edge, over the gracenotes and under every accent, and it
// stays an ordinary arc, at most a step and a half over the flags. Before,
// the first arc found was kept: under an accented release on the line's
// lower side it peaked two steps over the flags, and after an accented
// roll both its ends dropped a step down the heads' sides.
TEST(DrumTieShape, BesideTheAccentsTheArcRunsUnderThemAndOverTheGracenotes) {
    const int room = 5 * static_cast<int>(kG);  // as the layout keeps
    const int highest = 16;                      // over the gracenotes' top
    const struct {
        const char* what;
        bool rollAccented;
        int endY;              // the release's end, from the roll's
        int top, left, right;  // the gracenotes' top, and their left and right from their last head's
    } cases[] = {
        {"a drag before an accented release above the line", false, 0, 14, -41, 0},
        {"a flam before an accented release under the line", false, -35, 48, -32, 0},
        {"a drag before an accented release under the line", false, -35, 40, -41, 0},
        {"an accented roll, a flam and an accented release under the line", true, -35, 48, -32, 0},
        {"an accented roll, a drag and an accented release above the line", true, 0, 14, -41, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrumTieShape shape;
        shape.startX = 100;
        shape.startY = kOverHead;
        shape.headWidth = kHead;
        shape.startAccented = c.rollAccented;
        shape.endAccented = true;
        shape.accentFootY = kAccentFoot;
        shape.gracenotesLeft = shape.startX + kHead + 20 + (c.rollAccented ? room : 0);
        shape.gracenotesRight = shape.gracenotesLeft + (c.right - c.left);
        shape.endX = shape.gracenotesRight + 14 + room;
        shape.endY = kOverHead + c.endY;
        shape.gracenotesTop = c.top;
        if (c.rollAccented) shape.accents.emplace_back(shape.startX - 3, shape.startX + kHead + 3);
        shape.accents.emplace_back(shape.endX - 3, shape.endX + kHead + 3);
        const auto p = shape.Curve(kG);
        EXPECT_EQ(p[0], Point(shape.startX + (c.rollAccented ? kHead : kHead / 2), kOverHead));
        EXPECT_EQ(p[3], Point(shape.endX, shape.endY));
        for (int x = shape.gracenotesLeft; x <= shape.gracenotesRight; x += 2) {
            const std::optional<double> y = HeightOver(p, x);
            ASSERT_TRUE(y.has_value());
            EXPECT_GE(*y, c.top + kG / 2 - 0.5) << "over the gracenotes at " << x;
        }
        for (const auto& [left, right] : shape.accents) {
            const int margin = static_cast<int>(kG / 2);
            const std::optional<int> under = PeakOver(p, left - margin, right + margin);
            if (under) {
                EXPECT_LE(*under, kAccentFoot - margin) << "under the accent at " << left;
            }
        }
        EXPECT_TRUE(shape.ClearOfAccents(p, kG));
        EXPECT_LE(Peak(p), c.top + highest) << "no higher than it needs";
    }
}

// Where the flags of the flam or drag stand close under the accents, the
// accented roll's and the release's, as full band columns set them: the
// shapes of three printed ties of the corpus band scores (an accented roll
// over a flam, and over a drag, into an accented release under the line;
// a pitch step of 8.75). The arc rises steeply between the roll's accent
// and the flags and comes down steeply between the flags and the release's
// accent, over the gracenotes and a quarter step or more under the
// accents. Before, no arc of the first shapes kept clear, and the first
// choice was drawn through the release's accent.
TEST(DrumTieShape, BetweenFlagsAndAccentsStandingCloseTheArcStillFindsItsWay) {
    constexpr float kPrintG = 8.75f;
    const struct {
        const char* what;
        int start, end, gracenotesLeft, gracenotesRight;
    } cases[] = {
        {"an accented roll, a flam and an accented release", 883, 995, 931, 957},
        {"an accented roll, a drag and an accented release", 1462, 1594, 1513, 1556},
        {"an accented roll, a wide drag and an accented release", 1039, 1169, 1089, 1132},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrumTieShape shape;
        shape.startX = c.start;
        shape.startY = 0;
        shape.endX = c.end;
        shape.endY = -35;
        shape.headWidth = 23;
        shape.startAccented = shape.endAccented = true;
        shape.accentFootY = 13;
        shape.gracenotesTop = 49;
        shape.gracenotesLeft = c.gracenotesLeft;
        shape.gracenotesRight = c.gracenotesRight;
        shape.accents = {{c.start - 3, c.start + 26}, {c.end - 3, c.end + 26}};
        const auto p = shape.Curve(kPrintG);
        EXPECT_EQ(p[0].x, c.start + 23) << "leaves the roll's head at its right edge";
        EXPECT_EQ(p[3].x, c.end) << "comes down on the release's left edge";
        for (int x = shape.gracenotesLeft; x <= shape.gracenotesRight; x += 2) {
            const std::optional<double> y = HeightOver(p, x);
            ASSERT_TRUE(y.has_value());
            EXPECT_GE(*y, *shape.gracenotesTop + 4 - 0.5) << "over the gracenotes at " << x;
        }
        EXPECT_TRUE(shape.ClearOfAccents(p, kPrintG, 0.25f));
    }
}

// A tie carried on past the line's end stays at its start's height and
// reaches the line's end.
TEST(DrumTieShape, ATieToTheLinesEndRunsLevelToIt) {
    DrumTieShape shape;
    shape.startX = 100;
    shape.startY = kOverHead;
    shape.endX = 500;
    shape.endY = kOverHead;
    shape.headWidth = kHead;
    shape.endsAtHead = false;
    const auto p = shape.Curve(kG);
    EXPECT_EQ(p[0], Point(113, kOverHead));
    EXPECT_EQ(p[3], Point(500, kOverHead));
}

}  // namespace
}  // namespace vantra

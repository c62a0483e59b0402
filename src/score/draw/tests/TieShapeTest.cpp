#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "score/draw/TieShape.h"

namespace vantra {
namespace {

constexpr float kG = 10.0f;   // a pitch step, y up
constexpr int kHead = 26;     // a note head's width
constexpr int kHeadY = -200;  // the heads' middle

// The curve's points at t = 0, 1/32, ..., 1, as the drawing draws it.
struct Drawn {
    Point from, to;
    int peak = 0;  // the highest (or, for a tie below, the lowest) y
};

Drawn Draw(const TieShape& shape, float g = kG) {
    const auto p = shape.Curve(g);
    Drawn drawn{p[0], p[3], p[0].y};
    const bool up = (g > 0) != shape.below;
    for (int i = 0; i <= 32; ++i) {
        const double t = i / 32.0, u = 1 - t;
        const double y =
            u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y;
        drawn.peak = up ? std::max(drawn.peak, static_cast<int>(std::lround(y)))
                        : std::min(drawn.peak, static_cast<int>(std::lround(y)));
    }
    return drawn;
}

TieShape Between(int firstX, int secondX) {
    TieShape shape;
    shape.startX = firstX;
    shape.endX = secondX;
    shape.startY = shape.endY = kHeadY;
    shape.headWidth = kHead;
    return shape;
}

// Heads at any distance get an arc of a tie's shape: at least the shortest
// tie's length (as far as the heads' outer edges allow), over the heads'
// middles when they stand apart, flat and rising a little with its length.
TEST(TieShape, AnArcOverTheHeadsAtAnyDistance) {
    struct Case {
        int distance;  // from head to head
        int from, to;  // the ends' x
        int minRise, maxRise;
    };
    const int least = static_cast<int>(TieShape::kShortestSteps * kG);
    const Case cases[] = {
        // Heads all but touching: the tie spans both, from edge to edge.
        {16, 100, 100 + 16 + kHead, 12, 13},
        // Close: the shortest tie, centred between the heads' middles.
        {40, 100 + 13 + 20 - least / 2, 100 + 13 + 20 + least / 2, 12, 13},
        {120, 113, 233, 14, 16},
        {600, 113, 713, 29, 31},  // three steps at the most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const Drawn tie = Draw(Between(100, 100 + c.distance));
        EXPECT_NEAR(tie.from.x, c.from, 1);
        EXPECT_NEAR(tie.to.x, c.to, 1);
        EXPECT_GE(tie.to.x - tie.from.x, std::min(least, c.distance + kHead));
        // Above the heads, half a step clear of them, both ends level.
        EXPECT_EQ(tie.from.y, kHeadY + 20);
        EXPECT_EQ(tie.to.y, kHeadY + 20);
        EXPECT_GE(tie.peak - tie.from.y, c.minRise);
        EXPECT_LE(tie.peak - tie.from.y, c.maxRise);
    }
}

// Stems pointing up put the tie under the heads; the device mode's y runs
// down the page, and the tie still stands over the heads there.
TEST(TieShape, StandsOnTheSideAwayFromTheStems) {
    TieShape below = Between(100, 300);
    below.below = true;
    const Drawn under = Draw(below);
    EXPECT_EQ(under.from.y, kHeadY - 20);
    EXPECT_LT(under.peak, under.from.y - 10);

    TieShape device = Between(100, 300);
    device.startY = device.endY = 200;
    const Drawn over = Draw(device, -kG);
    EXPECT_EQ(over.from.y, 200 - 20);
    EXPECT_LT(over.peak, over.from.y - 10);
}

// Gracenotes over the first head: the tie starts after them; a second note
// with gracenotes before it: the tie ends before them; a tie running on past
// the line ends at the line's end.
TEST(TieShape, KeepsClearOfGracenotesAndEndsAtTheLineEnd) {
    TieShape graced = Between(100, 400);
    graced.secondGracenotes = 330;
    EXPECT_EQ(Draw(graced).to.x, 330 - 5);
    EXPECT_EQ(Draw(graced).from.x, 113);
    // A gracenote of the first note standing over its head's left half.
    graced.firstGracenotesEnd = 118;
    EXPECT_EQ(Draw(graced).from.x, 118 + 5);
    // Notes close together, gracenotes on both sides: the tie fills the room between them.
    TieShape crowded = Between(100, 130);
    crowded.firstGracenotesEnd = 110;
    crowded.secondGracenotes = 150;
    EXPECT_EQ(Draw(crowded).from.x, 115);
    EXPECT_EQ(Draw(crowded).to.x, 145);

    TieShape open = Between(100, 900);
    open.endsAtHead = false;
    EXPECT_EQ(Draw(open).to.x, 900);
}

}  // namespace
}  // namespace vantra

#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Point.h"

namespace vantra {

// The curve of a drum roll's tie: a slur-like arc over the drum line from
// the rolled stroke to the stroke it releases into, from over the middle
// of the one head to over the middle of the other. Each end stands at its
// head, the accents over the heads outside the arc; the arc passes over the
// flam or drag gracenotes in front of the release and ends on its head, not
// before them. Strokes standing close get an arc as long as the shortest
// tie as far as the release's outer edge allows, so that it never shrinks
// to a cap over one head. Over a flam or drag in front of the release the
// arc passes above their flags and comes down steeply on the release's
// head.
//
// Where the preferred arc would run into an accent (a steep arc past the
// accent over an accented stroke, or one coming down past the accent over
// a release that stands under the drum line), the ends move to the heads'
// sides and the arc bends away from the accent, as far as it takes.
struct DrumTieShape {
    int startX = 0;  // the first head's left edge, or where a tie carried into a line starts
    int startY = 0;  // where the first end stands: over the head
    int endX = 0;    // the second head's left edge, or the line's end
    int endY = 0;    // where the second end stands
    int headWidth = 0;
    bool endsAtHead = true;  // false: the tie runs on past the line's end
    // The top of the gracenotes standing between the heads, if any, and
    // where they stand: from the left of the first to the right of the last.
    std::optional<int> gracenotesTop;
    int gracenotesLeft = 0;
    int gracenotesRight = 0;
    // The ink of the accents over the strokes near the arc, each from its
    // left to its right, and where their feet stand: the arc keeps half a
    // step clear of them, so that they stand outside it. An accented rolled
    // stroke's tie leaves from its head's right edge, an accented release's
    // comes down on its head's left edge, beside the accent over the head.
    std::vector<std::pair<int, int>> accents;
    int accentFootY = 0;
    bool startAccented = false;
    bool endAccented = false;

    // The shortest tie, in pitch steps, while the heads leave room for it.
    static constexpr float kShortestSteps = 4.5f;
    // Over gracenotes, how far above their top the control points may rise
    // at most, and how finely the curve is followed to keep clear of them.
    static constexpr float kMostLiftSteps = 8.0f;
    static constexpr int kClearanceSamples = 32;
    // How far the arc keeps from an accent's ink, in pitch steps.
    static constexpr float kUnderAccentSteps = 0.5f;
    // Beside an accent, how many places the arc's second control point
    // tries, half a step further left of the end each.
    static constexpr int kAccentShifts = 9;
    // How the drawing thickens the arc: passes with their control points
    // moved a fifth of a step further each.
    static constexpr int kPrintPasses = 4;

    // The four points of the curve; g is the pitch step, signed so that
    // adding it goes up the surface.
    std::array<Point, 4> Curve(float g) const;

    // Where the flags of a flam or drag stand so close under an accent that
    // no arc of the first shapes passes between them half a step from
    // either, the arc is looked for among control points placed freely over
    // the stretch, half a step from the accents, then three eighths, then a quarter: the
    // lowest that keeps clear is kept. How many places each control point
    // tries across, and how many heights, half a step apart.
    static constexpr int kFreeColumns = 8;
    static constexpr int kFreeHeights = 32;
    static constexpr float kCloserUnderAccentSteps[] = {0.375f, 0.25f};

    // Whether the curve as drawn (every pass of it) keeps clear of the
    // accents, under steps pitch steps from their ink.
    bool ClearOfAccents(const std::array<Point, 4>& p, float g, float under = kUnderAccentSteps) const;

private:
    struct Ends {
        Point from, to;
    };
    std::vector<Ends> EndsToTry(float step, int up) const;
    std::optional<std::array<Point, 4>> SlurArc(const Ends& ends, float g) const;
    std::optional<std::array<Point, 4>> ArcOverGracenotes(const Ends& ends, float g, bool accentsToo) const;
    std::optional<std::array<Point, 4>> FreeArc(const std::vector<Ends>& ends, float g, float under) const;
    bool ClearsGracenotes(const std::array<Point, 4>& p, float step, int up) const;
};

}  // namespace vantra

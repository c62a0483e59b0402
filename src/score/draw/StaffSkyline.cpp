#include "score/draw/StaffSkyline.h"

#include <cmath>

#include "score/draw/GracenoteReach.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// In pitch steps above a head's middle: a filled head with its ledger line
// reaches a little more than one step, an accidental before it three, and a
// tie over it (started two steps above the head, rising at most three)
// five and a half.
constexpr float kHeadSteps = 1.4f;
constexpr float kAccidentalSteps = 3.2f;
constexpr float kTieSteps = 5.6f;
// A head glyph with its ledger line is about three steps wide.
constexpr float kHeadWidthSteps = 3.2f;

// Keeps the higher of two points, up being the sign of g.
struct Highest {
    int up;
    std::optional<int> top;
    void Take(int y) {
        if (!top || up * (y - *top) > 0) top = y;
    }
};

}  // namespace

// A run of gracenotes: their stems reach up to one beam over the highest of
// them, across the run.
struct GracenoteRun {
    int left = 0, right = 0;
    std::optional<int> top;
    void Add(int headX, int reach, int up) {
        if (!top) left = headX;
        right = headX;
        if (!top || up * (reach - *top) > 0) top = reach;
    }
};

std::optional<int> StaffSkyline::Top(const CStaff& staff, int x, int y, int left, int right, float g) {
    return Reach(staff, x, y, left, right, g, true);
}

int StaffSkyline::TopAbove(const CStaff& staff, int x, int y, int left, int right, int top, int height, float g) {
    const int up = g < 0 ? -1 : 1;
    const int foot = top - up * height;
    const int step = static_cast<int>(std::fabs(g));
    const auto music = Reach(staff, x, y, left, right, g, false);
    if (!music || up * (*music + up * step - foot) <= 0) return top;
    return *music + up * (height + step);
}

std::optional<int> StaffSkyline::Reach(const CStaff& staff, int x, int y, int left, int right, float g,
                                       bool withLines) {
    Highest highest{g < 0 ? -1 : 1, std::nullopt};
    const float step = std::fabs(g);
    const int headWidth = static_cast<int>(kHeadWidthSteps * step);
    auto inReach = [&](int from, int to) { return to + headWidth >= left && from - headWidth / 2 <= right; };
    for (const auto& bar : staff.m_bars) {
        const int barLeft = bar->m_rect.left + x, barRight = bar->m_rect.right + x,
                  barTop = bar->m_rect.top + y;
        if (barRight < left || barLeft > right || bar->m_rect.IsRectNull()) continue;
        Rect moved = bar->m_rect;
        moved.OffsetRect(x, y);
        if (withLines) highest.Take(staff.GetClampedCentreY(moved, static_cast<int>(g), true) + static_cast<int>(8 * g));
        GracenoteRun run;
        auto endRun = [&] {
            if (run.top && inReach(run.left, run.right)) highest.Take(*run.top);
            run = {};
        };
        const CNote* previous = nullptr;
        for (const auto& note : bar->m_notes) {
            if (note->IsNonNote() || note->m_rect.IsRectNull()) continue;
            const int headX = barLeft + note->m_layoutPoints[0].x;
            const int headY = barTop + note->m_layoutPoints[0].y;
            if (note->IsGraceNote()) {
                run.Add(headX, headY + static_cast<int>(GracenoteReach::kRiseInSteps * g), highest.up);
                continue;
            }
            endRun();
            // A tie reaches from its first head to the next one.
            if (previous != nullptr && previous->IsTied() &&
                inReach(barLeft + previous->m_layoutPoints[0].x, headX)) {
                highest.Take(barTop + previous->m_layoutPoints[0].y + static_cast<int>(kTieSteps * g));
                highest.Take(headY + static_cast<int>(kTieSteps * g));
            }
            previous = note.get();
            if (!inReach(headX, headX)) continue;
            highest.Take(headY + static_cast<int>(kHeadSteps * g));
            if (note->GetAccidental() != 0) highest.Take(headY + static_cast<int>(kAccidentalSteps * g));
            if (note->IsTied()) highest.Take(headY + static_cast<int>(kTieSteps * g));
            // Stem ends and beams, where the stem points up.
            for (size_t i = 1; i < note->m_layoutPoints.size(); ++i) {
                const Point p = note->m_layoutPoints[i];
                if (p != Point{}) highest.Take(barTop + p.y + static_cast<int>(g / 2));
            }
        }
        endRun();
    }
    return highest.top;
}

}  // namespace vantra

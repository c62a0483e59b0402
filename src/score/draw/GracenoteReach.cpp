/*
 * Collects the staff's gracenotes once, each as the x of its head and the y its stem and flag
 * reach, sorted across, so that each Top question walks only the gracenotes near its stretch; the
 * static Top builds one for a single question.
 */
#include "score/draw/GracenoteReach.h"

#include <algorithm>

#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

GracenoteReach::GracenoteReach(const CStaff& staff, int x, int y, float g)
    // A gracenote glyph is about three steps wide.
    : m_g(g), m_width(static_cast<int>(3.0f * (g < 0 ? -g : g))) {
    // Signed like g, so the reach lies above the head in either mapping: with g = -10 the reach is
    // 72 units less in y than the head.
    const int rise = static_cast<int>(kRiseInSteps * g);
    for (const auto& bar : staff.m_bars) {
        for (const auto& note : bar->m_notes) {
            if (!note->IsGraceNote() || note->IsNonNote()) continue;
            m_gracenotes.push_back({bar->m_rect.left + x + note->m_layoutPoints[0].x,
                                    bar->m_rect.top + y + note->m_layoutPoints[0].y + rise});
        }
    }
    std::stable_sort(m_gracenotes.begin(), m_gracenotes.end(),
                     [](const Gracenote& a, const Gracenote& b) { return a.headX < b.headX; });
}

std::optional<int> GracenoteReach::Top(int left, int right) const {
    std::optional<int> top;
    // Those whose glyph reaches left or further, up to those standing at right.
    auto at = std::lower_bound(m_gracenotes.begin(), m_gracenotes.end(), left - m_width,
                               [](const Gracenote& grace, int x) { return grace.headX < x; });
    for (; at != m_gracenotes.end() && at->headX <= right; ++at) {
        // Which is highest follows g's sign: with g > 0 up is larger y, so the largest reach wins;
        // with g < 0 the smallest.
        if (!top || (m_g > 0 ? at->reach > *top : at->reach < *top)) top = at->reach;
    }
    return top;
}

std::optional<int> GracenoteReach::Top(const CStaff& staff, int x, int y, int left, int right, float g) {
    return GracenoteReach(staff, x, y, g).Top(left, right);
}

}  // namespace vantra

#include "score/draw/GracenoteReach.h"

#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

std::optional<int> GracenoteReach::Top(const CStaff& staff, int x, int y, int left, int right, float g) {
    std::optional<int> top;
    const int rise = static_cast<int>(kRiseInSteps * g);
    // A gracenote glyph is about three steps wide.
    const int width = static_cast<int>(3.0f * (g < 0 ? -g : g));
    for (const auto& bar : staff.m_bars) {
        for (const auto& note : bar->m_notes) {
            if (!note->IsGraceNote() || note->IsNonNote()) continue;
            const int headX = bar->m_rect.left + x + note->m_layoutPoints[0].x;
            if (headX + width < left || headX > right) continue;
            const int reach = bar->m_rect.top + y + note->m_layoutPoints[0].y + rise;
            if (!top || (g > 0 ? reach > *top : reach < *top)) top = reach;
        }
    }
    return top;
}

}  // namespace vantra

// Staff operations that move the staff's bars with the staff: re-fitting
// after the staff's rectangle changed, and scaling to and from the zoom.

#include <algorithm>
#include <vector>

#include "score/layout/StaffLayoutContext.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

int Truncate(float value) { return static_cast<int>(value); }

// The old horizontal extent the bars are mapped from: the saved extent, or,
// when that has no width (a staff never fitted), the extent of the bars.
bool OldExtent(const CStaff& staff, int& left, int& right) {
    staff.GetSavedExtent(left, right);
    if (right != left) return true;
    left = staff.GetFirstBar()->m_rect.left;
    right = staff.GetLastBar()->m_rect.right;
    return right != left;
}

// Maps one bar's left and right edges from the old extent onto the staff.
void MapBarEdges(const Rect& staffRect, int oldLeft, int oldRight, float ratio, Rect& bar) {
    const int left = bar.left;
    const int right = bar.right;
    if (staffRect.left == oldLeft) {
        // Only the right edge moved: measure from the right.
        bar.left = left <= oldLeft ? staffRect.left : staffRect.right + Truncate(static_cast<float>(left - oldRight) * ratio);
        bar.right = std::min(staffRect.right + Truncate(static_cast<float>(right - oldRight) * ratio), staffRect.right);
    } else {
        bar.left = std::max(staffRect.left + Truncate(static_cast<float>(left - oldLeft) * ratio), staffRect.left);
        bar.right = right == oldRight ? staffRect.right : staffRect.left + Truncate(static_cast<float>(right - oldLeft) * ratio);
    }
}

// Bars without any horizontal extent to map from share the staff equally.
void ShareEqually(const Rect& staffRect, CBarList& bars) {
    const int count = static_cast<int>(bars.GetCount());
    const int width = staffRect.Width() / count;
    int index = 0;
    for (auto& bar : bars) {
        bar->m_rect.left = staffRect.left + index * width;
        bar->m_rect.right = ++index == count ? staffRect.right : bar->m_rect.left + width;
    }
}

// The bottom after the staff was scaled by a factor: a staff's height is its
// line spacing, except for a title or text staff without one, whose height
// comes from its texts and is scaled with the staff.
int ScaledBottom(const CStaff& staff, float scaledHeight) {
    if (staff.IsTitleStaff() && staff.m_lineSpace == 0.0f) return staff.m_rect.top - Truncate(scaledHeight);
    return Truncate(static_cast<float>(staff.m_rect.top) - staff.m_lineSpace);
}

}  // namespace

void CStaff::RefitBars(bool applyFormat, bool timeSignatureApplied) {
    if (m_bars.IsEmpty()) return;
    int oldLeft = 0;
    int oldRight = 0;
    const bool mapped = OldExtent(*this, oldLeft, oldRight);
    const float ratio = mapped ? static_cast<float>(m_rect.Width()) / static_cast<float>(oldRight - oldLeft) : 1.0f;
    if (!mapped) ShareEqually(m_rect, m_bars);
    for (auto& bar : m_bars) {
        bar->m_rect.top = m_rect.top;
        bar->m_rect.bottom = m_rect.bottom;
        if (mapped) MapBarEdges(m_rect, oldLeft, oldRight, ratio, bar->m_rect);
        if (IsInPartGroup()) bar->m_flags |= CBar::kFlagKeepTogether;
        if (applyFormat && timeSignatureApplied && IsAutoFormat()) {
            bar->m_timeSigKind = static_cast<uint8_t>(m_timeSigKind);
            bar->SetTimeSignature(m_beats, m_beatUnit);
        }
        bar->CopyStaffSoundSettings();
    }
    SetSavedExtent(m_rect.left, m_rect.right);
    m_remeasure = 1;
}

void CStaff::ScaleByZoom(const StaffLayoutContext& context) {
    const float zoom = context.zoom;
    const int height = m_rect.top - m_rect.bottom;
    m_rect.left = Truncate(static_cast<float>(m_rect.left) * zoom);
    m_rect.right = Truncate(static_cast<float>(m_rect.right) * zoom);
    m_lineSpace *= zoom;
    m_minSpaceAbove *= zoom;
    m_rect.bottom = ScaledBottom(*this, static_cast<float>(height) * zoom);
    m_rect.OffsetRect(context.printRect.TopLeft());
    RefitBars(false, false);
    SetSavedExtent(m_rect.left, m_rect.right);
}

void CStaff::UnscaleByZoom(const StaffLayoutContext& context) {
    // A zoom of 0 would lose every length; the staff is then left in place.
    const float zoom = context.zoom != 0.0f ? context.zoom : 1.0f;
    const int height = m_rect.top - m_rect.bottom;
    m_rect.OffsetRect(-context.printRect.TopLeft());
    m_lineSpace /= zoom;
    m_minSpaceAbove /= zoom;
    m_rect.bottom = ScaledBottom(*this, static_cast<float>(height) / zoom);
    m_rect.left = Truncate(static_cast<float>(m_rect.left) / zoom);
    m_rect.right = Truncate(static_cast<float>(m_rect.right) / zoom);
    RefitBars(false, false);
    SetSavedExtent(m_rect.left, m_rect.right);
    m_origin = Point(-m_rect.left, -m_rect.top);
}

}  // namespace vantra

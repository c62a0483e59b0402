// Hot spots and beam lines of the score view: while no selection is up the
// handle of the bar, of the staff or of the note part under the mouse
// lights, and on beamed notes the beam line under the mouse; a click on a
// lit beam line switches that beam.
#include <algorithm>
#include <cmath>
#include <memory>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

constexpr int kBarHandle = 1;
constexpr int kStaffHandle = 2;
constexpr int kHead = 3;
constexpr int kChipEnd = 8;
constexpr int kChipStart = 9;
constexpr int kBeamLevels = 3;

// The note's hot-spot rectangle of a kind (head, stem, tuplet end, the two
// dynamics ends, chip end, chip start).
int RectIndexOf(int kind) {
    if (kind == kChipEnd) return 6;
    if (kind == kChipStart) return 5;
    return kind - kHead;
}

// The note's hot-spot word a kind lights, and the value it writes there.
void StateOf(int kind, int& word, int& value) {
    static constexpr int kWords[] = {0, 1, 3, 5, 5, 7, 7};
    static constexpr int kValues[] = {1, 1, 2, 1, 2, 2, 1};
    word = kWords[kind - kHead];
    value = kValues[kind - kHead];
}

}  // namespace

// F16: the distance from the point to the segment, not the segment's
// rejection on the point's vector.
bool CVantraView::PointOnSegment(Point start, Point end, Point point, int tolerance) {
    Rect box = Rect(start.x, start.y, end.x, end.y).Normalized();
    if (box.Height() < 3) {
        box.top -= 2;
        box.bottom += 2;
    }
    if (point.x < box.left || point.x > box.right || point.y < box.top || point.y > box.bottom) return false;
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double px = point.x - start.x;
    const double py = point.y - start.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0 ? (px * dx + py * dy) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double distance = std::hypot(px - t * dx, py - t * dy);
    return distance <= std::max(tolerance, 1);
}

// A gracenote's slot in its bar can be narrower than its head and start
// left of it; the pointer finds a note by the head it sees.
CNote* CVantraView::HeadAt(const CBar& bar, Point device) const {
    CNote* nearest = nullptr;
    int distance = 0;
    for (const auto& note : bar.m_notes) {
        Rect spot = LogicalToDevice(note->m_hotSpots[RectIndexOf(kHead)]).Normalized();
        if (spot.IsRectEmpty()) continue;
        const int growX = std::max(0, kMinimumHeadSpot - spot.Width() + 1) / 2;
        const int growY = std::max(0, kMinimumHeadSpot - spot.Height() + 1) / 2;
        spot.InflateRect(growX, growY);
        if (!spot.PtInRect(device)) continue;
        const int d = std::abs((spot.left + spot.right) / 2 - device.x) + std::abs((spot.top + spot.bottom) / 2 - device.y);
        if (nearest == nullptr || d < distance) {
            nearest = note.get();
            distance = d;
        }
    }
    return nearest;
}

CVantraView::HeadHit CVantraView::HeadUnder(Point device) const {
    for (const auto& staff : m_doc->m_staffs) {
        for (const auto& bar : staff->m_bars) {
            // Heads stand over their bar's width, and never further above
            // or below its box than the box is high.
            Rect box = LogicalToDevice(bar->m_rect).Normalized();
            box.InflateRect(kMinimumHeadSpot, box.Height());
            if (!box.PtInRect(device)) continue;
            if (CNote* note = HeadAt(*bar, device)) return {staff.get(), bar.get(), note};
        }
    }
    return {};
}

// While a selection is up only the head of a note lights (a selected head
// is dragged as any other); without one every hot spot does.
void CVantraView::OnHover(Point device) {
    if (m_bBanding) return;
    const bool headsOnly = m_selection.IsActive();
    CBar* oldBar = m_pHoverBar;
    m_pHoverStaff = StaffFromPoint(device);
    m_pHoverBar = nullptr;
    m_pHoverNote = nullptr;
    CNote* mainNote = nullptr;
    const HeadHit head = HeadUnder(device);
    if (head.note != nullptr) {
        m_pHoverStaff = head.staff;
        m_pHoverBar = head.bar;
    } else if (m_pHoverStaff != nullptr) {
        int count = 0;
        m_pHoverBar = m_pHoverStaff->HitTestBar(*this, nullptr, device.x, device.y, count);
    }
    if (m_pHoverBar != nullptr) {
        m_pHoverNote = head.note;
        if (m_pHoverNote == nullptr) m_pHoverNote = m_pHoverBar->NoteFromPoint(*this, nullptr, device.x, device.y, true);
        // The beams start at the last main note at or left of the point.
        for (const auto& note : m_pHoverBar->m_notes) {
            if (LogicalToDevice(note->m_rect).Normalized().left > device.x) break;
            if (!note->IsGraceNote()) mainNote = note.get();
        }
    }
    if (m_pHoverBar != oldBar) ShowHotSpot(Rect(), device, kBarHandle);
    // A lit hot spot the mouse has left goes out first, so that the one now
    // under the mouse can light.
    if (m_nDragHandle >= kBarHandle && m_nDragHandle <= kChipStart &&
        !LogicalToDevice(m_rectDrag).Normalized().PtInRect(device)) {
        ShowHotSpot(Rect(), device, m_nDragHandle);
    }
    if (headsOnly) {
        ShowHotSpot(m_pHoverNote != nullptr ? m_pHoverNote->m_hotSpots[RectIndexOf(kHead)] : Rect(), device, kHead);
        return;
    }
    // A head under the pointer lights before the bar's and the staff's
    // handles it shares pixels with.
    const bool handles = !m_app->m_bNoStaffBarHandles && head.note == nullptr;
    if (ShowHotSpot(handles && m_pHoverBar ? m_pHoverBar->m_layoutRect : Rect(), device, kBarHandle)) return;
    if (ShowHotSpot(handles && m_pHoverStaff ? m_pHoverStaff->m_hotRect : Rect(), device, kStaffHandle)) return;
    for (int kind = kHead; kind <= kChipStart; ++kind) {
        const Rect r = m_pHoverNote != nullptr ? m_pHoverNote->m_hotSpots[RectIndexOf(kind)] : Rect();
        if (ShowHotSpot(r, device, kind)) return;
    }
    if (!m_app->m_bNoBeamHandles) HitTestBeamLines(mainNote, device);
}

bool CVantraView::ShowHotSpot(const Rect& logical, Point device, int kind) {
    const bool inside = !logical.Normalized().IsRectEmpty() && LogicalToDevice(logical).Normalized().PtInRect(device);
    if (m_nDragHandle != 0 && m_nDragHandle != kind) return inside;
    auto repaint = [this](const Rect& r) {
        Rect d = LogicalToDevice(r).Normalized();
        d.InflateRect(2, 2);
        m_host->Invalidate(&d);
    };
    if (!inside && m_nDragHandle == kind) {
        repaint(m_rectDrag);
        if (m_pHoverPrevNote != nullptr && kind >= kHead) {
            int word = 0;
            int value = 0;
            StateOf(kind, word, value);
            m_pHoverPrevNote->m_hotSpotWords[word] = 0;
        }
        m_nDragHandle = 0;
        m_rectDrag = logical;
        m_pHoverPrevNote = nullptr;
        return false;
    }
    if (inside && m_nDragHandle != kind) {
        m_rectDrag = logical;
        m_nDragHandle = kind;
        if (m_pHoverNote != nullptr && kind >= kHead) {
            int word = 0;
            int value = 0;
            StateOf(kind, word, value);
            m_pHoverNote->m_hotSpotWords[word] = value;
            m_pHoverPrevNote = m_pHoverNote;
        }
        repaint(logical);
    }
    return inside;
}

bool CVantraView::HitTestBeamLines(CNote* mainNote, Point device) {
    if (mainNote != nullptr) m_pHoverNote = mainNote;
    if (m_pHoverNote == nullptr || m_pHoverBar == nullptr) {
        UnlightBeamLine();
        return false;
    }
    const Point base(m_pHoverBar->m_rect.left, m_pHoverBar->m_rect.top);
    const CNote& note = *m_pHoverNote;
    Point start(note.m_layoutPoints[1].x + base.x, note.m_layoutPoints[1].y + base.y);
    const int spacing = note.m_levelSpacing;
    const Rect widthRect = LogicalToDevice(Rect(0, 0, 0, spacing)).Normalized();
    const int tolerance = std::max(widthRect.Height() / 2, 1);
    bool hit = false;
    int level = 0;
    Point end;
    for (; level < kBeamLevels && !hit; ++level) {
        if (level > 0) start.y += spacing;
        const Point far = note.m_layoutPoints[static_cast<size_t>(2 + level)];
        if (far == Point(0, 0)) continue;
        end = Point(far.x + base.x, far.y + base.y);
        hit = PointOnSegment(LogicalToDevice(start), LogicalToDevice(end), device, tolerance);
    }
    m_bOnBeamLine = hit;
    if (!hit) {
        UnlightBeamLine();
        return false;
    }
    if (start == m_ptBeamStart && m_nDragHandle == kHotBeamLine) return true;
    UnlightBeamLine();
    m_ptBeamStart = start;
    m_ptBeamEnd = end;
    m_nBeamWidth = std::max(static_cast<int>(m_pHoverBar->m_beamThickness), 1);
    m_nLitBeamLevel = level - 1;
    m_nDragHandle = kHotBeamLine;
    m_pHoverPrevNote = m_pHoverNote;
    Rect d = LogicalToDevice(Rect(start.x, start.y, end.x, end.y)).Normalized();
    d.InflateRect(4, 4);
    m_host->Invalidate(&d);
    return true;
}

void CVantraView::UnlightBeamLine() {
    if (m_nDragHandle != kHotBeamLine) return;
    Rect d = LogicalToDevice(Rect(m_ptBeamStart.x, m_ptBeamStart.y, m_ptBeamEnd.x, m_ptBeamEnd.y)).Normalized();
    d.InflateRect(4, 4);
    m_host->Invalidate(&d);
    m_ptBeamStart = Point();
    m_ptBeamEnd = Point();
    m_nDragHandle = 0;
    m_nLitBeamLevel = -1;
    m_pHoverPrevNote = nullptr;
}

Rect CVantraView::LitHandleDeviceRect() const {
    if (m_nDragHandle != kBarHandle && m_nDragHandle != kStaffHandle) return Rect();
    return LogicalToDevice(m_rectDrag).Normalized();
}

bool CVantraView::LitBeamLine(Point& from, Point& to, int& width) const {
    if (m_nDragHandle != kHotBeamLine) return false;
    from = LogicalToDevice(m_ptBeamStart);
    to = LogicalToDevice(m_ptBeamEnd);
    width = std::max(LogicalToDevice(Rect(0, 0, 0, m_nBeamWidth)).Normalized().Height(), 2);
    return true;
}

// Forgets what the mouse was over: the score under it changes.
void CVantraView::ClearHover() {
    if (m_pHoverPrevNote != nullptr) m_pHoverPrevNote->m_hotSpotWords.fill(0);
    UnlightBeamLine();
    m_nDragHandle = 0;
    m_rectDrag = Rect();
    m_pHoverStaff = nullptr;
    m_pHoverBar = nullptr;
    m_pHoverNote = nullptr;
    m_pHoverPrevNote = nullptr;
}

void CVantraView::ForgetChangedObjects() {
    m_selection.Clear();
    m_nSelectionKind = 0;
    m_bTracking = false;
    m_pSelectionStart = nullptr;
    m_pSelectionEnd = nullptr;
    m_bBanding = false;
    m_nResizeHandle = -1;
    m_pHoverStaff = nullptr;
    m_pHoverBar = nullptr;
    m_pHoverNote = nullptr;
    m_pHoverPrevNote = nullptr;
    m_nDragHandle = 0;
    m_rectDrag = Rect();
    m_ptBeamStart = Point();
    m_ptBeamEnd = Point();
    m_nLitBeamLevel = -1;
    m_bOnBeamLine = false;
    if (m_pCurStaff != nullptr && !m_doc->m_staffs.Contains(m_pCurStaff)) {
        m_pCurStaff = m_doc->m_staffs.GetHead();
        m_pCurBar = nullptr;
    }
    if (m_pCurBar != nullptr && (m_pCurStaff == nullptr || !m_pCurStaff->m_bars.Contains(m_pCurBar))) m_pCurBar = nullptr;
    if (m_pCurNote != nullptr && (m_pCurBar == nullptr || !m_pCurBar->m_notes.Contains(m_pCurNote))) m_pCurNote = nullptr;
    // The note reported last may be gone; a new one could take its address.
    m_pReportedNote = m_pCurNote;
}

// The click on a lit beam line switches the beam between the note and the
// next main note from that level on.
void CVantraView::ToggleBeamAtLitLine() {
    if (m_pHoverNote == nullptr || !m_bOnBeamLine || m_pHoverBar == nullptr || m_app->m_bPlaying != 0) return;
    CBar* bar = m_pHoverBar;
    CNote* note = m_pHoverNote;
    CNote* next = nullptr;
    for (auto pos = bar->m_notes.Find(note); pos && next == nullptr;) {
        bar->m_notes.GetNext(pos);
        CNote* candidate = pos ? bar->m_notes.GetAt(pos) : nullptr;
        if (candidate == nullptr) break;
        if (!candidate->IsGraceNote()) next = candidate;
    }
    if (next == nullptr) return;
    const int level = std::max(m_nLitBeamLevel, 0);
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyNote, nullptr, opened);
    block->AddSaved(std::make_unique<CNote>(*note));
    block->AddTarget(note);
    block->AddSaved(std::make_unique<CNote>(*next));
    block->AddTarget(next);
    note->EditBeamStates(level);
    if (CStaff* staff = bar->GetStaff()) staff->InvalidateLayout();
    ClearHover();
    m_bOnBeamLine = false;
    FinishEdit(block, opened, true);
}

}  // namespace vantra

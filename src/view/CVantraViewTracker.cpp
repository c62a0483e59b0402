// The handles of the score view's selection: a bar selection's right edge
// widens or narrows its bars, a staff selection's bottom edge changes the
// staffs' line spacing. The selection keeps to its bounds while dragged and
// the change is one undo step.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "score/document/CVantraDoc.h"
#include "score/document/PageSettings.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

constexpr int kHandleTop = 4;
constexpr int kHandleRight = 5;
constexpr int kHandleBottom = 6;
constexpr int kHandleLeft = 7;
constexpr int kMinPagePixels = 40;
constexpr int kGrip = 3;              // pixels either side of an edge
constexpr int kMinBarPixels = 20;     // per selected bar
constexpr int kFollowingBarRoom = 53; // logical units left for each following bar

}  // namespace

int CVantraView::SelectionHandleAt(Point device) const {
    if (!m_selection.IsActive()) return -1;
    const Rect r = SelectionDeviceRect();
    const bool acrossX = device.x >= r.left - kGrip && device.x <= r.right + kGrip;
    const bool acrossY = device.y >= r.top - kGrip && device.y <= r.bottom + kGrip;
    const bool nearRight = acrossY && std::abs(device.x - r.right) <= kGrip;
    const bool nearBottom = acrossX && std::abs(device.y - r.bottom) <= kGrip;
    switch (m_selection.kind) {
    case kKindBars: return nearRight ? kHandleRight : -1;
    case kKindStaffs:
    case kKindTitle: return nearBottom ? kHandleBottom : -1;
    case kKindPage:
        // The page's margins: every edge.
        if (nearRight) return kHandleRight;
        if (nearBottom) return kHandleBottom;
        if (acrossY && std::abs(device.x - r.left) <= kGrip) return kHandleLeft;
        if (acrossX && std::abs(device.y - r.top) <= kGrip) return kHandleTop;
        return -1;
    default: return -1;
    }
}

// The page's printable area as its margins place it on the first page.
Rect CVantraView::PageMarginRect() const {
    const PageSettings& page = m_doc->m_pageSettings;
    const double k = (page.pageSetupFlags & PageSettings::kInchUnits) != 0 ? 2.54 : 1.0;
    const Rect& paper = m_doc->m_pageRect;
    const auto along = [k](int margin, float scale) { return static_cast<int>(margin * scale * k); };
    return Rect(paper.left + along(page.margins.left, m_doc->m_scaleX), paper.top - along(page.margins.top, m_doc->m_scaleY),
                paper.right - along(page.margins.right, m_doc->m_scaleX),
                paper.bottom + along(page.margins.bottom, m_doc->m_scaleY));
}

// A staff keeps at least the room from its top to three symbol units below
// its middle line, for every staff selected.
int CVantraView::MinimumStaffRunHeight() const {
    const CStaff* staff = static_cast<const CStaff*>(m_selection.first);
    const int height = StaffSymbolHeight(*staff);
    const float u = static_cast<float>(height) / 20.0f;
    const int centre = staff->GetClampedCentreY(staff->m_rect, static_cast<int>(u), true);
    const Rect one = LogicalToDevice(Rect(staff->m_rect.left, staff->m_rect.top, staff->m_rect.right,
                                          centre - static_cast<int>(3 * u)))
                         .Normalized();
    return std::max(one.Height(), 8) * std::max(m_selection.count, 1);
}

// While a staff's edge is dragged the first status pane shows the line
// spacing it would get, in millimetres at 100 %.
void CVantraView::ShowLineSpace() {
    const CStaff* staff = static_cast<const CStaff*>(m_selection.first);
    const int count = std::max(m_selection.count, 1);
    const float startHeight = static_cast<float>(m_rectResizeStart.Height());
    float base = count == 1 ? staff->m_lineSpace / 10.0f : startHeight / static_cast<float>(-count) / 10.0f;
    if (m_fZoomY > 0) base = static_cast<float>(static_cast<int>(base / m_fZoomY * 100.0f)) / 100.0f;
    const float ratio = startHeight != 0 ? static_cast<float>(m_selection.logical.Height()) / startHeight : 1.0f;
    char text[48];
    std::snprintf(text, sizeof text, "Line space=%-3.1f", static_cast<double>(base * ratio));
    m_host->SetStatusPane(0, text);
}

// The moved edge follows the mouse within the selection's bounds and never
// makes the selection smaller than its minimum.
void CVantraView::ResizeSelectionTo(Point device) {
    Rect r = LogicalToDevice(m_rectResizeStart).Normalized();
    const Rect limit = LogicalToDevice(m_selection.limit).Normalized();
    if (m_selection.kind == kKindPage) {
        // Each dragged edge stays on the paper and leaves room for the music.
        if (m_nResizeHandle == kHandleLeft) r.left = std::clamp(device.x, limit.left, r.right - kMinPagePixels);
        if (m_nResizeHandle == kHandleRight) r.right = std::clamp(device.x, r.left + kMinPagePixels, limit.right);
        if (m_nResizeHandle == kHandleTop) r.top = std::clamp(device.y, limit.top, r.bottom - kMinPagePixels);
        if (m_nResizeHandle == kHandleBottom) r.bottom = std::clamp(device.y, r.top + kMinPagePixels, limit.bottom);
    } else if (m_nResizeHandle == kHandleRight) {
        int right = std::min(device.x, limit.right);
        if (m_selection.kind == kKindBars) {
            const CBar* first = static_cast<const CBar*>(m_selection.first);
            const CStaff* staff = first->GetStaff();
            int following = 0;
            for (CBar* b = staff->GetNextBar(first); b != nullptr; b = staff->GetNextBar(b)) ++following;
            following = std::max(following - (m_selection.count - 1), 0);
            const Rect room = LogicalToDevice(Rect(0, 0, kFollowingBarRoom * following, 0)).Normalized();
            right = std::min(right, limit.right - room.Width());
        }
        r.right = std::max(right, r.left + kMinBarPixels * m_selection.count);
    } else {
        const int minimum = MinimumStaffRunHeight();
        r.bottom = std::clamp(device.y, r.top + minimum, std::max(limit.bottom, r.top + minimum));
    }
    const Rect old = SelectionDeviceRect();
    m_selection.logical = DeviceToLogical(r);
    if (m_selection.kind == kKindPage) KeepOnThePaper(m_selection.logical);
    if (m_nResizeHandle == kHandleBottom) ShowLineSpace();
    Rect repaint = Rect(std::min(old.left, r.left), std::min(old.top, r.top), std::max(old.right, r.right),
                        std::max(old.bottom, r.bottom));
    repaint.InflateRect(2, 2);
    m_host->Invalidate(&repaint);
}

// A pixel is not a whole number of the score's units: an edge dragged to the
// paper's edge may come back from the screen a fraction of a pixel past it.
void CVantraView::KeepOnThePaper(Rect& logical) const {
    const Rect& paper = m_selection.limit;
    logical.left = std::max(logical.left, paper.left);
    logical.right = std::min(logical.right, paper.right);
    logical.top = std::min(logical.top, paper.top);
    logical.bottom = std::max(logical.bottom, paper.bottom);
}

void CVantraView::ApplySelectionResize() {
    const Rect oldDevice = LogicalToDevice(m_rectResizeStart).Normalized();
    const Rect newDevice = SelectionDeviceRect();
    m_nResizeHandle = -1;
    const bool changed = std::abs(oldDevice.Width() - newDevice.Width()) > 1 ||
                         std::abs(oldDevice.Height() - newDevice.Height()) > 1;
    if (!changed || m_app->m_bPlaying != 0) {
        m_selection.logical = m_rectResizeStart;
        return;
    }
    // Copies: the selection ends during the change.
    const Rect oldRect = m_rectResizeStart;
    const Rect newRect = m_selection.logical;
    if (m_selection.kind == kKindBars) ResizeBars(oldRect, newRect);
    else if (m_selection.kind == kKindPage) ResizePage(newRect);
    else ResizeStaffs(oldRect, newRect);
}

void CVantraView::ResizeBars(const Rect& oldRect, const Rect& newRect) {
    CBar* first = static_cast<CBar*>(m_selection.first);
    CStaff* staff = first->GetStaff();
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyBar, first, opened);
    CBar* bar = first;
    for (int i = 0; i < m_selection.count && bar != nullptr; ++i, bar = staff->GetNextBar(bar)) {
        auto saved = std::make_unique<CBar>();
        saved->AssignFrom(bar);
        saved->SetStaff(staff);
        block->AddSaved(std::move(saved));
        block->AddTarget(bar);
        bar->SetAutoSize(false);
    }
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    staff->LayoutBars(layout.Context(), first, oldRect, newRect, m_selection.count);
    m_pCurStaff = staff;
    m_selection.limit = staff->m_rect;
    EndTracking(false);
    FinishEdit(block, opened, true);
}

// The staffs' line spacing grows or shrinks with the dragged height.
void CVantraView::ResizeStaffs(const Rect& oldRect, const Rect& newRect) {
    CStaff* first = static_cast<CStaff*>(m_selection.first);
    const int count = m_selection.count;
    bool opened = false;
    const int command = m_selection.kind == kKindTitle ? UndoActions::kModifyTitle : UndoActions::kModifyStaff;
    CEditBlock* block = EditBlock(command, first, opened);
    auto pos = m_doc->m_staffs.Find(first);
    for (int i = 0; i < count && pos; ++i) {
        CStaff* staff = m_doc->m_staffs.GetNext(pos);
        block->AddSaved(MakeStaffSnapshot(*staff));
        block->AddTarget(staff);
    }
    EndTracking(false);
    LayoutStaffs(first, oldRect, newRect, count, true, IsPageView());
    m_pCurStaff = first;
    m_doc->m_currentLineSpace = first->m_lineSpace;
    m_bWholeScoreChanged = true;
    FinishEdit(block, opened, true);
}

// The dragged page sets the margins; the score is laid out on the new
// printable area.
void CVantraView::ResizePage(const Rect& newRect) {
    m_doc->SetMarginsFromPrinterRect(newRect);
    m_doc->SetModifiedFlag(true);
    EndTracking(false);
    OnUpdate(kHintRelayoutAll);
    m_host->UpdateAllViews();
}

}  // namespace vantra

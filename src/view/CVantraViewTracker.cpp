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
#include "score/document/ScaleWord.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/StatusText.h"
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
constexpr int kAutoScrollMargin = 10; // pixels inside the window's edges

// The scroll position that a mouse at `at` along one axis of a window
// `extent` pixels long asks for: as far past the margin as the mouse is,
// landing exactly on the first or the last position near either end.
int AutoScrolledTo(int at, int extent, int position, int limit) {
    if (at < kAutoScrollMargin) {
        const int to = position - (kAutoScrollMargin - at);
        return to < kAutoScrollMargin ? 0 : to;
    }
    if (at > extent - kAutoScrollMargin) {
        const int to = position + at - (extent - kAutoScrollMargin);
        return to > limit - kAutoScrollMargin ? limit : to;
    }
    return position;
}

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

bool CVantraView::ShowsLineSpace() const {
    return m_nResizeHandle == kHandleBottom && (m_selection.kind == kKindStaffs || m_selection.kind == kKindTitle);
}

// The line spacing the staffs would get, in millimetres at 100 %.
std::string CVantraView::LineSpaceTip() const {
    if (!ShowsLineSpace()) return {};
    StatusText::TrackerSizes sizes;
    sizes.staffCount = std::max(m_selection.count, 1);
    sizes.staffLineSpace = static_cast<const CStaff*>(m_selection.first)->m_lineSpace;
    sizes.startHeight = m_rectResizeStart.Height();
    sizes.currentHeight = m_selection.logical.Height();
    sizes.zoomY = m_fZoomY;
    return StatusText::TrackerTip(sizes);
}

// Where the mouse holding a selection's edge or dragging a band would have
// the view scrolled to: near or past an edge of the window the view moves
// that way. Staffs, a title, the page and a band scroll up and down; all
// of them, and bars, sideways unless the score fits the window's width
// (the page always).
Point CVantraView::AutoScrollTarget(Point device) const {
    const Point position = m_viewPort.ScrollPosition();
    if (!IsResizing() && !m_bBanding) return position;
    const int kind = m_bBanding ? 0 : m_selection.kind;
    const bool vertical = kind == 0 || kind == kKindPage || kind == kKindStaffs || kind == kKindTitle;
    const bool sideways = kind == kKindPage || (m_doc->m_scaleWord & ScaleWord::kFitWidth) == 0;
    const Size client = m_viewPort.ClientSize();
    const Point limit = m_viewPort.ScrollLimit();
    Point target = position;
    if (vertical) target.y = AutoScrolledTo(device.y, client.cy, position.y, limit.y);
    if (sideways) target.x = AutoScrolledTo(device.x, client.cx, position.x, limit.x);
    return target;
}

// One step of that scrolling; the band's start moves with the score under
// it and the dragged edge follows the mouse over the score now shown.
bool CVantraView::AutoScroll(Point device) {
    const Point before = m_viewPort.ScrollPosition();
    if (!OnScrollBy(AutoScrollTarget(device), true)) return false;
    const Point after = m_viewPort.ScrollPosition();
    if (m_bBanding) {
        m_ptBandStart = Point(m_ptBandStart.x - (after.x - before.x), m_ptBandStart.y - (after.y - before.y));
        m_ptBandEnd = device;
        m_ptLastMouse = device;
    } else {
        ResizeSelectionTo(device);
    }
    m_host->Invalidate(nullptr);
    return true;
}

// The moved edge follows the mouse within the selection's bounds and never
// makes the selection smaller than its minimum.
void CVantraView::ResizeSelectionTo(Point device) {
    // The edge stays in the window; the window scrolls to take it further.
    const Size client = m_viewPort.ClientSize();
    if (client.cx > 0 && client.cy > 0) device = Point(std::clamp(device.x, 0, client.cx), std::clamp(device.y, 0, client.cy));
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
    if (ShowsLineSpace()) m_host->SetStatusPane(0, LineSpaceTip());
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
    if (ShowsLineSpace()) m_host->SetStatusPane(0, {});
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
    BeforeScoreChanges();
    m_doc->SetMarginsFromPrinterRect(newRect);
    m_doc->SetModifiedFlag(true);
    EndTracking(false);
    OnUpdate(kHintRelayoutAll);
    m_host->UpdateAllViews();
}

}  // namespace vantra

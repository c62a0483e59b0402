// The score view's caret, status texts, scrolling to the current position
// and the note-list walkers.
#include <algorithm>
#include <utility>

#include "score/document/CVantraDoc.h"
#include "score/document/CheckedMath.h"
#include "score/draw/AlignedStaffs.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/StatusText.h"

namespace vantra {

// ---------------------------------------------------------------- focus

void CVantraView::OnSetFocus() {
    UpdateScrollSizes();
    m_bHasFocus = true;
    ShowEditCaret();
    m_nHitKind = 0;
    m_ptCursor = Point(-1, -1);
    m_ptLastMouse = Point(-1, -1);
}

void CVantraView::OnKillFocus(bool keepCaret) {
    if (!keepCaret) {
        HideEditCaret(true);
        m_bHasFocus = false;
    }
    m_sizeCaret.cy = 0;
    m_ptCursor = Point(-1, -1);
}

// ---------------------------------------------------------------- caret

void CVantraView::HideEditCaret(bool destroy) {
    if (m_bCaretShown) {
        m_host->HideCaret();
        m_bCaretShown = false;
        --m_nCaretShowCount;
    }
    if (destroy) {
        m_host->DestroyCaret();
        m_sizeCaret.cy = 0;
    }
}

// A gracenote's caret stands at its right edge, any other note's three
// quarters across it, an empty position at the bar's first-note offset;
// never right of the bar. Down, it reaches two staff spaces over the
// staff's top line and under its bottom line, within the bar: the bar's
// room under the staff belongs to the space before the next staff.
Rect CVantraView::CaretRectWithStaff() const {
    Rect r = m_pCurBar != nullptr ? m_pCurBar->m_rect : m_pCurStaff->m_rect;
    if (!m_pCurStaff->IsTitleStaff() && m_pCurStaff->m_textHeight > 0) {
        const int up = r.top >= r.bottom ? 1 : -1;
        const int step = up * m_pCurStaff->m_textHeight / 20;
        const int bottomLine = m_pCurStaff->GetClampedCentreY(r, step, true);
        const auto within = [&](int y) {
            return up > 0 ? std::clamp(y, r.bottom, r.top) : std::clamp(y, r.top, r.bottom);
        };
        const int top = within(bottomLine + 12 * step);
        r.bottom = within(bottomLine - 4 * step);
        r.top = top;
    }
    if (m_pCurBar == nullptr) return r;
    if (m_pCurNote == nullptr) {
        r.left = m_pCurBar->m_rect.left + m_pCurBar->m_firstNoteX;
    } else if (m_pCurNote->IsGraceNote()) {
        r.left = m_pCurNote->m_rect.right - kCaretWidth;
    } else {
        r.left = m_pCurNote->m_rect.left + m_pCurNote->m_rect.Width() * 3 / 4;
    }
    r.left = std::min(r.left, m_pCurBar->m_rect.right);
    return r;
}

// Below the last staff (one staff's height), or one line spacing at the top
// of the printable area when there are no staffs.
Rect CVantraView::CaretRectBelowStaffs() const {
    const CStaff* last = m_doc->m_staffs.GetTail();
    if (last == nullptr) {
        Rect r = m_doc->m_printRect;
        r.bottom = r.top - CheckedMath::SaturateTruncate(static_cast<double>(m_app->m_fLineSpace * m_fZoomY));
        return r;
    }
    Rect r = last->m_rect;
    r.OffsetRect(0, r.Height());
    return r;
}

Rect CVantraView::CaretRectLogical() const {
    return m_pCurStaff != nullptr ? CaretRectWithStaff() : CaretRectBelowStaffs();
}

// Without a staff the caret stands a little right of the printable area's
// edge, below the staffs.
Rect CVantraView::CaretRectDevice() const {
    if (m_pCurStaff != nullptr) return LogicalToDevice(CaretRectWithStaff());
    Rect device = LogicalToDevice(CaretRectBelowStaffs());
    device.left += 2;
    return device;
}

void CVantraView::PrepareStaffForCaret() {
    if (m_pCurStaff->IsTitleStaff()) return;
    m_doc->m_currentLineSpace = m_pCurStaff->m_lineSpace;
    m_doc->m_currentMinSpaceAbove = m_pCurStaff->m_minSpaceAbove;
}

void CVantraView::ShowEditCaret() {
    if (m_app->m_bFollowPlayback != 0) return;
    if (!m_bHasFocus && !m_bCaretWithoutFocus) return;
    ScrollCurrentIntoView();
    if (m_bCaretShown || m_bTracking) return;
    Rect device;
    if (m_pCurStaff != nullptr) {
        PrepareStaffForCaret();
        device = CaretRectDevice();
        UpdateStatusText();
        m_sizeCaret.cy = device.Height();
        m_host->CreateCaret(kCaretWidth, m_sizeCaret.cy);
    } else {
        m_pCurBar = nullptr;
        m_pCurNote = nullptr;
        device = CaretRectDevice();
        if (device.Height() != m_sizeCaret.cy) {
            m_sizeCaret.cy = device.Height();
            m_host->CreateCaret(kCaretWidth, m_sizeCaret.cy);
        }
        UpdateStatusText();
    }
    m_ptCaret = device.TopLeft();
    m_host->SetCaretPos(m_ptCaret);
    m_host->ShowCaret();
    ++m_nCaretShowCount;
    m_bCaretShown = true;
}

namespace {

// Where a staff's lines stand (logical y, bottom and top): a note of pitch
// p stands (p - 2) twentieths of the symbol font's height above the bottom
// line, as the bar layout puts it; a drum staff of one line has it where
// the middle line of five stands.
std::pair<int, int> LinesOf(const CStaff& staff, int symbolHeight) {
    const float step = static_cast<float>(symbolHeight) / 20.0f;
    const CBar* bar = staff.GetFirstBar();
    const int bottom = staff.GetClampedCentreY(bar != nullptr ? bar->m_rect : staff.m_rect, static_cast<int>(step), true);
    const int top = bottom + static_cast<int>(8.0f * step);
    if (staff.IsDrumStaff() && !staff.HasFiveLineDrumStaff()) return {(bottom + top) / 2, (bottom + top) / 2};
    return {bottom, top};
}

}  // namespace

// The staff whose box holds the point. The box of a staff reaches down
// over the marks that stand above the lines of a part played with it (a
// drum staff's triplet brackets under the pipes): a point below the
// staff's lines there belongs to that part when it is nearer to its lines.
CStaff* CVantraView::StaffFromPoint(Point device) const {
    CStaff* inBox = nullptr;
    CStaff* next = nullptr;
    for (const auto& staff : m_doc->m_staffs) {
        if (inBox != nullptr) {
            next = staff.get();
            break;
        }
        if (LogicalToDevice(staff->m_rect).PtInRect(device)) inBox = staff.get();
    }
    if (inBox == nullptr || next == nullptr || inBox->IsTitleStaff() || !next->ContinuesPartGroup()) return inBox;
    const Rect across = LogicalToDevice(next->m_rect).Normalized();
    if (device.x < across.left || device.x >= across.right) return inBox;
    const int y = DeviceToLogical(device).y;
    // A staff's lines stand in the upper half of its box.
    if (y >= inBox->m_rect.top + inBox->m_rect.Height() / 2) return inBox;
    const int above = LinesOf(*inBox, StaffSymbolHeight(*inBox)).first;
    const int below = LinesOf(*next, StaffSymbolHeight(*next)).second;
    if (y >= above || y <= below) return inBox;
    return y - below < above - y ? next : inBox;
}

void CVantraView::PlaceCaretAtPoint(Point logical) {
    if (logical == Point()) return;
    const Point device = m_viewPort.ToDevice(logical);
    m_pCurStaff = StaffFromPoint(device);
    m_pCurBar = nullptr;
    m_pCurNote = nullptr;
    if (m_pCurStaff != nullptr) {
        int passed = 0;
        m_pCurBar = m_pCurStaff->HitTestBar(*this, nullptr, device.x, device.y, passed);
    }
    if (m_pCurBar != nullptr) m_pCurNote = m_pCurBar->NoteFromPoint(*this, nullptr, device.x, device.y, false);
    m_ptCaret = device;
    ShowEditCaret();
}

// ---------------------------------------------------------------- status

void CVantraView::UpdateStatusText() {
    NoticeBarLeft();
    if (m_pCurBar == nullptr) {
        m_host->SetStatusPane(1, std::string());
        return;
    }
    StatusText::TypedTiming typed;
    typed.prefix = m_wKeyPrefix;
    typed.milliseconds = m_bKeyTimeMs;
    typed.digits = m_strKeyDigits;
    m_host->SetStatusPane(2, StatusText::FillPane(*m_pCurBar));
    m_host->SetStatusPane(1, StatusText::BarPane(*m_pCurBar, m_pCurNote, m_nNoteNameBase, typed));
}

// The caret has left a bar: when the bar is short the status bar says by
// how much, before the next notes go on in the next bar and the gap moves on
// with them.
void CVantraView::NoticeBarLeft() {
    if (m_pCurBar == m_caretBar) return;
    const CBar* left = std::exchange(m_caretBar, m_pCurBar);
    if (left == nullptr || !HoldsBar(left)) return;
    const int missing = ShortBy(*left);
    if (missing <= 0) return;
    const CStaff* staff = left->GetStaff();
    const CStaff* above = staff != nullptr ? NeighbourStaff(staff, false) : nullptr;
    const bool underAnother = above != nullptr && AlignedStaffs::Follows(*staff, above);
    Explain(StatusText::ShortBarText(left->GetBarNumber(), missing, underAnother, left->m_beats, left->m_beatUnit));
}

// Whether the bar is still in the score (an edit or an undo may have taken
// it out).
bool CVantraView::HoldsBar(const CBar* bar) const {
    for (const auto& staff : m_doc->m_staffs) {
        for (const auto& each : staff->m_bars) {
            if (each.get() == bar) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- scrolling

// The logical rectangle to bring into view; give is false when there is
// nothing to scroll to.
Rect CVantraView::ScrollTargetLogical(bool& give) const {
    give = true;
    if (m_pCurBar != nullptr) return m_pCurBar->m_rect;
    if (m_pCurStaff != nullptr) {
        Rect r = m_pCurStaff->m_rect;
        r.right = r.left + EffectiveBorder();
        return r;
    }
    const CStaff* last = m_doc->m_staffs.GetTail();
    if (last == nullptr) {
        Rect r = m_doc->m_printRect;
        r.bottom = r.top - CheckedMath::SaturateTruncate(static_cast<double>(m_doc->m_currentLineSpace));
        return r;
    }
    Rect r = last->GetFirstBar() != nullptr ? last->GetFirstBar()->m_rect : last->m_rect;
    r.OffsetRect(0, r.Height());
    if (r.bottom < m_doc->m_printRect.bottom) give = false;
    return r;
}

bool CVantraView::FitsClient(const Rect& device) const {
    const Size client = m_viewPort.ClientSize();
    return device.Width() <= client.cx - kScrollMargin && device.Height() <= client.cy - kScrollMargin;
}

void CVantraView::ScrollBy(Point delta, const Rect& strip) {
    Point cursor = m_ptCursor;
    PointToLogical(cursor);
    Rect update = m_rectUpdate;
    const bool hasUpdate = !update.IsRectEmpty();
    if (hasUpdate) RectToLogical(update);
    m_host->ScrollWindow(-delta.x, -delta.y);
    m_bPainted = false;
    const Point position = m_viewPort.ScrollPosition() + delta;
    m_viewPort.SetScrollPosition(position);
    m_host->SetScrollPosition(position);
    m_bUpdateRectPending = true;
    if (hasUpdate) {
        RectToDevice(update);
        m_rectUpdate = update;
    }
    PointToDevice(cursor);
    m_ptCursor = cursor;
    m_host->Invalidate(&strip);
    m_host->UpdateWindow();
    m_nSelectionKind = 0;
}

namespace {

// The scroll along one axis that brings [low, high] inside [innerLow,
// innerHigh]: back by at most the position, on by at most what is left to
// the limit; 0 when no step is needed or possible.
int AxisStep(int low, int high, int innerLow, int innerHigh, int position, int limit) {
    if (low < innerLow) return -std::max(0, std::min(position, innerLow - low));
    if (high > innerHigh) return std::max(0, std::min(limit - position, high - innerHigh));
    return 0;
}

bool Contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

}  // namespace

// The device rectangle to bring into view, or nothing when there is no
// target or it cannot fit.
bool CVantraView::ScrollTargetDevice(Rect& target) const {
    bool give = true;
    target = LogicalToDevice(ScrollTargetLogical(give));
    if (!give) return false;
    // While playing, or below the last staff, a line's worth below the
    // target is shown too when it fits.
    if (m_app->m_bPlaying != 0 || m_pCurStaff == nullptr) {
        Rect grown = target;
        grown.bottom += target.Height();
        if (FitsClient(grown)) target = grown;
    }
    return FitsClient(target) && !Contains(m_viewPort.ClientDeviceRect(), target);
}

bool CVantraView::ScrollCurrentIntoView() {
    if (m_doc->m_needsLayout || m_bScrolled || m_nSelectionKind == kKindNoScroll) return false;
    Rect target;
    if (!ScrollTargetDevice(target)) return false;
    const Rect client = m_viewPort.ClientDeviceRect();
    Rect inner = client;
    inner.DeflateRect(kScrollMargin, kScrollMargin);
    const Point pos = m_viewPort.ScrollPosition();
    const Point limit = m_viewPort.ScrollLimit();
    const Point delta(AxisStep(target.left, target.right, inner.left, inner.right, pos.x, limit.x),
                      AxisStep(target.top, target.bottom, inner.top, inner.bottom, pos.y, limit.y));
    if (delta == Point()) return false;
    // The strip that scrolls into view is repainted; a sideways step
    // repaints everything.
    Rect strip = client;
    if (delta.x == 0 && delta.y < 0) strip.bottom = strip.top - delta.y;
    if (delta.x == 0 && delta.y > 0) strip.top = strip.bottom - delta.y;
    ScrollBy(delta, strip);
    return true;
}

bool CVantraView::OnScrollBy(Point newPosition, bool doScroll) {
    const Point limit = m_viewPort.ScrollLimit();
    const Point clamped(std::clamp(newPosition.x, 0, limit.x), std::clamp(newPosition.y, 0, limit.y));
    const Point old = m_viewPort.ScrollPosition();
    if (clamped == old) return false;
    m_bScrolled = doScroll;
    if (doScroll) {
        m_host->ScrollWindow(old.x - clamped.x, old.y - clamped.y);
        m_viewPort.SetScrollPosition(clamped);
        m_host->SetScrollPosition(clamped);
    }
    m_app->m_bFollowPlayback = 0;
    return true;
}

// ---------------------------------------------------------------- walkers

CNote* CVantraView::GetNextBarNote(const CBar* bar, const CNote* from, int& counter) const {
    return Walker().GetNextBarNote(bar, from, counter);
}

CNote* CVantraView::GetPrevBarNote(const CBar* bar, CNote* from, int& counter) const {
    return Walker().GetPrevBarNote(bar, from, counter);
}

}  // namespace vantra

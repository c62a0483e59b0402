// The score window's share of playback: the sounding notes drawn in the
// "Bouncing Note" colour with a thin line through their bar, and following
// the playback by scrolling the bar played into view.
#include <QPainter>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

// Notices name notes of the edited score; one the user has deleted since
// is not this score's any more and is left alone.
bool HoldsNote(const CVantraDoc& doc, const CNote* note) {
    const CBar* bar = note ? note->GetBar() : nullptr;
    const CStaff* staff = bar ? bar->GetStaff() : nullptr;
    if (!staff || !doc.m_staffs.Contains(staff) || !staff->m_bars.Contains(bar)) return false;
    return bar->m_notes.Contains(note);
}

// Pixels around a highlight repainted with it: what the window's scaling
// or smoothing spreads past its edges.
constexpr int kHighlightMargin = 2;

QColor FromColourRef(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace

void ScoreViewWidget::ClearPlayHighlight() {
    for (const CNote* note : m_playHighlight.Shown()) InvalidateNote(note);
    for (const auto& [note, painted] : m_highlightPainted) viewport()->update(painted);
    m_highlightPainted.clear();
    m_playHighlight.Clear();
}

void ScoreViewWidget::ShowPlayPosition(const CNote* note, bool final, bool follow) {
    if (note && !HoldsNote(m_view.GetDocument(), note)) note = nullptr;
    const bool canDraw = m_view.m_bPainted;
    bool scrolled = false;
    if (canDraw && follow && note && !final) scrolled = FollowNote(*note);
    const int part = note ? note->GetStaff()->GetPartIndex() : -1;
    const PlayHighlight::Change change = m_playHighlight.Show(note, part, final, canDraw, scrolled);
    if (change.takenDown) TakeDown(change.takenDown);
    if (change.putUp) InvalidateNote(change.putUp);
    emit playPositionShown(change.putUp);
}

// The note's bar and staff become current for a moment so that the view
// scrolls them into view as it does for the caret. A view that scrolled
// itself draws nothing more until it has been painted again.
bool ScoreViewWidget::FollowNote(const CNote& note) {
    CStaff* staff = m_view.m_pCurStaff;
    CBar* bar = m_view.m_pCurBar;
    CNote* current = m_view.m_pCurNote;
    m_view.m_bScrolled = false;
    m_view.m_pCurStaff = note.GetStaff();
    m_view.m_pCurBar = note.GetBar();
    m_view.m_pCurNote = const_cast<CNote*>(&note);
    const bool scrolled = m_view.ScrollCurrentIntoView();
    m_view.m_pCurStaff = staff;
    m_view.m_pCurBar = bar;
    m_view.m_pCurNote = current;
    if (scrolled) {
        m_view.m_bPainted = false;
        viewport()->update();
    }
    return scrolled;
}

// The area a highlight covers, in device pixels: a column around the
// note's head from the top of its bar down to below the head or the stem
// end, whichever is lower (y grows upward in the score's units).
QRect ScoreViewWidget::NoteHighlightRect(const CNote& note) const {
    const CBar* bar = note.GetBar();
    if (!bar) return {};
    const Rect& r = bar->m_rect;
    const Point head = note.m_layoutPoints[0];
    const Point stem = note.m_layoutPoints[1];
    const int headX = r.left + head.x;
    const int half = std::max(8, std::abs(r.Height()) / 12);
    int low = r.top + head.y;
    if (stem != Point{}) low = std::min(low, r.top + stem.y);
    low = std::max(low - 2 * half, std::min(r.top, r.bottom));
    const Rect device = m_view.LogicalToDevice(Rect(headX - half, r.top, headX + 2 * half, low));
    return QRect(QPoint(device.left, device.top), QPoint(device.right, device.bottom)).normalized().adjusted(-1, -1, 1, 1);
}

void ScoreViewWidget::InvalidateNote(const CNote* note) {
    if (!note) return;
    const QRect rect = NoteHighlightRect(*note);
    if (!rect.isEmpty()) viewport()->update(rect.adjusted(-kHighlightMargin, -kHighlightMargin, kHighlightMargin, kHighlightMargin));
}

// A highlight taken down: the area it was painted in is repainted (the
// note may stand elsewhere by now, or be gone), and where the note stands.
void ScoreViewWidget::TakeDown(const CNote* note) {
    const auto painted = m_highlightPainted.find(note);
    if (painted != m_highlightPainted.end()) {
        viewport()->update(painted->second);
        m_highlightPainted.erase(painted);
    }
    if (HoldsNote(m_view.GetDocument(), note)) InvalidateNote(note);
}

void ScoreViewWidget::PaintPlayHighlight(QPainter& painter) const {
    const QColor colour = FromColourRef(m_view.App().m_crBouncingNote);
    for (const CNote* note : m_playHighlight.Shown()) {
        if (!HoldsNote(m_view.GetDocument(), note)) continue;
        const QRect rect = NoteHighlightRect(*note);
        if (rect.isEmpty()) continue;
        QColor fill = colour;
        fill.setAlpha(80);
        painter.fillRect(rect, fill);
        m_highlightPainted[note] = rect.adjusted(-kHighlightMargin, -kHighlightMargin, kHighlightMargin, kHighlightMargin);
        if (PlayHighlight::DrawsLine(*note, note->GetStaff())) {
            // The line through the bar at the note's head.
            const int x = m_view.LogicalToDevice(Point(note->GetBar()->m_rect.left + note->m_layoutPoints[0].x, 0)).x;
            painter.setPen(QPen(colour, 1));
            painter.drawLine(x, rect.top() + 1, x, rect.bottom() - 1);
        }
    }
}

}  // namespace vantra

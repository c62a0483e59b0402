// Keyboard navigation of the score view: the current staff, bar and note
// move for the arrow, Home, End and page keys; Backspace and Delete remove
// notes; with Shift the movement stretches a selection from where Shift
// went down.
#include <algorithm>
#include <utility>
#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

constexpr int kBackspace = 0x08;
constexpr int kPageUp = 0x21;
constexpr int kPageDown = 0x22;
constexpr int kEnd = 0x23;
constexpr int kHome = 0x24;
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;
constexpr int kDelete = 0x2E;

// Whether staff a comes before staff b in the score; null is past the end.
bool ComesBefore(const CStaffList& staffs, const CStaff* a, const CStaff* b) {
    if (a == nullptr || a == b) return false;
    if (b == nullptr) return true;
    for (const auto& staff : staffs) {
        if (staff.get() == a) return true;
        if (staff.get() == b) return false;
    }
    return false;
}

CStaff* StaffHolding(ArchiveObject* object) {
    if (auto* staff = dynamic_cast<CStaff*>(object)) return staff;
    if (auto* bar = dynamic_cast<CBar*>(object)) return bar->GetStaff();
    if (auto* note = dynamic_cast<CNote*>(object)) return note->GetBar() != nullptr ? note->GetBar()->GetStaff() : nullptr;
    return nullptr;
}

// Group stepping is off for one step while the single-note flag is given.
class GroupSteppingOff {
public:
    GroupSteppingOff(ViewAppState& app, bool off) : m_app(app), m_kept(app.m_bGroupStepping) {
        if (off) m_app.m_bGroupStepping = false;
    }
    ~GroupSteppingOff() { m_app.m_bGroupStepping = m_kept; }
    GroupSteppingOff(const GroupSteppingOff&) = delete;
    GroupSteppingOff& operator=(const GroupSteppingOff&) = delete;

private:
    ViewAppState& m_app;
    bool m_kept;
};

}  // namespace

CNote* CVantraView::LastVisibleNote(const CBar* bar) const {
    if (bar == nullptr) return nullptr;
    const bool shows = bar->GetStaff() != nullptr && bar->GetStaff()->HasFlag200();
    for (auto pos = bar->m_notes.GetTailPosition(); pos;) {
        CNote* note = bar->m_notes.GetPrev(pos);
        if (!note->IsInvisible() || shows || !pos) return note;
    }
    return nullptr;
}

CStaff* CVantraView::NeighbourStaff(const CStaff* staff, bool next) const {
    auto pos = m_doc->m_staffs.Find(staff);
    if (!pos) return nullptr;
    next ? m_doc->m_staffs.GetNext(pos) : m_doc->m_staffs.GetPrev(pos);
    return pos ? m_doc->m_staffs.GetAt(pos) : nullptr;
}

// A tune is written line by line: the line after a single staff, when it is
// a music staff of the same kind outside any group of parts, takes the notes
// typed past the end of the staff. Parts played together go on in the same
// part of the next line, so that a melody never runs on into its harmony
// line, nor the pipes into the drums under them; drums go on under the
// pipes' next notes, past the bars before them (under a part's opening bar,
// where only a roll-in typed there on purpose goes).
CBar* CVantraView::BarAfterStaff(const CStaff& staff) const {
    if (staff.IsTitleStaff()) return nullptr;
    if (staff.IsInPartGroup()) {
        CBar* next = BarInNextGroup(staff);
        while (next != nullptr && IsRollInBar(*next)) next = next->GetStaff()->GetNextBar(next);
        return next;
    }
    const CStaff* next = NeighbourStaff(&staff, true);
    if (next == nullptr || next->IsTitleStaff() || next->IsInPartGroup()) return nullptr;
    if (next->GetKind() != staff.GetKind()) return nullptr;
    return next->GetFirstBar();
}

// The first bar of the staff at the same place in the next line of parts,
// when that staff is of the same kind.
CBar* CVantraView::BarInNextGroup(const CStaff& staff) const {
    const CStaff* target = SamePartBeside(staff, true);
    return target != nullptr ? target->GetFirstBar() : nullptr;
}

// The staff at the same place in the next (or the previous) line of parts,
// when that staff is of the same kind.
const CStaff* CVantraView::SamePartBeside(const CStaff& staff, bool next) const {
    const CStaff* first = &staff;
    int index = 0;
    while (first != nullptr && first->ContinuesPartGroup()) {
        first = NeighbourStaff(first, false);
        ++index;
    }
    if (first == nullptr) return nullptr;
    const CStaff* target = nullptr;
    if (next) {
        const CStaff* last = first;
        while (last != nullptr && !last->EndsPartGroup()) last = NeighbourStaff(last, true);
        target = last != nullptr ? NeighbourStaff(last, true) : nullptr;
    } else {
        target = NeighbourStaff(first, false);
        while (target != nullptr && target->ContinuesPartGroup()) target = NeighbourStaff(target, false);
    }
    for (int i = 0; i < index && target != nullptr; ++i) {
        target = target->EndsPartGroup() ? nullptr : NeighbourStaff(target, true);
    }
    if (target == nullptr || target->IsTitleStaff() || target->GetKind() != staff.GetKind()) return nullptr;
    return target;
}

// The bar after a bar of a part played with others: the next bar of its
// line, else the first bar of the same part in the next line.
CBar* CVantraView::BarAfterInPart(const CBar& bar) const {
    const CStaff* staff = bar.GetStaff();
    if (staff == nullptr) return nullptr;
    if (CBar* next = staff->GetNextBar(&bar)) return next;
    return BarAfterStaff(*staff);
}

// The bar before a bar of a part played with others: the bar before it in
// its line, else the last bar of the same part in the line before.
CBar* CVantraView::BarBeforeInPart(const CBar& bar) const {
    const CStaff* staff = bar.GetStaff();
    if (staff == nullptr) return nullptr;
    if (CBar* previous = staff->GetPrevBar(&bar)) return previous;
    if (!staff->IsInPartGroup()) return nullptr;
    const CStaff* before = SamePartBeside(*staff, false);
    return before != nullptr ? before->GetLastBar() : nullptr;
}

void CVantraView::KeyNavigate(int key, int flags) {
    if (m_selection.IsActive() && !(m_nKeyFlags & kNavSelect)) return;
    if (m_doc->m_staffs.IsEmpty()) return;
    bool barEdge = false;
    {
        GroupSteppingOff single(*m_app, (flags & kNavSingle) != 0);
        switch (key) {
        case kLeft:
        case kBackspace: NavigateLeft(key == kBackspace, flags); break;
        case kRight:
        case kDelete: NavigateRight(key == kDelete, flags); break;
        case kUp: NavigateVertical(false); break;
        case kDown: NavigateVertical(true); break;
        case kHome:
            if ((barEdge = StopsAtBarEdge(false, flags))) {
                m_pCurNote = nullptr;
                break;
            }
            m_pCurBar = nullptr;
            m_pCurNote = nullptr;
            if (flags & kNavCoarse) m_pCurStaff = m_doc->m_staffs.GetHead();
            break;
        case kEnd:
            if ((barEdge = StopsAtBarEdge(true, flags))) {
                m_pCurNote = m_pCurBar->m_notes.GetTail();
                break;
            }
            m_pCurBar = nullptr;
            m_pCurNote = nullptr;
            if (flags & kNavCoarse) {
                m_pCurStaff = nullptr;
            } else if (m_pCurStaff != nullptr && m_pCurStaff->GetLastBar() != nullptr) {
                m_pCurBar = m_pCurStaff->GetLastBar();
                m_pCurNote = m_pCurBar->m_notes.GetTail();
            }
            break;
        case kPageUp:
        case kPageDown: NavigatePage(key == kPageDown, flags); break;
        default: break;
        }
    }
    // A full bar the caret comes to (gone back to, or stepped through)
    // takes the next note typed after its notes, overfilling it.
    if (m_pCurBar != nullptr && key != kBackspace && key != kDelete) MarkBarForEntry(*m_pCurBar, false);
    if (m_nKeyFlags & kNavSelect) KeepCaretInBandStaff();
    HideEditCaret(false);
    ShowEditCaret();
    UpdateStatusText();
    if (!(m_nKeyFlags & kNavSelect)) return;
    if (barEdge) SelectAnchorBarSide(key == kEnd);
    else StretchKeyboardBand((key == kHome || key == kEnd) && !(flags & kNavCoarse));
}

void CVantraView::NavigateLeft(bool backspace, int flags) {
    if (m_pCurStaff == nullptr) {
        m_pCurStaff = m_doc->m_staffs.GetTail();
        m_pCurBar = m_pCurStaff->GetLastBar();
        m_pCurNote = m_pCurBar != nullptr ? m_pCurBar->m_notes.GetTail() : nullptr;
        return;
    }
    if (m_pCurBar == nullptr) {
        CStaff* previous = NeighbourStaff(m_pCurStaff, false);
        if (previous == nullptr) return;
        m_pCurStaff = previous;
        m_pCurBar = previous->GetLastBar();
        m_pCurNote = LastVisibleNote(m_pCurBar);
        return;
    }
    const bool byBar = m_nHitKind == kKindBars || m_nHitKind == kKindStaffs;
    if (m_pCurNote == nullptr || byBar) {
        if (backspace) {
            if (!byBar) BackspaceOverBarLines(flags);
            return;
        }
        CBar* previous = m_nHitKind != kKindStaffs ? m_pCurStaff->GetPrevBar(m_pCurBar) : nullptr;
        if (previous != nullptr) {
            m_pCurBar = previous;
            m_pCurNote = LastVisibleNote(previous);
        } else if (flags & kNavSelect) {
            m_ptCaret.x = 0;
            NavigateVertical(false);
        } else {
            m_pCurBar = nullptr;
        }
        return;
    }
    CNote* note = m_pCurNote;
    int counter = 0;
    m_pCurNote = GetPrevBarNote(m_pCurBar, note, counter);
    if (!backspace) {
        if ((flags & kNavCoarse) && m_pCurNote == nullptr) NavigateLeft(false, flags);
        return;
    }
    int count = note->IsGraceNote() ? 0 : 1;
    CNote* first = note;
    if (flags & kNavSingle) {
        count = 1;
    } else {
        m_pCurNote = note;
        first = m_pCurBar->GetGroupStart(note, count);
    }
    DeleteNoteRun(first, count, true);
}

// Backspace at the start of a bar removes the note before the caret all
// the same: a bar line is no note, so it steps back over it, and over bars
// left empty, to the last note of the line before the caret. The line's
// start ends it: another staff is never touched.
void CVantraView::BackspaceOverBarLines(int flags) {
    for (CBar* bar = m_pCurStaff->GetPrevBar(m_pCurBar); bar != nullptr; bar = m_pCurStaff->GetPrevBar(bar)) {
        CNote* last = LastVisibleNote(bar);
        if (last == nullptr) continue;
        m_pCurBar = bar;
        m_pCurNote = last;
        NavigateLeft(true, flags);
        return;
    }
}

void CVantraView::NavigateRight(bool deleting, int flags) {
    if (m_pCurStaff != nullptr && !m_pCurStaff->IsTitleStaff() && m_nHitKind != kKindStaffs) {
        if (m_pCurBar == nullptr) {
            m_pCurBar = m_pCurStaff->GetFirstBar();
            m_pCurNote = nullptr;
            return;
        }
        CNote* before = m_pCurNote;
        CNote* next = nullptr;
        if (!m_pCurBar->HasNoNotes() && m_nHitKind != kKindBars) {
            int counter = 0;
            next = GetNextBarNote(m_pCurBar, m_pCurNote, counter);
        }
        if (next != nullptr) {
            m_pCurNote = next;
            if (deleting) {
                int count = before != nullptr && before->IsGraceNote() ? 1 : 0;
                CNote* first = m_pCurBar->GetGroupStart(next, count);
                if (flags & kNavSingle) count = 1;
                m_pCurNote = before;
                DeleteNoteRun(first, std::max(count, 1), false);
                return;
            }
            if (!(flags & kNavCoarse)) return;
        } else if (deleting) {
            if (m_pCurBar->HasNoNotes()) m_pCurBar->m_filledTicks = 0;
            return;
        }
        CBar* following = m_pCurStaff->GetNextBar(m_pCurBar);
        m_pCurNote = nullptr;
        if (following != nullptr) {
            m_pCurBar = following;
            return;
        }
        // A part played with others goes on in the same part of the next
        // line, as a single line goes on into the next line; the band's
        // last line leaves the caret where it was. The staff below (the
        // drums under the pipes) is never reached by Right: at its head
        // the taps would open a roll-in in mid-tune.
        if (m_pCurStaff->IsInPartGroup()) {
            if (CBar* next = BarAfterStaff(*m_pCurStaff)) {
                m_pCurStaff = next->GetStaff();
                m_pCurBar = next;
            } else {
                m_pCurNote = before;
            }
            return;
        }
        m_pCurBar = nullptr;
    }
    if (deleting) return;
    m_ptCaret.x = 0;
    NavigateVertical(true);
}

// The deletion of Backspace and Delete: one undo block, the notes out, the
// staff laid out again.
void CVantraView::DeleteNoteRun(CNote* first, int count, bool backspace) {
    if (m_app->m_bPlaying != 0 || first == nullptr) return;
    CBar* bar = first->GetBar();
    const bool closed = bar != nullptr && EndingClosesInItsBar(*bar);
    const uint16_t opening = bar != nullptr ? EndingOpenedAt(*bar, first) : 0;
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kDeleteNote, nullptr, opened);
    if (backspace) block->SetParam(1);
    DeleteItems(kKindNotes, first, first->m_rect, count, block, false);
    FinishEdit(block, opened, true);
    if (opening != 0) KeepEndingOpened(*bar, opening);
    if (closed) KeepEndingClosed(*bar);
}

// Up and Down keep the caret's column and find the bar and note under it
// in the neighbouring staff.
void CVantraView::NavigateVertical(bool down) {
    const bool hadBar = m_pCurBar != nullptr;
    m_pCurNote = nullptr;
    if (m_pCurStaff == nullptr) {
        if (down) return;
        m_pCurStaff = m_doc->m_staffs.GetTail();
        m_pCurBar = hadBar ? m_pCurStaff->GetFirstBar() : nullptr;
        return;
    }
    CStaff* next = NeighbourStaff(m_pCurStaff, down);
    if (next == nullptr && !down) return;
    m_pCurStaff = next;
    if (next == nullptr) {
        m_pCurBar = nullptr;
        return;
    }
    if (!hadBar) return;
    LocateInStaffAtColumn(!down);
}

void CVantraView::LocateInStaffAtColumn(bool rightEdge) {
    const Rect& r = m_pCurStaff->m_rect;
    Point logical(rightEdge ? r.right : r.left, r.top);
    if (m_ptCaret.x != 0) logical.x = DeviceToLogical(m_ptCaret).x;
    Point device = LogicalToDevice(logical);
    device.x -= 3;
    device.y += 2;
    int count = 0;
    m_pCurBar = m_pCurStaff->HitTestBar(*this, nullptr, device.x, device.y, count);
    if (m_pCurBar == nullptr) m_pCurBar = rightEdge ? m_pCurStaff->GetLastBar() : m_pCurStaff->GetFirstBar();
    if (m_pCurBar != nullptr) m_pCurNote = m_pCurBar->NoteFromPoint(*this, nullptr, device.x, device.y, true);
}

// Page Up and Page Down go to the staff a window's height away.
void CVantraView::NavigatePage(bool down, int flags) {
    m_pCurNote = nullptr;
    if (m_pCurStaff == nullptr) {
        if (down) return;
        m_pCurStaff = m_doc->m_staffs.GetTail();
    }
    const int client = m_viewPort.ClientLogicalRect().Height();
    const int limit = std::abs(client);
    CStaff* target = m_pCurStaff;
    for (CStaff* s = NeighbourStaff(target, down); s != nullptr; s = NeighbourStaff(s, down)) {
        target = s;
        if (std::abs(s->m_rect.top - m_pCurStaff->m_rect.top) >= limit) break;
    }
    m_pCurStaff = target;
    m_pCurBar = nullptr;
    if (flags & kNavCoarse) {
        m_pCurBar = down ? target->GetLastBar() : target->GetFirstBar();
        m_pCurNote = down && m_pCurBar != nullptr ? m_pCurBar->m_notes.GetTail() : nullptr;
    }
}

// The anchor of a keyboard selection, as Shift goes down: the selection's
// start, else the caret, and the staff it stands in. A run of notes
// selected (a note clicked) anchors in its bar as the caret after its last
// note does, the run itself staying in what the keys select.
void CVantraView::AnchorKeyboardBand() {
    const Rect shown = SelectionDeviceRect();
    m_ptCursor = m_selection.IsActive() ? Point(shown.left + 1, shown.top + 1) : Point(m_ptCaret.x + 2, m_ptCaret.y);
    m_pBandStaff = m_selection.IsActive() ? StaffHolding(m_selection.first) : m_pCurStaff;
    m_pBandBar = m_selection.IsActive() ? nullptr : m_pCurBar;
    m_pBandNote = m_selection.IsActive() ? nullptr : m_pCurNote;
    m_pBandRunFirst = nullptr;
    auto* first = m_selection.kind == kKindNotes ? dynamic_cast<CNote*>(m_selection.first) : nullptr;
    if (first == nullptr || first->GetBar() == nullptr) return;
    m_pBandBar = first->GetBar();
    m_pBandNote = dynamic_cast<CNote*>(LastSelected(kKindNotes, first, m_selection.count));
    m_pBandRunFirst = first;
}

// The staff the keyboard band started in, while it is in the score.
CStaff* CVantraView::BandStaff() const {
    return m_pBandStaff != nullptr && m_doc->m_staffs.Contains(m_pBandStaff) ? m_pBandStaff : nullptr;
}

// The staffs of a group of parts stand over one another and play together:
// a selection stretched with the keys in one of them stays in that part's
// line, so that it (and a deletion after it) takes nothing of the other
// parts. A key that would carry the caret out of the line stops it at the
// line's start or end.
void CVantraView::KeepCaretInBandStaff() {
    CStaff* line = BandStaff();
    if (line == nullptr || !line->IsInPartGroup() || m_pCurStaff == line) return;
    const bool forward = ComesBefore(m_doc->m_staffs, line, m_pCurStaff);
    m_pCurStaff = line;
    m_pCurBar = forward ? line->GetLastBar() : nullptr;
    m_pCurNote = m_pCurBar != nullptr ? m_pCurBar->m_notes.GetTail() : nullptr;
}

// Shift+Home and Shift+End from the middle of a bar reach over whole bars
// to the line's start or end: the bar Shift went down in is left out of
// the band when the band reaches other bars, and only its notes on the
// caret's side are taken with them (TakeAnchorBarPart), so that nothing on
// the far side of the caret is taken (the taps after the caret in a drum
// bar, the notes before it with Shift+End). Returns whether it was left
// out.
bool CVantraView::LeaveOutAnchorBarPart(Rect& band, bool backward) const {
    CBar* bar = m_pBandBar;
    const CStaff* staff = BandStaff();
    if (bar == nullptr || staff == nullptr || m_pCurStaff != staff || !staff->m_bars.Contains(bar)) return false;
    if (bar->m_notes.IsEmpty()) return false;
    const CNote* note = bar->m_notes.Contains(m_pBandNote) ? m_pBandNote : nullptr;
    const bool whole = backward ? note == bar->m_notes.GetTail()
                                : note == nullptr || m_pBandRunFirst == bar->m_notes.GetHead();
    if (whole) return false;
    const Rect box = LogicalToDevice(bar->m_rect).Normalized();
    const Rect rest(backward ? band.left : box.right + 1, band.top, backward ? box.left - 1 : band.right, band.bottom);
    // A band that stays in the bar selects its notes.
    bool reachesOthers = false;
    for (const auto& other : staff->m_bars) {
        const Rect otherBox = LogicalToDevice(other->m_rect).Normalized();
        if (other.get() != bar && otherBox.left <= rest.right && rest.left <= otherBox.right) reachesOthers = true;
    }
    if (!reachesOthers || rest.left > rest.right) return false;
    band = rest;
    return true;
}

// The notes of the bar Shift went down in that stand on the caret's side:
// from the bar's start to the caret going back, from the caret to the
// bar's end going on. The caret stands after the note Shift went down at:
// going back that note is taken, going on the notes after it; a run
// selected then is taken whole either way.
std::vector<CNote*> CVantraView::AnchorBarSide(bool backward) const {
    std::vector<CNote*> taken;
    CBar* bar = m_pBandBar;
    if (bar == nullptr || !m_doc->m_staffs.Contains(bar->GetStaff()) || !bar->GetStaff()->m_bars.Contains(bar)) {
        return taken;
    }
    const bool fromRun = !backward && bar->m_notes.Contains(m_pBandRunFirst);
    CNote* edge = fromRun ? m_pBandRunFirst : m_pBandNote;
    bool past = edge == nullptr;
    for (const auto& note : bar->m_notes) {
        if (fromRun && note.get() == edge) past = true;
        if (backward != past) taken.push_back(note.get());
        if (!fromRun && note.get() == edge) past = true;
    }
    return taken;
}

// Shift+Home and Shift+End with the caret inside the bar the keyboard
// selection started in go to that bar's start or end first; from there
// (a second press) they go on to the line's start or end.
bool CVantraView::StopsAtBarEdge(bool forward, int flags) const {
    if (!(m_nKeyFlags & kNavSelect) || (flags & kNavCoarse)) return false;
    const CBar* bar = m_pCurBar;
    if (bar == nullptr || bar != m_pBandBar || bar->m_notes.IsEmpty()) return false;
    if (m_pCurNote != nullptr && !bar->m_notes.Contains(m_pCurNote)) return false;
    return forward ? m_pCurNote != bar->m_notes.GetTail() : m_pCurNote != nullptr;
}

// The notes between where Shift went down and the bar's edge become the
// selection; the caret stays at the edge.
void CVantraView::SelectAnchorBarSide(bool forward) {
    const std::vector<CNote*> taken = AnchorBarSide(!forward);
    CStaff* staff = m_pCurStaff;
    CBar* bar = m_pCurBar;
    CNote* note = m_pCurNote;
    EndTracking(false);
    if (!taken.empty()) SelectNoteRun(taken.front(), static_cast<int>(taken.size()));
    m_pCurStaff = staff;
    m_pCurBar = bar;
    m_pCurNote = note;
}

// The notes of the bar Shift went down in that stand on the caret's side
// join the run of bars the band took.
void CVantraView::TakeAnchorBarPart(bool backward) {
    if (m_selection.kind != kKindBars) return;
    const std::vector<CNote*> taken = AnchorBarSide(backward);
    if (taken.empty()) return;
    const Rect box = m_pBandBar->m_rect;
    m_selection.partFirst = taken.front();
    m_selection.partCount = static_cast<int>(taken.size());
    m_selection.partLogical = Rect(backward ? box.left : taken.front()->m_rect.Normalized().left, box.top,
                                   backward ? taken.back()->m_rect.Normalized().right : box.right, box.bottom);
    const Rect device = SelectionDeviceRect();
    m_host->Invalidate(&device);
}

// The band from where Shift went down to the caret becomes the selection,
// of the staffs from the one it started in to the caret's.
void CVantraView::StretchKeyboardBand(bool toLineEdge) {
    if (m_ptCursor.x < 0) return;
    const Rect caret = LogicalToDevice(CaretRectLogical()).Normalized();
    const int x = caret.left - 1;
    Rect band(std::min(m_ptCursor.x, x), std::min(m_ptCursor.y, caret.top + 1), std::max(m_ptCursor.x, x),
              std::max(m_ptCursor.y, caret.top + 1));
    const bool backward = x < m_ptCursor.x;
    const bool partOfAnchorBar = toLineEdge && LeaveOutAnchorBarPart(band, backward);
    StaffSpan span{BandStaff(), m_pCurStaff};
    if (span.first == nullptr || ComesBefore(m_doc->m_staffs, span.last, span.first)) std::swap(span.first, span.last);
    EndTracking(false);
    // The caret stays where the key put it, so the next key goes on from
    // there rather than from the edge of what the band took in.
    CStaff* staff = m_pCurStaff;
    CBar* bar = m_pCurBar;
    CNote* note = m_pCurNote;
    // Beside part of a bar the bars the band reaches are taken whole, even
    // a single bar.
    if (!SelectBand(band, span, partOfAnchorBar ? kKindBars : 0)) return;
    if (partOfAnchorBar) TakeAnchorBarPart(backward);
    m_pCurStaff = staff;
    m_pCurBar = bar;
    m_pCurNote = note;
}

}  // namespace vantra

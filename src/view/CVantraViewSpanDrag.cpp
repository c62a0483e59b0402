// Dragging the end of a tuplet, or the ends of a dynamics mark or a chip
// line, from note to note.
// A mark is carried by its first note and counts the notes it spans (grace
// notes are not counted), so an end dragged onto another note changes the
// count, and a start dragged onto another note moves the mark there.
#include <algorithm>
#include <memory>
#include <vector>

#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"

namespace vantra {
namespace {

constexpr int kTupletEnd = 5;
constexpr int kDynamicsStart = 6;
constexpr int kDynamicsEnd = 7;
constexpr int kChipEnd = 8;
constexpr int kChipStart = 9;

bool IsChipKind(int kind) { return kind == kChipEnd || kind == kChipStart; }
bool IsStartKind(int kind) { return kind == kDynamicsStart || kind == kChipStart; }

// The notes of a staff in order, across its bars.
std::vector<CNote*> StaffNotes(const CStaff& staff) {
    std::vector<CNote*> notes;
    for (const auto& bar : staff.m_bars) {
        for (const auto& note : bar->m_notes) notes.push_back(note.get());
    }
    return notes;
}

// A tuplet stays within its bar; the other marks run on across the staff.
std::vector<CNote*> MarkNotes(const CNote& note, int kind) {
    const CBar* bar = note.GetBar();
    if (kind != kTupletEnd) return StaffNotes(*bar->GetStaff());
    std::vector<CNote*> notes;
    for (const auto& n : bar->m_notes) notes.push_back(n.get());
    return notes;
}

int SpanOf(const CNote& note, int kind) {
    if (kind == kTupletEnd) {
        int p = 0, q = 0, r = 0;
        note.GetTuplet(p, q, r);
        return r;
    }
    return IsChipKind(kind) ? note.GetChipSpan() : note.GetDynamicsSpan();
}

bool Carries(const CNote& note, int kind) {
    if (kind == kTupletEnd) return note.IsTuplet() != 0;
    return IsChipKind(kind) ? note.HasChip() : note.GetDynamics() != 0;
}

// The notes a mark from the note at index from to the note at index to
// counts, as the drawing counts them: every note that is not a gracenote.
int Count(const std::vector<CNote*>& notes, size_t from, size_t to) {
    int count = 0;
    for (size_t i = from; i <= to && i < notes.size(); ++i) {
        if (!notes[i]->IsGraceNote()) ++count;
    }
    return count;
}

// The index of the last note of a mark of span notes carried by the note
// at from.
size_t EndIndex(const std::vector<CNote*>& notes, size_t from, int span) {
    int count = 0;
    for (size_t i = from; i < notes.size(); ++i) {
        if (!notes[i]->IsGraceNote()) ++count;
        if (count >= std::max(span, 1)) return i;
    }
    return notes.size() - 1;
}

size_t IndexOf(const std::vector<CNote*>& notes, const CNote* note) {
    return static_cast<size_t>(std::find(notes.begin(), notes.end(), note) - notes.begin());
}

}  // namespace

// The note that carries the mark whose end handle lies on end.
CNote* CVantraView::SpanOwner(CNote* end, int kind) const {
    const CStaff* staff = end->GetBar() != nullptr ? end->GetBar()->GetStaff() : nullptr;
    if (staff == nullptr) return nullptr;
    if (IsStartKind(kind)) return Carries(*end, kind) ? end : nullptr;
    const std::vector<CNote*> notes = MarkNotes(*end, kind);
    const size_t at = IndexOf(notes, end);
    for (size_t i = at + 1; i-- > 0;) {
        if (Carries(*notes[i], kind) && EndIndex(notes, i, SpanOf(*notes[i], kind)) == at) return notes[i];
    }
    return nullptr;
}

bool CVantraView::BeginSpanDrag(Point device) {
    const int kind = m_nDragHandle;
    CNote* pressed = m_pHoverNote;
    if (pressed == nullptr || kind < kTupletEnd || kind > kChipStart || m_app->m_bPlaying != 0) return false;
    Rect spot = LogicalToDevice(m_rectDrag).Normalized();
    spot.InflateRect(2, 2);
    CNote* owner = spot.PtInRect(device) ? SpanOwner(pressed, kind) : nullptr;
    if (owner == nullptr) return false;
    EndTracking(false);
    m_pCurBar = pressed->GetBar();
    m_pCurStaff = m_pCurBar->GetStaff();
    m_pDragEditBlock = EditBlock(33166, nullptr, m_bDragBlockOpened);
    m_pDragNote = pressed;
    m_pSpanOwner = owner;
    m_nDragKind = kind;
    m_bDragChanged = false;
    m_ptDragStart = device;
    KeepForUndo(owner);
    return true;
}

// A note a span drag changes is kept in the step once, as it was first.
void CVantraView::KeepForUndo(CNote* note) {
    CEditBlock* block = m_pDragEditBlock;
    if (block == nullptr || std::find(block->m_targets.begin(), block->m_targets.end(), note) != block->m_targets.end()) {
        return;
    }
    block->AddSaved(std::make_unique<CNote>(*note, note->GetBar()));
    block->AddTarget(note);
}

bool CVantraView::MoveSpanEnd(Point device) {
    CStaff* staff = StaffFromPoint(device);
    CNote* owner = m_pSpanOwner;
    if (staff == nullptr || owner == nullptr || owner->GetBar() == nullptr || staff != owner->GetBar()->GetStaff()) {
        return false;
    }
    int count = 0;
    CBar* bar = staff->HitTestBar(*this, nullptr, device.x, device.y, count);
    CNote* target = bar != nullptr ? bar->NoteFromPoint(*this, nullptr, device.x, device.y, true) : nullptr;
    if (target == nullptr || target->IsGraceNote()) return false;
    const int kind = m_nDragKind;
    // A tuplet ends in its own bar, short of any other tuplet.
    if (kind == kTupletEnd && (target->GetBar() != owner->GetBar() || (target != owner && target->IsTuplet()))) {
        return false;
    }
    const std::vector<CNote*> notes = MarkNotes(*owner, kind);
    const size_t from = IndexOf(notes, owner);
    const size_t at = IndexOf(notes, target);
    if (IsStartKind(kind)) {
        // The mark keeps its last note and starts at the target.
        const size_t end = EndIndex(notes, from, SpanOf(*owner, kind));
        if (target == owner || at > end) return false;
        const int span = Count(notes, at, end);
        KeepForUndo(target);
        if (IsChipKind(kind)) {
            target->m_chipWord = owner->m_chipWord;
            target->SetChipSpan(span);
            owner->m_chipWord = 0;
        } else {
            target->SetDynamics(owner->GetDynamics());
            target->SetDynamicSpan(span);
            owner->SetDynamics(0);
        }
        m_pSpanOwner = target;
    } else {
        if (at < from || at >= notes.size()) return false;
        const int span = Count(notes, from, at);
        if (span == SpanOf(*owner, kind)) return false;
        if (kind == kTupletEnd) {
            int p = 0, q = 0, r = 0;
            const int form = owner->GetTuplet(p, q, r);
            // Fewer notes than the tuplet's kind make no tuplet.
            if (span < p || span > 15) return false;
            owner->SetTuplet(p, q, span, form);
        } else if (IsChipKind(kind)) {
            // A line pulled back from the line's end no longer runs on.
            if (span < owner->GetChipSpan()) owner->SetChipOpenEnd(false);
            owner->SetChipSpan(span);
        } else {
            owner->SetDynamicSpan(span);
        }
    }
    staff->InvalidateLayout();
    m_bDragChanged = true;
    InvalidateLogical(staff->m_rect);
    UpdateStatusText();
    return true;
}

}  // namespace vantra

#include "view/LoopMarks.h"

#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

CNote* LastNoteOf(const CBar* bar) { return bar ? bar->m_notes.GetTail() : nullptr; }

}  // namespace

bool LoopMarks::CanLoop(int selectionKind, bool playing) {
    return !playing && selectionKind != 0 && selectionKind != kKindTitle;
}

CNote* LoopMarks::LoopNoteOf(int selectionKind, ArchiveObject* selectionEnd) {
    switch (selectionKind) {
    case kKindStaffs: {
        auto* staff = dynamic_cast<CStaff*>(selectionEnd);
        if (!staff || staff->IsTitleStaff()) return nullptr;
        // The last bar that holds a note.
        for (auto pos = staff->m_bars.GetTailPosition(); pos;) {
            if (CNote* note = LastNoteOf(staff->m_bars.GetPrev(pos))) return note;
        }
        return nullptr;
    }
    case kKindBars: return LastNoteOf(dynamic_cast<CBar*>(selectionEnd));
    case kKindNotes: return dynamic_cast<CNote*>(selectionEnd);
    default: return nullptr;
    }
}

bool LoopMarks::SetAtSelection(int selectionKind, ArchiveObject* selectionEnd, int kind, CNote** marked) {
    CNote* note = LoopNoteOf(selectionKind, selectionEnd);
    if (!note) return false;
    if (m_note && m_note != note) m_note->SetHighlight(false, 0);
    Mark(note, kind);
    if (marked) *marked = note;
    return true;
}

void LoopMarks::ToggleAtNote(CNote* current, int kind, bool* removedElsewhere) {
    if (removedElsewhere) *removedElsewhere = false;
    if (m_note && m_note != current) {
        Clear();
        if (removedElsewhere) *removedElsewhere = true;
        return;
    }
    if (!current) return;
    if (HasMark(current, kind)) {
        current->SetHighlight(false, 0);
        m_note = nullptr;
        m_mode = kNone;
        return;
    }
    Mark(current, kind);
}

void LoopMarks::Clear() {
    if (!m_note) return;
    m_note->SetHighlight(false, 0);
    m_note = nullptr;
    m_mode = kNone;
}

void LoopMarks::Forget(const CNote* note) {
    if (note && note == m_note) {
        m_note = nullptr;
        m_mode = kNone;
    }
}

bool LoopMarks::HasMark(const CNote* note, int kind) {
    return note && note->IsHighlighted() && (note->GetHighlightColor() != 0) == (kind != 0);
}

void LoopMarks::Mark(CNote* note, int kind) {
    note->SetHighlight(true, kind != 0 ? 1u : 0u);
    m_note = note;
    m_mode = kind != 0 ? kIgnoreRepeats : kRepeat;
}

}  // namespace vantra

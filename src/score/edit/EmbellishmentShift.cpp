// Moving a whole embellishment one step up or down the pipe scale.

#include <algorithm>
#include <utility>
#include <vector>

#include "score/edit/NoteEditRules.h"
#include "score/edit/ScoreEditView.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CStaff.h"
#include "score/model/EmbellishmentTable.h"

namespace vantra {

namespace {

constexpr int kLowestPipePitch = 4;
constexpr int kHighestPipePitch = 12;
constexpr size_t kGroupRoom = 10;

// Sets a pipe pitch; C and F carry the sharp, every other pitch none.
void SetPipePitch(CNote& note, int pitch) {
    note.m_pitch = static_cast<uint8_t>(pitch);
    note.m_flags &= ~(static_cast<uint32_t>(CNote::kAccidentalSharp) << CNote::kShiftAccidental);
    if (pitch == 7 || pitch == 10) note.m_flags |= static_cast<uint32_t>(CNote::kAccidentalSharp) << CNote::kShiftAccidental;
}

// The notes of the group from its first note, at most the room for ten.
std::vector<CNote*> GroupNotes(CBar& bar, CNote* first, int count) {
    std::vector<CNote*> notes;
    auto pos = bar.m_notes.Find(first);
    while (pos && static_cast<int>(notes.size()) < count && notes.size() < kGroupRoom) {
        notes.push_back(bar.m_notes.GetNext(pos));
    }
    return notes;
}

// Records an edit in the view's open undo block, or in a new one whose
// parameter words say that it belongs to the edit made just before.
CEditBlock* RecordIn(ScoreEditView& view, int command, ArchiveObject* data) {
    if (CEditBlock* open = view.OpenUndoBlock()) {
        open->SetCommandOnce(command);
        return open;
    }
    CEditBlock* latest = view.LatestUndoBlock();
    CEditBlock* block = view.BeginUndoBlock(command, data);
    if (block != nullptr) {
        block->m_nParam2 = 1;
        if (command == NoteEditRules::kUndoDelete) block->m_nParam1 = 1;
    }
    if (latest != nullptr) latest->m_nParam3 = 1;
    return block;
}

void DeleteGroupNote(ScoreEditView& view, CNote* note) {
    RecordIn(view, NoteEditRules::kUndoDelete, note);
    CNote* current = view.CurrentNote();
    view.DeleteNote(note, ScoreEditView::kItemNotes);
    if (current != note) view.SetCurrentNote(current);
}

// Copies the group's second-last note in after it; returns the copy.
CNote* InsertCopyOfSecondLast(CBar& bar, ScoreEditView& view, CNote* secondLast) {
    CNote* current = view.CurrentNote();
    view.SetCurrentNote(secondLast);
    auto copy = std::make_unique<CNote>(*secondLast, &bar);
    const bool inserted = bar.ApplyNoteCommand(view, NoteEditRules::kInsertGiven, secondLast->m_duration,
                                               0, secondLast->m_pitch, std::move(copy));
    CNote* added = inserted ? view.CurrentNote() : nullptr;
    view.SetCurrentNote(current);
    if (added == nullptr) return nullptr;
    CEditBlock* block = RecordIn(view, NoteEditRules::kUndoInsert, added);
    if (block != nullptr) block->AddTarget(added);
    return added;
}

void ApplyReplacement(CBar& bar, ScoreEditView& view, std::vector<CNote*> group, const std::vector<int>& pitches) {
    if (pitches.size() == group.size() + 1 && group.size() >= 2) {
        CNote* copy = InsertCopyOfSecondLast(bar, view, group[group.size() - 2]);
        if (copy != nullptr) group.insert(group.end() - 1, copy);
    }
    // A replacement shorter than the group leaves the notes beyond it as
    // they are (they already hold pipe pitches).
    const size_t covered = std::min(group.size(), pitches.size());
    for (size_t i = 0; i < covered; ++i) {
        if (pitches[i] == 0) {
            DeleteGroupNote(view, group[i]);
        } else {
            SetPipePitch(*group[i], pitches[i]);
        }
    }
}

}  // namespace

void CBar::ShiftEmbellishment(ScoreEditView& view, CNote* note, int& pitch) {
    if (note == nullptr || pitch == note->m_pitch) return;
    if (pitch < kLowestPipePitch || pitch > kHighestPipePitch) {
        pitch = std::clamp(pitch, kLowestPipePitch, kHighestPipePitch);
        note->m_pitch = static_cast<uint8_t>(pitch);
        note->m_flags &= ~(static_cast<uint32_t>(CNote::kAccidentalSharp) << CNote::kShiftAccidental);
        return;
    }
    int count = 1;
    CNote* first = GetGroupStart(note, count);
    std::vector<CNote*> group = GroupNotes(*this, first, count);
    std::vector<int> pitches;
    for (const CNote* n : group) pitches.push_back(n->m_pitch);
    const bool secondMatch = view.CtrlHeld();
    const auto replacement = EmbellishmentTable::Shift(pitches, pitch - note->m_pitch, secondMatch);
    if (!replacement) {
        SetPipePitch(*note, pitch);
    } else {
        // A note put into the group belongs to it: a full bar ready to pass
        // notes on to the next bar keeps this one.
        const int32_t advance = std::exchange(m_autoAdvance, 0);
        ApplyReplacement(*this, view, group, *replacement);
        m_autoAdvance = advance;
    }
    if (m_staff != nullptr) m_staff->m_remeasure = 1;
}

}  // namespace vantra

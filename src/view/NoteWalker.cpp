#include "view/NoteWalker.h"

#include "score/document/CheckedMath.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

bool ShowsInvisible(const CBar* bar) {
    const CStaff* staff = bar->GetStaff();
    return staff != nullptr && staff->HasFlag200();
}

}  // namespace

bool NoteWalker::IsSkipped(const CNote* note, bool showInvisible) {
    if (note == nullptr) return false;
    return showInvisible ? note->HasUpperFlags() != 0 : note->HasTopFlag() != 0;
}

bool NoteWalker::StepsGroups(const CBar* bar) const {
    const CStaff* staff = bar->GetStaff();
    return m_groupStepping || (staff != nullptr && staff->IsDrumStaff());
}

CNote* NoteWalker::GetNextBarNote(const CBar* bar, const CNote* from, int& counter) const {
    counter = 0;
    if (bar == nullptr) return nullptr;
    const CNoteList& list = bar->m_notes;
    const bool group = StepsGroups(bar);
    const bool showInvisible = ShowsInvisible(bar);
    CNoteList::Position pos = from != nullptr ? list.Find(from) : list.GetHeadPosition();
    if (from != nullptr && pos) list.StepOverGracenotes(pos, counter, group);
    CNote* note = nullptr;
    do {
        if (!pos) return nullptr;
        note = list.StepOverGracenotes(pos, counter, group);
    } while (IsSkipped(note, showInvisible));
    return note;
}

CNote* NoteWalker::GetPrevBarNote(const CBar* bar, CNote* from, int& counter) const {
    counter = 0;
    if (bar == nullptr) return nullptr;
    const CNoteList& list = bar->m_notes;
    const bool group = StepsGroups(bar);
    const bool showInvisible = ShowsInvisible(bar);
    CNote* start = nullptr;
    if (from != nullptr) {
        int groupCount = 0;
        start = bar->GetGroupStart(from, groupCount);
    }
    CNoteList::Position pos = start != nullptr ? list.Find(start) : list.GetHeadPosition();
    if (from != nullptr && pos) list.GetPrev(pos);
    if (!pos) {
        if (counter == 0) counter = 1;
        return nullptr;
    }
    CNote* note = nullptr;
    do {
        if (!pos) return nullptr;
        note = list.StepBackOverGracenotes(pos, counter, group);
    } while (IsSkipped(note, showInvisible));
    return note;
}

void NoteWalker::PropagateToExpansion(CNote* note) {
    if (note == nullptr || !note->HasUpperFlags() || note->GetBar() == nullptr) return;
    const CNoteList& list = note->GetBar()->m_notes;
    CNoteList::Position pos = list.Find(note);
    list.GetNext(pos);
    CNote* last = nullptr;
    while (pos && list.GetAt(pos)->IsInvisible()) last = list.GetNext(pos);
    if (last == nullptr) return;
    last->m_markWord = note->m_markWord;
    last->m_text = note->m_text;
}

Rect NoteWalker::GetNoteRunRect(const CNote* note, int count, const Rect& rect) {
    if (note == nullptr || !note->HasManualHeadOffset() || note->GetBar() == nullptr) return rect;
    const CBar* bar = note->GetBar();
    const CNoteList& list = bar->m_notes;
    Rect run(bar->m_rect.left, bar->m_rect.top, bar->m_rect.right, bar->m_rect.bottom);
    CNoteList::Position pos = list.Find(note);
    CNoteList::Position before = pos;
    list.GetPrev(before);
    if (const CNote* prev = list.GetAt(before)) run.left = prev->m_rect.right;
    // The note after the run of count notes that starts at this one.
    for (int i = 0; i < count && pos; ++i) list.GetNext(pos);
    if (const CNote* next = list.GetAt(pos)) run.right = next->m_rect.left;
    return run;
}

Rect NoteWalker::GetNoteGapRect(const CNote* note, const Rect& rect) {
    Rect gap = rect;
    if (note == nullptr || note->GetBar() == nullptr) return gap;
    const CNoteList& list = note->GetBar()->m_notes;
    CNoteList::Position pos = list.Find(note);
    CNoteList::Position before = pos;
    list.GetPrev(before);
    if (const CNote* prev = list.GetAt(before)) {
        gap.left = prev->m_rect.left + CheckedMath::SaturateTruncate(1.7 * static_cast<double>(prev->m_advance));
    }
    list.GetNext(pos);
    if (const CNote* next = list.GetAt(pos)) gap.right = next->m_rect.left;
    return gap;
}

}  // namespace vantra

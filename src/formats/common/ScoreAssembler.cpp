/*
 * Builds an ImportedScore step by step for the text readers. Title and text staffs go straight
 * into the score, while a music staff is held in m_staff, filled bar by bar and moved into the
 * score by StoreStaff. Notes are always appended to the last bar, and a note without an id gets
 * one from NextId. AppendNote and LastNoteOfCurrentBar return a NoteRef of staff, bar index, note
 * index and id, which Resolve checks against the id before handing out a note. Calls that need a
 * staff in progress do nothing, or return empty, when there is none.
 */
#include "formats/common/ScoreAssembler.h"

#include <algorithm>

namespace vantra {

// The staff is stored at once, so the caller fills in its text through the returned reference. The
// reference stays valid as the score grows, because the staff itself lives behind a unique_ptr.
ImportedStaff& ScoreAssembler::AddTitleOrTextStaff(ImportedStaffKind kind, int sourceLine) {
    auto staff = std::make_unique<ImportedStaff>();
    staff->kind = kind;
    staff->flagsWord = kStaffTitleOrText;
    staff->sourceLine = sourceLine;
    m_score.staffs.push_back(std::move(staff));
    return *m_score.staffs.back();
}

// A staff still in progress and not yet stored is dropped here, so a reader stores it first. The
// first bar keeps its key signature shown; only bars added by AppendBar hide it.
void ScoreAssembler::BeginMusicStaff(uint16_t flagsWord, const ImportedTimeSignature& time, int tempoWord,
                                     uint32_t firstBarFlags, int sourceLine) {
    m_staff = std::make_unique<ImportedStaff>();
    m_staff->kind = ImportedStaffKind::Music;
    m_staff->flagsWord = flagsWord;
    m_staff->time = time;
    m_staff->tempoWord = tempoWord;
    m_staff->sourceLine = sourceLine;
    ImportedBar bar;
    bar.flags = firstBarFlags;
    bar.time = time;
    m_staff->bars.push_back(std::move(bar));
}

bool ScoreAssembler::StoreStaff() {
    if (!m_staff) {
        return false;
    }
    m_score.staffs.push_back(std::move(m_staff));
    return true;
}

ImportedBar* ScoreAssembler::CurrentBar() {
    return m_staff && !m_staff->bars.empty() ? &m_staff->bars.back() : nullptr;
}

// The guard is needed because m_staff->time is read before the forwarded overload checks again.
void ScoreAssembler::AppendBar(uint32_t flags) {
    if (m_staff) AppendBar(flags, m_staff->time);
}

void ScoreAssembler::AppendBar(uint32_t flags, const ImportedTimeSignature& time) {
    if (!m_staff) {
        return;
    }
    ImportedBar bar;
    bar.flags = flags;
    bar.time = time;
    bar.showKeySignature = false;
    m_staff->bars.push_back(std::move(bar));
}

// Every bar already made is rewritten as well as later ones, so a time signature met after bars
// began holds for the whole staff.
void ScoreAssembler::SetStaffTime(const ImportedTimeSignature& time) {
    if (!m_staff) {
        return;
    }
    m_staff->time = time;
    for (ImportedBar& bar : m_staff->bars) {
        bar.time = time;
    }
}

NoteRef ScoreAssembler::AppendNote(ImportedNote note) {
    ImportedBar* bar = CurrentBar();
    if (!bar) {
        return {};
    }
    // An id of 0 means none. NextId pre-increments from 0, so ids it gives start at 1 and are
    // never 0. An id the reader set is kept, and duplicates are not checked.
    if (note.id == 0) {
        note.id = NextId();
    }
    bar->notes.push_back(std::move(note));
    return NoteRef{m_staff.get(), m_staff->bars.size() - 1, bar->notes.size() - 1, bar->notes.back().id};
}

// Once the note is taken out, a NoteRef to it resolves to nullptr, unless another note of the bar
// carries the same id.
std::optional<ImportedNote> ScoreAssembler::TakeLastNote() {
    ImportedBar* bar = CurrentBar();
    if (!bar || bar->notes.empty()) {
        return std::nullopt;
    }
    ImportedNote note = std::move(bar->notes.back());
    bar->notes.pop_back();
    return note;
}

// An empty reference has a null staff, and its operator bool is false. The bar index is checked
// against the staff's bar count before it is used.
ImportedBar* ScoreAssembler::BarOf(const NoteRef& ref) {
    if (!ref || ref.bar >= ref.staff->bars.size()) {
        return nullptr;
    }
    return &ref.staff->bars[ref.bar];
}

ImportedNote* ScoreAssembler::Resolve(const NoteRef& ref) {
    ImportedBar* bar = BarOf(ref);
    if (!bar) {
        return nullptr;
    }
    // This is the fast path, for when the note still stands where it was recorded. Otherwise the
    // bar is searched by id. Example: ref {index 2, id 5}; note 5 was taken out and a new note
    // with id 6 appended at index 2. The id check fails, the search finds no id 5, and the result
    // is nullptr.
    if (ref.index < bar->notes.size() && bar->notes[ref.index].id == ref.id) {
        return &bar->notes[ref.index];
    }
    for (ImportedNote& note : bar->notes) {
        if (note.id == ref.id) {
            return &note;
        }
    }
    return nullptr;
}

NoteRef ScoreAssembler::LastNoteOfCurrentBar() {
    ImportedBar* bar = CurrentBar();
    if (!bar || bar->notes.empty()) {
        return {};
    }
    return NoteRef{m_staff.get(), m_staff->bars.size() - 1, bar->notes.size() - 1, bar->notes.back().id};
}

// The value is clamped in long long before narrowing, so 300 gives 255 and -4 gives 0, with no
// overflow in the cast.
int ClampTempoByte(long long tempo) {
    return static_cast<int>(std::clamp<long long>(tempo, 0, 255));
}

}  // namespace vantra

#pragma once

#include "formats/common/ImportedScore.h"

#include <memory>
#include <optional>

namespace vantra {

// A checked reference to a note a reader made: its staff, its bar, where it
// stood and its id. Resolve finds the note while it is in that bar and gives
// nullptr once it was taken out (or for an empty reference), so a reader
// never reaches a stale note.
struct NoteRef {
    ImportedStaff* staff = nullptr;
    size_t bar = 0;
    size_t index = 0;
    int id = 0;

    explicit operator bool() const { return staff != nullptr; }
    // The same note, wherever in its bar it now stands.
    bool operator==(const NoteRef& other) const {
        return staff == other.staff && bar == other.bar && id == other.id;
    }
};

// Builds an ImportedScore staff by staff for the text readers: the music
// staff in progress, its current (last) bar, and the notes appended to it.
class ScoreAssembler {
public:
    explicit ScoreAssembler(ImportedScore& score) : m_score(score) {}

    ImportedScore& Score() { return m_score; }

    // Title and text staffs are stored at once.
    ImportedStaff& AddTitleOrTextStaff(ImportedStaffKind kind, int sourceLine);

    // Starts a music staff with one bar of the given flags.
    void BeginMusicStaff(uint16_t flagsWord, const ImportedTimeSignature& time, int tempoWord,
                         uint32_t firstBarFlags, int sourceLine);
    bool HasStaff() const { return m_staff != nullptr; }
    ImportedStaff* Staff() { return m_staff.get(); }
    // Appends the staff in progress to the score; false when there is none.
    bool StoreStaff();

    // The last bar of the staff in progress, or nullptr.
    ImportedBar* CurrentBar();
    // Appends a bar taking the staff's time signature (or the one given),
    // its key signature hidden.
    void AppendBar(uint32_t flags);
    void AppendBar(uint32_t flags, const ImportedTimeSignature& time);
    // The staff in progress and each of its bars take the time signature.
    void SetStaffTime(const ImportedTimeSignature& time);

    // Appends a note to the current bar; a note without an id gets one. An
    // empty reference when there is no bar.
    NoteRef AppendNote(ImportedNote note);
    // Takes the last note out of the current bar; nothing when the bar is empty.
    std::optional<ImportedNote> TakeLastNote();

    ImportedNote* Resolve(const NoteRef& ref);
    ImportedBar* BarOf(const NoteRef& ref);
    NoteRef LastNoteOfCurrentBar();

    int NextId() { return ++m_lastId; }

private:
    ImportedScore& m_score;
    std::unique_ptr<ImportedStaff> m_staff;
    int m_lastId = 0;
};

// A tempo number kept within the byte a tempo word holds.
int ClampTempoByte(long long tempo);

}  // namespace vantra

// A note typed over a clicked note, and an embellishment put on it: the
// new notes take the place of the old ones and keep what was written on
// them (an ending's opening or close, a tie, a text, the embellishment).
#include <optional>
#include <vector>

#include "score/edit/NoteEditRules.h"
#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/EmbellishmentExpansion.h"

namespace vantra {
namespace {

constexpr int kLowestC = 0x51;
constexpr uint32_t kGraceBit = 0x400;
constexpr uint32_t kRightTapKey = 0x4F;
constexpr uint32_t kLeftTapKey = 0x50;
constexpr int kRightHand = 7;

std::vector<int> GracenotePitches(const std::vector<CNote>& group) {
    std::vector<int> pitches;
    for (size_t i = 0; i + 1 < group.size(); ++i) pitches.push_back(group[i].m_pitch);
    return pitches;
}

// Gives note the mark word and keeps the counts of marked notes in step.
void SetMarks(CNote& note, uint32_t marks) {
    note.AdjustMarkedNoteCounts(note.m_markWord, marks);
    note.m_markWord = marks;
}

}  // namespace

// The selected notes when they are one note with the gracenotes before it
// (or a note alone), as a click on the note selects it; none otherwise.
std::vector<CNote> CVantraView::SelectedNoteGroup() const {
    CNote* first = m_selection.kind == kKindNotes ? dynamic_cast<CNote*>(m_selection.first) : nullptr;
    CBar* bar = first != nullptr ? first->GetBar() : nullptr;
    if (bar == nullptr) return {};
    std::vector<CNote> group;
    auto pos = bar->m_notes.Find(first);
    for (int i = 0; i < m_selection.count && pos; ++i) group.emplace_back(*bar->m_notes.GetNext(pos));
    if (group.size() != static_cast<size_t>(m_selection.count)) return {};
    for (size_t i = 0; i < group.size(); ++i) {
        const bool last = i + 1 == group.size();
        if (group[i].IsNonNote() || group[i].IsGraceNote() != !last) return {};
    }
    return group;
}

// A note typed while a note is selected with its gracenotes takes its
// place with the value the next note takes, and keeps what is written on
// it: its marks and texts, and its embellishment, written again for the
// new note where the keys write it there with other gracenotes (else the
// gracenotes stay as they are). False when the selection is no such note;
// it is then replaced as any selection is.
bool CVantraView::RetypeSelectedNote(uint32_t word, CEditBlock* block, bool& done) {
    const std::vector<CNote> written = (word & kGraceBit) == 0 ? SelectedNoteGroup() : std::vector<CNote>();
    if (written.empty() || block == nullptr) return false;
    bool pipe = false;
    const std::optional<EmbellishmentExpansion::Sequence> remade = RetypedEmbellishment(written, word, pipe);
    if (remade) {
        done = InsertSequence(*remade, pipe, block);
    } else {
        // The gracenotes stay: only the note itself is typed over.
        CNote* first = dynamic_cast<CNote*>(m_selection.first);
        const CNoteList& notes = first->GetBar()->m_notes;
        auto pos = notes.Find(first);
        for (size_t i = 1; i < written.size() && pos; ++i) notes.GetNext(pos);
        if (pos) m_selection.first = notes.GetAt(pos);
        m_selection.count = 1;
        done = InsertNote(word, block);
    }
    if (done && m_pCurNote != nullptr) {
        KeepMelodyAttributes(written.back(), false);
        if (remade) KeepGroupStart(written, remade->gracenotes.size());
    }
    return true;
}

// The selected note's embellishment written again before the note typed
// over it: the one whose gracenotes the keys write before the old note,
// when they write it before the new one with other gracenotes. None when
// the gracenotes are not such an embellishment, when the new note does not
// take it, or when they would stay the same.
std::optional<EmbellishmentExpansion::Sequence> CVantraView::RetypedEmbellishment(const std::vector<CNote>& written,
                                                                                   uint32_t word, bool& pipe) const {
    const std::vector<int> gracenotes = GracenotePitches(written);
    const CNote& melody = written.back();
    const uint32_t key = word & 0xFF;
    std::optional<EmbellishmentExpansion::Sequence> remade;
    if (gracenotes.empty() || m_pCurStaff == nullptr) return remade;
    if (m_pCurStaff->IsPipeStaff()) {
        bool altD = false;
        const int previous = PreviousMelodyPitch();
        const int index = EmbellishmentExpansion::PipeIndexOf(gracenotes, melody.m_pitch, previous, altD);
        if (index >= 0) remade = EmbellishmentExpansion::Pipe(index, static_cast<int>(key) - kLowestC, previous, altD);
        pipe = true;
    } else if (m_pCurStaff->IsDrumStaff() && (key == kRightTapKey || key == kLeftTapKey)) {
        const int index = EmbellishmentExpansion::kDrumFirst + written.front().m_shape - CNote::kShapeFlam;
        const bool rightHand = melody.m_pitch == kRightHand;
        if (index >= EmbellishmentExpansion::kDrumFirst && index <= EmbellishmentExpansion::kDrumLast &&
            EmbellishmentExpansion::Drum(index, rightHand).gracenotes == gracenotes) {
            remade = EmbellishmentExpansion::Drum(index, key == kRightTapKey);
        }
        pipe = false;
    }
    if (remade && (remade->outcome != EmbellishmentExpansion::Outcome::Expand || remade->gracenotes == gracenotes)) {
        remade.reset();
    }
    return remade;
}

// A replaced melody note hands what is written on it to the new one at the
// caret: its tuplet, marks, texts, lines and colour; with keepValue its
// value too (an embellishment put on the note), else the new note keeps the
// value and accidental it was typed with.
void CVantraView::KeepMelodyAttributes(const CNote& kept, bool keepValue) {
    CNote* note = m_pCurNote;
    CBar* bar = note->GetBar();
    if (keepValue) {
        NoteEditRules::CountNote(*bar, note->m_duration, -1);
        note->m_duration = kept.m_duration;
        NoteEditRules::CountNote(*bar, note->m_duration, +1);
    }
    const uint32_t typed = keepValue ? 0u
                                     : CNote::kFlagDotted | CNote::kFlagDoubleDotted | CNote::kMaskAccidental |
                                           CNote::kFlagManualPlayLength;
    note->m_flags = (kept.m_flags & ~(0xE0u | typed)) | (note->m_flags & (CNote::kFlagInvisible | typed));
    note->m_tupletWord = kept.m_tupletWord;
    SetMarks(*note, kept.m_markWord);
    note->m_userText = kept.m_userText;
    note->m_text = kept.m_text;
    note->m_dynamicsWord = kept.m_dynamicsWord;
    note->m_chipWord = kept.m_chipWord;
    note->m_flourishWord = kept.m_flourishWord;
    note->m_colourWord = kept.m_colourWord;
    // A tuplet plays its notes shorter than written: the bar's count
    // follows.
    if (note->IsTuplet()) bar->m_filledTicks = BarNoteLayout::FilledTicks(*bar);
}

// The first note of a replaced group (an ending opens on it, a text may
// stand over it) hands its marks and texts to the first of the new group,
// which ends at the caret with its given number of gracenotes; a group
// left without gracenotes gives them to its melody note, unless that note
// has marks of its own.
void CVantraView::KeepGroupStart(const std::vector<CNote>& written, size_t gracenotes) {
    if (written.size() < 2 || m_pCurBar == nullptr) return;
    auto pos = m_pCurBar->m_notes.Find(m_pCurNote);
    for (size_t i = 0; i < gracenotes && pos; ++i) m_pCurBar->m_notes.GetPrev(pos);
    CNote* first = pos ? m_pCurBar->m_notes.GetAt(pos) : nullptr;
    const CNote& start = written.front();
    if (first == nullptr || (first == m_pCurNote && first->m_markWord != 0)) return;
    SetMarks(*first, start.m_markWord);
    if (first->m_text.empty()) first->m_text = start.m_text;
    if (first->m_userText.empty()) first->m_userText = start.m_userText;
}

}  // namespace vantra

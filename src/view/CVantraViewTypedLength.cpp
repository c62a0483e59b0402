// The typed play length: "Unit duration" and "Millisec duration" open a
// four-place number for the current note (and the other selected notes),
// typed digit by digit; Enter gives it to the notes as their play length,
// in play-length units or in milliseconds at the staff's tempo, and Enter
// on no digits gives the notes their automatic length back.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

constexpr int kPlaces = 4;
constexpr int kLongestPlayLength = 5000;
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kEnter = 13;
constexpr uint32_t kEscape = 27;
// Sent by a command string to end the number it typed.
constexpr uint32_t kEndOfNumber = 4;
constexpr uint32_t kNumpadZero = 0x60;
const std::string kNoDigits(kPlaces, '.');

// A digit key of the keyboard's top row or of its number pad, as its digit.
uint32_t DigitOf(uint32_t key) {
    return key >= kNumpadZero && key <= kNumpadZero + 9 ? key - kNumpadZero + '0' : key;
}

// The number the typed places give, read up to the first untyped place.
int TypedNumber(const std::string& digits) {
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') break;
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

int CVantraView::OnTypedPlayLength(uint32_t wParam, bool milliseconds) {
    if (m_pCurNote == nullptr || m_pCurNote->IsNonNote()) return -1;
    if (milliseconds) m_bKeyTimeMs = true;
    const uint32_t key = wParam & 0xFF;
    m_wKeyPrefix = static_cast<uint16_t>((wParam >> 8) & 0xFF);
    if (m_wKeyPrefix == 0) {
        StartTypedPlayLength();
    } else if (m_wKeyPrefix > kPlaces) {
        CommitTypedPlayLength();
    } else {
        TypePlayLengthKey(key);
    }
    UpdateStatusText();
    return 0;
}

void CVantraView::StartTypedPlayLength() {
    m_pRecordTarget = m_pCurNote;
    m_strKeyDigits = kNoDigits;
    m_wKeyPrefix = 1;
    Explain(std::string("Type the play length in ") + (m_bKeyTimeMs ? "milliseconds" : "play-length units") +
            ", then Enter (Enter alone: automatic length again; Escape: leave it as it is).");
}

void CVantraView::TypePlayLengthKey(uint32_t pressed) {
    const uint32_t key = DigitOf(pressed);
    const size_t place = static_cast<size_t>(m_wKeyPrefix - 1);
    if (key >= '0' && key <= '9') {
        m_strKeyDigits.resize(kPlaces, '.');
        m_strKeyDigits[place] = static_cast<char>(key);
        m_wKeyPrefix = static_cast<uint16_t>(std::min(m_wKeyPrefix + 1, kPlaces));
    } else if (key == kBackspace) {
        m_strKeyDigits.resize(kPlaces, '.');
        m_strKeyDigits[place] = '.';
        m_wKeyPrefix = static_cast<uint16_t>(std::max(m_wKeyPrefix - 1, 1));
    } else if (key == kEscape) {
        m_strKeyDigits.clear();
        CommitTypedPlayLength();
    } else if (key == kEnter || key == kEndOfNumber) {
        CommitTypedPlayLength();
    }
}

// The notes the typed length goes to: the note it was opened on, and with
// a selection of notes that holds it, every selected note.
std::vector<CNote*> CVantraView::TypedPlayLengthNotes() const {
    std::vector<CNote*> notes;
    CNote* target = m_pRecordTarget;
    CBar* bar = target != nullptr ? target->GetBar() : nullptr;
    if (bar == nullptr || !HoldsBar(bar) || !bar->m_notes.Find(target)) return notes;
    CNote* first = m_selection.kind == kKindNotes ? dynamic_cast<CNote*>(m_selection.first) : nullptr;
    if (first != nullptr && first->GetBar() == bar) {
        auto pos = bar->m_notes.Find(first);
        for (int i = 0; i < m_selection.count && pos; ++i) {
            CNote* note = bar->m_notes.GetNext(pos);
            if (!note->IsNonNote()) notes.push_back(note);
        }
    }
    if (std::find(notes.begin(), notes.end(), target) == notes.end()) notes.assign(1, target);
    return notes;
}

// The play length the typed number gives the note; -1 when it gives none
// (milliseconds on a staff without a tempo).
int CVantraView::TypedPlayLengthFor(const CNote& note, int number) const {
    if (!m_bKeyTimeMs || note.IsGraceNote()) return std::min(number, kLongestPlayLength);
    const CStaff* staff = note.GetBar() != nullptr ? note.GetBar()->GetStaff() : nullptr;
    const int tempo = staff != nullptr ? staff->m_tempo & 0xFF : 0;
    if (tempo == 0) return -1;
    return std::min(number * tempo / 60, kLongestPlayLength);
}

void CVantraView::CommitTypedPlayLength() {
    const std::vector<CNote*> notes = m_strKeyDigits.empty() ? std::vector<CNote*>() : TypedPlayLengthNotes();
    if (!notes.empty()) {
        bool opened = false;
        CEditBlock* block = EditBlock(UndoActions::kModifyNote, notes.front(), opened);
        bool changed = false;
        for (CNote* note : notes) changed = ApplyTypedPlayLength(*note, block) || changed;
        FinishEdit(block, opened, changed);
        m_strKeyDigits = std::to_string(m_pRecordTarget->m_playLength);
    }
    EndTypedPlayLength();
}

bool CVantraView::ApplyTypedPlayLength(CNote& note, CEditBlock* block) {
    auto snapshot = std::make_unique<CNote>(note);
    if (m_strKeyDigits == kNoDigits) {
        note.m_flags &= ~CNote::kFlagManualPlayLength;
    } else {
        const int length = TypedPlayLengthFor(note, TypedNumber(m_strKeyDigits));
        if (length < 0) {
            Explain("The staff has no tempo: a length in milliseconds can't be turned into its play length.");
            return false;
        }
        if (TypedNumber(m_strKeyDigits) > kLongestPlayLength) Explain("A play length is at most 5000.");
        note.m_playLength = static_cast<uint16_t>(length);
        note.m_flags |= CNote::kFlagManualPlayLength;
    }
    if (CStaff* staff = note.GetBar()->GetStaff()) staff->InvalidateLayout();
    InvalidateLogical(note.GetBar()->m_rect);
    if (block != nullptr) {
        block->AddSaved(std::move(snapshot));
        block->AddTarget(&note);
    }
    return true;
}

void CVantraView::EndTypedPlayLength() {
    m_wKeyPrefix = 0;
    m_bKeyTimeMs = false;
    m_pRecordTarget = nullptr;
}

}  // namespace vantra

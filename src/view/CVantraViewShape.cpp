// The score view's shape and modifier commands: note values, gracenote
// shapes, triplets, accidentals, tie, dots, the dot-cut pairs, drum taps
// and rolls, fermata and the symbol, chip and flourish marks, on the
// selected notes or the current note.
#include <algorithm>
#include <memory>

#include "score/draw/DrawSettings.h"
#include "score/edit/NoteEditRules.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

constexpr int kShapeFirst = 28688;
constexpr int kGraceShape = 28688;
constexpr int kTriplet = 28698;
constexpr int kTripletAlternate = 28699;
constexpr int kSharp = 28701;
constexpr int kFlat = 28702;
constexpr int kTie = 28704;
constexpr int kDot = 28705;
constexpr int kDoubleDot = 28706;
constexpr int kDotCut = 28707;
constexpr int kCutDot = 28708;
constexpr int kMediumTap = 28709;
constexpr int kStrongTap = 28710;
constexpr int kRoll = 28711;
constexpr int kFermata = 28714;
constexpr int kSymbolFirst = 28717;
constexpr int kSymbolLast = 28730;
constexpr int kChipIncrease = 28731;
constexpr int kChipDecrease = 28732;
constexpr int kFlourishFirst = 28733;
constexpr int kFlourishLast = 28738;
constexpr int kFlourishTop1 = 28739;
constexpr int kFlourishBottom1 = 28741;
constexpr int kFlourishDouble = 28743;
constexpr int kFlourishFlick = 28744;

int GraceLength(int shape) {
    const auto& table = DrawSettings::Current().graceTable;
    const size_t index = shape >= 0 && static_cast<size_t>(shape) < table.size() ? static_cast<size_t>(shape) : 0;
    return table.empty() ? 0 : table[index];
}

// The duration or gracenote shape of a note-shape digit (28688 + digit).
int DigitDuration(int digit) {
    static constexpr int kDurations[10] = {1, 64, 32, 0, 16, 2, 4, 0, 8, 0};
    return kDurations[digit];
}

// What a shape command makes of one note's fields; false when the command
// does not fit the note (a beep).
struct ShapeWork {
    int duration;
    uint32_t flags;
    int playLength;
    int shape;
    uint16_t beamStates;
    uint16_t tupletWord;
    uint32_t chipWord;
    uint16_t flourish;
};

bool ApplyValue(int id, bool grace, ShapeWork& w) {
    const int digit = id - kShapeFirst;
    if (grace) {
        w.shape = digit;
        w.playLength = GraceLength(digit);
        w.flags &= ~CNote::kFlagManualPlayLength;
        return true;
    }
    if (DigitDuration(digit) == 0) return false;
    w.duration = DigitDuration(digit);
    w.beamStates = 0;
    if (id == kGraceShape) {
        w.shape = 0;
        w.playLength = GraceLength(0);
        w.flags &= ~(CNote::kFlagManualPlayLength | CNote::kFlagDotted | CNote::kFlagDoubleDotted);
    }
    return true;
}

int Toggle(int current, int value) { return current == value ? 0 : value; }

}  // namespace

void CVantraView::OnNoteShape(int id) {
    if (m_pCurBar == nullptr) return;
    bool opened = false;
    CEditBlock* block = EditBlock(0, m_pCurNote, opened);
    bool changed = false;
    if (m_selection.kind == kKindNotes && (id != kDotCut && id != kCutDot)) {
        CNote* first = dynamic_cast<CNote*>(m_selection.first);
        CNote* keep = m_pCurNote;
        CBar* bar = first != nullptr ? first->GetBar() : nullptr;
        int counted = 0;
        auto pos = bar != nullptr ? bar->m_notes.Find(first) : CNoteList::Position();
        for (int i = 0; i < m_selection.count && pos; ++i) {
            m_pCurNote = bar->m_notes.GetNext(pos);
            const bool tuplet = id == kTriplet || id == kTripletAlternate;
            if (tuplet && counted > 0) break;
            if (m_pCurNote->m_duration != 1 && m_pCurNote->m_duration != 255) ++counted;
            changed = ApplyNoteShape(id, block) || changed;
        }
        m_pCurNote = keep;
    } else {
        changed = ApplyNoteShape(id, block);
    }
    if (changed && m_pCurNote != nullptr && !m_bValueEntered && m_app->m_bRememberShape &&
        (!m_pCurNote->IsGraceNote() || id == kGraceShape)) {
        m_nForceMode = m_pCurNote->GetBaseDuration();
    }
    m_bValueEntered = false;
    FinishEdit(block, opened, changed);
}

bool CVantraView::ApplyNoteShape(int id, CEditBlock* block) {
    CNote* note = m_pCurNote;
    if (note == nullptr || note->m_shape > 9) return false;
    if (note->IsNonNote()) {
        Beep();
        return false;
    }
    if (id == kDotCut || id == kCutDot) {
        ApplyDotCut(id, block);
        return true;
    }
    const bool grace = note->IsGraceNote();
    const bool drum = m_pCurStaff != nullptr && m_pCurStaff->IsDrumStaff();
    auto snapshot = std::make_unique<CNote>(*note);
    ShapeWork w{note->GetBaseDuration(), note->m_flags, note->m_playLength, note->m_shape,
                note->m_beamStates, note->m_tupletWord, note->m_chipWord, note->m_flourishWord};
    bool fits = true;
    if (id >= kShapeFirst && id <= kShapeFirst + 9) {
        fits = ApplyValue(id, grace, w);
    } else if (id == kTriplet || id == kTripletAlternate) {
        if (grace) {
            w.shape = 3;
            w.playLength = GraceLength(3);
        } else {
            w.flags ^= CNote::kFlagTuplet;
            CNote probe(*note);
            if (w.flags & CNote::kFlagTuplet) probe.SetTuplet(3, 2, 3, id == kTripletAlternate ? 1 : 0);
            w.tupletWord = (w.flags & CNote::kFlagTuplet) ? probe.m_tupletWord : 0;
            w.beamStates = 0;
        }
    } else if (id == kSharp || id == kFlat) {
        note->SetAccidental(id == kSharp ? CNote::kAccidentalSharp : CNote::kAccidentalFlat);
        w.flags = (w.flags & ~CNote::kMaskAccidental) | (note->m_flags & CNote::kMaskAccidental);
    } else if (id == kTie || id == kDot || id == kDoubleDot) {
        fits = !grace;
        if (id == kTie) w.flags ^= CNote::kFlagTied;
        if (id == kDot) w.flags = (w.flags & ~CNote::kFlagDoubleDotted) ^ CNote::kFlagDotted;
        if (id == kDoubleDot) w.flags = (w.flags & ~CNote::kFlagDotted) ^ CNote::kFlagDoubleDotted;
    } else if (id == kMediumTap || id == kStrongTap) {
        fits = !grace && drum;
        const int accent = id == kMediumTap ? 1 : 2;
        const int now = static_cast<int>((w.flags & CNote::kMaskAccent) >> CNote::kShiftAccent);
        w.flags = (w.flags & ~CNote::kMaskAccent) | (static_cast<uint32_t>(Toggle(now, accent)) << CNote::kShiftAccent);
    } else if (id == kRoll) {
        fits = !grace && drum;
        const bool on = (w.flags & CNote::kFlagDrumRoll) == 0;
        w.flags = on ? (w.flags | CNote::kFlagDrumRoll | CNote::kFlagTied) : (w.flags & ~(CNote::kFlagDrumRoll | CNote::kFlagTied));
    } else if (id == kFermata) {
        const bool on = (w.flags & CNote::kFlagFermata) == 0;
        if (w.flags & CNote::kFlagManualPlayLength) {
            const int num = grace ? 6 : 7;
            w.playLength = on ? w.playLength * num / 4 : w.playLength * 4 / num;
        }
        w.flags ^= CNote::kFlagFermata;
    } else if (id >= kSymbolFirst && id <= kSymbolLast) {
        const int now = static_cast<int>((w.flags & CNote::kMaskAbbreviation) >> CNote::kShiftAbbreviation);
        const int value = Toggle(now, id - kSymbolFirst + 1);
        w.flags = (w.flags & ~CNote::kMaskAbbreviation) | (static_cast<uint32_t>(value) << CNote::kShiftAbbreviation);
    } else if (id == kChipIncrease || id == kChipDecrease) {
        CNote probe(*note);
        if (id == kChipIncrease) probe.SetChipSpan(probe.GetChipSpan() + 1);
        else if (!probe.IsChipOpenEnd()) probe.SetChipSpan(std::max(probe.GetChipSpan() - 1, 0));
        if (id == kChipDecrease) probe.SetChipOpenEnd(false);
        w.chipWord = probe.m_chipWord;
    } else if (id >= kFlourishFirst && id <= kFlourishFlick) {
        CNote probe(*note);
        if (id <= kFlourishLast) {
            const int value = id - kFlourishFirst + 1;
            if (probe.GetFlourishSymbol() == value) probe.SetFlourish(0);
            else probe.SetFlourishSymbol(value);
        } else if (id < kFlourishBottom1) {
            probe.SetFlourishTopMark(Toggle(probe.GetFlourishTopMark(), id - kFlourishTop1 + 1));
        } else if (id < kFlourishDouble) {
            probe.SetFlourishBottomMark(Toggle(probe.GetFlourishBottomMark(), id - kFlourishBottom1 + 1));
        } else if (id == kFlourishDouble) {
            probe.SetFlourishDouble(!probe.IsFlourishDouble());
        } else {
            probe.SetFlourishFlicks(!probe.HasFlourishFlicks());
        }
        w.flourish = probe.m_flourishWord;
    } else {
        return false;
    }
    if (!fits) {
        note->m_flags = snapshot->m_flags;
        Beep();
        return false;
    }
    // The dots apply to the undotted value again.
    if (w.duration > 1) {
        if (w.flags & CNote::kFlagDotted) w.duration = w.duration * 3 / 2;
        else if (w.flags & CNote::kFlagDoubleDotted) w.duration = w.duration * 7 / 4;
    }
    CBar* bar = note->GetBar();
    NoteEditRules::CountNote(*bar, note->m_duration, -1);
    note->m_duration = static_cast<uint16_t>(w.duration);
    NoteEditRules::CountNote(*bar, note->m_duration, +1);
    note->m_flags = w.flags;
    note->m_playLength = static_cast<uint16_t>(w.playLength);
    note->m_shape = static_cast<uint8_t>(w.shape);
    note->m_beamStates = w.beamStates;
    note->m_tupletWord = w.tupletWord;
    note->m_chipWord = w.chipWord;
    note->m_flourishWord = w.flourish;
    if (CStaff* staff = bar->GetStaff()) staff->InvalidateLayout();
    if (block != nullptr && block->m_nCommand != UndoActions::kInsertNote && block->m_nCommand != UndoActions::kPasteNote) {
        block->m_nCommand = UndoActions::kModifyNote;
        block->AddSaved(std::move(snapshot));
        block->AddTarget(note);
    }
    InvalidateLogical(bar->m_rect);
    return true;
}

// Dot Cut dots the current note and cuts the next; Cut Dot the reverse.
// On the last note of a bar the partner's value waits for the next entry.
void CVantraView::ApplyDotCut(int id, CEditBlock* block) {
    CNote* current = m_pCurNote;
    CBar* bar = current != nullptr ? current->GetBar() : nullptr;
    if (bar == nullptr) {
        Beep();
        return;
    }
    CNote* n = current;
    auto pos = bar->m_notes.Find(current);
    for (auto back = pos; n != nullptr && n->IsGraceNote();) {
        bar->m_notes.GetPrev(back);
        n = back ? bar->m_notes.GetAt(back) : nullptr;
    }
    if (n == nullptr) return;
    CNote* m = nullptr;
    for (auto ahead = pos; ahead && m == nullptr;) {
        bar->m_notes.GetNext(ahead);
        CNote* candidate = ahead ? bar->m_notes.GetAt(ahead) : nullptr;
        if (candidate == nullptr) break;
        if (candidate->m_duration > 1) m = candidate;
    }
    if (m != nullptr) m_bValueEntered = true;
    const bool dotCut = id == 28707;
    int& q0 = m_aEntryDurations[0];
    int& q1 = m_aEntryDurations[1];
    int& q2 = m_aEntryDurations[2];
    const bool last = current == bar->m_notes.GetTail();
    if (last && q0 != 0) {
        const int v = n->IsDotted() ? -(n->m_duration * 2 / 3) : n->m_duration;
        const bool first = dotCut ? n->m_duration > std::abs(q0) : n->m_duration < std::abs(q0);
        q1 = first ? v : q0;
        q2 = first ? q0 : v;
        return;
    }
    if (block != nullptr && block->m_nCommand == 0) {
        block->m_nCommand = UndoActions::kModifyNote;
        block->AddSaved(std::make_unique<CNote>(*n));
        if (m != nullptr) block->AddSaved(std::make_unique<CNote>(*m));
    }
    NoteEditRules::CountNote(*bar, n->m_duration, -1);
    if (m != nullptr) NoteEditRules::CountNote(*bar, m->m_duration, -1);
    int nd = n->m_duration;
    if (n->IsDotted()) {
        n->m_flags &= ~CNote::kFlagDotted;
        nd -= nd / 3;
        if (m != nullptr) m->m_duration = static_cast<uint16_t>(m->m_duration * 2);
    } else if (m != nullptr && m->IsDotted()) {
        m->m_flags &= ~CNote::kFlagDotted;
        m->m_duration = static_cast<uint16_t>(m->m_duration - m->m_duration / 3);
        nd *= 2;
    } else if (dotCut) {
        if (m != nullptr) {
            m->m_duration = static_cast<uint16_t>(std::max(m->m_duration / 2, 2));
        } else {
            m_aEntryDurations = {std::max(nd / 2, 2), 0, nd};
            m_bValueEntered = true;
        }
        n->m_flags |= CNote::kFlagDotted;
        nd = std::max(3 * (nd / 2), 6);
    } else {
        if (m != nullptr) {
            m->m_flags |= CNote::kFlagDotted;
            m->m_duration = static_cast<uint16_t>(std::max(3 * m->m_duration / 2, 6));
        } else if (q2 != 0) {
            nd = 2 * q2;
            q0 = q2;
            q1 = q2 = 0;
        } else {
            m_aEntryDurations = {-nd, 0, nd};
            m_bValueEntered = true;
        }
        nd = std::max(nd / 2, 2);
    }
    n->m_duration = static_cast<uint16_t>(nd);
    NoteEditRules::CountNote(*bar, n->m_duration, +1);
    if (m != nullptr) NoteEditRules::CountNote(*bar, m->m_duration, +1);
    if (block != nullptr && block->m_nCommand == UndoActions::kModifyNote) {
        n->m_beamStates = 0;
        block->AddTarget(n);
        if (m != nullptr) {
            m->m_beamStates = 0;
            block->AddTarget(m);
        }
    }
    if (CStaff* staff = bar->GetStaff()) staff->InvalidateLayout();
    InvalidateLogical(bar->m_rect);
}

}  // namespace vantra

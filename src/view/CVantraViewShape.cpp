// The score view's shape and modifier commands: note values, gracenote
// shapes, triplets, accidentals, tie, dots, the dot-cut pairs, drum taps
// and rolls, fermata and the symbol, chip and flourish marks, on the
// selected notes or the current note.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "score/draw/DrawSettings.h"
#include "score/edit/NoteEditRules.h"
#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/TextHelpers.h"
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
constexpr int kUnitDuration = 28712;
constexpr int kMillisecDuration = 28713;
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
constexpr int kFirstEnding = 28745;
constexpr int kSecondEnding = 28746;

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

int Toggle(int current, int value) { return current == value ? 0 : value; }

// What a command makes of a working copy of the note, whose duration is the
// undotted one.
enum class Fit { Changed, Refused, Unknown };

// Note values and gracenote shapes (28688 + digit).
Fit ChangeValue(int id, CNote& w) {
    const int digit = id - kShapeFirst;
    if (w.IsGraceNote()) {
        w.m_shape = static_cast<uint8_t>(digit);
        w.m_playLength = static_cast<uint16_t>(GraceLength(digit));
        w.m_flags &= ~CNote::kFlagManualPlayLength;
        return Fit::Changed;
    }
    if (DigitDuration(digit) == 0) return Fit::Refused;
    w.m_duration = static_cast<uint16_t>(DigitDuration(digit));
    w.m_beamStates = 0;
    if (id == kGraceShape) {
        w.m_shape = 0;
        w.m_playLength = static_cast<uint16_t>(GraceLength(0));
        w.m_flags &= ~(CNote::kFlagManualPlayLength | CNote::kFlagDotted | CNote::kFlagDoubleDotted);
    }
    return Fit::Changed;
}

Fit ChangeTuplet(int id, CNote& w) {
    if (w.IsGraceNote()) {
        w.m_shape = 3;
        w.m_playLength = static_cast<uint16_t>(GraceLength(3));
        return Fit::Changed;
    }
    if (w.IsTuplet()) w.SetTuplet(0, 0, 0, 0);
    else w.SetTuplet(3, 2, 3, id == kTripletAlternate ? 1 : 0);
    w.m_beamStates = 0;
    return Fit::Changed;
}

// Tie, dots, drum taps and roll, fermata.
Fit ChangeModifier(int id, CNote& w, bool drum) {
    const bool grace = w.IsGraceNote();
    switch (id) {
    case kTie: w.m_flags ^= CNote::kFlagTied; return grace ? Fit::Refused : Fit::Changed;
    case kDot: w.m_flags = (w.m_flags & ~CNote::kFlagDoubleDotted) ^ CNote::kFlagDotted; return grace ? Fit::Refused : Fit::Changed;
    case kDoubleDot: w.m_flags = (w.m_flags & ~CNote::kFlagDotted) ^ CNote::kFlagDoubleDotted; return grace ? Fit::Refused : Fit::Changed;
    case kMediumTap:
    case kStrongTap: w.SetAccentBits(Toggle(w.GetAccent(), id == kMediumTap ? 1 : 2)); return grace || !drum ? Fit::Refused : Fit::Changed;
    case kRoll: {
        const bool on = !w.HasDrumRoll();
        w.SetDrumRoll(on);
        w.SetTied(on);
        return grace || !drum ? Fit::Refused : Fit::Changed;
    }
    case kFermata: {
        const bool on = !w.HasFermata();
        if (w.m_flags & CNote::kFlagManualPlayLength) {
            const int num = grace ? 6 : 7;
            w.m_playLength = static_cast<uint16_t>(on ? w.m_playLength * num / 4 : w.m_playLength * 4 / num);
        }
        w.m_flags ^= CNote::kFlagFermata;
        return Fit::Changed;
    }
    default: return Fit::Unknown;
    }
}

Fit ChangeFlourish(int id, CNote& w) {
    if (id <= kFlourishLast) {
        const int value = id - kFlourishFirst + 1;
        if (w.GetFlourishSymbol() == value) w.SetFlourish(0);
        else w.SetFlourishSymbol(value);
    } else if (id < kFlourishBottom1) {
        w.SetFlourishTopMark(Toggle(w.GetFlourishTopMark(), id - kFlourishTop1 + 1));
    } else if (id < kFlourishDouble) {
        w.SetFlourishBottomMark(Toggle(w.GetFlourishBottomMark(), id - kFlourishBottom1 + 1));
    } else if (id == kFlourishDouble) {
        w.SetFlourishDouble(!w.IsFlourishDouble());
    } else {
        w.SetFlourishFlicks(!w.HasFlourishFlicks());
    }
    return Fit::Changed;
}

// Abbreviation symbols, chip spans and flourishes.
Fit ChangeMark(int id, CNote& w) {
    if (id >= kSymbolFirst && id <= kSymbolLast) {
        w.SetAbbreviation(Toggle(w.GetAbbreviation(), id - kSymbolFirst + 1));
        return Fit::Changed;
    }
    if (id == kChipIncrease) {
        w.SetChipSpan(w.GetChipSpan() + 1);
        return Fit::Changed;
    }
    if (id == kChipDecrease) {
        if (!w.IsChipOpenEnd()) w.SetChipSpan(std::max(w.GetChipSpan() - 1, 0));
        w.SetChipOpenEnd(false);
        return Fit::Changed;
    }
    if (id >= kFlourishFirst && id <= kFlourishFlick) return ChangeFlourish(id, w);
    return Fit::Unknown;
}

Fit ChangeNote(int id, CNote& w, bool drum) {
    if (id >= kShapeFirst && id <= kShapeFirst + 9) return ChangeValue(id, w);
    if (id == kTriplet || id == kTripletAlternate) return ChangeTuplet(id, w);
    if (id == kSharp || id == kFlat) {
        w.SetAccidental(id == kSharp ? CNote::kAccidentalSharp : CNote::kAccidentalFlat);
        return Fit::Changed;
    }
    const Fit fit = ChangeModifier(id, w, drum);
    return fit != Fit::Unknown ? fit : ChangeMark(id, w);
}

// Modifiers a user may press before the note they are meant for: with no
// note at the caret (the start of a bar) they wait for the next note typed.
const char* WaitingModifierName(int id) {
    switch (id) {
    case kTriplet: return "Triplet";
    case kTripletAlternate: return "Triplet (alternate form)";
    case kSharp: return "Sharp";
    case kFlat: return "Flat";
    case kTie: return "Tie";
    case kDot: return "Dot";
    case kDoubleDot: return "Double dot";
    case kMediumTap: return "Medium tap";
    case kStrongTap: return "Strong tap";
    case kRoll: return "Roll";
    case kFermata: return "Fermata";
    case kFirstEnding: return "First time ending";
    case kSecondEnding: return "Second time ending";
    default: return nullptr;
    }
}

// The dots apply to the undotted value again.
void ReapplyDots(CNote& w) {
    if (w.m_duration <= 1) return;
    if (w.IsDotted()) w.m_duration = static_cast<uint16_t>(w.m_duration * 3 / 2);
    else if (w.IsDoubleDotted()) w.m_duration = static_cast<uint16_t>(w.m_duration * 7 / 4);
}

// A note value (semibreve to demisemiquaver) rather than a gracenote's own
// shape.
bool IsMelodyValue(int id) {
    const int index = id - kShapeFirst;
    return index > 0 && index <= 9 && index != 3 && index != 7 && index != 9;
}

// Whether the run of count notes from first holds a melody note.
bool HoldsMelodyNote(CBar& bar, CNote* first, int count) {
    auto pos = bar.m_notes.Find(first);
    for (int i = 0; i < count && pos; ++i) {
        if (!bar.m_notes.GetNext(pos)->IsGraceNote()) return true;
    }
    return false;
}

// The main notes after note in its bar, up to two: those a triplet
// started on it takes in.
int MainNotesAfter(const CBar& bar, const CNote& note) {
    int count = 0;
    auto pos = bar.m_notes.Find(&note);
    if (pos) bar.m_notes.GetNext(pos);
    while (pos && count < 2) {
        if (!bar.m_notes.GetNext(pos)->IsGraceNote()) ++count;
    }
    return count;
}

// What a triplet key did, for the status bar. A triplet takes the note it
// is pressed on and the two notes after it, so pressed on another note
// than the triplet's first it leaves the bar short or overfilled; the
// page shows no more than the bracket.
std::string TripletText(bool on, int following, int filled, int full) {
    const std::string state = filled < full   ? "the bar is now short"
                              : filled > full ? "the bar is now overfilled"
                                              : "";
    if (!on) return "Triplet taken off the note before the caret" + (state.empty() ? "." : ": " + state + ".");
    if (following < 2) {
        const std::string rest = following == 0 ? "the next two notes you type finish it"
                                                : "the note after it and the next note you type finish it";
        return "Triplet starts on the note before the caret: " + rest + " (three in the time of two).";
    }
    const std::string text = "Triplet on this note and the next two: they play three in the time of two";
    if (state.empty()) return text + ".";
    return text + ", and " + state +
           ". A triplet starts on its first note: the same key again takes it off this one.";
}

bool IsTripletKey(int id) { return id == kTriplet || id == kTripletAlternate; }

}  // namespace

// The status bar says what a triplet key made of the note and its bar.
void CVantraView::ExplainTriplet(const CNote& note) {
    const CBar* bar = note.GetBar();
    if (bar == nullptr || note.IsGraceNote()) return;
    Explain(TripletText(note.IsTuplet() != 0, MainNotesAfter(*bar, note), bar->m_filledTicks, FullAt(*bar)));
}

// A note value on a selection that holds melody notes changes those: the
// gracenotes of their embellishments keep their shapes.
void CVantraView::OnNoteShape(int id) {
    if (id == kUnitDuration || id == kMillisecDuration) {
        OnTypedPlayLength(0, id == kMillisecDuration);
        return;
    }
    if (id == kFirstEnding || id == kSecondEnding) {
        OnEnding(id);
        return;
    }
    if (m_pCurBar == nullptr) return;
    if (m_pCurNote == nullptr && m_selection.kind != kKindNotes && WaitingModifierName(id) != nullptr) {
        KeepModifierForNextNote(id);
        return;
    }
    bool opened = false;
    CEditBlock* block = EditBlock(0, m_pCurNote, opened);
    bool changed = false;
    CNote* tripletNote = IsTripletKey(id) && m_selection.kind != kKindNotes ? m_pCurNote : nullptr;
    if (m_selection.kind == kKindNotes && (id != kDotCut && id != kCutDot)) {
        CNote* first = dynamic_cast<CNote*>(m_selection.first);
        CNote* keep = m_pCurNote;
        CBar* bar = first != nullptr ? first->GetBar() : nullptr;
        int counted = 0;
        const bool melodyOnly = bar != nullptr && IsMelodyValue(id) && HoldsMelodyNote(*bar, first, m_selection.count);
        auto pos = bar != nullptr ? bar->m_notes.Find(first) : CNoteList::Position();
        for (int i = 0; i < m_selection.count && pos; ++i) {
            m_pCurNote = bar->m_notes.GetNext(pos);
            if (melodyOnly && m_pCurNote->IsGraceNote()) continue;
            const bool tuplet = IsTripletKey(id);
            if (tuplet && counted > 0) break;
            if (m_pCurNote->m_duration != 1 && m_pCurNote->m_duration != 255) ++counted;
            if (tuplet && counted > 0) tripletNote = m_pCurNote;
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
    if (changed && tripletNote != nullptr) ExplainTriplet(*tripletNote);
}

// The same modifier pressed again before the note takes it back.
void CVantraView::KeepModifierForNextNote(int id) {
    const auto kept = std::find(m_waitingModifiers.begin(), m_waitingModifiers.end(), id);
    const std::string name = WaitingModifierName(id);
    if (kept != m_waitingModifiers.end()) {
        m_waitingModifiers.erase(kept);
        m_host->SetStatusPane(0, name + " taken back: the next note is typed without it.");
        return;
    }
    m_waitingModifiers.push_back(id);
    m_host->SetStatusPane(0, name + " goes on the next note you type (the same key again takes it back).");
}

// What was pressed before the note goes on the note just typed, in the
// order pressed, as part of its entry.
void CVantraView::ApplyWaitingModifiers(CEditBlock* block) {
    CNote* note = m_pCurNote;
    if (m_waitingModifiers.empty() || note == nullptr || note->IsGraceNote() || note->IsNonNote()) return;
    const std::vector<int> waiting = std::move(m_waitingModifiers);
    m_waitingModifiers.clear();
    const bool inserting = block != nullptr && (block->m_nCommand == UndoActions::kInsertNote ||
                                                 block->m_nCommand == UndoActions::kPasteNote);
    const bool opensBar = note->GetBar() != nullptr && note->GetBar()->m_notes.GetHead() == note;
    for (int id : waiting) {
        // An ending marks its bar's first note: when that note was there
        // before, the mark is its own step right after the entry, joined to
        // it, so that one Undo takes the note and the ending away.
        if ((id == kFirstEnding || id == kSecondEnding) && inserting && !opensBar) m_endingsAfterEntry.push_back(id);
        else if (id == kFirstEnding || id == kSecondEnding) ApplyEnding(id, block);
        else ApplyNoteShape(id, block);
    }
}

// A first or second time ending starts with the current bar: its first
// note (the first of its group) carries the mark, as the Note panel's O
// and T boxes set it, and the line runs on to the next ending or the end
// of the line. An empty bar, or the bar the next note moves on to from a
// full one, keeps it for its first note; the same keys again take it away.
void CVantraView::OnEnding(int id) {
    CBar* bar = m_pCurBar;
    if (bar == nullptr) {
        m_host->SetStatusPane(0, NoPlaceText());
        return;
    }
    // At the end of a bar that carries the other ending, the new one is the
    // next bar's: a second ending after a first ending that is short (it
    // leads back into the pickup) goes on after it.
    const uint16_t other = id == kFirstEnding ? kEndingSecond : kEndingFirst;
    if (m_pCurNote != nullptr && m_pCurNote == bar->m_notes.GetTail() &&
        (bar->m_notes.GetHead()->m_markWord & other) != 0) {
        CStaff* staff = bar->GetStaff();
        CBar* next = staff != nullptr ? staff->GetNextBar(bar) : nullptr;
        if (next == nullptr && staff != nullptr) next = BarAfterStaff(*staff);
        if (next == nullptr) {
            m_host->SetStatusPane(0, std::string(WaitingModifierName(id)) +
                                         " goes on the bar after this ending, and none follows: Insert > Bar "
                                         "(Ctrl+Shift+B) adds one.");
            return;
        }
        m_pCurBar = next;
        m_pCurStaff = next->GetStaff();
        m_pCurNote = nullptr;
        HideEditCaret(false);
        ShowEditCaret();
        UpdateStatusText();
        bar = next;
    }
    // After the last note of a full bar the next note goes on into the next
    // bar: the ending waits for it there.
    const bool movesOn = m_pCurNote != nullptr && m_pCurNote == bar->m_notes.GetTail() && bar->GetAutoAdvance() != 0 &&
                         bar->m_filledTicks >= FullAt(*bar);
    if (bar->m_notes.IsEmpty() || movesOn) {
        KeepModifierForNextNote(id);
        CStaff* staff = bar->GetStaff();
        const bool nextBar = staff != nullptr && (staff->GetNextBar(bar) != nullptr || BarAfterStaff(*staff) != nullptr);
        const bool waiting = std::find(m_waitingModifiers.begin(), m_waitingModifiers.end(), id) != m_waitingModifiers.end();
        if (movesOn && !nextBar && waiting) {
            // Said short, the way to add a bar first: the message line is
            // narrow.
            m_host->SetStatusPane(0, "No bar after this full one: Ctrl+Shift+B adds one. " +
                                         std::string(WaitingModifierName(id)) + " waits for the next note.");
        }
        return;
    }
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyNote, bar->m_notes.GetHead(), opened);
    FinishEdit(block, opened, ApplyEnding(id, block));
}

bool CVantraView::ApplyEnding(int id, CEditBlock* block) {
    CBar* bar = m_pCurNote != nullptr ? m_pCurNote->GetBar() : m_pCurBar;
    if (bar == nullptr || bar->m_notes.IsEmpty()) return false;
    CNote* first = bar->m_notes.GetHead();
    const bool inserting =
        block != nullptr && (block->m_nCommand == UndoActions::kInsertNote || block->m_nCommand == UndoActions::kPasteNote);
    if (block != nullptr && !inserting) {
        block->m_nCommand = UndoActions::kModifyNote;
        block->AddSaved(std::make_unique<CNote>(*first));
        block->AddTarget(first);
    }
    const uint16_t bit = id == kFirstEnding ? kEndingFirst : kEndingSecond;
    uint16_t half = static_cast<uint16_t>((first->m_markWord & 0xFFFF) ^ bit);
    const uint16_t repeats = kEndingFirst | kEndingSecond | kEndingBis | kEndingSegno | kEndingDaCapo;
    if ((half & repeats) == 0) half = 0;
    const uint32_t word = (first->m_markWord & 0xFFFF0000u) | half;
    first->AdjustMarkedNoteCounts(first->m_markWord, word);
    first->m_markWord = word;
    if (block != nullptr) CloseEnding(*bar, *block, !inserting);
    m_pKeyedEndingBar = (half & bit) != 0 ? bar : nullptr;
    if (CStaff* staff = bar->GetStaff()) {
        staff->InvalidateLayout();
        InvalidateLogical(staff->m_rect);
    }
    const std::string name = id == kFirstEnding ? "First" : "Second";
    // Said as an explanation, which an Undo withdraws with the ending.
    Explain((half & bit) != 0 ? name + " time ending on this bar (the same keys again take it away)."
                              : name + " time ending taken away.");
    return true;
}

// The endings waiting for the note just entered, put on its bar in a step
// joined to the entry.
void CVantraView::ApplyEndingsAfterEntry() {
    const std::vector<int> endings = std::exchange(m_endingsAfterEntry, {});
    if (endings.empty() || m_pCurNote == nullptr) return;
    for (int id : endings) {
        bool opened = false;
        CEditBlock* block = EditBlock(UndoActions::kModifyNote, m_pCurNote, opened);
        const bool changed = ApplyEnding(id, block) && !block->m_targets.empty();
        if (changed && opened) block->m_bJoinsPrevious = true;
        FinishEdit(block, opened, changed);
    }
}

// An ending the keys put on a bar is that bar: its first note opens it and
// its last note closes it (a bar of one note carries it alone), so that it
// plays in its turn wherever the repeat sign stands. Notes that change are
// saved into the block when save is set.
void CVantraView::CloseEnding(CBar& bar, CEditBlock& block, bool save) {
    if (bar.m_notes.IsEmpty()) return;
    CNote* first = bar.m_notes.GetHead();
    const uint16_t opening = static_cast<uint16_t>(first->m_markWord & 0xFFFF);
    const bool open = (opening & (kEndingFirst | kEndingSecond)) != 0;
    const bool alone = bar.m_notes.GetCount() == 1;
    const auto set = [&](CNote* note, uint16_t half) {
        const uint32_t word = (note->m_markWord & 0xFFFF0000u) | half;
        if (word == note->m_markWord) return;
        // A note the block holds already keeps the state saved first, the
        // one Undo gives back.
        const bool held = std::find(block.m_targets.begin(), block.m_targets.end(), note) != block.m_targets.end();
        if (save && !held) {
            block.AddSaved(std::make_unique<CNote>(*note));
            block.AddTarget(note);
        }
        note->AdjustMarkedNoteCounts(note->m_markWord, word);
        note->m_markWord = word;
    };
    const uint16_t inUse = static_cast<uint16_t>(CNote::kMarkOpenEnd);
    const uint16_t close = static_cast<uint16_t>(CNote::kMarkOpenStart);
    if (open) {
        set(first, static_cast<uint16_t>(alone ? opening & ~(inUse | close) : (opening | inUse) & ~close));
    } else if ((opening & ~(inUse | close)) == 0) {
        set(first, 0);
    }
    for (auto pos = bar.m_notes.GetHeadPosition(); pos;) {
        CNote* note = bar.m_notes.GetNext(pos);
        if (note == first) continue;
        const uint16_t half = static_cast<uint16_t>(note->m_markWord & 0xFFFF);
        if (half != 0 && half != close) continue;  // a mark of its own
        set(note, open && !pos ? close : 0);
    }
}

// Whether the bar's first note opens an ending that a later note of the
// same bar closes, as the ending keys leave a bar of several notes: such
// an ending is the bar, and its close belongs on the bar's last note.
bool CVantraView::EndingClosesInItsBar(const CBar& bar) {
    if (bar.m_notes.GetCount() < 2) return false;
    const uint16_t opening = static_cast<uint16_t>(bar.m_notes.GetHead()->m_markWord & 0xFFFF);
    const auto close = static_cast<uint16_t>(CNote::kMarkOpenStart);
    if ((opening & (kEndingFirst | kEndingSecond)) == 0 || (opening & CNote::kMarkOpenEnd) == 0 ||
        (opening & close) != 0) {
        return false;
    }
    for (auto pos = bar.m_notes.GetHeadPosition(); pos;) {
        const CNote* note = bar.m_notes.GetNext(pos);
        if (note != bar.m_notes.GetHead() && (note->m_markWord & 0xFFFF) == close) return true;
    }
    return false;
}

// Notes typed into the bar of an ending the keys put there move its close
// to the new last note, undone with the note in one step: a note typed
// after the caret came back to the bar, and the low A a birl key writes at
// once, as well as the notes typed right after the ending key.
void CVantraView::CloseKeyedEnding() {
    ApplyEndingsAfterEntry();
    CBar* bar = m_pCurNote != nullptr ? m_pCurNote->GetBar() : nullptr;
    if (bar == nullptr || m_pPanelEditBlock != nullptr) return;
    if (bar != m_pKeyedEndingBar && !EndingClosesInItsBar(*bar)) return;
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyNote, m_pCurNote, opened);
    CloseEnding(*bar, *block, true);
    const bool changed = !block->m_targets.empty();
    if (changed) block->m_bJoinsPrevious = true;
    FinishEdit(block, opened, changed);
}

// A deletion took the note that closed its bar's ending: the bar's last
// note left closes it, in a step joined to the deletion, so that the
// ending stays its bar instead of running on over the bars after it.
void CVantraView::KeepEndingClosed(CBar& bar) {
    if (bar.m_notes.IsEmpty() || EndingClosesInItsBar(bar) || m_pPanelEditBlock != nullptr) return;
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyNote, bar.m_notes.GetHead(), opened);
    CloseEnding(bar, *block, true);
    const bool changed = !block->m_targets.empty();
    if (changed) block->m_bJoinsPrevious = true;
    FinishEdit(block, opened, changed);
}

// The marks with which the bar's first note opens an ending, when that note
// is the first of a run about to be deleted; 0 otherwise.
uint16_t CVantraView::EndingOpenedAt(const CBar& bar, const CNote* first) {
    if (bar.m_notes.IsEmpty() || bar.m_notes.GetHead() != first) return 0;
    const auto half = static_cast<uint16_t>(first->m_markWord & 0xFFFF);
    return (half & (kEndingFirst | kEndingSecond)) != 0 ? half : 0;
}

// A deletion took the note an ending opened on: the note now first in the
// bar opens it, in a step joined to the deletion, so that the bar keeps
// playing in its turn and a note typed back in front of it takes it over.
// The last note left, which closed the ending, then carries it alone.
void CVantraView::KeepEndingOpened(CBar& bar, uint16_t opening) {
    if (opening == 0 || bar.m_notes.IsEmpty() || m_pPanelEditBlock != nullptr) return;
    CNote* head = bar.m_notes.GetHead();
    const auto own = static_cast<uint16_t>(head->m_markWord & 0xFFFF);
    const auto close = static_cast<uint16_t>(CNote::kMarkOpenStart);
    const auto runsOn = static_cast<uint16_t>(CNote::kMarkOpenEnd);
    if (own != 0 && own != close) return;  // a mark of its own
    const uint16_t half = own == close ? static_cast<uint16_t>(opening & ~(runsOn | close)) : opening;
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyNote, head, opened);
    block->AddSaved(std::make_unique<CNote>(*head));
    block->AddTarget(head);
    const uint32_t word = (head->m_markWord & 0xFFFF0000u) | half;
    head->AdjustMarkedNoteCounts(head->m_markWord, word);
    head->m_markWord = word;
    block->m_bJoinsPrevious = true;
    FinishEdit(block, opened, true);
}

std::pair<CBar*, CNote*> CVantraView::BarHeadBeforeEntry() const {
    CBar* bar = m_pCurBar;
    return {bar, bar != nullptr && !bar->m_notes.IsEmpty() ? bar->m_notes.GetHead() : nullptr};
}

// Notes entered in front of the note an ending opened on (typed back after
// that bar's first note was deleted, or a gracenote put before it) open
// the ending in its place, in a step joined to the entry: the ending is
// still the whole bar.
void CVantraView::KeepEndingOnNewHead(const std::pair<CBar*, CNote*>& before) {
    auto [bar, old] = before;
    if (bar == nullptr || old == nullptr || m_pPanelEditBlock != nullptr || bar->m_notes.IsEmpty()) return;
    CNote* head = bar->m_notes.GetHead();
    if (head == old || !bar->m_notes.Find(old) || (head->m_markWord & 0xFFFF) != 0) return;
    const auto half = static_cast<uint16_t>(old->m_markWord & 0xFFFF);
    if ((half & (kEndingFirst | kEndingSecond)) == 0) return;
    const auto close = static_cast<uint16_t>(CNote::kMarkOpenStart);
    const auto runsOn = static_cast<uint16_t>(CNote::kMarkOpenEnd);
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyNote, head, opened);
    const auto set = [&](CNote* note, uint16_t marks) {
        block->AddSaved(std::make_unique<CNote>(*note));
        block->AddTarget(note);
        const uint32_t word = (note->m_markWord & 0xFFFF0000u) | marks;
        note->AdjustMarkedNoteCounts(note->m_markWord, word);
        note->m_markWord = word;
    };
    set(head, static_cast<uint16_t>((half & ~close) | runsOn));
    // A note that carried the ending alone now closes it.
    set(old, (half & runsOn) != 0 ? 0 : close);
    block->m_bJoinsPrevious = true;
    FinishEdit(block, opened, true);
}

// The endings the keys armed for the next note.
std::vector<int> CVantraView::WaitingEndings() const {
    std::vector<int> endings;
    for (int id : m_waitingModifiers) {
        if (id == kFirstEnding || id == kSecondEnding) endings.push_back(id);
    }
    return endings;
}

void CVantraView::RestoreWaitingEndings(const std::vector<int>& endings) {
    if (endings.empty()) return;
    m_waitingModifiers = endings;
    m_host->SetStatusPane(0, std::string(WaitingModifierName(endings.back())) + " goes on the next note you type.");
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
    const bool drum = m_pCurStaff != nullptr && m_pCurStaff->IsDrumStaff();
    auto snapshot = std::make_unique<CNote>(*note);
    CNote work(*note);
    work.m_duration = static_cast<uint16_t>(note->GetBaseDuration());
    const Fit fit = ChangeNote(id, work, drum);
    if (fit == Fit::Unknown) return false;
    if (fit == Fit::Refused) {
        Beep();
        return false;
    }
    ReapplyDots(work);
    CBar* bar = note->GetBar();
    const int filledBefore = bar->m_filledTicks;
    NoteEditRules::CountNote(*bar, note->m_duration, -1);
    NoteEditRules::CountNote(*bar, work.m_duration, +1);
    *note = work;
    // A triplet plays its notes shorter than written: the bar's count
    // follows at once, so that notes typed before the next layout fit.
    bar->m_filledTicks = BarNoteLayout::FilledTicks(*bar);
    if (CStaff* staff = bar->GetStaff()) staff->InvalidateLayout();
    if (block != nullptr && block->m_nCommand != UndoActions::kInsertNote && block->m_nCommand != UndoActions::kPasteNote) {
        block->m_nCommand = UndoActions::kModifyNote;
        block->AddSaved(std::move(snapshot));
        block->AddTarget(note);
    }
    InvalidateLogical(bar->m_rect);
    // A dot or a longer value that no longer fits overfills the bar as a
    // note typed into a full bar does, and says so; a selection changed
    // note by note says it once, when the bar first runs over. A triplet
    // key says what it made of the bar itself.
    const int full = FullAt(*bar);
    const bool once = m_selection.kind != kKindNotes || filledBefore <= full;
    if (!IsTripletKey(id) && bar->m_filledTicks > full && bar->m_filledTicks > filledBefore && once) {
        NoteOutgrewBar(*bar);
    }
    return true;
}

// Dot Cut dots the current note and cuts the next; Cut Dot the reverse.
// On the last note of a bar the partner's value waits for the next entry:
// what an earlier pair left waiting gives way to it, so that pairs keyed
// one after another are each a pair.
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
    const bool dotCut = id == kDotCut;
    int& q0 = m_aEntryDurations[0];
    int& q1 = m_aEntryDurations[1];
    int& q2 = m_aEntryDurations[2];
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
        // The pair taken back on the bar's last note takes back the cut
        // value it left waiting for the next note.
        else m_aEntryDurations = {};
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

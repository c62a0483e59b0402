// The score view's editing commands: notes, rests and gracenotes by pitch,
// pending embellishments, note shapes and modifiers, barlines, the forced
// entry duration, the composing tools, the view's key commands, deleting
// and inserting staffs, titles and bars. Every change goes into an undo
// block; nothing edits while a playback runs.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/draw/AlignedStaffs.h"
#include "score/edit/NoteEditRules.h"
#include "score/edit/PropertySheets.h"
#include "score/edit/StaffInsertion.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/MatchingBar.h"
#include "score/model/ScoreEnvironment.h"
#include "view/CVantraView.h"
#include "view/EmbellishmentExpansion.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

constexpr int kKeyFirst = 0x5000;
constexpr int kKeyLast = 0x5FFF;
constexpr int kNoteFirst = 24654;
constexpr int kNoteLast = 26470;
constexpr int kRest = 24678;
constexpr int kAltD = 24679;
constexpr int kNoteD = 24665;
constexpr int kNoteA = 24662;
constexpr int kLowestC = 0x51;
constexpr uint32_t kOtherForm = 0x100;
constexpr uint32_t kSharpBit = 0x200;
constexpr uint32_t kGraceBit = 0x400;
constexpr int kBarlineFirst = 28672;
constexpr int kBarlineLast = 28680;
constexpr int kShapeFirst = 28688;
constexpr int kShapeLast = 28750;
constexpr int kShapeAltFirst = 29200;
constexpr int kShapeAltLast = 29209;
constexpr int kForceFirst = 28944;
constexpr int kForceLast = 28952;
constexpr int kEmbellishmentFirst = 29696;
constexpr int kEmbellishmentLast = 29728;
constexpr int kDrumEmbellishmentFirst = 29724;
constexpr int kDurationIncrease = 30208;
constexpr int kSpacingReset = 30213;
constexpr int kToolDelete = 32768;
constexpr int kToolDotted = 32771;
constexpr int kToolPointer = 32772;
constexpr int kToolGracenote = 32773;
constexpr int kDeleteSelection = 57646;
constexpr int kDeleteSingle = 59438;
constexpr int kDeleteItem = 32854;
constexpr int kResetEntryState = 32760;
constexpr int kSelectAll = 57642;
constexpr int kSelectTune = 57647;
constexpr int kSelectAtCaret = 57654;
constexpr int kEscape = 0x501B;
constexpr int kInsertStaff = 32849;
constexpr int kInsertBar = 32850;
constexpr int kInsertBarDirect = 32951;
constexpr int kInsertTitle = 32851;
constexpr int kRightTap = 24655;
constexpr int kLeftTap = 24656;
constexpr int kRightGrace = 25679;

constexpr int kSharp = 28701;
constexpr int kFlat = 28702;
constexpr int kMediumTap = 28709;
constexpr int kRoll = 28711;
constexpr int kChipIncrease = 28731;

bool IsToolId(int id) {
    switch (id) {
    case 32773: case 32774: case 32776: case 32780: case 32788: case 32804: case 32836: return true;
    default: return false;
    }
}

bool In(int id, int first, int last) { return id >= first && id <= last; }

// The value a forced-duration command sets: gracenote 1, whole 64 ... .
int ForcedValue(int id) {
    switch (id - kForceFirst) {
    case 0: return 1;
    case 1: return 64;
    case 2: return 32;
    case 4: return 16;
    case 5: return 2;
    case 6: return 4;
    case 8: return 8;
    default: return 0;
    }
}

int PipePitchOf(uint32_t command) { return static_cast<int>(command & 0xFF) - kLowestC; }

constexpr const char* kDrumOpeningRefusal =
    "A drum staff's first bar takes notes only when it shows its clef or time signature: tick \"Show clef\" in "
    "the Bar shortcut, or write in the next bar (Tab).";

// ---------------------------------------------------------------- dispatch

// The view's key commands: the keys it moves, selects, deletes or lays out
// by, with any of Alt (0x200), Shift (0x400) and Ctrl (0x800).
void AddKeyRanges(std::vector<std::pair<int, int>>& ranges) {
    static constexpr std::pair<int, int> kKeys[] = {{0x00, 0x00}, {0x08, 0x09}, {0x0D, 0x0D},
                                                    {0x1B, 0x1B}, {0x20, 0x28}, {0x2E, 0x2E}};
    for (int modifiers = 0; modifiers <= 0xE00; modifiers += 0x200) {
        for (const auto& [first, last] : kKeys) ranges.emplace_back(kKeyFirst | modifiers | first, kKeyFirst | modifiers | last);
    }
}

// The note commands: the drum taps and their gracenotes, every pitch in
// each of its forms (other notes 0x100, sharp 0x200, gracenote 0x400), the
// rest and Alt D.
void AddNoteRanges(std::vector<std::pair<int, int>>& ranges) {
    ranges.emplace_back(kNoteFirst, kNoteFirst + 2);
    ranges.emplace_back(kRightGrace, kRightGrace + 1);
    for (int form = 0; form <= 0x700; form += 0x100) {
        ranges.emplace_back(0x6000 | form | kLowestC, 0x6000 | form | (kLowestC + 20));
    }
    ranges.emplace_back(kRest, kAltD);
}

// Whether the staffs of a run (a band line: the drums under the pipes) hold
// as many bars each, so that their bars stand one for one in columns.
bool TakesBarsOneForOne(const std::vector<CStaff*>& run) {
    return run.size() > 1 && std::all_of(run.begin(), run.end(), [&](const CStaff* staff) {
               return staff->m_bars.GetCount() == run.front()->m_bars.GetCount();
           });
}

}  // namespace

// Only the ids that carry something out: an id between two commands (a key
// the view has no use for, a shape number no command has) is not the view's,
// so nothing offers it as if it acted.
std::span<const std::pair<int, int>> CVantraView::CommandRanges() {
    static const std::vector<std::pair<int, int>> kRanges = [] {
        std::vector<std::pair<int, int>> ranges;
        AddKeyRanges(ranges);
        AddNoteRanges(ranges);
        ranges.insert(ranges.end(), {
            {kBarlineFirst, kBarlineLast},
            {kShapeFirst, kShapeFirst + 11},  // the shapes and the two triplets
            {kSharp, kFlat},
            {kSharp + 3, kShapeFirst + 26},   // tie, dots, drum marks, play-length typing, fermata
            {kShapeFirst + 29, kShapeLast - 4},  // symbols, chips, flourishes, the endings
            {kShapeAltFirst, kShapeAltLast},
            {kForceFirst, kForceFirst + 2},
            {kForceFirst + 4, kForceFirst + 6},
            {kForceLast, kForceLast},
            {kEmbellishmentFirst, kEmbellishmentLast},
            {kDurationIncrease, kSpacingReset},
            {kToolDelete, kToolDelete},
            {kToolDotted, kToolGracenote},  // dotted, pointer, gracenote
            {32774, 32774}, {32776, 32776}, {32780, 32780}, {32788, 32788}, {32804, 32804}, {32836, 32836},
            {kInsertStaff, kInsertTitle},
            {kDeleteItem, kDeleteItem},
            {kResetEntryState, kResetEntryState},
            {kDeleteSelection, kDeleteSelection},
            {kDeleteSingle, kDeleteSingle},
            {kSelectAll, kSelectAll},
            {kSelectTune, kSelectTune},
            {kSelectAtCaret, kSelectAtCaret},
            {kSelectAtCaretProperties, kSelectTuneProperties},
            {kEditInvisible, kEqualWidthBars},
            {kManualBeam, kManualBeam},
            {kDuplicateStaff, kDuplicateStaff},
            {kPropertiesOrLayout, kPropertiesOrLayout},
        });
        return ranges;
    }();
    return kRanges;
}

bool CVantraView::HandlesCommand(int id) {
    for (const auto& [first, last] : CommandRanges()) {
        if (id >= first && id <= last) return true;
    }
    return false;
}

bool CVantraView::IsNoteEntryCommand(int id) {
    return In(id, kNoteFirst, kNoteLast) || In(id, kForceFirst, kForceLast) ||
           In(id, kEmbellishmentFirst, kEmbellishmentLast) || In(id, kBarlineFirst, kBarlineLast) ||
           In(id, kShapeFirst, kShapeLast) || In(id, kShapeAltFirst, kShapeAltLast) ||
           In(id, kDurationIncrease, kSpacingReset);
}

bool CVantraView::IsMusicStaff() const { return m_pCurStaff != nullptr && !m_pCurStaff->IsTitleStaff(); }

// Where the caret stands outside every bar: what holds no note there, and
// the way to a bar.
std::string CVantraView::NoPlaceText() const {
    if (m_pCurStaff == nullptr) {
        return "No bar takes notes after the last staff: Insert > Staff adds a staff here, Left goes back into "
               "the last bar.";
    }
    if (m_pCurStaff->IsTitleStaff()) {
        return "A title takes no notes: Down goes to the staff below it; Insert Staff from a right click under the "
               "title adds one there.";
    }
    if (m_pCurBar == nullptr) {
        return m_pCurStaff->m_bars.IsEmpty() ? "This staff has no bar: Insert > Bar (Ctrl+Shift+B) adds one."
                                             : "The caret stands before the staff's first bar: Right goes into it.";
    }
    return {};
}

std::string CVantraView::RefusalText(int id) const {
    if (id == kResetManualFormat && !QueryContextCommand(id).enabled) {
        return "Reset Manual Positioning puts back a note head or stem moved by hand: right-click the moved head or "
               "stem and choose it there.";
    }
    const bool entry = IsNoteEntryCommand(id) && !In(id, kDurationIncrease, kSpacingReset);
    if (!entry || (IsMusicStaff() && m_pCurBar != nullptr)) return {};
    return NoPlaceText();
}

ViewCommandState CVantraView::QueryCommand(int id) const {
    const bool idle = m_app->m_bPlaying == 0 && m_doc->m_printState == 0;
    const bool music = IsMusicStaff() && idle;
    if (In(id, kKeyFirst, kKeyLast)) return {true, false};
    if (IsStaffCommand(id)) return QueryStaffCommand(id);
    if (id == kToolPointer) return {true, m_nToolCommand == kToolPointer};
    if (IsToolId(id) || id == kToolDelete) return {IsMusicStaff(), m_nToolCommand == id};
    if (id == kToolDotted) return {IsToolId(m_nToolCommand) && m_nToolCommand != kToolGracenote, m_nToolState == 7};
    if (In(id, kForceFirst, kForceLast)) return {music, m_pCurStaff != nullptr && m_nForceMode == ForcedValue(id)};
    if (In(id, kEmbellishmentFirst, kEmbellishmentLast)) {
        const bool fits = id < kDrumEmbellishmentFirst ? m_pCurStaff && m_pCurStaff->IsPipeStaff()
                                                       : m_pCurStaff && m_pCurStaff->IsDrumStaff();
        return {fits && idle, m_pCurStaff != nullptr && id == kEmbellishmentFirst + m_nEmbellishment};
    }
    if (In(id, kNoteFirst, kNoteLast)) return {idle && NoteCommandState(id).enabled, false};
    if (id == kSharp) return {music && !m_pCurStaff->IsDrumStaff(), false};
    if (id == kFlat) return {music && m_pCurStaff->IsOtherStaff(), false};
    if (In(id, kMediumTap, kRoll) || In(id, kChipIncrease, 28744)) return {music && m_pCurStaff->IsDrumStaff(), false};
    if (In(id, kBarlineFirst, kBarlineLast) || In(id, kShapeFirst, kShapeLast) || In(id, kShapeAltFirst, kShapeAltLast) ||
        In(id, kDurationIncrease, kSpacingReset)) {
        return {music, false};
    }
    if (id == kDeleteSelection || id == kDeleteSingle || id == kDeleteItem) {
        const bool notes = m_pCurBar != nullptr && !m_pCurBar->HasNoNotes();
        return {idle && ((m_selection.IsActive() && m_selection.kind != kKindPage) || notes), false};
    }
    if (id == kSelectAll || id == kSelectTune || id == kSelectAtCaret) {
        return {!m_doc->m_staffs.IsEmpty() && (id != kSelectTune || m_pCurStaff != nullptr), false};
    }
    if (id == kInsertBar) return {music, false};
    if (id == kPropertiesCommand) {
        // A sheet for the selection: staffs, a title or bars; else the note's.
        const int kind = m_selection.kind;
        const bool sheet = (m_sheets != nullptr && (kind == kKindStaffs || kind == kKindTitle || kind == kKindBars)) ||
                           kind == kKindPage;
        return {idle && (sheet || CanShowNoteProperties()), false};
    }
    if (In(id, kSelectAtCaretProperties, kSelectTuneProperties)) {
        return {idle && m_sheets != nullptr && !m_doc->m_staffs.IsEmpty() &&
                    (id != kSelectTuneProperties || m_pCurStaff != nullptr),
                false};
    }
    if (id == kInsertStaff || id == kInsertTitle) return {idle, false};
    if (id == kResetEntryState) return {true, false};
    return {};
}

// The enabling rules of the note commands by staff kind.
ViewCommandState CVantraView::NoteCommandState(int id) const {
    const CStaff* staff = m_pCurStaff;
    if (staff == nullptr || staff->IsTitleStaff()) return {};
    if (id == kRest) return {true, false};
    if (id == kAltD) {
        const int e = m_nEmbellishment;
        return {staff->IsPipeStaff() && ((e >= 3 && e <= 5) || (e >= 13 && e <= 20)), false};
    }
    if (In(id, 24661, 24669) || In(id, 25685, 25693)) return {staff->IsPipeStaff() != 0, false};
    if (In(id, 24654, 24656) || In(id, kRightGrace, kRightGrace + 1)) return {staff->IsDrumStaff() != 0, false};
    if (In(id, 24913, 24916) || In(id, 24926, 24933) || In(id, 25937, 25940) || In(id, 25950, 25957)) {
        return {staff->IsOtherStaff() != 0, false};
    }
    if (In(id, 24917, 24925) || In(id, 25941, 25949)) return {!staff->IsDrumStaff(), false};
    // The instrument panel's keys and the other-notes letters: any staff
    // whose pitch rules take the pitch (the entry refuses the others).
    return {!staff->IsDrumStaff(), false};
}

void CVantraView::ReportCurrentNote() {
    if (m_pCurNote == m_pReportedNote) return;
    m_pReportedNote = m_pCurNote;
    if (m_pCurNote != nullptr) m_host->CurrentNoteChanged(*m_pCurNote);
}

void CVantraView::OnCommand(int id) {
    if (!QueryCommand(id).enabled) return;
    const CurrentNoteReport report{*this};
    const LineBreakHold hold{*this};
    if (In(id, kKeyFirst, kKeyLast)) {
        if (id == kEscape) OnEscape();
        else OnKeyCommand(id);
    } else if (In(id, kNoteFirst, kNoteLast)) {
        OnNoteCommand(id);
    } else if (In(id, kForceFirst, kForceLast)) {
        OnForceNote(id);
    } else if (In(id, kBarlineFirst, kBarlineLast)) {
        OnBarline(id);
    } else if (In(id, kEmbellishmentFirst, kEmbellishmentLast)) {
        OnEmbellishment(id);
    } else if (In(id, kShapeFirst, kShapeLast) || In(id, kShapeAltFirst, kShapeAltLast)) {
        OnNoteShape(In(id, kShapeAltFirst, kShapeAltLast) ? id - kShapeAltFirst + kShapeFirst : id);
    } else if (In(id, kDurationIncrease, kDurationIncrease + 2)) {
        OnNoteDuration(id);
    } else if (In(id, kDurationIncrease + 3, kSpacingReset)) {
        OnNoteSpacing(id);
    } else if (IsToolId(id) || id == kToolPointer || id == kToolDotted || id == kToolDelete) {
        OnTool(id);
    } else if (id == kDeleteSelection || id == kDeleteItem) {
        OnDelete(0);
    } else if (id == kDeleteSingle) {
        OnDelete(kNavSingle);
    } else if (id == kSelectAll || id == kSelectTune) {
        SelectStaffRun(id == kSelectTune);
    } else if (id == kSelectAtCaret) {
        SelectAtCaret();
    } else if (id == kResetEntryState) {
        ResetEntryState();
    } else if (id == kInsertStaff || id == kInsertTitle) {
        OnInsertStaff(id);
    } else if (id == kInsertBar) {
        OnInsertBar();
    } else if (id == kPropertiesCommand) {
        OnProperties();
    } else if (IsStaffCommand(id)) {
        OnStaffCommand(id);
    } else if (In(id, kSelectAtCaretProperties, kSelectTuneProperties)) {
        if (id == kSelectAtCaretProperties) {
            EndTracking(false);
            SelectAtCaret();
        } else {
            SelectStaffRun(id == kSelectTuneProperties);
        }
        OnProperties();
    }
}

// ---------------------------------------------------------------- blocks

// The block an edit records into: the one an enclosing operation opened,
// else a new one.
CEditBlock* CVantraView::EditBlock(int command, ArchiveObject* data, bool& opened) {
    NoteEditReach();
    // What the edit did before it asked for its step (a bar put in) stands
    // in the staffs it reaches so far: the step begins after it.
    m_doc->m_layoutReach.Report(m_editReach, m_doc->ChangeCount());
    opened = m_pPanelEditBlock == nullptr;
    if (!opened) {
        m_pPanelEditBlock->SetCommandOnce(command);
        return m_pPanelEditBlock;
    }
    // The redo history stays until the edit has recorded something, so a
    // refused command leaves Redo as it was.
    return m_undoStack.Push(NewEditBlock(command, data));
}

// A block opened for an edit that recorded nothing is dropped again; one
// that holds the edit ends the redo history. A line the edit overfilled
// then shares its bars out with the lines of its part, in steps joined to
// the edit.
void CVantraView::FinishEdit(CEditBlock* block, bool opened, bool changed, bool breaksLines) {
    const bool empty = block != nullptr && block->m_targets.empty() && block->m_saved.empty();
    bool kept = false;
    if (opened && block != nullptr && m_undoStack.GetTop() == block) {
        if (!changed || empty) {
            DiscardUndoBlock(block);
        } else {
            EndRedoHistory();
            kept = true;
        }
    }
    if (!changed) return;
    AfterEdit();
    if (opened && breaksLines) AskLineBreak(kept);
}

void CVantraView::BeginCompoundEdit() {
    if (m_pPanelEditBlock != nullptr) return;
    bool opened = false;
    m_pPanelEditBlock = EditBlock(0, m_pCurNote, opened);
}

void CVantraView::EndCompoundEdit() {
    CEditBlock* block = m_pPanelEditBlock;
    m_pPanelEditBlock = nullptr;
    if (block == nullptr) return;
    const bool changed = !block->m_targets.empty() || !block->m_saved.empty();
    FinishEdit(block, true, changed);
}

// The edited staffs are laid out again and repainted, the document is
// marked modified and its other windows update; an edit of whole staffs
// lays the score out again.
void CVantraView::AfterEdit(bool replayed) {
    ClearHover();
    // A note typed or deleted reaches the staffs it started in and
    // selected besides the current staff's run, which its layout reports;
    // any other step is taken to reach the whole score.
    const CEditBlock* step = m_undoStack.GetTop();
    const bool noteStep = !replayed && step != nullptr &&
                          (step->m_nCommand == UndoActions::kInsertNote || step->m_nCommand == UndoActions::kDeleteNote);
    if (noteStep) {
        m_doc->m_layoutReach.Report(m_editReach, m_doc->ChangeCount());
    } else {
        m_doc->m_layoutReach.ReportWhole(m_doc->ChangeCount());
    }
    // Bars that gain or lose their notes, or fill past half, change the
    // numbering: it is done again from the first staff the edit changed.
    m_bStructureChanged = true;
    ReformatStaffs();
    MarkBarsForEntry(replayed);
    if (m_pCurStaff != nullptr) m_pCurStaff->InvalidateLayout();
    // An edit of the first staff or of a staff under a title may need more
    // room above it (an ending's bracket, a doubling): the staffs move.
    if (m_bWholeScoreChanged || m_pCurStaff == nullptr || RoomAboveChanged()) {
        m_bWholeScoreChanged = false;
        MarkModified(true);
        // Laying the whole score out again spreads each staff's bars over
        // its width: a staff that aligns its bars (a new drum staff under
        // the pipes) follows the staff above again.
        ReformatStaffs();
    } else {
        m_doc->SetModifiedFlag(true);
        // The reach reported stands for this change of the score too.
        if (noteStep) {
            m_doc->m_layoutReach.Report(std::vector<const CStaff*>(), m_doc->ChangeCount());
        } else {
            m_doc->m_layoutReach.ReportWhole(m_doc->ChangeCount());
        }
        InvalidateEditedStaffs();
        m_host->UpdateAllViews();
    }
    if (RespreadLinesThatNowOpenATune(noteStep)) m_host->Invalidate(nullptr);
    m_editReach.clear();
    HideEditCaret(false);
    ShowEditCaret();
    UpdateStatusText();
}

// A staff put in or taken out above a line, or a title's text, decides
// whether the line opens a tune and so shows its time signature: a line
// whose mark the edit turned over is measured and spread again with the
// edit, as drawing it would measure it, so that the edit leaves the bars
// where any later layout puts them. True when a line was spread again.
bool CVantraView::RespreadLinesThatNowOpenATune(bool noteStep) {
    // A note typed or deleted changes no staff's title, time or place in
    // the list, which alone decide the marks: the walk is left out.
    if (noteStep) return false;
    std::vector<CStaff*> turned;
    const CStaff* previous = nullptr;
    TuneOpening opening;
    for (const auto& owned : m_doc->m_staffs) {
        CStaff* staff = owned.get();
        const uint16_t before = staff->m_flags;
        opening.MarkFirstLine(*staff, previous);
        const bool turnedOver = ((staff->m_flags ^ before) & CStaff::kFlagFirstTimeSignature) != 0;
        if (!turnedOver) {
            // A staff whose mark stays keeps its flags as they were: the
            // walk must not clear what the drawing set (the staffs it drew
            // no music for), or every key would have the whole score drawn
            // again.
            staff->m_flags = before;
        } else if (!staff->IsTitleStaff() && staff->GetFirstBar() != nullptr) {
            turned.push_back(staff);
        }
        previous = staff;
    }
    CStaff* current = m_pCurStaff;
    for (CStaff* staff : turned) {
        staff->InvalidateLayout();
        m_pCurStaff = staff;
        ReformatStaffs();
    }
    m_pCurStaff = current;
    return !turned.empty();
}

// After an edit, counted as laid out: a bar left with room (notes taken
// out, a value made shorter) sends the note that fills it on to the next bar
// as before. A full bar keeps the mark it has: one typed full passes the next
// note on, through the full bars typed after it, into the first bar with
// room. An Undo or Redo that fills the current bar again while the caret
// stands inside it leaves it full, not being typed: a note typed there
// stays in it.
void CVantraView::MarkBarsForEntry(bool replayed) {
    if (m_pCurStaff == nullptr) return;
    for (auto& bar : m_pCurStaff->m_bars) {
        const bool keep = bar.get() != m_pCurBar || !replayed || m_pCurNote == bar->m_notes.GetTail();
        MarkBarForEntry(*bar, keep);
    }
}

// A bar with room passes the note that overfills it on to the next bar; a
// full one keeps its mark only when asked to.
void CVantraView::MarkBarForEntry(CBar& bar, bool keepWhenFull) {
    if (bar.m_filledTicks < FullAt(bar)) {
        bar.ArmAutoAdvance();
    } else if (!keepWhenFull) {
        bar.ClearAutoAdvance();
    }
}

// The current staff and every staff aligned with it, above and below, with
// room above and below for what is drawn outside their lines: the notes of
// the whole run are put one above the other again when it is drawn, so taps
// typed under the pipes move the pipe notes too.
void CVantraView::InvalidateEditedStaffs() { InvalidateStaffs(EditedRun()); }

// Each staff's window area with what stands over and under its lines (the
// bar number over its clef, the notes' stems and gracenotes).
void CVantraView::InvalidateStaffs(const std::vector<const CStaff*>& staffs) {
    for (const CStaff* staff : staffs) {
        Rect device = LogicalToDevice(staff->m_rect).Normalized();
        device.InflateRect(4, device.Height() / 2 + 4);
        m_host->Invalidate(&device);
    }
}

// The staffs an edit of the current staff changes: the run of staffs
// aligned with it, above and below (their bars are spread together).
std::vector<const CStaff*> CVantraView::EditedRun() const { return EditedRunOf(m_pCurStaff); }

std::vector<const CStaff*> CVantraView::EditedRunOf(const CStaff* edited) const {
    std::vector<const CStaff*> run;
    const auto& staffs = m_doc->m_staffs;
    auto start = staffs.Find(edited);
    while (start) {
        auto before = start;
        staffs.GetPrev(before);
        if (!before || !AlignedStaffs::Follows(*staffs.GetAt(start), staffs.GetAt(before))) break;
        start = before;
    }
    for (auto pos = start; pos;) {
        const CStaff* staff = staffs.GetNext(pos);
        if (!run.empty() && !staff->IsAlignBars()) break;
        run.push_back(staff);
    }
    return run;
}

void CVantraView::ResetEntryState() {
    m_aEntryDurations = {};
    m_nEmbellishment = -1;
    m_waitingModifiers.clear();
    m_endingsAfterEntry.clear();
    m_bValueEntered = false;
    m_pKeyedEndingBar = nullptr;
    m_host->KeyEntryCancelled();
}

// ---------------------------------------------------------------- notes

void CVantraView::OnNoteCommand(int id) {
    // A tap at the drums' start under the pipes goes into their roll-in;
    // one Undo takes it out with the bar it put there.
    const int rollIn = OpenRollIn();
    const std::pair<CBar*, CNote*> head = BarHeadBeforeEntry();
    if (!ExpandEmbellishment(static_cast<uint32_t>(id))) {
        bool opened = false;
        CEditBlock* block = EditBlock(0, m_pCurNote, opened);
        if (opened && rollIn == 2) block->m_bJoinsPrevious = true;
        const uint32_t word = static_cast<uint32_t>(id) & ~kOtherForm;
        bool done = false;
        if (!RetypeSelectedNote(word, block, done)) done = InsertNote(word, block);
        FinishEdit(block, opened, done);
    }
    KeepEndingOnNewHead(head);
    CloseKeyedEnding();
    const CBar* bar = m_pCurNote != nullptr ? m_pCurNote->GetBar() : nullptr;
    if (bar != nullptr && bar->m_filledTicks < bar->m_capacity && IsRollInBar(*bar)) {
        m_host->SetStatusPane(0, RollInText(*bar));
    }
}

// Whether a note typed now is refused in bar: without a bar, in a drum
// staff's opening bar that shows neither clef nor time signature, or at a
// pitch the staff does not take. The first two say why.
bool CVantraView::RefusesNoteIn(const CBar* bar, uint32_t word) {
    if (bar == nullptr) {
        m_host->SetStatusPane(0, NoPlaceText());
        Beep();
        return true;
    }
    const CStaff* staff = bar->GetStaff();
    if (staff != nullptr && staff->IsDrumStaff() && bar == staff->GetFirstBar() && !bar->ShowsClef() &&
        !bar->ShowsTimeSignature() && !staff->DrawsClef()) {
        // Say why the key did nothing: the bar is the drum staff's opening,
        // which takes notes only with its clef or time signature.
        m_host->SetStatusPane(0, kDrumOpeningRefusal);
        Beep();
        return true;
    }
    return !NoteEditRules::TakesPitch(staff, *bar, PipePitchOf(word & 0xFF));
}

// The note goes after the caret, or in place of the selected notes. A note
// refused where it would go leaves the selected notes as they are: they
// are taken out only for a note that comes in.
bool CVantraView::InsertNote(uint32_t word, CEditBlock* block) {
    CNote* selected = m_selection.kind == kKindNotes ? dynamic_cast<CNote*>(m_selection.first) : nullptr;
    const bool replaces = selected != nullptr && selected->GetBar() != nullptr && block != nullptr;
    if (RefusesNoteIn(replaces ? selected->GetBar() : m_pCurBar, word)) return false;
    if (m_selection.kind == kKindNotes && block != nullptr) {
        // The entered note replaces the selected notes.
        block->m_nCommand = UndoActions::kPasteNote;
        block->m_pData = nullptr;
        CNote* first = selected;
        const int count = m_selection.count;
        m_selection.Clear();
        m_bTracking = false;
        m_nSelectionKind = 0;
        m_pSelectionStart = nullptr;
        m_pSelectionEnd = nullptr;
        if (first != nullptr && first->GetBar() != nullptr) {
            m_pCurBar = first->GetBar();
            m_pCurStaff = m_pCurBar->GetStaff();
            DeleteItems(kKindNotes, first, first->m_rect, count, block, false);
        }
    }
    if (m_selection.IsActive()) EndTracking(false);
    CBar* bar = m_pCurBar;
    if (bar == nullptr) return false;
    const bool grace = (word & kGraceBit) != 0;
    if (grace) bar = BarOfFollowingNote(*bar);
    if (bar->ShowsClef() && bar->HasNoNotes()) bar->SetAutoSize(true);
    const uint32_t accidental = (word & kSharpBit) ? 0x4000u : 0u;
    const int pitch = PipePitchOf(word & 0xFF);
    // A bar with room that the note overfills (a longer note typed over a
    // selected one, or into less room than it takes) says so as a full bar
    // does; a full bar has said it already, or passed the note on.
    const bool hadRoom = bar->m_filledTicks < FullAt(*bar);
    if (!bar->ApplyNoteCommand(*this, NoteEditRules::kInsertOrReplace, grace ? 1 : 0, accidental, pitch)) return false;
    CNote* note = m_pCurNote;
    if (note == nullptr) return false;
    if (hadRoom && !grace && note->GetBar() == bar && bar->m_filledTicks > FullAt(*bar)) NoteOutgrewBar(*bar);
    note->m_shape = static_cast<uint8_t>((word >> 16) & 0xFF);
    if (m_pCurStaff != nullptr && m_pCurStaff->ShowsInvisibleNotes()) note->SetInvisible(true);
    if (block != nullptr) {
        block->SetCommandOnce(UndoActions::kInsertNote);
        block->AddTarget(note);
    }
    CarryKeyedEnding(block);
    ApplyWaitingModifiers(block);
    return true;
}

// A gracenote belongs to the note after it: typed at the staff's start in
// the empty bar that holds only the start repeat (Home, Right), it goes in
// front of the first note of the bar after it, not before the repeat.
CBar* CVantraView::BarOfFollowingNote(CBar& bar) {
    CStaff* staff = bar.GetStaff();
    CBar* next = staff != nullptr ? staff->GetNextBar(&bar) : nullptr;
    if (next == nullptr || !bar.HasNoNotes() || staff->GetFirstBar() != &bar || next->HasNoNotes()) return &bar;
    m_pCurBar = next;
    m_pCurNote = nullptr;
    return next;
}

// A new note placed with the mouse takes the value a Dot Cut left waiting
// for the next note, as a typed note does, instead of the tool's.
void CVantraView::TakePendingValueFor(CNote& note) {
    const int pending = TakePendingValue();
    CBar* bar = note.GetBar();
    if (pending == 0 || bar == nullptr) return;
    NoteEditRules::CountNote(*bar, note.m_duration, -1);
    note.m_flags &= ~(CNote::kFlagDotted | CNote::kFlagDoubleDotted);
    int duration = std::abs(pending);
    if (pending < 0) {
        note.m_flags |= CNote::kFlagDotted;
        duration += duration / 2;
    }
    note.m_duration = static_cast<uint16_t>(duration);
    NoteEditRules::CountNote(*bar, note.m_duration, +1);
}

// The embellishment the keys armed (Ctrl+E D) goes on the note placed with
// the mouse next, as on a typed note: the note is embellished as a selected
// note is, in a step joined to its entry, so one Undo takes both. What
// waits for the notes after it stays for them.
void CVantraView::EmbellishPlacedNote(CNote* note) {
    CBar* bar = note->GetBar();
    if (bar == nullptr || bar->GetStaff() == nullptr) return;
    m_pCurStaff = bar->GetStaff();
    m_pCurBar = bar;
    SelectNoteRun(note, 1);
    const int command = m_pCurStaff->IsDrumStaff() ? (note->m_pitch == 5 ? kLeftTap : kRightTap) : 24657 + note->m_pitch;
    const std::array<int, 3> waiting = m_aEntryDurations;
    const CEditBlock* entry = m_undoStack.GetTop();
    ExpandEmbellishment(static_cast<uint32_t>(command));
    m_aEntryDurations = waiting;
    if (CEditBlock* top = m_undoStack.GetTop(); top != nullptr && top != entry) top->m_bJoinsPrevious = true;
    if (m_selection.IsActive()) EndTracking(false);
}

// The melody note the embellishment follows: the current note, or with a
// selection the nearest note before it that is not a gracenote.
CNote* CVantraView::PreviousMelodyNote() const {
    if (m_pCurBar == nullptr || m_pCurNote == nullptr) return nullptr;
    CNote* note = m_pCurNote;
    auto pos = m_pCurBar->m_notes.Find(note);
    if (m_selection.kind == kKindNotes) {
        CNote* first = dynamic_cast<CNote*>(m_selection.first);
        pos = m_pCurBar->m_notes.Find(first);
        if (pos) m_pCurBar->m_notes.GetPrev(pos);
        note = nullptr;
    }
    while (note == nullptr && pos) {
        CNote* candidate = m_pCurBar->m_notes.GetPrev(pos);
        if (!candidate->IsGraceNote() && !candidate->IsNonNote()) note = candidate;
    }
    return note != nullptr && note->IsGraceNote() ? nullptr : note;
}

bool CVantraView::ExpandEmbellishment(uint32_t noteCommand) {
    if (m_nEmbellishment < 0) return false;
    const int index = m_nEmbellishment;
    m_nEmbellishment = -1;
    bool pipe = false;
    const std::optional<EmbellishmentExpansion::Sequence> sequence = EmbellishmentFor(index, noteCommand, pipe);
    if (!sequence) return false;
    if (sequence->outcome != EmbellishmentExpansion::Outcome::Expand) {
        Beep();
        return sequence->outcome == EmbellishmentExpansion::Outcome::Refused;
    }
    // What is written on the selected note goes over to the new group.
    const std::vector<CNote> written = SelectedNoteGroup();
    bool opened = false;
    CEditBlock* block = EditBlock(0, m_pCurNote, opened);
    const bool done = InsertSequence(*sequence, pipe, block);
    if (done && !written.empty() && m_pCurNote != nullptr) {
        KeepMelodyAttributes(written.back(), true);
        KeepGroupStart(written, sequence->gracenotes.size());
    }
    FinishEdit(block, opened, true);
    return true;
}

// The sequence a pending embellishment makes of a note command; none when
// the command is not one it applies to (then with a beep, except for a tap
// after a pipe embellishment on a drum staff, which goes in plainly).
std::optional<EmbellishmentExpansion::Sequence> CVantraView::EmbellishmentFor(int index, uint32_t noteCommand,
                                                                              bool& pipe) {
    const bool altD = noteCommand == kAltD;
    const int command = altD ? kNoteD : static_cast<int>(noteCommand & ~kOtherForm);
    pipe = m_pCurStaff != nullptr && m_pCurStaff->IsPipeStaff() && In(command, 24661, 24669) &&
           index < EmbellishmentExpansion::kPipeCount;
    if (pipe) return EmbellishmentExpansion::Pipe(index, PipePitchOf(command), PreviousMelodyPitch(), altD);
    if (m_pCurStaff != nullptr && m_pCurStaff->IsDrumStaff() && (command == kRightTap || command == kLeftTap)) {
        if (index < EmbellishmentExpansion::kDrumFirst) return std::nullopt;
        return EmbellishmentExpansion::Drum(index, command == kRightTap);
    }
    Beep();
    return std::nullopt;
}

int CVantraView::PreviousMelodyPitch() const {
    const CNote* previous = PreviousMelodyNote();
    return previous != nullptr ? previous->m_pitch : -1;
}

// The gracenotes one by one, then the melody note, all into block.
bool CVantraView::InsertSequence(const EmbellishmentExpansion::Sequence& sequence, bool pipe, CEditBlock* block) {
    for (size_t i = 0; i < sequence.gracenotes.size(); ++i) {
        const int pitch = sequence.gracenotes[i];
        const uint32_t word = pipe ? (kLowestC | kGraceBit | 0x6000) + static_cast<uint32_t>(pitch)
                                   : static_cast<uint32_t>(pitch == 7 ? kRightGrace : kRightGrace + 1) |
                                         (static_cast<uint32_t>(sequence.shape) << 16);
        if (!InsertNote(word, block)) return false;
        if (static_cast<int>(i) == sequence.invisibleIndex && m_pCurNote != nullptr) m_pCurNote->SetInvisible(true);
    }
    const uint32_t melody = pipe ? static_cast<uint32_t>(0x6000 | (kLowestC + sequence.melody))
                                 : static_cast<uint32_t>(sequence.melody == 7 ? kRightTap : kLeftTap);
    return InsertNote(melody, block);
}

// A space (a note of pitch 255 and duration 1) after the current note.
void CVantraView::InsertSpace() {
    if (m_pCurBar == nullptr) {
        Beep();
        return;
    }
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kInsertNote, m_pCurNote, opened);
    const bool done = m_pCurBar->ApplyNoteCommand(*this, NoteEditRules::kInsertOrReplace, 1, 0, CNote::kPitchNonNote);
    if (done && m_pCurNote != nullptr) block->AddTarget(m_pCurNote);
    else Beep();
    FinishEdit(block, opened, done);
}

bool CVantraView::RefusedWhilePlaying() {
    if (m_app->m_bPlaying == 0) return false;
    if (!m_app->m_playingRefusal.empty()) m_host->SetStatusPane(0, m_app->m_playingRefusal);
    return true;
}

// ---------------------------------------------------------------- values

void CVantraView::OnForceNote(int id) {
    const int value = ForcedValue(id);
    if (value == 0) return;
    m_nForceMode = m_nForceMode == value ? 0 : value;
    // The value chosen now is the next note's: what a Dot Cut left waiting
    // for the notes after it gives way.
    m_aEntryDurations = {};
    m_bValueEntered = false;
    if (m_nForceMode == 0) m_host->SetStatusPane(0, EntryValueOffText(value));
    m_host->ShowEntryValue(EntryValueTagText(value));
    UpdateStatusText();
}

// The tag beside the caret after a value key: the value now in force, or,
// when the key turned its value off, that it is off and what comes instead.
std::string CVantraView::EntryValueTagText(int value) const {
    const std::string chosen = ValuePlural(value);
    if (m_nForceMode != 0) return chosen;
    return chosen + " off: " + UnchosenPlural() + " next";
}

// What the notes are here with no value chosen, in lower case.
std::string CVantraView::UnchosenPlural() const {
    std::string fallback = ValuePlural(m_pCurBar != nullptr ? NoteEditRules::UnchosenValue(*m_pCurBar) : 8);
    for (char& c : fallback) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return fallback;
}

std::string CVantraView::ValuePlural(int ticks) {
    switch (ticks) {
    case 1: return "Gracenotes";
    case 2: return "Demisemiquavers";
    case 4: return "Semiquavers";
    case 8: return "Quavers";
    case 16: return "Crotchets";
    case 32: return "Minims";
    default: return "Semibreves";
    }
}

// Choosing the value in force again turns it off, and the notes then take
// the bar's own value: said, since a crotchet key that gives semiquavers
// looks like a fault.
std::string CVantraView::EntryValueOffText(int value) const {
    return ValuePlural(value) + " turned off: with no value chosen the next notes are " + UnchosenPlural() +
           " here; the same key again gives " + ValuePlural(value) + ".";
}

void CVantraView::OnBarline(int id) {
    CBar* bar = m_pCurBar;
    if (bar == nullptr) {
        // At the staff's start (Home) the bar line stands before the first
        // bar, in an empty bar of its own: a start repeat before a pickup.
        if (IsMusicStaff() && m_pCurStaff->GetFirstBar() != nullptr) OnInsertBar(kInsertBarDirect, id - kBarlineFirst);
        else m_host->SetStatusPane(0, NoPlaceText());
        return;
    }
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyBar, bar, opened);
    block->SetDataOnce(bar);
    auto saved = std::make_unique<CBar>();
    saved->AssignFrom(bar);
    saved->SetStaff(bar->GetStaff());
    block->AddSaved(std::move(saved));
    block->AddTarget(bar);
    if (bar->ShowsClef() && bar->HasNoNotes()) bar->SetAutoSize(true);
    bar->SetBarLineType(id - kBarlineFirst);
    if (CStaff* staff = bar->GetStaff()) staff->InvalidateLayout();
    FinishEdit(block, opened, true);
}

void CVantraView::OnEmbellishment(int id) {
    if (m_pCurStaff == nullptr) return;
    m_nEmbellishment = id - kEmbellishmentFirst;
    CNote* selected = m_selection.kind == kKindNotes ? dynamic_cast<CNote*>(m_selection.first) : nullptr;
    if (selected != nullptr && selected->GetBar() != nullptr) {
        // The embellishment replaces the selected note's group: the melody
        // note at or after the selection's start with the gracenotes
        // before it.
        CBar* bar = selected->GetBar();
        int count = 0;
        CNote* last = nullptr;
        CNote* first = MelodyGroup(selected, count, last);
        if (first == nullptr) {
            m_nEmbellishment = -1;
            Beep();
            return;
        }
        m_pCurBar = bar;
        m_pCurNote = last;
        m_selection.first = first;
        m_selection.count = count;
        int command = 0;
        if (m_pCurStaff->IsDrumStaff()) command = last->m_pitch == 5 ? kLeftTap : kRightTap;
        else command = 24657 + last->m_pitch;
        ExpandEmbellishment(static_cast<uint32_t>(command));
        return;
    }
    if (m_nEmbellishment >= EmbellishmentExpansion::kOwnMelodyFirst &&
        m_nEmbellishment < EmbellishmentExpansion::kPipeCount) {
        ExpandEmbellishment(kNoteA);
        CloseKeyedEnding();
    }
    UpdateStatusText();
}

// The current note's play length, a millisecond at a time; reset gives it
// back to the value its duration makes. Not an undo step.
void CVantraView::OnNoteDuration(int id) {
    CNote* note = m_pCurNote;
    if (note == nullptr || note->IsNonNote()) return;
    BeforeScoreChanges();
    if (id == kDurationIncrease + 2) {
        note->m_flags &= ~CNote::kFlagManualPlayLength;
        if (CStaff* staff = note->GetStaff()) staff->InvalidateLayout();
        InvalidateLogical(note->m_rect);
    } else if (note->m_playLength > 0 && note->m_playLength < 5000) {
        note->m_playLength = static_cast<uint16_t>(note->m_playLength + (id == kDurationIncrease ? 1 : -1));
        note->m_flags |= CNote::kFlagManualPlayLength;
    }
    m_doc->SetModifiedFlag(true);
    UpdateStatusText();
}

// The current bar's note spacing, a tenth at a time; reset returns it to
// the spacing the layout works out.
void CVantraView::OnNoteSpacing(int id) {
    CBar* bar = m_pCurBar;
    if (bar == nullptr) return;
    BeforeScoreChanges();
    if (id == kSpacingReset) {
        bar->m_noteSpacing = 0.0f;
    } else {
        const float delta = id == kSpacingReset - 2 ? 0.1f : -0.1f;
        bar->m_noteSpacing = (bar->m_noteSpacing != 0.0f ? bar->m_noteSpacing : bar->m_tickSpacing) + delta;
    }
    bar->SetAutoSpacing(false);
    if (CStaff* staff = bar->GetStaff()) staff->InvalidateLayout();
    m_doc->SetModifiedFlag(true);
    InvalidateLogical(bar->m_rect);
}

// The melody note at or after note in its bar and the run of gracenotes
// just before it; null when the bar has no melody note from there.
CNote* CVantraView::MelodyGroup(CNote* note, int& count, CNote*& melody) const {
    CBar* bar = note->GetBar();
    auto pos = bar->m_notes.Find(note);
    melody = nullptr;
    while (pos && melody == nullptr) {
        CNote* candidate = bar->m_notes.GetNext(pos);
        if (!candidate->IsGraceNote() && !candidate->IsNonNote()) melody = candidate;
    }
    if (melody == nullptr) return nullptr;
    CNote* first = melody;
    count = 1;
    auto back = bar->m_notes.Find(melody);
    bar->m_notes.GetPrev(back);
    while (back) {
        CNote* candidate = bar->m_notes.GetPrev(back);
        if (!candidate->IsGraceNote()) break;
        first = candidate;
        ++count;
    }
    return first;
}

// ---------------------------------------------------------------- tools

void CVantraView::OnTool(int id) {
    if (id == kToolDotted) {
        if (!IsToolId(m_nToolCommand) || m_nToolCommand == kToolGracenote) return;
        m_nToolState = m_nToolState == 7 ? 0 : 7;
    } else if (id == kToolPointer || id == m_nToolCommand) {
        m_nToolCommand = kToolPointer;
        m_nToolState = 0;
    } else if (id == kToolDelete) {
        // A click deletes the note under the mouse; the keys go on entering
        // notes as they did.
        m_nToolCommand = id;
        m_nToolState = 0;
        EndTracking(false);
    } else {
        m_nToolCommand = id;
        m_nToolState = 0;
        EndTracking(false);
        // The value chosen for the mouse is the keyboard's too: letters typed
        // next take it, as a value key would give it.
        m_nForceMode = id - kToolPointer;
        m_aEntryDurations = {};
        m_bValueEntered = false;
        UpdateStatusText();
    }
    m_host->RestoreToolCursor();
}

// ---------------------------------------------------------------- keys

bool CVantraView::IsEscapeCommand(int id) { return (id & ~0xE00) == kEscape; }

void CVantraView::OnEscape() {
    m_host->StopPlayback();
    // A loop mark left from a loop played before goes too.
    if (m_loopMarks.Note() != nullptr) {
        m_loopMarks.Clear();
        m_host->Invalidate(nullptr);
    }
    m_nToolCommand = kToolPointer;
    m_nToolState = 0;
    EndTracking(false);
    m_nSelectionKind = 0;
    ResetEntryState();
    m_nForceMode = 0;
    m_host->RestoreToolCursor();
    UpdateStatusText();
}

void CVantraView::OnKeyCommand(int id) {
    m_bScrolled = false;
    // A key of the score takes the window back from a followed playback.
    m_app->m_bFollowPlayback = 0;
    const int key = id & 0xFF;
    const int modifiers = id & 0xE00;
    if (m_wKeyPrefix != 0 && OnTypedPlayLength(static_cast<uint32_t>(key | (m_wKeyPrefix & 0xFF) << 8), false) == 0) {
        return;
    }
    if ((modifiers & kNavSelect) && !(m_nKeyFlags & kNavSelect)) AnchorKeyboardBand();
    m_nKeyFlags = modifiers;
    switch (key) {
    case 0x00:
        SelectLastMouseRange();
        return;
    case 0x08:
    case 0x2E:
        if (RefusedWhilePlaying()) return;
        if (m_selection.IsActive()) DeleteSelection();
        else KeyNavigate(key, modifiers);
        return;
    case 0x09: {
        EndTracking(false);
        const int kept = m_nKeyFlags;
        KeyNavigate((modifiers & kNavSelect) ? 0x25 : 0x27, kNavCoarse);
        m_nKeyFlags = kept;
        return;
    }
    case 0x0D:
        RelayoutWithEnter(modifiers);
        return;
    case 0x1B:
        OnEscape();
        return;
    case 0x20:
        if (!RefusedWhilePlaying()) InsertSpace();
        return;
    default:
        break;
    }
    if (key >= 0x21 && key <= 0x28) {
        if (!(modifiers & kNavSelect)) EndTracking(false);
        KeyNavigate(key, modifiers);
    }
}

// ---------------------------------------------------------------- delete

void CVantraView::OnDelete(int flags) {
    if (RefusedWhilePlaying()) return;
    if (m_selection.IsActive()) DeleteSelection();
    else KeyNavigate(0x2E, flags);
}

void CVantraView::DeleteSelection() {
    const ViewSelection selection = m_selection;
    if (!selection.IsActive() || selection.kind == kKindPage) return;
    if (selection.kind == kKindBars && selection.partFirst != nullptr) {
        DeleteBarsWithPart(selection);
        return;
    }
    CBar* firstBar = selection.kind == kKindBars ? dynamic_cast<CBar*>(selection.first) : nullptr;
    if (firstBar != nullptr && firstBar->GetStaff() != nullptr && firstBar->GetStaff()->ContinuesPartGroup()) {
        EmptyBars(firstBar, selection.count);
        return;
    }
    // Bars of a band line's pipes go with the drum bars under them, as a
    // bar put in there puts one under it: the line keeps its columns.
    CStaff* lead = firstBar != nullptr ? firstBar->GetStaff() : nullptr;
    const std::vector<CStaff*> run = lead != nullptr ? AlignedRunOf(*lead) : std::vector<CStaff*>();
    const bool band = m_pPanelEditBlock == nullptr && TakesBarsOneForOne(run) && run.front() == lead;
    const int barIndex = band ? lead->GetBarIndex(firstBar) : -1;
    const size_t barsBefore = band ? lead->m_bars.GetCount() : 0;
    // The line breaks once the staffs under it have lost their bars too.
    std::optional<LineBreakHold> hold;
    if (band) hold.emplace(*this);
    CNote* firstNote = dynamic_cast<CNote*>(selection.first);
    CBar* noteBar = firstNote != nullptr ? firstNote->GetBar() : nullptr;
    const bool closed = noteBar != nullptr && EndingClosesInItsBar(*noteBar);
    const uint16_t opening = noteBar != nullptr ? EndingOpenedAt(*noteBar, firstNote) : 0;
    bool opened = false;
    CEditBlock* block = EditBlock(selection.kind + 201, nullptr, opened);
    EndTracking(false);
    if (CBar* bar = dynamic_cast<CBar*>(selection.first)) m_pCurStaff = bar->GetStaff();
    if (CNote* note = dynamic_cast<CNote*>(selection.first)) {
        m_pCurBar = note->GetBar();
        m_pCurStaff = m_pCurBar != nullptr ? m_pCurBar->GetStaff() : m_pCurStaff;
        // The caret stays before the removed notes.
        auto pos = m_pCurBar != nullptr ? m_pCurBar->m_notes.Find(note) : CNoteList::Position();
        if (pos) m_pCurBar->m_notes.GetPrev(pos);
        m_pCurNote = pos ? m_pCurBar->m_notes.GetAt(pos) : nullptr;
    }
    const size_t keptBefore = block != nullptr ? block->m_saved.size() : 0;
    DeleteItems(selection.kind, selection.first, selection.logical, selection.count, block, false);
    // Nothing went (a staff's last bar stays): the score is left as it
    // was, not laid out again, as there is no step to undo.
    if (block != nullptr && block->m_saved.size() == keptBefore) {
        FinishEdit(block, opened, false);
        ResetEntryState();
        return;
    }
    if (selection.kind == kKindStaffs || selection.kind == kKindTitle) {
        m_bWholeScoreChanged = true;
        m_pCurStaff = m_doc->m_staffs.GetHead();
        m_pCurBar = nullptr;
        m_pCurNote = nullptr;
        OnUpdate(0);
    }
    FinishEdit(block, opened, true);
    if (band && barIndex >= 0 && lead->m_bars.GetCount() < barsBefore) {
        DeleteBarsUnder(run, *lead, barIndex, static_cast<int>(barsBefore - lead->m_bars.GetCount()));
    }
    if (opening != 0) KeepEndingOpened(*noteBar, opening);
    if (closed) KeepEndingClosed(*noteBar);
    ResetEntryState();
}

// The bars at the index of every other staff of a band line, count of
// them, each staff's in a step joined to the deletion of the lead's bars:
// one Undo puts the whole columns back. The caret stays where the lead's
// deletion left it.
void CVantraView::DeleteBarsUnder(const std::vector<CStaff*>& run, const CStaff& lead, int index, int count) {
    CStaff* caretStaff = m_pCurStaff;
    CBar* caretBar = m_pCurBar;
    for (CStaff* other : run) {
        if (other == &lead) continue;
        CBar* first = other->GetBarAt(index);
        if (first == nullptr) continue;
        bool opened = false;
        CEditBlock* block = EditBlock(UndoActions::kDeleteBar, nullptr, opened);
        if (opened) block->m_bJoinsPrevious = true;
        m_pCurStaff = other;
        DeleteItems(kKindBars, first, first->m_rect, count, block, false);
        FinishEdit(block, opened, true);
    }
    m_pCurStaff = caretStaff;
    m_pCurBar = caretBar;
    m_pCurNote = nullptr;
}

// A further part of a group keeps its bars one for one with the bars of
// the part it plays with: deleting bars of it takes their notes out and
// leaves the bars standing, empty, under the bars they sound with.
// Whole bars with the notes of the bar beside them that the selection
// takes: the bars go as a run of bars does, then the notes as a run of
// notes, and one Undo brings both back.
void CVantraView::DeleteBarsWithPart(const ViewSelection& selection) {
    ViewSelection bars = selection;
    bars.partFirst = nullptr;
    bars.partCount = 0;
    bars.partLogical = Rect();
    ViewSelection notes;
    notes.kind = kKindNotes;
    notes.first = selection.partFirst;
    notes.count = selection.partCount;
    notes.logical = selection.partLogical;
    const CEditBlock* before = m_undoStack.GetTop();
    m_selection = bars;
    DeleteSelection();
    // Bars that took nothing away (a drum line's bars already empty) made
    // no step: the notes' step then stands on its own instead of joining
    // the edit before the deletion.
    const CEditBlock* barsStep = m_undoStack.GetTop();
    const bool barsWent = barsStep != before;
    m_selection = notes;
    DeleteSelection();
    CEditBlock* notesStep = m_undoStack.GetTop();
    if (barsWent && notesStep != nullptr && notesStep != barsStep) notesStep->m_bJoinsPrevious = true;
}

// Each bar's notes go out as a deletion of notes, one step for the run:
// the step keeps the very notes taken out, and Undo puts them back, not
// copies of them, so that a step made before on one of them (a retyped or
// beamed tap) still finds it in the score. A tie into the first bar
// emptied comes off in a step joined to them. Bars already empty give up
// nothing: no step, and the score is left as it was, not laid out again.
void CVantraView::EmptyBars(CBar* first, int count) {
    CStaff* staff = first->GetStaff();
    EndTracking(false);
    std::vector<CBar*> filled;
    auto pos = staff->m_bars.Find(first);
    for (int i = 0; i < count && pos; ++i) {
        CBar* bar = staff->m_bars.GetNext(pos);
        if (!bar->HasNoNotes()) filled.push_back(bar);
    }
    const auto caretAtFirst = [&] {
        m_pCurStaff = staff;
        m_pCurBar = first;
        m_pCurNote = nullptr;
    };
    if (TakeOutNotesOfBars(filled, first)) {
        bool opened = false;
        CEditBlock* untie = EditBlock(UndoActions::kModifyBar, filled.front(), opened);
        if (opened) untie->m_bJoinsPrevious = true;
        UntieIntoEmptyBar(*untie, *filled.front());
        caretAtFirst();
        FinishEdit(untie, opened, !untie->m_targets.empty());
    }
    caretAtFirst();
    ResetEntryState();
}

// The bar as it was goes into the step once, to be swapped back.
void CVantraView::KeepBarForUndo(CEditBlock& block, CBar& bar) {
    if (std::find(block.m_targets.begin(), block.m_targets.end(), &bar) != block.m_targets.end()) return;
    auto saved = std::make_unique<CBar>();
    saved->AssignFrom(&bar);
    saved->SetStaff(bar.GetStaff());
    block.AddSaved(std::move(saved));
    block.AddTarget(&bar);
}

bool CVantraView::TakeOutNotesOfBars(const std::vector<CBar*>& bars, CBar* caretBar) {
    bool joins = false;
    for (CBar* bar : bars) {
        if (bar->HasNoNotes()) continue;
        bool opened = false;
        CEditBlock* block = EditBlock(UndoActions::kDeleteNote, nullptr, opened);
        if (opened) block->m_bJoinsPrevious = joins;
        joins = true;
        // The bar may stand on another line than the caret (a paste into a
        // part runs on into the part's bars on the next line): its staffs
        // are among those the step reaches.
        for (const CStaff* staff : EditedRunOf(bar->GetStaff())) m_editReach.push_back(staff);
        PrepareRemoval();
        RemoveNotes(bar->m_notes.GetHead(), static_cast<int>(bar->m_notes.GetCount()), block);
        m_bStructureChanged = true;
        if (caretBar != nullptr) {
            m_pCurStaff = caretBar->GetStaff();
            m_pCurBar = caretBar;
            m_pCurNote = nullptr;
        }
        FinishEdit(block, opened, true);
    }
    return joins;
}

// A tie runs from a note to the next one: the note before a bar left
// without notes loses its tie with the note it ended on, instead of arching
// over the empty bar to whatever note comes after it.
void CVantraView::UntieIntoEmptyBar(CEditBlock& block, const CBar& bar) {
    if (!bar.HasNoNotes()) return;
    CBar* before = BarBeforeInPart(bar);
    CNote* last = before != nullptr ? before->m_notes.GetTail() : nullptr;
    if (last == nullptr || !last->IsTied()) return;
    KeepBarForUndo(block, *before);
    last->SetTied(false);
}

// ---------------------------------------------------------------- insert

namespace {

// Without the property sheets the defaults are taken as they are.
class DefaultSheets : public PropertySheets {
public:
    bool EditBarProperties(CBar&) override { return true; }
    bool EditDefaultStaffProperties() override { return true; }
    bool EditTitleProperties(CStaff&) override { return true; }
};

}  // namespace

// The point just under a staff: a staff inserted there goes right after it.
Point CVantraView::PointUnderStaff(const CStaff& staff) const {
    const Rect device = LogicalToDevice(staff.m_rect).Normalized();
    return Point(device.left + 1, device.bottom + 1);
}

void CVantraView::OnInsertStaff(int command, const CStaff* after) {
    DefaultSheets defaults;
    PropertySheets& sheets = m_sheets != nullptr ? *m_sheets : defaults;
    EndTracking(false);
    Point point = after != nullptr ? PointUnderStaff(*after) : InsertionPoint();
    // The insertion moves the staffs below it and its sheet may set the
    // format for new staffs: the step keeps both from before it.
    std::vector<CEditBlock::Place> layoutBefore = SettledLayout();
    CEditBlock::ScoreSettings settingsBefore = ScoreSettingsNow();
    StaffInsertion insertion(*m_doc, *this, sheets);
    if (!insertion.InsertStaff(command, point)) {
        ResetEntryState();
        return;
    }
    CStaff* staff = m_pCurStaff;
    const bool title = command == kInsertTitle;
    bool opened = false;
    // Redo puts the staff back before the staff that follows it.
    CEditBlock* block = EditBlock(title ? UndoActions::kInsertTitle : UndoActions::kInsertStaff,
                                  NeighbourStaff(staff, true), opened);
    if (opened) {
        block->TakeWholeLayout(std::move(layoutBefore));
        KeepDefaults(*block, std::move(settingsBefore));
    }
    block->AddTarget(staff);
    if (!title && staff != nullptr) {
        // The format for new staffs may come from a staff of a band line
        // (its sheet's OK): whether the new staff plays in a group is where
        // it went in, as the insertion linked it, not that staff's place.
        staff->m_flags |= m_doc->m_defaultFormat.staffFlags & ~CStaff::kMaskPartGroup;
        // Drum staffs are formatted by hand, their bars lined up with the
        // staff above; their gracenotes are played as written.
        int count = std::max<int>(m_doc->m_defaultFormat.staffsPerInsert, 1);
        for (auto pos = m_doc->m_staffs.Find(staff); pos && count-- > 0;) {
            CStaff* made = m_doc->m_staffs.GetNext(pos);
            if (!made->IsDrumStaff()) continue;
            made->SetAutoFormat(false);
            made->SetAlignBars(true);
            made->m_gracing = 0;
        }
    }
    m_bStructureChanged = true;
    m_bWholeScoreChanged = true;
    m_doc->NumberBars();
    // A new staff brings no notes: the lines above and below it stay as the
    // user has them (drum staffs put under the pipes go under the pipes'
    // lines, whatever an earlier layout left in them).
    FinishEdit(block, opened, true, false);
    ResetEntryState();
    if (insertion.WentAboveBandLine()) SayAboveBandLine(title);
}

// A staff or title pointed inside a band line goes in above it: the status
// bar says so (until an Undo takes the step back), for the user looked for
// it where the caret was.
void CVantraView::SayAboveBandLine(bool title) {
    Explain(std::string(title ? "The title" : "The staff") +
            " went in above the band line: the drums stay with their pipes.");
}

namespace {

// A copy of what the staff's opening bar shows and holds, kept for Undo
// when a bar is put in ahead of it; none without bars.
std::unique_ptr<CBar> OpeningCopy(CStaff& staff) {
    CBar* opening = staff.GetFirstBar();
    if (opening == nullptr) return nullptr;
    auto copy = std::make_unique<CBar>();
    copy->AssignFrom(opening);
    copy->SetStaff(&staff);
    return copy;
}

// Puts an empty bar matching from (its edges, time and bar line) into the
// staff at the index; the bar put in.
CBar* PutMatchingBar(CStaff& staff, const CBar& from, size_t index) {
    std::unique_ptr<CBar> bar = MatchingBar(staff, from, ScoreEnvironment::Current().AutoAdvanceValue(), false);
    CBar* raw = bar.get();
    const auto before = staff.m_bars.FindIndex(index);
    if (before) {
        bar->SetStaff(&staff);
        staff.m_bars.InsertBefore(before, std::move(bar));
    } else {
        staff.AddBar(std::move(bar));
    }
    staff.m_remeasure = 1;
    return raw;
}

}  // namespace

// Staffs, titles and bars go in where the context menu was opened, or, for
// a command from the menu bar or the keys, at the caret. A staff or title
// goes before the staff the point lies in, else after the staffs above it;
// below the last staff (where the caret stands without a current staff)
// at the end. Where a bar goes in its staff, OnInsertBar says.
Point CVantraView::InsertionPoint() const {
    return m_bInsertAtContextPoint ? m_ptContextMenu : CaretRectDevice().TopLeft();
}

// A bar put in at the head of a staff opens the staff: it takes the clef,
// key and time, and the bar that opened the staff before shows them no
// more. A bar line typed at the staff's start (a start repeat before a
// pickup) leaves the caret after it, at the start of that bar, where the
// tune's first notes go. What the bar that opened the staff showed is kept
// in an undo step of its own, joined to the insertion.
void CVantraView::OnInsertBar(int command, int lineType) {
    // The bar goes where the context menu was opened, into the staff under
    // that point, or at the caret in the current staff: before the bar the
    // point lies in, or after it when the point lies right of its middle,
    // or into the gap before the bar the point lies left of. The caret
    // stands three quarters across the note it follows, so after a bar's
    // last note the bar goes after it, on its first note before it, and
    // from the staff's start (Home) at the head of the staff.
    CStaff* staff = m_bInsertAtContextPoint ? StaffFromPoint(m_ptContextMenu) : m_pCurStaff;
    if (staff == nullptr || staff->IsTitleStaff()) return;
    if (staff != m_pCurStaff) {
        m_pCurStaff = staff;
        m_pCurBar = nullptr;
        m_pCurNote = nullptr;
    }
    DefaultSheets defaults;
    PropertySheets& sheets = m_sheets != nullptr ? *m_sheets : defaults;
    EndTracking(false);
    // The line breaks once the staffs under it have their bars too.
    const LineBreakHold hold{*this};
    CBar* previous = m_pCurBar;
    // A band's line (the drums under the pipes, bar for bar): every staff
    // of it takes a bar at the same place.
    const std::vector<CStaff*> run = AlignedRunOf(*staff);
    const bool band = TakesBarsOneForOne(run);
    CBar* opening = staff->GetFirstBar();
    std::unique_ptr<CBar> openingBefore = m_pPanelEditBlock == nullptr ? OpeningCopy(*staff) : nullptr;
    Point point = InsertionPoint();
    // Making room for the bar moves the bars beside it: Undo puts them back
    // where they stood before.
    auto layoutBefore = SettledLayout();
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    if (staff->InsertBars(*this, sheets, layout.Context(), command, point) == 0 || m_pCurBar == nullptr) {
        ResetEntryState();
        return;
    }
    CBar* inserted = m_pCurBar;
    if (lineType >= 0) inserted->SetBarLineType(lineType);
    inserted->m_waitsForNotes = true;
    const bool opensStaff = openingBefore != nullptr && staff->GetFirstBar() == inserted;
    if (opensStaff) staff->SettleSignatures(*inserted);
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kInsertBar, previous, opened);
    if (opened) block->TakeWholeLayout(std::move(layoutBefore));
    block->AddTarget(inserted);
    m_bStructureChanged = true;
    if (opensStaff && lineType >= 0) {
        m_pCurBar = opening;
        m_pCurNote = nullptr;
    }
    FinishEdit(block, opened, true);
    // What the bar that opened a staff showed, in a step joined to the
    // insertion: undone first, while the new bar still stands before it;
    // redone after the bar is back.
    const auto keepOpening = [this](CBar& bar, std::unique_ptr<CBar> before) {
        bool openedSettled = false;
        CEditBlock* settled = EditBlock(UndoActions::kModifyBar, &bar, openedSettled);
        settled->AddSaved(std::move(before));
        settled->AddTarget(&bar);
        settled->m_bJoinsPrevious = true;
        FinishEdit(settled, openedSettled, true);
    };
    if (opensStaff) keepOpening(*opening, std::move(openingBefore));
    // Each other staff of a band's line takes an empty bar at the same
    // place, in a step joined to the insertion, so that the columns keep
    // their bars one over the other and a line now too full breaks whole:
    // under a new pipe bar the drums rest, and over a bar put at the head
    // of the drums (a roll-in before the pipes start) the pipes' clef, key
    // and time stand alone.
    const size_t index = static_cast<size_t>(std::max(staff->GetBarIndex(inserted), 0));
    for (CStaff* other : run) {
        if (!band || other == staff) continue;
        CBar* otherOpening = other->GetFirstBar();
        std::unique_ptr<CBar> otherBefore = index == 0 ? OpeningCopy(*other) : nullptr;
        CBar* matching = PutMatchingBar(*other, *inserted, index);
        matching->m_waitsForNotes = true;
        if (otherBefore != nullptr) other->SettleSignatures(*matching);
        m_bStructureChanged = true;
        bool openedOther = false;
        CEditBlock* added = EditBlock(UndoActions::kInsertBar, matching, openedOther);
        added->AddTarget(matching);
        if (openedOther) added->m_bJoinsPrevious = true;
        FinishEdit(added, openedOther, true);
        if (otherBefore != nullptr) keepOpening(*otherOpening, std::move(otherBefore));
    }
    // An ending the keys armed for the next note (the status bar named this
    // command to make room for it) waits for that note in the new bar.
    const std::vector<int> endings = WaitingEndings();
    ResetEntryState();
    RestoreWaitingEndings(endings);
    if (IsRollInBar(*inserted)) m_host->SetStatusPane(0, RollInText(*inserted));
}

}  // namespace vantra

// The score view's commands on the current staff as a whole: its two modes
// (invisible notes shown, bars of equal width), manual beaming of the
// selected notes, a copy of the staff put in under it, and the command that
// opens the selection's sheet or lays the staffs out again.
#include <algorithm>
#include <memory>
#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/edit/PropertySheets.h"
#include "score/edit/StaffInsertion.h"
#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

// A copy is put in as it stands, with no sheet asked.
class GivenStaffSheets : public PropertySheets {
public:
    bool EditBarProperties(CBar&) override { return true; }
    bool EditDefaultStaffProperties() override { return true; }
    bool EditTitleProperties(CStaff&) override { return true; }
};

// The leading bars of a duplicated staff that a user still fills: at most
// two, up to the first full one.
constexpr int kLeadingBarsSelected = 2;

}  // namespace

bool CVantraView::IsStaffCommand(int id) {
    return id == kEditInvisible || id == kEqualWidthBars || id == kManualBeam || id == kDuplicateStaff ||
           id == kPropertiesOrLayout;
}

ViewCommandState CVantraView::QueryStaffCommand(int id) const {
    const bool idle = m_app->m_bPlaying == 0 && m_doc->m_printState == 0;
    const bool music = idle && IsMusicStaff();
    const bool showsInvisible = m_pCurStaff != nullptr && (m_pCurStaff->m_flags & CStaff::kFlagShowInvisible) != 0;
    switch (id) {
    case kEditInvisible: return {music, showsInvisible};
    // Bars of equal width are the printed score's; the staff's invisible
    // notes take room of their own while they show.
    case kEqualWidthBars: return {music && !showsInvisible, m_pCurStaff != nullptr && m_pCurStaff->HasEqualWidthBars()};
    // The selected notes, or the current note; a selection of bars or
    // staffs holds no note to start from.
    case kManualBeam:
        return {music && m_pCurBar != nullptr && !m_pCurBar->HasNoNotes() &&
                    (!m_selection.IsActive() || m_selection.kind == kKindNotes),
                false};
    case kDuplicateStaff: return {music, false};
    case kPropertiesOrLayout:
        return {idle && (m_selection.IsActive() ? QueryCommand(kPropertiesCommand).enabled : m_pCurStaff != nullptr),
                false};
    default: return {};
    }
}

void CVantraView::OnStaffCommand(int id) {
    if (!QueryStaffCommand(id).enabled) return;
    switch (id) {
    case kEditInvisible:
        SetShowInvisibleNotes((m_pCurStaff->m_flags & CStaff::kFlagShowInvisible) == 0);
        break;
    case kEqualWidthBars: ToggleEqualWidthBars(); break;
    case kManualBeam: OnManualBeam(); break;
    case kDuplicateStaff: OnDuplicateStaff(); break;
    case kPropertiesOrLayout:
        if (m_selection.IsActive()) {
            OnProperties();
        } else {
            RelayoutAsStep();
            m_host->Invalidate(nullptr);
        }
        break;
    default: break;
    }
}

// The staff's mode is kept with the score; the bars are measured again with
// or without the notes it shows, and a current note it hides gives way to
// the next note shown in its bar, or the one before.
void CVantraView::SetShowInvisibleNotes(bool on) {
    CStaff* staff = m_pCurStaff;
    if (staff == nullptr || staff->IsTitleStaff()) return;
    bool opened = false;
    CEditBlock* block = KeepStaffsForModes({staff}, opened);
    staff->m_flags = static_cast<uint16_t>(on ? (staff->m_flags | CStaff::kFlagShowInvisible)
                                              : (staff->m_flags & ~CStaff::kFlagShowInvisible));
    staff->InvalidateLayout();
    ReformatStaffs();
    StepOffHiddenNote();
    FinishStaffModes(block, opened);
}

// A staff's mode turned over is a "Modify Staff" step like any other
// change of the staff: the staffs keep their state from before it, and
// the whole score, laid out again, is what Undo gives back.
CEditBlock* CVantraView::KeepStaffsForModes(const std::vector<CStaff*>& staffs, bool& opened) {
    CEditBlock* block = EditBlock(UndoActions::kModifyStaff, staffs.empty() ? nullptr : staffs.front(), opened);
    for (CStaff* staff : staffs) {
        block->AddSaved(MakeStaffSnapshot(*staff));
        block->AddTarget(staff);
    }
    return block;
}

void CVantraView::FinishStaffModes(CEditBlock* block, bool opened) {
    m_bWholeScoreChanged = true;
    FinishEdit(block, opened, true);
}

void CVantraView::StepOffHiddenNote() {
    if (m_pCurNote == nullptr || m_pCurBar == nullptr || BarNoteLayout::IsLaidOut(*m_pCurNote, m_pCurStaff)) return;
    CNote* before = nullptr;
    bool passed = false;
    for (const auto& note : m_pCurBar->m_notes) {
        if (note.get() == m_pCurNote) {
            passed = true;
        } else if (BarNoteLayout::IsLaidOut(*note, m_pCurStaff)) {
            if (passed) {
                m_pCurNote = note.get();
                return;
            }
            before = note.get();
        }
    }
    m_pCurNote = before;
}

// The current staff and the staffs below that line their bars up with it
// change together, as they are laid out together.
void CVantraView::ToggleEqualWidthBars() {
    const bool on = !m_pCurStaff->HasEqualWidthBars();
    std::vector<CStaff*> run;
    for (auto pos = m_doc->m_staffs.Find(m_pCurStaff); pos;) {
        CStaff* staff = m_doc->m_staffs.GetNext(pos);
        if (!run.empty() && !staff->IsAlignBars()) break;
        run.push_back(staff);
    }
    bool opened = false;
    CEditBlock* block = KeepStaffsForModes(run, opened);
    for (CStaff* staff : run) {
        staff->m_flags = static_cast<uint16_t>(on ? (staff->m_flags | CStaff::kFlagEqualWidthBars)
                                                  : (staff->m_flags & ~CStaff::kFlagEqualWidthBars));
        staff->InvalidateLayout();
    }
    ReformatStaffs();
    FinishStaffModes(block, opened);
}

// Enter lays the staffs out again. Held with Ctrl it also shows or hides
// the invisible notes, with Shift it gives the bars equal widths or takes
// them back (not while a staff shows its invisible notes): on every staff
// of a staff selection, else on the current staff.
void CVantraView::RelayoutWithEnter(int modifiers) {
    constexpr int kCtrl = 0x800;
    constexpr int kShift = 0x400;
    const bool idle = m_app->m_bPlaying == 0 && m_doc->m_printState == 0;
    const uint16_t flag = !idle ? 0
                          : (modifiers & kCtrl) != 0 ? CStaff::kFlagShowInvisible
                          : (modifiers & kShift) != 0 ? CStaff::kFlagEqualWidthBars
                                                          : 0;
    if (flag != 0 && m_selection.kind == kKindStaffs && ToggleSelectedStaffs(flag)) return;
    if (flag == CStaff::kFlagShowInvisible && IsMusicStaff()) {
        EndTracking(false);
        SetShowInvisibleNotes((m_pCurStaff->m_flags & CStaff::kFlagShowInvisible) == 0);
        return;
    }
    if (flag == CStaff::kFlagEqualWidthBars && IsMusicStaff() &&
        (m_pCurStaff->m_flags & CStaff::kFlagShowInvisible) == 0) {
        EndTracking(false);
        ToggleEqualWidthBars();
        return;
    }
    EndTracking(false);
    RelayoutAsStep();
}

// The score laid out again as it stands: a step of its own ("Modify Staff")
// when that moves a staff or a bar (a score read as it was saved, its bars
// measured now; a line left as an earlier layout set it), which Undo takes
// back; no step when nothing moves. The current staff's run is kept whole
// (its bars are measured again), the other staffs by their places.
void CVantraView::RelayoutAsStep() {
    const std::vector<CEditBlock::Place> before = ScoreLayout();
    std::vector<CStaff*> run;
    if (m_pCurStaff != nullptr) run = AlignedRunOf(*m_pCurStaff);
    bool opened = false;
    CEditBlock* block = KeepStaffsForModes(run, opened);
    m_bWholeScoreChanged = true;
    AfterEdit();
    // Every line of the score laid out afresh that no longer fits shares
    // its part's bars out again, not only the current one.
    m_lineBreakEverywhere = true;
    FinishLaidOutStep(block, opened, Moved(before, ScoreLayout()));
}

bool CVantraView::Moved(const std::vector<CEditBlock::Place>& before, const std::vector<CEditBlock::Place>& after) {
    return !std::equal(before.begin(), before.end(), after.begin(), after.end(),
                       [](const CEditBlock::Place& a, const CEditBlock::Place& b) {
                           return a.object == b.object && CEditBlock::SamePlace(a, b);
                       });
}

// An edit already laid out keeps its step when it changed the score and
// drops it when it did not, so that Undo never takes back nothing.
void CVantraView::FinishLaidOutStep(CEditBlock* block, bool opened, bool changed) {
    bool kept = false;
    if (opened && m_undoStack.GetTop() == block) {
        if (changed) {
            EndRedoHistory();
            kept = true;
        } else {
            DiscardUndoBlock(block);
        }
    }
    // A line laid out again that no longer fits the page goes on to the next.
    AskLineBreak(kept);
}

// Each selected music staff turns the flag over on its own; the staffs
// are laid out again with their bars, and the selection ends. False when
// no selected staff takes the flag.
bool CVantraView::ToggleSelectedStaffs(uint16_t flag) {
    CStaff* saved = m_pCurStaff;
    std::vector<CStaff*> changing;
    auto pos = m_doc->m_staffs.Find(static_cast<CStaff*>(m_selection.first));
    for (int i = 0; i < m_selection.count && pos; ++i) {
        CStaff* staff = m_doc->m_staffs.GetNext(pos);
        if (staff->IsTitleStaff() || staff->m_bars.IsEmpty()) continue;
        const bool shows = (staff->m_flags & CStaff::kFlagShowInvisible) != 0;
        if (flag == CStaff::kFlagEqualWidthBars && shows) continue;
        changing.push_back(staff);
    }
    if (changing.empty()) return false;
    bool opened = false;
    CEditBlock* block = KeepStaffsForModes(changing, opened);
    for (CStaff* staff : changing) {
        staff->m_flags = static_cast<uint16_t>(staff->m_flags ^ flag);
        staff->InvalidateLayout();
        m_pCurStaff = staff;
        ReformatStaffs();
    }
    m_pCurStaff = saved;
    if (m_pCurNote != nullptr) StepOffHiddenNote();
    EndTracking(false);
    FinishStaffModes(block, opened);
    return true;
}

// The selected notes (or the current note) become a group beamed by hand;
// on notes already beamed by hand the marks come off again, the first note
// keeping its mark as the start of a group that the beats close. A group
// beamed by hand that the run reaches into is taken whole, so that the
// current note of a group (where the caret stands after the first Ctrl+M)
// takes the marks off its whole group. A run that opens with the gracenotes
// of its first note is beamed from that note. One step.
void CVantraView::OnManualBeam() {
    if (m_selection.IsActive() && m_selection.kind != kKindNotes) return;
    const bool selected = m_selection.kind == kKindNotes && m_selection.first != nullptr;
    CNote* picked = selected ? static_cast<CNote*>(m_selection.first) : m_pCurNote;
    if (picked == nullptr || picked->IsNonNote() || picked->GetBar() == nullptr) return;
    int count = selected ? m_selection.count : 1;
    CBar* bar = picked->GetBar();
    CNote* first = bar->ManualBeamRun(picked, count);
    // Gracenotes take no beam marks (one marked would lose its flag): the
    // group starts at the run's first melody note.
    for (auto pos = bar->m_notes.Find(first); count > 1 && first->IsGraceNote() && pos; --count) {
        bar->m_notes.GetNext(pos);
        first = pos ? bar->m_notes.GetAt(pos) : first;
    }
    if (first->IsNonNote() || first->IsGraceNote()) return;
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyNote, nullptr, opened);
    for (CNote* note : SelectedRun(first, count)) {
        block->AddSaved(std::make_unique<CNote>(*note));
        block->AddTarget(note);
    }
    const bool beamed = (first->m_flags & CNote::kMaskManualBeam) != 0;
    first->m_flags = (first->m_flags & ~CNote::kMaskManualBeam) |
                     (beamed ? CNote::kFlagManualBeamFirst : CNote::kMaskManualBeam);
    bar->ApplyNoteFlags(first, count, nullptr, false);
    m_pCurStaff = bar->GetStaff();
    m_pCurBar = bar;
    InvalidateLogical(bar->m_rect);
    EndTracking(false);
    FinishEdit(block, opened, true);
    ResetEntryState();
}

// A full copy of the current staff goes in right under it, as one "Insert
// Staff" step; its first bars that are not full yet (a pickup, empty bars)
// come up selected, ready to be written over.
void CVantraView::OnDuplicateStaff() {
    CStaff* source = m_pCurStaff;
    EndTracking(false);
    std::unique_ptr<CStaff> copy = MakeStaffSnapshot(*source);
    copy->m_rect.OffsetRect(0, copy->m_rect.Height());
    // The copy looks like its staff: one that shows its time signature (the
    // first line of a tune, its first bar's "Show time signature" ticked)
    // gives the copy the time signature too, though it is no first line.
    const CBar* opening = source->GetFirstBar();
    if (source->ShowsFirstTimeSignature() != 0 || (opening != nullptr && opening->DrawsTimeSignature())) {
        copy->m_options |= CStaff::kOptionRestatesTime;
    }
    // The copy of a staff of a band line goes in under the whole band line,
    // leaving the drums with their pipes.
    const CStaff* last = source;
    for (auto pos = m_doc->m_staffs.Find(source); pos && last->IsContinuedByNext();) {
        m_doc->m_staffs.GetNext(pos);
        const CStaff* next = m_doc->m_staffs.GetAt(pos);
        if (next == nullptr || !next->ContinuesPartGroup()) break;
        last = next;
    }
    Point point = PointUnderStaff(*last);
    // The copy moves the staffs below it: Undo puts them back where they
    // stood.
    std::vector<CEditBlock::Place> layoutBefore = SettledLayout();
    GivenStaffSheets sheets;
    StaffInsertion insertion(*m_doc, *this, sheets);
    if (!insertion.InsertStaff(StaffInsertion::kInsertGiven, point, std::move(copy)) || m_pCurStaff == nullptr) {
        ResetEntryState();
        return;
    }
    CStaff* made = m_pCurStaff;
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kInsertStaff, NeighbourStaff(made, true), opened);
    if (opened) block->TakeWholeLayout(std::move(layoutBefore));
    block->AddTarget(made);
    m_bStructureChanged = true;
    m_bWholeScoreChanged = true;
    m_doc->NumberBars();
    FinishEdit(block, opened, true);
    SelectLeadingBars(*made);
    ResetEntryState();
}

void CVantraView::SelectLeadingBars(CStaff& staff) {
    CBar* first = staff.GetFirstBar();
    const CBar* last = nullptr;
    int count = 0;
    for (const auto& bar : staff.m_bars) {
        if (count == kLeadingBarsSelected || bar->m_filledTicks >= FullAt(*bar)) break;
        last = bar.get();
        ++count;
    }
    if (last == nullptr) return;
    Rect covered = first->m_rect;
    covered.right = last->m_rect.right;
    m_pCurStaff = &staff;
    m_pCurBar = first;
    m_pCurNote = nullptr;
    m_pSavedStaff = &staff;
    SetSelection(kKindBars, first, count, covered, staff.m_rect);
    PlaceCaretAtPoint(Point(first->m_rect.left + 1, first->m_rect.top - 1));
}

}  // namespace vantra

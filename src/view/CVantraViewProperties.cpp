// The score view's property commands: the staff, title and bar sheets on
// the selection, each change one undo step.
#include <memory>
#include <utility>
#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/edit/PropertySheets.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CStaff.h"
#include "score/model/PartGroups.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {

void CVantraView::OnProperties() {
    if (m_selection.kind == kKindPage) {
        m_host->RunCommand(kPageSetupCommand);
    } else if (m_sheets != nullptr && m_selection.IsActive()) {
        if (m_selection.kind == kKindStaffs) {
            ShowStaffProperties();
        } else if (m_selection.kind == kKindTitle) {
            if (auto* title = dynamic_cast<CStaff*>(m_selection.first)) ShowTitleProperties(*title);
        } else if (m_selection.kind == kKindBars) {
            ShowBarProperties();
        } else if (CanShowNoteProperties()) {
            ShowNoteProperties();
        }
    } else if (CanShowNoteProperties()) {
        ShowNoteProperties();
    }
    ResetEntryState();
}

std::vector<CStaff*> CVantraView::SelectedStaffs() const {
    std::vector<CStaff*> staffs;
    auto* first = dynamic_cast<CStaff*>(m_selection.first);
    auto pos = m_doc->m_staffs.Find(first);
    while (pos && static_cast<int>(staffs.size()) < std::max(m_selection.count, 1)) {
        staffs.push_back(m_doc->m_staffs.GetNext(pos));
    }
    return staffs;
}

// The sheet shows the first selected music staff; on OK the document's
// default format, under the apply mask the sheet set, goes to every
// selected staff.
void CVantraView::ShowStaffProperties() {
    const std::vector<CStaff*> staffs = SelectedStaffs();
    CStaff* shown = nullptr;
    for (CStaff* staff : staffs) {
        if (!staff->IsTitleStaff()) {
            shown = staff;
            break;
        }
    }
    if (shown == nullptr) {
        if (!staffs.empty()) ShowTitleProperties(*staffs.front());
        return;
    }
    // The sheet may join a staff to the part group of the staff above it or
    // take it out of one, which changes that staff and the one below too:
    // the step keeps them with the selected staffs.
    std::vector<CStaff*> kept = staffs;
    if (CStaff* above = NeighbourStaff(staffs.front(), false)) kept.insert(kept.begin(), above);
    if (CStaff* below = NeighbourStaff(staffs.back(), true)) kept.push_back(below);
    std::vector<std::unique_ptr<CStaff>> snapshots;
    std::vector<const CStaff*> before;
    for (CStaff* staff : kept) {
        snapshots.push_back(MakeStaffSnapshot(*staff));
        before.push_back(snapshots.back().get());
    }
    // The sheet changes the staffs as it closes: the step keeps the layout
    // from before it.
    std::vector<CEditBlock::Place> layoutBefore = SettledLayout();
    const std::vector<CEditBlock::Place> placesBefore = layoutBefore;
    const CEditBlock::ScoreSettings settingsBefore = ScoreSettingsNow();
    m_bSizeFreeze = true;
    const bool ok = m_sheets->EditStaffProperties(*shown, staffs.size() >= 2);
    m_bSizeFreeze = false;
    if (!ok) {
        EndTracking(false);
        return;
    }
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyStaff, staffs.front(), opened);
    if (opened) {
        block->TakeWholeLayout(std::move(layoutBefore));
        KeepDefaults(*block, settingsBefore);
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        block->AddSaved(std::move(snapshots[i]));
        block->AddTarget(kept[i]);
    }
    const Rect area = m_selection.logical.Normalized().IsRectEmpty() ? staffs.front()->m_rect : m_selection.logical;
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    layout.LayoutStaffs(staffs.front(), area, area, static_cast<int>(staffs.size()), false, true, false);
    m_doc->m_formatApplyMask = 0;
    layout.LayoutStaffs(staffs.front(), staffs.front()->m_rect, staffs.front()->m_rect, 1, false, false, false);
    PartGroups::Relink(m_doc->m_staffs);
    m_doc->NumberBars();
    for (CStaff* staff : staffs) staff->InvalidateLayout();
    EndTracking(false);
    m_pCurStaff = shown;
    m_pCurBar = shown->GetFirstBar();
    m_pCurNote = nullptr;
    FinishSheetEdit(block, opened, placesBefore, [&] {
        if (!(ScoreSettingsNow() == settingsBefore)) return true;
        for (size_t i = 0; i < kept.size(); ++i) {
            if (StaffChangedFrom(*kept[i], *before[i])) return true;
        }
        return false;
    });
}

void CVantraView::ShowTitleProperties(CStaff& title) {
    std::unique_ptr<CStaff> snapshot = MakeStaffSnapshot(title);
    const CStaff* before = snapshot.get();
    // The sheet sets the title's height as it closes: the step keeps the
    // layout from before it, so that Undo gives the height back.
    std::vector<CEditBlock::Place> layoutBefore = SettledLayout();
    const std::vector<CEditBlock::Place> placesBefore = layoutBefore;
    if (!m_sheets->EditTitleProperties(title)) {
        EndTracking(false);
        return;
    }
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyTitle, &title, opened);
    if (opened) block->TakeWholeLayout(std::move(layoutBefore));
    block->AddSaved(std::move(snapshot));
    block->AddTarget(&title);
    LayoutStaffs(&title, title.m_rect, title.m_rect, 1, false, IsPageView());
    EndTracking(false);
    m_pCurStaff = &title;
    m_pCurBar = nullptr;
    m_pCurNote = nullptr;
    FinishSheetEdit(block, opened, placesBefore, [&] { return StaffChangedFrom(title, *before); });
}

namespace {

// What the bar sheet sets of a bar and the file keeps of it. The count of
// gracenotes the file keeps is the layout's, not the sheet's: a line that
// shows its invisible notes counts them on the screen and not at the
// paper's scale, so the count moves with every measuring of the line.
bool SameBarSettings(const CBar& a, const CBar& b) {
    return a.m_flags == b.m_flags && a.m_timeSigKind == b.m_timeSigKind && a.m_beats == b.m_beats &&
           a.m_beatCount == b.m_beatCount && a.m_beatUnit == b.m_beatUnit && a.m_ticksPerBeat == b.m_ticksPerBeat &&
           a.m_capacity == b.m_capacity && a.m_key == b.m_key &&
           a.m_noteSpacing == b.m_noteSpacing && a.m_instrument == b.m_instrument && a.m_gracing == b.m_gracing &&
           a.m_pointing == b.m_pointing && a.m_beating == b.m_beating && a.m_tempo == b.m_tempo;
}

}  // namespace

// The sheet edits the first selected bar; its time, key and size flags
// then go to the other selected bars of the staff.
void CVantraView::ShowBarProperties() {
    auto* first = dynamic_cast<CBar*>(m_selection.first);
    CStaff* staff = first != nullptr ? first->GetStaff() : nullptr;
    if (staff == nullptr) return;
    std::vector<CBar*> bars;
    std::vector<std::unique_ptr<CBar>> snapshots;
    for (auto pos = staff->m_bars.Find(first); pos && static_cast<int>(bars.size()) < std::max(m_selection.count, 1);) {
        CBar* bar = staff->m_bars.GetNext(pos);
        auto copy = std::make_unique<CBar>();
        copy->AssignFrom(bar);
        copy->SetStaff(staff);
        bars.push_back(bar);
        snapshots.push_back(std::move(copy));
    }
    std::vector<CEditBlock::Place> layoutBefore = SettledLayout();
    const std::vector<CEditBlock::Place> placesBefore = layoutBefore;
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    if (!staff->CopyBarSettingsForward(layout.Context(), *m_sheets, first, static_cast<int>(bars.size()))) {
        EndTracking(false);
        return;
    }
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyBar, first, opened);
    if (opened) block->TakeWholeLayout(std::move(layoutBefore));
    std::vector<const CBar*> before;
    for (size_t i = 0; i < bars.size(); ++i) {
        before.push_back(snapshots[i].get());
        block->AddSaved(std::move(snapshots[i]));
        block->AddTarget(bars[i]);
    }
    staff->InvalidateLayout();
    EndTracking(false);
    m_pCurStaff = staff;
    m_pCurBar = first;
    m_pCurNote = nullptr;
    FinishSheetEdit(block, opened, placesBefore, [&] {
        for (size_t i = 0; i < bars.size(); ++i) {
            if (!SameBarSettings(*bars[i], *before[i])) return true;
        }
        return false;
    });
}

void CVantraView::FinishSheetEdit(CEditBlock* block, bool opened, const std::vector<CEditBlock::Place>& placesBefore,
                                  const std::function<bool()>& changed) {
    AfterEdit();
    // A sheet that moved staffs or bars (a taller staff pushes every line
    // under it down) has changed more of the window than the staffs it
    // edited: the whole window is drawn again.
    const bool moved = Moved(placesBefore, ScoreLayout());
    if (moved) m_host->Invalidate(nullptr);
    FinishLaidOutStep(block, opened, changed() || moved);
}

bool CVantraView::StaffChangedFrom(const CStaff& staff, const CStaff& snapshot) const {
    const std::unique_ptr<CStaff> now = MakeStaffSnapshot(staff);
    const CStaff& a = *now;
    const CStaff& b = snapshot;
    const bool same = a.m_flags == b.m_flags && a.m_options == b.m_options && a.m_timeSigKind == b.m_timeSigKind &&
                      a.m_tempo == b.m_tempo && a.m_beats == b.m_beats && a.m_beatUnit == b.m_beatUnit &&
                      a.m_defaultWord == b.m_defaultWord && a.m_formatWord == b.m_formatWord &&
                      a.m_lineSpace == b.m_lineSpace && a.m_minSpaceAbove == b.m_minSpaceAbove &&
                      a.m_instrument == b.m_instrument && a.m_gracing == b.m_gracing &&
                      a.m_pointing == b.m_pointing && a.m_beating == b.m_beating && a.m_kind == b.m_kind &&
                      a.m_key == b.m_key && a.m_fonts == b.m_fonts && a.m_titleText == b.m_titleText &&
                      a.m_composerText == b.m_composerText && a.m_categoryText == b.m_categoryText &&
                      a.m_dynamicsSide == b.m_dynamicsSide && a.m_bars.GetCount() == b.m_bars.GetCount();
    if (!same) return true;
    auto other = b.m_bars.GetHeadPosition();
    for (const auto& bar : a.m_bars) {
        if (!SameBarSettings(*bar, *b.m_bars.GetNext(other))) return true;
    }
    return false;
}

}  // namespace vantra

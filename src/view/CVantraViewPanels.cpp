// The score view's side of the shortcut panels: which panels show blank,
// the undo steps of their edits, and their arrows.
#include <algorithm>
#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/PartGroups.h"
#include "view/CVantraView.h"
#include "view/ShortcutPanels.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

constexpr int kStaffTimeSignature = 0x1;
constexpr int kStaffFlagBits = 0x4 | 0x10;
constexpr int kStaffKeyAndKind = 0x8;
constexpr int kStaffSample = 0x40;
// The staff flags a panel edit spreads over the other selected staffs.
constexpr uint16_t kPanelStaffFlags = CStaff::kFlagManualFormat | CStaff::kFlagPageBreak | CStaff::kFlagAlignBars;

// What the bar panel's change of the current bar gives every further
// selected bar: the time signature, the key (not shown), and the automatic
// size and keep-together bits.
void CopyBarPanelFields(const CBar& from, CBar& to) {
    to.m_timeSigKind = from.m_timeSigKind;
    to.m_beats = from.m_beats;
    to.m_beatCount = from.m_beatCount;
    to.m_beatUnit = from.m_beatUnit;
    to.m_ticksPerBeat = from.m_ticksPerBeat;
    to.m_capacity = from.m_capacity;
    to.m_key = static_cast<uint8_t>(from.m_key & ~CBar::kKeyShown);
    to.m_flags = (to.m_flags & ~0x3000u) | (from.m_flags & 0x3000u);
}

void CopyStaffPanelFields(const CStaff& from, CStaff& to, int changeFlags) {
    if (changeFlags & kStaffTimeSignature) {
        to.m_timeSigKind = from.m_timeSigKind;
        to.m_beats = from.m_beats;
        to.m_beatUnit = from.m_beatUnit;
    }
    if (changeFlags & kStaffSample) to.m_instrument = from.m_instrument;
    if (changeFlags & kStaffFlagBits) {
        to.m_flags = static_cast<uint16_t>((to.m_flags & ~kPanelStaffFlags) | (from.m_flags & kPanelStaffFlags));
        to.SetProportionalSpacing((from.m_options & 0x20) != 0);
    }
}

}  // namespace

int CVantraView::PanelShowBlank(int kind) const {
    if (!m_selection.IsActive()) return kind == kKindStaffs ? PartsAllowedAtCaret() : 0;
    if (m_selection.kind != kind) return 2;
    if (kind != kKindStaffs) return 0;
    // Mixed kinds among the selected staffs keep the key list shut.
    auto pos = m_doc->m_staffs.Find(static_cast<CStaff*>(m_selection.first));
    int firstKind = -1;
    bool mixed = false;
    for (int i = 0; i < m_selection.count && pos; ++i) {
        const CStaff* staff = m_doc->m_staffs.GetNext(pos);
        if (firstKind < 0) firstKind = staff->GetKind();
        else if (staff->GetKind() != firstKind) mixed = true;
    }
    const int parts = m_selection.count >= 2 ? StaffPanel::kPartsAllowed : PartsAllowedAtCaret();
    return (mixed ? 0x10000 : 0) | parts;
}

// The staff at the caret can play together with the staff above it, or
// leave the group it is in.
int CVantraView::PartsAllowedAtCaret() const {
    const CStaff* staff = m_pCurStaff;
    if (staff == nullptr || staff->IsTitleStaff()) return 0;
    const bool allowed = staff->IsInPartGroup() || PartGroups::CanJoinAbove(m_doc->m_staffs, *staff);
    return allowed ? StaffPanel::kPartsAllowed : 0;
}

void CVantraView::OnStaffPanelEdit(int changeFlags, std::unique_ptr<CStaff> snapshot) {
    CStaff* current = m_pCurStaff;
    if (snapshot == nullptr || current == nullptr || m_app->m_bPlaying != 0) return;
    const uint16_t groupBefore = snapshot->m_flags;
    // The run: the selected staffs when a staff selection holds the current
    // one, else the current staff alone.
    std::vector<CStaff*> run;
    if (m_selection.kind == kKindStaffs) {
        auto pos = m_doc->m_staffs.Find(static_cast<CStaff*>(m_selection.first));
        for (int i = 0; i < m_selection.count && pos; ++i) run.push_back(m_doc->m_staffs.GetNext(pos));
    }
    if (std::find(run.begin(), run.end(), current) == run.end()) run = {current};

    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyStaff, run.front(), opened);
    PageLayout unscale(PageLayoutFields::Of(*m_doc));
    for (CStaff* staff : run) {
        if (staff == current) {
            snapshot->UnscaleByZoom(unscale.Context());
            block->AddSaved(std::move(snapshot));
        } else {
            block->AddSaved(MakeStaffSnapshot(*staff));
            CopyStaffPanelFields(*current, *staff, changeFlags);
        }
        block->AddTarget(staff);
    }

    // Time signature, key and kind reach the bars through the document's
    // default format, applied to the run.
    DefaultStaffFormat& format = m_doc->m_defaultFormat;
    if (changeFlags & kStaffTimeSignature) {
        format.timeSigKind = current->m_timeSigKind;
        format.beats = current->m_beats;
        format.beatUnit = current->m_beatUnit;
    }
    if (changeFlags & kStaffKeyAndKind) {
        format.key = current->m_key;
        format.tempo = current->m_tempo;
        format.gracing = current->m_gracing;
        format.pointing = current->m_pointing;
        format.beating = current->m_beating;
        format.kind = current->m_kind;
    }
    m_doc->m_formatApplyMask = static_cast<uint32_t>(changeFlags & (kStaffTimeSignature | kStaffKeyAndKind));
    if (m_doc->m_formatApplyMask != 0) {
        PageLayout layout(PageLayoutFields::Of(*m_doc));
        layout.LayoutStaffs(run.front(), run.front()->m_rect, run.front()->m_rect, static_cast<int>(run.size()),
                            false, true, false);
    }
    // "Multiple parts" changed the staff's own group bits: its neighbours
    // follow, and the group is numbered as one.
    if (((groupBefore ^ current->m_flags) & CStaff::kMaskPartGroup) != 0) {
        PartGroups::RestoreLinks(m_doc->m_staffs, *current);
        PartGroups::Relink(m_doc->m_staffs);
        m_doc->NumberBars();
    }
    EndTracking(false);
    m_pCurStaff = current;
    m_bWholeScoreChanged = true;
    FinishEdit(block, opened, true);
}

void CVantraView::OnBarPanelEdit(std::unique_ptr<CBar> snapshot) {
    CBar* current = m_pCurBar;
    if (snapshot == nullptr || current == nullptr || m_app->m_bPlaying != 0) return;
    CStaff* staff = current->GetStaff();
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyBar, current, opened);
    block->AddSaved(std::move(snapshot));
    block->AddTarget(current);
    if (m_selection.kind == kKindBars && staff != nullptr) {
        CBar* bar = static_cast<CBar*>(m_selection.first);
        for (int i = 0; i < m_selection.count && bar != nullptr; ++i, bar = staff->GetNextBar(bar)) {
            if (bar == current) continue;
            auto saved = std::make_unique<CBar>();
            saved->AssignFrom(bar);
            saved->SetStaff(staff);
            block->AddSaved(std::move(saved));
            block->AddTarget(bar);
            CopyBarPanelFields(*current, *bar);
        }
    }
    EndTracking(false);
    m_pCurStaff = staff;
    m_pCurBar = current;
    FinishEdit(block, opened, true);
}

// The marks of the note stay as the panel set them; without a snapshot the
// note is left exactly as it is. A flag the panel changed reaches every
// selected note, a beat forced on is the only one of its group, and an
// ending given to a part reaches the matching notes of the other parts.
void CVantraView::OnNotePanelEdit(std::unique_ptr<CNote> snapshot) {
    CNote* current = m_pCurNote;
    if (snapshot == nullptr || current == nullptr || m_app->m_bPlaying != 0) return;
    current->AdjustMarkedNoteCounts(snapshot->m_markWord, current->m_markWord);
    const uint32_t changedFlags = current->m_flags ^ snapshot->m_flags;
    const bool beatForcedOn = current->IsBeatForcedOn() && !snapshot->IsBeatForcedOn();
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyNote, current, opened);
    block->AddSaved(std::move(snapshot));
    block->AddTarget(current);
    if (changedFlags != 0) SpreadPanelFlags(*current, changedFlags, *block);
    if (beatForcedOn) KeepForcedBeatAlone(*current, *block);
    EndTracking(false);
    m_pCurBar = current->GetBar();
    if (m_pCurBar != nullptr) m_pCurStaff = m_pCurBar->GetStaff();
    FinishEdit(block, opened, true);
    SpreadVariationMarks(*block);
}

// The flags the Note panel changed on the current note go to the other
// notes of a note selection holding it; a manual beam set or taken off
// there beams the run as one group, or takes the run's beams off.
void CVantraView::SpreadPanelFlags(const CNote& current, uint32_t changed, CEditBlock& block) {
    auto* first = m_selection.kind == kKindNotes ? dynamic_cast<CNote*>(m_selection.first) : nullptr;
    CBar* bar = first != nullptr ? first->GetBar() : nullptr;
    if (bar == nullptr || current.GetBar() != bar || m_selection.count < 2) return;
    const std::vector<CNote*> run = SelectedRun(first, m_selection.count);
    if (std::find(run.begin(), run.end(), &current) == run.end()) return;
    const uint32_t beam = CNote::kMaskManualBeam;
    const uint32_t other = changed & ~beam;
    for (CNote* each : run) {
        if (each == &current) continue;
        block.AddSaved(std::make_unique<CNote>(*each, bar));
        block.AddTarget(each);
        each->m_flags = (each->m_flags & ~other) | (current.m_flags & other);
    }
    if ((changed & beam) == 0) return;
    const CNote before(*first, bar);
    first->m_flags = (first->m_flags & ~beam) | (current.m_flags & beam);
    bar->ApplyNoteFlags(first, static_cast<int>(run.size()), &before, false);
}

void CVantraView::OnPanelMove(int which, bool alt) {
    constexpr int kHome = 0x24;
    constexpr int kLeft = 0x25;
    constexpr int kUp = 0x26;
    constexpr int kRight = 0x27;
    constexpr int kDown = 0x28;
    EndTracking(false);
    const int keyFlags = m_nKeyFlags;
    m_nKeyFlags = 0;
    switch (which) {
    case 1070: KeyNavigate(kUp, 0); KeyNavigate(kHome, 0); break;
    case 1073: KeyNavigate(kDown, 0); KeyNavigate(kHome, 0); break;
    case 1071: KeyNavigate(kLeft, kNavCoarse); break;
    case 1074: KeyNavigate(kRight, kNavCoarse); break;
    case 1072: KeyNavigate(kLeft, alt ? kNavSingle : 0); break;
    case 1075: KeyNavigate(kRight, alt ? kNavSingle : 0); break;
    default: break;
    }
    m_nKeyFlags = keyFlags;
}

}  // namespace vantra

// Undo and redo of the score view: the histories, the replay of a block as
// its own inverse, and DeleteItems, through which staffs, bars and notes
// leave the score during edits and replays.
#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "score/document/BarRenumbering.h"
#include "score/document/CVantraDoc.h"
#include "score/edit/NoteEditRules.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/EditHistory.h"
#include "score/model/LayoutReach.h"
#include "score/model/PartGroups.h"
#include "score/model/PlaceIndex.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

// The widths the bar drawing measured; a copied bar would start again from
// the copy width, so a replayed staff keeps them until it is drawn again.
std::vector<int32_t> MeasuredBarWidths(const CStaff& staff) {
    std::vector<int32_t> widths;
    for (const auto& bar : staff.m_bars) widths.push_back(bar->m_fixedWidth);
    return widths;
}

void RestoreBarWidths(CStaff& staff, const std::vector<int32_t>& widths) {
    size_t i = 0;
    for (auto& bar : staff.m_bars) {
        if (i >= widths.size()) break;
        bar->m_fixedWidth = widths[i++];
    }
}

bool IsIn(int c, std::initializer_list<int> cases) { return std::find(cases.begin(), cases.end(), c) != cases.end(); }

// Takes the saved head of a block as the type it must be; a saved object
// of another type is dropped, so that a damaged history cannot put a bar
// where a staff belongs.
template <class T>
std::unique_ptr<T> TakeSaved(CEditBlock& block) {
    std::unique_ptr<ArchiveObject> object = block.TakeSavedHead();
    if (dynamic_cast<T*>(object.get()) == nullptr) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

// Hands over the targets the block has now; replay steps that take them
// out record new ones.
std::vector<ArchiveObject*> TakeTargets(CEditBlock& block) {
    std::vector<ArchiveObject*> targets(block.m_targets.begin(), block.m_targets.end());
    block.m_targets.clear();
    return targets;
}

// The bar that comes to open a staff when the bars before it go shows the
// staff's clef, key and time once drawn. What it showed before goes into
// the step (its second and third words), so that Undo, putting the bars
// back before it, gives it back exactly: no key or time is left standing in
// the middle of the line.
constexpr int kSignaturesKept = 0x100;
constexpr uint32_t kSignatureFlags = CBar::kFlagShowClef | CBar::kFlagShowTimeSignature;

void KeepOpeningSignatures(CEditBlock& block, const CBar& bar) {
    block.m_nParam2 = static_cast<int>(bar.m_flags & kSignatureFlags);
    block.m_nParam3 = kSignaturesKept | (bar.m_key & CBar::kKeyShown);
}

void GiveBackOpeningSignatures(const CEditBlock& block, CBar& bar) {
    if (!(block.m_nParam3 & kSignaturesKept)) return;
    bar.m_flags = (bar.m_flags & ~kSignatureFlags) | (static_cast<uint32_t>(block.m_nParam2) & kSignatureFlags);
    bar.SetShowKeySignature((block.m_nParam3 & CBar::kKeyShown) != 0);
}

}  // namespace

// Snapshots of staffs are kept without the zoom.
std::unique_ptr<CStaff> CVantraView::MakeStaffSnapshot(const CStaff& staff) const {
    auto snapshot = std::make_unique<CStaff>(staff);
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    snapshot->UnscaleByZoom(layout.Context());
    return snapshot;
}

// ---------------------------------------------------------------- histories

CEditBlock* CVantraView::BeginUndoBlock(int command, ArchiveObject* data) {
    CEditBlock* block = m_undoStack.Push(NewEditBlock(command, data));
    block->m_bJoinsPrevious = m_bJoinNewBlocks;
    EndRedoHistory();
    return block;
}

// A new step keeps where the staffs and bars stand before its edit: where
// they were settled for the histories, which it takes over without a copy.
std::unique_ptr<CEditBlock> CVantraView::NewEditBlock(int command, ArchiveObject* data) {
    BeforeScoreChanges();
    auto block = std::make_unique<CEditBlock>(command, m_fZoomY, data);
    if (m_action.depth > 0) block->m_nAction = m_action.serial;
    SettlePlaces(nullptr);
    block->m_bWholeLayout = true;
    block->m_bOverSettled = true;
    block->m_fLayoutZoom = m_fZoomY;
    KeepDefaults(*block, ScoreSettingsNow());
    return block;
}

namespace {

using SettledByStaff = std::unordered_map<const CStaff*, std::vector<CEditBlock::Place>>;

// The places of a whole layout in score order, by staff.
SettledByStaff ByStaff(const std::vector<CEditBlock::Place>& layout) {
    SettledByStaff byStaff;
    std::vector<CEditBlock::Place>* places = nullptr;
    for (const CEditBlock::Place& place : layout) {
        if (const auto* staff = dynamic_cast<const CStaff*>(place.object)) places = &byStaff[staff];
        if (places != nullptr) places->push_back(place);
    }
    return byStaff;
}

// The whole layout of a step kept over the settled places: its own places,
// then every settled place it has none of.
std::vector<CEditBlock::Place> OverSettled(const std::vector<CEditBlock::Place>& own, const SettledByStaff& settled) {
    std::unordered_set<const ArchiveObject*> owned;
    for (const CEditBlock::Place& place : own) owned.insert(place.object);
    std::vector<CEditBlock::Place> whole = own;
    for (const auto& [staff, places] : settled) {
        for (const CEditBlock::Place& place : places) {
            if (owned.count(place.object) == 0) whole.push_back(place);
        }
    }
    return whole;
}

bool SameSettled(const SettledByStaff& a, const SettledByStaff& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [staff, places] : a) {
        const auto other = b.find(staff);
        if (other == b.end() || other->second.size() != places.size()) return false;
        for (size_t i = 0; i < places.size(); ++i) {
            if (places[i].object != other->second[i].object || !CEditBlock::SamePlace(places[i], other->second[i])) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::vector<CEditBlock::Place> CVantraView::ScoreLayout() const {
    std::vector<CEditBlock::Place> layout;
    size_t count = 0;
    for (const auto& staff : m_doc->m_staffs) count += 1 + staff->m_bars.GetCount();
    layout.reserve(count);
    for (const auto& staff : m_doc->m_staffs) AddPlacesOf(*staff, layout);
    return layout;
}

// The layout now, whole. It is where the latest step on either history left
// the staffs and bars, so that step keeps from here on only the places its
// edit changed: the history grows by what each step moved, not by the size
// of the score.
// Taken before an edit whose sheet or dialog changes the score as it
// closes, ahead of its block: the action's measure of change starts here.
std::vector<CEditBlock::Place> CVantraView::SettledLayout(CEditBlock* replayed) {
    if (replayed == nullptr) BeforeScoreChanges();
    SettlePlaces(replayed);
    return ScoreLayout();
}

// Cuts the steps that keep a whole layout (the tops of the histories, and
// the step being replayed) down to the places their edits changed, and
// settles the places for the histories where the staffs and bars stand
// now. When the score's reach names the staffs edited since the last
// settling, only those are read: a key typed on a long score reads its
// line, not the score.
void CVantraView::SettlePlaces(CEditBlock* replayed) {
    EditHistory::SettledPlaces& settled = m_history->settled;
    std::vector<CEditBlock*> whole;
    bool walk = false;
    const auto take = [&](CEditBlock* block) {
        // A list taken at another zoom cannot be compared: it stays whole,
        // as the places it was settled over were.
        if (block->m_fLayoutZoom != m_fZoomY) {
            if (block->m_bOverSettled) block->m_layout = OverSettled(block->m_layout, settled.byStaff);
            block->m_bOverSettled = false;
            return false;
        }
        whole.push_back(block);
        walk = walk || !block->m_bOverSettled || !block->m_layout.empty();
        return true;
    };
    for (size_t i = 0; i < 2; ++i) {
        CEditBlock* top = (i == 0 ? m_undoStack : m_redoStack).GetTop();
        if (top != m_settledBlocks[i]) m_settledBlocks[i] = nullptr;
        if (top == nullptr || !top->m_bWholeLayout) continue;
        if (take(top)) m_settledBlocks[i] = top;
    }
    if (replayed != nullptr && replayed->m_bWholeLayout && replayed->m_bOverSettled) take(replayed);

    const LayoutReach::Changes changes = m_doc->m_layoutReach.Since(settled.readAt, m_doc->ChangeCount());
    settled.readAt = m_doc->m_layoutReach.Generation();
    // Staffs that came or went unreported (a score put back whole) are a
    // change of the whole score too.
    if (walk || changes.whole || settled.byStaff.size() != m_doc->m_staffs.GetCount()) {
        const std::vector<CEditBlock::Place> now = ScoreLayout();
        for (CEditBlock* block : whole) {
            if (block->m_bOverSettled) block->m_layout = OverSettled(block->m_layout, settled.byStaff);
            block->m_bOverSettled = false;
            block->KeepMovedPlaces(now);
        }
        settled.byStaff = ByStaff(now);
        return;
    }
    // Only the staffs reached moved: where they stood and where they stand.
    std::vector<CEditBlock::Place> before;
    std::vector<CEditBlock::Place> now;
    for (const CStaff* staff : changes.staffs) {
        const auto found = settled.byStaff.find(staff);
        if (found != settled.byStaff.end()) before.insert(before.end(), found->second.begin(), found->second.end());
        if (m_doc->m_staffs.Contains(staff)) AddPlacesOf(*staff, now);
    }
    for (CEditBlock* block : whole) {
        block->m_layout = before;
        block->m_bOverSettled = false;
        block->KeepMovedPlaces(now);
    }
    for (const CStaff* staff : changes.staffs) {
        if (!m_doc->m_staffs.Contains(staff)) {
            settled.byStaff.erase(staff);
            continue;
        }
        std::vector<CEditBlock::Place>& places = settled.byStaff[staff];
        places.clear();
        AddPlacesOf(*staff, places);
    }
    if (LayoutReach::Checked() && !SameSettled(settled.byStaff, ByStaff(ScoreLayout()))) {
        LayoutReach::Mismatch("a staff or bar moved outside the reach reported");
    }
}

// The staffs and bars a replayed step finds in the score stand where they
// stood before it (a spread of the bars depends on the widths they had, so
// laying them out again could set the line otherwise), and the staffs are
// as high as they were: a title the layout grew for the music under it
// (titles only grow) goes back to its height with that music. The staffs
// of a band line take back their group links and, with them, their bar
// lines joined down the line: taking a staff out lays out again only the
// places of the staffs under it, so the joins the step undid would stay
// undone on the screen. A staff or
// bar the step did not move stays where it stood before the replay, which
// laying the score out again may not give back either. The layout the
// replay leaves goes into the block for the replay back.
void CVantraView::SwapScoreLayout(CEditBlock& block, std::vector<CEditBlock::Place> before) {
    if (block.m_fLayoutZoom == m_fZoomY) {
        PlaceIndex moved(block.m_layout);
        PlaceIndex stood(before);
        auto find = [&](const ArchiveObject* object) {
            const CEditBlock::Place* place = moved.Find(object);
            return place != nullptr ? place : stood.Find(object);
        };
        for (auto& staff : m_doc->m_staffs) {
            if (const CEditBlock::Place* place = find(staff.get())) {
                staff->m_rect = place->rect;
                staff->m_lineSpace = place->lineSpace;
                staff->m_textClearance = place->textClearance;
                staff->m_flags = static_cast<uint16_t>((staff->m_flags & ~CStaff::kMaskPartGroup) | place->groupFlags);
                staff->SetJoinedBarLines(place->joinedBarLines);
            }
            for (auto& bar : staff->m_bars) {
                if (const CEditBlock::Place* place = find(bar.get())) bar->m_rect = place->rect;
            }
        }
        // A staff put in between two parts of a group and taken out again
        // leaves them linked as they were.
        PartGroups::Relink(m_doc->m_staffs);
    }
    block.m_layout = std::move(before);
    block.m_bWholeLayout = true;
    block.m_bOverSettled = false;
    block.m_fLayoutZoom = m_fZoomY;
}

CEditBlock::ScoreSettings CVantraView::ScoreSettingsNow() const {
    return {m_doc->m_defaultFormat, m_doc->m_formatFlags, m_doc->m_notationsText, m_doc->m_staffFonts};
}

void CVantraView::KeepDefaults(CEditBlock& block, CEditBlock::ScoreSettings settings) const {
    block.m_defaults = std::move(settings);
    block.m_fDefaultsZoom = m_doc->m_scaleY;
}

// What the sheets set for the whole score goes back as the step found it,
// the lengths of the format for new staffs brought to the zoom in force now.
void CVantraView::SwapDefaults(CEditBlock& block) {
    if (!block.m_defaults) return;
    CEditBlock::ScoreSettings kept = std::move(*block.m_defaults);
    const float zoom = m_doc->m_scaleY;
    if (block.m_fDefaultsZoom > 0.0f && zoom > 0.0f && block.m_fDefaultsZoom != zoom) {
        const float ratio = zoom / block.m_fDefaultsZoom;
        kept.format.lineSpace *= ratio;
        kept.format.minSpaceAbove *= ratio;
    }
    KeepDefaults(block, ScoreSettingsNow());
    m_doc->m_defaultFormat = kept.format;
    m_doc->m_formatFlags = kept.formatFlags;
    m_doc->m_notationsText = std::move(kept.notations);
    m_doc->m_staffFonts = kept.staffFonts;
}

// What moves from here on belongs to the steps that gave up their whole
// layout to the dropped one: they take it back.
void CVantraView::DiscardUndoBlock(CEditBlock* block) {
    if (block == nullptr) return;
    std::unique_ptr<CEditBlock> dropped = m_undoStack.Pop();
    if (dropped == nullptr || !dropped->m_bWholeLayout) return;
    for (size_t i = 0; i < 2; ++i) {
        CEditBlock* top = (i == 0 ? m_undoStack : m_redoStack).GetTop();
        if (top != nullptr && top == m_settledBlocks[i] && top->m_fLayoutZoom == dropped->m_fLayoutZoom) {
            if (dropped->m_bOverSettled) {
                // The dropped step's whole layout is the places settled
                // since: the top's own places stand over them again.
                top->m_bWholeLayout = true;
                top->m_bOverSettled = true;
            } else {
                top->WidenLayout(dropped->m_layout);
            }
        }
        m_settledBlocks[i] = nullptr;
    }
}

CEditBlock* CVantraView::OpenUndoBlock() const {
    return m_pPanelEditBlock != nullptr ? m_pPanelEditBlock : m_pDragEditBlock;
}

void CVantraView::DeleteNote(CNote* note, int itemKind) {
    if (note == nullptr) return;
    CEditBlock* block = OpenUndoBlock() != nullptr ? OpenUndoBlock() : LatestUndoBlock();
    m_pCurBar = note->GetBar();
    if (m_pCurBar != nullptr) m_pCurStaff = m_pCurBar->GetStaff();
    DeleteItems(itemKind, note, note->m_rect, 1, block, false);
}

int CVantraView::TakePendingValue() {
    const int value = m_aEntryDurations[0];
    m_aEntryDurations[0] = m_aEntryDurations[1];
    m_aEntryDurations[1] = m_aEntryDurations[2];
    m_aEntryDurations[2] = 0;
    return value;
}

void CVantraView::InvalidateLogical(const Rect& logical) {
    const Rect device = LogicalToDevice(logical).Normalized();
    m_host->Invalidate(&device);
}

// One line of a list is one step, as one Undo or Redo takes it back or
// gives it again, named by the edit that began it: on the undo history the
// lowest block of its run (the others join it), on the redo history the top
// one (the blocks that join it lie under it).
std::vector<std::string> CVantraView::HistoryNames(int direction) const {
    const auto& blocks = (direction == kRedo ? m_redoStack : m_undoStack).Blocks();
    std::vector<std::string> names;
    if (direction == kRedo) {
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
            if (it == blocks.rbegin() || !(*it)->m_bJoinsPrevious) names.push_back(UndoActions::Name((*it)->m_nCommand));
        }
        return names;
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        if (!(*it)->m_bJoinsPrevious || std::next(it) == blocks.rend()) names.push_back(UndoActions::Name((*it)->m_nCommand));
    }
    return names;
}

void CVantraView::ReplayMany(int direction, int count) {
    for (int i = 0; i < count; ++i) ReplayJoined(direction);
}

// Undo replays blocks until it has replayed one that stands on its own;
// Redo goes on while the next block joins the one it redid.
void CVantraView::ReplayJoined(int direction) {
    if (direction == kUndo) {
        for (const CEditBlock* top = m_undoStack.GetTop(); top != nullptr; top = m_undoStack.GetTop()) {
            const bool joined = top->m_bJoinsPrevious;
            Replay(kUndo);
            if (!joined || m_undoStack.GetTop() == top) break;
        }
        return;
    }
    Replay(kRedo);
    for (const CEditBlock* top = m_redoStack.GetTop(); top != nullptr && top->m_bJoinsPrevious;
         top = m_redoStack.GetTop()) {
        Replay(kRedo);
        if (m_redoStack.GetTop() == top) break;
    }
    if (const CEditBlock* step = m_undoStack.GetTop()) RestoreCaretAfter(*step);
}

// ---------------------------------------------------------------- replay

void CVantraView::Replay(int direction) {
    m_host->EndTracking();
    if (RefusedWhilePlaying()) return;
    EndTracking(false);
    ClearHover();
    m_pReportedNote = nullptr;  // it may be among them
    m_host->ScoreObjectsRemoved();
    const bool redo = direction == kRedo;
    CEditStack& from = redo ? m_redoStack : m_undoStack;
    std::unique_ptr<CEditBlock> block = from.Pop();
    if (block == nullptr) return;
    // An action that replays is an Undo or Redo, no step of its own.
    if (m_action.depth > 0) m_action.replayed = true;
    std::vector<CEditBlock::Place> layoutBefore = SettledLayout(block.get());
    // The step puts staffs, bars and notes back wherever they stood, with
    // copies that carry no numbers (a bar swapped back): whatever lays out
    // or numbers the score while it runs reads the whole score.
    m_doc->m_layoutReach.ReportWhole(m_doc->ChangeCount());
    SwapDefaults(*block);

    // The case: the action's index, plus 20 on the redo side; the cases name
    // what replaying does (0 undoes Insert Staff, 28 redoes Delete Staff).
    const int index = block->m_nCommand - UndoActions::kFirst;
    const int c = index >= 0 && index < UndoActions::kCount ? index + (redo ? 20 : 0) : -1;
    if (IsIn(c, {4, 5, 8, 9, 16, 17, 20, 21, 24, 25, 36, 37})) {
        PutBackStaffs(*block, !IsIn(block->m_nCommand, {UndoActions::kDeleteStaff, UndoActions::kDeleteTitle}));
    } else if (IsIn(c, {0, 1, 28, 29})) {
        TakeOutStaffs(*block, TakeTargets(*block));
    } else if (IsIn(c, {6, 10, 18, 22, 26, 38})) {
        PutBackBars(*block, block->m_nCommand != UndoActions::kDeleteBar);
    } else if (IsIn(c, {2, 30})) {
        TakeOutBars(*block, TakeTargets(*block));
    } else if (IsIn(c, {7, 11, 19, 23, 27, 39})) {
        const bool deleteCase = block->m_nCommand == UndoActions::kDeleteNote;
        PutBackNotes(*block, !deleteCase, deleteCase);
    } else if (IsIn(c, {3, 31})) {
        TakeOutNotes(*block, TakeTargets(*block));
    } else if (IsIn(c, {12, 13, 32, 33})) {
        SwapStaffs(*block);
    } else if (IsIn(c, {14, 34})) {
        SwapBars(*block);
    } else if (IsIn(c, {15, 35})) {
        SwapNotes(*block);
    }

    // A replay ends as every edit does: the score laid out and shown, the
    // caret and the status texts at the current note.
    m_bWholeScoreChanged = true;
    AfterEdit(true);
    SwapScoreLayout(*block, std::move(layoutBefore));
    // The step put staffs and bars back anywhere in the score.
    m_doc->m_layoutReach.ReportWhole(m_doc->ChangeCount());
    // The staffs of a band line took back their group links after the
    // layout numbered the bars: a drum staff that follows its pipes again
    // counts its bars from the pipes' first bar.
    RenumberReachedBars(*m_doc, m_numberingMemo, m_numberingReadAt);
    // What the status bar said about the score before the replay (that a
    // note overfilled its bar) speaks of a score that is no more.
    if (!m_explanation.empty()) m_host->WithdrawStatusMessage(std::exchange(m_explanation, std::string()));
    m_host->RestoreToolCursor();
    CEditStack& to = redo ? m_undoStack : m_redoStack;
    to.Push(std::move(block));
}

void CVantraView::InsertStaffBefore(std::unique_ptr<CStaff> staff, CStaff* before) {
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    m_doc->m_inMemoryArchive = 1;
    staff->ScaleByZoom(layout.Context());
    m_doc->m_inMemoryArchive = 0;
    CStaff* raw = staff.get();
    if (before != nullptr) {
        m_doc->m_staffs.InsertBefore(m_doc->m_staffs.Find(before), std::move(staff));
    } else {
        m_doc->m_staffs.AddTail(std::move(staff));
    }
    m_pCurStaff = raw;
}

// Saved staffs go back, in their order, before the staff that followed
// them (the block's data object) or at the end of the score.
void CVantraView::PutBackStaffs(CEditBlock& block, bool thenTakeOut) {
    std::vector<ArchiveObject*> earlier = thenTakeOut ? TakeTargets(block) : std::vector<ArchiveObject*>();
    CStaff* before = dynamic_cast<CStaff*>(block.m_pData);
    if (before != nullptr && !m_doc->m_staffs.Contains(before)) before = nullptr;
    std::vector<CStaff*> putBack;
    while (std::unique_ptr<CStaff> staff = TakeSaved<CStaff>(block)) {
        CStaff* raw = staff.get();
        InsertStaffBefore(std::move(staff), before);
        block.AddTarget(raw);
        putBack.push_back(raw);
    }
    for (CStaff* staff : putBack) PartGroups::RestoreLinks(m_doc->m_staffs, *staff);
    PartGroups::Relink(m_doc->m_staffs);
    const int count = static_cast<int>(m_doc->m_staffs.GetCount());
    if (count != 0) {
        LayoutStaffs(nullptr, m_doc->m_printRect, m_doc->m_printRect, count, false, IsPageView());
    }
    m_bStructureChanged = true;
    if (thenTakeOut) TakeOutStaffs(block, std::move(earlier));
}

void CVantraView::TakeOutStaffs(CEditBlock& block, std::vector<ArchiveObject*> targets) {
    for (ArchiveObject* target : targets) {
        CStaff* staff = dynamic_cast<CStaff*>(target);
        if (staff == nullptr || !m_doc->m_staffs.Contains(staff)) continue;
        DeleteItems(staff->IsTitleStaff() ? kKindTitle : kKindStaffs, staff, staff->m_rect, 1, &block, false);
    }
}

void CVantraView::InsertBarBefore(std::unique_ptr<CBar> bar, CBar* before) {
    CStaff* staff = bar->GetStaff();
    bar->SetStaff(staff);
    CBar* raw = bar.get();
    if (before != nullptr && before->GetStaff() == staff && staff->m_bars.Contains(before)) {
        staff->m_bars.InsertBefore(staff->m_bars.Find(before), std::move(bar));
    } else {
        staff->m_bars.AddTail(std::move(bar));
    }
    staff->InvalidateLayout();
    m_pCurBar = raw;
}

// Saved bars go back into their staffs before the bar that followed them
// (the block's data object) or at the end of the staff.
void CVantraView::PutBackBars(CEditBlock& block, bool thenTakeOut) {
    std::vector<ArchiveObject*> earlier = thenTakeOut ? TakeTargets(block) : std::vector<ArchiveObject*>();
    CBar* before = dynamic_cast<CBar*>(block.m_pData);
    if (before != nullptr && before->GetStaff() != nullptr && before->GetStaff()->GetFirstBar() == before) {
        GiveBackOpeningSignatures(block, *before);
    }
    while (std::unique_ptr<CBar> bar = TakeSaved<CBar>(block)) {
        CStaff* staff = bar->GetStaff();
        if (staff == nullptr || !m_doc->m_staffs.Contains(staff)) continue;  // its staff is gone: dropped
        m_pCurStaff = staff;
        CBar* raw = bar.get();
        InsertBarBefore(std::move(bar), before);
        block.AddTarget(raw);
    }
    m_bStructureChanged = true;
    ReformatStaffs();
    if (thenTakeOut) TakeOutBars(block, std::move(earlier));
}

void CVantraView::TakeOutBars(CEditBlock& block, std::vector<ArchiveObject*> targets) {
    for (ArchiveObject* target : targets) {
        CBar* bar = dynamic_cast<CBar*>(target);
        if (bar == nullptr || bar->GetStaff() == nullptr) continue;
        m_pCurStaff = bar->GetStaff();
        DeleteItems(kKindBars, bar, bar->m_rect, 1, &block, false);
    }
    ReformatStaffs();
}

void CVantraView::InsertNoteAfterCurrent(std::unique_ptr<CNote> note, CBar* bar) {
    CNote* raw = note.get();
    NoteEditRules::CountNote(*bar, raw->m_duration, +1);
    const CNoteList::Position at = bar->m_notes.Find(m_pCurNote);
    if (at) {
        bar->InsertNoteAfter(at, std::move(note));
    } else {
        note->SetBar(bar);
        bar->m_notes.AddHead(std::move(note));
    }
    raw->AdjustMarkedNoteCounts(0, raw->m_markWord);
    m_pCurNote = raw;
    m_pCurBar = bar;
    m_pCurStaff = bar->GetStaff();
}

// Saved notes go back, in their order, after the note that preceded them
// (the block's data object) or at the head of their bar.
void CVantraView::PutBackNotes(CEditBlock& block, bool thenTakeOut, bool deleteCase) {
    std::vector<ArchiveObject*> earlier = thenTakeOut ? TakeTargets(block) : std::vector<ArchiveObject*>();
    m_pCurNote = dynamic_cast<CNote*>(block.m_pData);
    while (std::unique_ptr<CNote> note = TakeSaved<CNote>(block)) {
        CBar* bar = note->GetBar();
        if (bar == nullptr || bar->GetStaff() == nullptr) continue;  // its bar is gone: dropped
        CNote* raw = note.get();
        InsertNoteAfterCurrent(std::move(note), bar);
        block.AddTarget(raw);
    }
    if (deleteCase) {
        if (block.m_nParam1 == 0) m_pCurNote = dynamic_cast<CNote*>(block.m_pData);
        ReformatStaffs();
        return;
    }
    ReformatStaffs();
    if (thenTakeOut) TakeOutNotes(block, std::move(earlier));
}

// The notes come out one by one; the block keeps the note before the first
// of them, where a replay puts them back (a run pasted over the end of a
// bar goes on at the head of the next, where no note stands before it).
void CVantraView::TakeOutNotes(CEditBlock& block, std::vector<ArchiveObject*> targets) {
    std::optional<ArchiveObject*> before;
    for (ArchiveObject* target : targets) {
        CNote* note = dynamic_cast<CNote*>(target);
        if (note == nullptr || note->GetBar() == nullptr) continue;
        m_pCurBar = note->GetBar();
        m_pCurStaff = m_pCurBar->GetStaff();
        m_pCurNote = note;
        // The target is the very note to take out: a note written as an
        // abbreviation does not widen the run to its expansion here, as a
        // deletion by the user does, since its expansion is among the
        // targets already.
        if (m_app->m_bPlaying != 0) continue;
        PrepareRemoval();
        RemoveNotes(note, 1, &block);
        if (!before) before = block.m_pData;
    }
    if (before) block.m_pData = *before;
    ReformatStaffs();
}

// Each target staff takes the saved state and the block keeps the state it
// had, unscaled like every staff snapshot.
void CVantraView::SwapStaffs(CEditBlock& block) {
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    const StaffLayoutContext context = layout.Context();
    for (ArchiveObject* target : block.m_targets) {
        CStaff* staff = dynamic_cast<CStaff*>(target);
        if (staff == nullptr) continue;
        std::unique_ptr<CStaff> saved = TakeSaved<CStaff>(block);
        if (saved == nullptr) break;
        auto current = std::make_unique<CStaff>(*staff);
        current->UnscaleByZoom(context);
        int savedLeft = 0;
        int savedRight = 0;
        staff->GetSavedExtent(savedLeft, savedRight);
        const std::vector<int32_t> measured = MeasuredBarWidths(*staff);
        staff->CopyFrom(saved.get());
        PartGroups::RestoreLinks(m_doc->m_staffs, *staff);
        PartGroups::Relink(m_doc->m_staffs);
        RestoreBarWidths(*staff, measured);
        staff->SetSavedExtent(savedLeft, savedRight);
        block.AddSaved(std::move(current));
        m_doc->m_inMemoryArchive = 1;
        staff->ScaleByZoom(context);
        m_doc->m_inMemoryArchive = 0;
        LayoutStaffs(staff, staff->m_rect, staff->m_rect, 1, false, false);
        m_doc->m_staffFonts[CStaff::kFontStaff] = staff->m_fonts[CStaff::kFontStaff];
        // The bars are spread again by their measured widths, as drawing
        // the staff would.
        CStaff* keep = m_pCurStaff;
        m_pCurStaff = staff;
        ReformatStaffs();
        m_pCurStaff = keep;
    }
    // The copies leave the bars unnumbered.
    m_doc->NumberBars();
}

void CVantraView::SwapBars(CEditBlock& block) {
    for (ArchiveObject* target : block.m_targets) {
        CBar* bar = dynamic_cast<CBar*>(target);
        if (bar == nullptr) continue;
        std::unique_ptr<CBar> saved = TakeSaved<CBar>(block);
        if (saved == nullptr) break;
        auto current = std::make_unique<CBar>();
        current->AssignFrom(bar);
        current->SetStaff(bar->GetStaff());
        // The bar keeps the width its drawing measured until it is measured
        // again; the copy rules would reset it.
        const int32_t measured = bar->m_fixedWidth;
        // The bar's notes are replaced by copies: the caret stays in the
        // bar, after the last of them.
        const bool caretInBar = m_pCurNote != nullptr && m_pCurNote->GetBar() == bar;
        bar->AssignFrom(saved.get());
        if (caretInBar) {
            m_pCurStaff = bar->GetStaff();
            m_pCurBar = bar;
            m_pCurNote = bar->m_notes.GetTail();
        }
        bar->m_fixedWidth = measured;
        block.AddSaved(std::move(current));
    }
    ReformatStaffs();
}

void CVantraView::SwapNotes(CEditBlock& block) {
    for (ArchiveObject* target : block.m_targets) {
        CNote* note = dynamic_cast<CNote*>(target);
        if (note == nullptr) continue;
        std::unique_ptr<CNote> saved = TakeSaved<CNote>(block);
        if (saved == nullptr) break;
        CBar* bar = note->GetBar();
        auto current = std::make_unique<CNote>(*note, bar);
        note->AdjustMarkedNoteCounts(note->m_markWord, saved->m_markWord);
        *note = *saved;
        note->SetBar(bar);
        block.AddSaved(std::move(current));
    }
    ReformatStaffs();
}

// ---------------------------------------------------------------- DeleteItems

void CVantraView::DeleteItems(int kind, ArchiveObject* first, const Rect& rect, int count, CEditBlock* block,
                              bool noRefit) {
    if (m_app->m_bPlaying != 0) return;
    PrepareRemoval();
    switch (kind) {
    case kKindStaffs:
    case kKindTitle:
        DeleteStaffs(dynamic_cast<CStaff*>(first), rect, count, block);
        m_bStructureChanged = true;
        break;
    case kKindBars:
        DeleteBars(dynamic_cast<CBar*>(first), rect, count, block, noRefit);
        m_bStructureChanged = true;
        break;
    case kKindNotes:
        DeleteNotes(dynamic_cast<CNote*>(first), count, block);
        break;
    default:
        break;
    }
}

// Nothing shown may point at objects about to leave the score.
void CVantraView::PrepareRemoval() {
    ClearHover();
    m_pReportedNote = nullptr;  // it may be among them
    m_host->ScoreObjectsRemoved();
    HideEditCaret(true);
}

void CVantraView::DeleteStaffs(CStaff* first, const Rect& rect, int count, CEditBlock* block) {
    CStaffList& staffs = m_doc->m_staffs;
    CStaffList::Position pos = staffs.Find(first);
    if (first == nullptr || !pos) return;
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    const StaffLayoutContext context = layout.Context();
    for (int removed = 0; removed < count && pos; ++removed) {
        CStaffList::Position next = pos;
        staffs.GetNext(next);
        std::unique_ptr<CStaff> staff = staffs.RemoveAt(pos);
        if (m_pSavedStaff == staff.get()) m_pSavedStaff = nullptr;
        if (block != nullptr) {
            staff->UnscaleByZoom(context);
            block->AddSaved(std::move(staff));
        }
        pos = next;
    }
    // The staffs left behind keep no link to a staff that went.
    PartGroups::Relink(staffs);
    CStaff* following = staffs.GetAt(pos);
    if (following != nullptr) {
        CStaff* head = staffs.GetHead();
        const Rect oldRect = head->m_rect;
        Rect newRect = head->m_rect;
        if (rect.top > head->m_rect.top) newRect = Rect(head->m_rect.left, rect.top, head->m_rect.right, rect.bottom);
        LayoutStaffs(head, oldRect, newRect, 1, false, false);
    }
    m_pCurStaff = following;
    m_pSavedStaff = m_pCurStaff;
    if (block != nullptr) block->m_pData = m_pCurStaff;
    m_pCurBar = nullptr;
    m_pCurNote = nullptr;
}

// A staff never loses its last bar.
void CVantraView::DeleteBars(CBar* first, const Rect& rect, int count, CEditBlock* block, bool noRefit) {
    CStaff* staff = m_pCurStaff;
    if (staff == nullptr || first == nullptr || staff->m_bars.GetCount() < 2) return;
    CBarList::Position pos = staff->m_bars.Find(first);
    if (!pos) return;
    const int bars = static_cast<int>(staff->m_bars.GetCount());
    count = std::min(count, bars - 1);
    const bool opening = pos == staff->m_bars.GetHeadPosition();
    if (!noRefit && count != 0) {
        PageLayout layout(PageLayoutFields::Of(*m_doc));
        staff->LayoutBars(layout.Context(), first, rect, Rect(), count);
    }
    for (int removed = 0; removed < count && pos && staff->m_bars.GetCount() > 1; ++removed) {
        CBarList::Position next = pos;
        staff->m_bars.GetNext(next);
        std::unique_ptr<CBar> bar = staff->m_bars.RemoveAt(pos);
        if (block != nullptr) block->AddSaved(std::move(bar));
        pos = next;
    }
    m_pCurBar = staff->m_bars.GetAt(pos);
    if (block != nullptr) block->m_pData = m_pCurBar;
    if (block != nullptr && opening && m_pCurBar != nullptr) KeepOpeningSignatures(*block, *m_pCurBar);
    m_pCurNote = nullptr;
    staff->InvalidateLayout();
}

void CVantraView::DeleteNotes(CNote* first, int count, CEditBlock* block) {
    if (first == nullptr || first->GetBar() == nullptr) return;
    CBar* bar = first->GetBar();
    m_pCurBar = bar;
    if (m_pCurNote != nullptr && m_pCurNote->GetBar() == bar && m_pCurNote->HasUpperFlags()) {
        // A note written as an abbreviation goes with its expansion: the
        // run starts after the shown note before it.
        m_nSelCount = 0;
        CNote* previous = GetPrevBarNote(bar, m_pCurNote, m_nSelCount);
        CNoteList::Position at = previous != nullptr ? bar->m_notes.Find(previous) : CNoteList::Position();
        if (at) bar->m_notes.GetNext(at);
        else at = bar->m_notes.GetHeadPosition();
        if (CNote* start = bar->m_notes.GetAt(at)) first = start;
        m_pCurNote = previous;
    }
    RemoveNotes(first, count, block);
}

// Takes out count notes of a bar from first on, as they stand.
void CVantraView::RemoveNotes(CNote* first, int count, CEditBlock* block) {
    CBar* bar = first != nullptr ? first->GetBar() : nullptr;
    if (bar == nullptr) return;
    m_pCurBar = bar;
    CNoteList::Position pos = bar->m_notes.Find(first);
    if (!pos) return;
    CNoteList::Position beforePos = pos;
    bar->m_notes.GetPrev(beforePos);
    CNote* before = bar->m_notes.GetAt(beforePos);
    if (block != nullptr) block->m_pData = before;
    for (int removed = 0; removed < count && pos; ++removed) {
        CNoteList::Position next = pos;
        bar->m_notes.GetNext(next);
        CNote* note = bar->m_notes.GetAt(pos);
        NoteEditRules::CountNote(*bar, note->m_duration, -1);
        note->AdjustMarkedNoteCounts(note->m_markWord, 0);
        std::unique_ptr<CNote> owned = bar->m_notes.RemoveAt(pos);
        if (block != nullptr) block->AddSaved(std::move(owned));
        pos = next;
    }
    m_pCurNote = before;
    if (CStaff* staff = bar->GetStaff()) staff->InvalidateLayout();
    m_bStructureChanged = bar->m_notes.IsEmpty();
}

}  // namespace vantra

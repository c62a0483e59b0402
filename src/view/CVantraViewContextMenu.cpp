// The items of the score view's context menu: what the selection offers,
// the editing and insertion commands elsewhere, a single Reset item over a
// note handle placed by hand; a right click on a chip line's end handle
// toggles that end open or closed instead.
#include <memory>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

constexpr int kToolPointer = 32772;
constexpr int kHotBar = 1;
constexpr int kHotStaff = 2;
constexpr int kHotHead = 3;
constexpr int kHotStem = 4;
constexpr int kHotChipEnd = 8;
constexpr int kHotChipStart = 9;

constexpr int kProperties = 32864;
constexpr int kResetManualFormat = 32848;
constexpr int kEditUndo = 57643;
constexpr int kEditRedo = 57644;
constexpr int kCut = 57635;
constexpr int kCopy = 57634;
constexpr int kPaste = 57637;
constexpr int kDelete = 57646;
constexpr int kInsertStaff = 32849;
constexpr int kInsertBar = 32850;
constexpr int kInsertTitle = 32851;
constexpr int kInsertStaffDirect = 32856;
constexpr int kInsertBarDirect = 32951;

}  // namespace

// A right click on the end handle opens or closes the line's end, on the
// start handle its start.
bool CVantraView::ToggleChipEnd() {
    // The note under the mouse comes first and the current note stands in when nothing is hovered;
    // with neither, or with no span owner found, nothing toggles and the caller builds the usual
    // menu.
    CNote* hovered = m_pHoverNote != nullptr ? m_pHoverNote : m_pCurNote;
    // Both ends are kept in the chip word of the note that carries it.
    CNote* note = hovered != nullptr ? SpanOwner(hovered, m_nDragHandle) : nullptr;
    if (note == nullptr) return false;
    // Only the end handle flips the open end; any other handle, in practice the start handle,
    // flips the open start.
    if (m_nDragHandle == kHotChipEnd) note->SetChipOpenEnd(!note->IsChipOpenEnd());
    else note->SetChipOpenStart(!note->IsChipOpenStart());
    m_nDragHandle = 0;
    if (CBar* bar = note->GetBar()) {
        if (CStaff* staff = bar->GetStaff()) {
            // Only the staff that holds the note's bar is laid out again and repainted.
            staff->InvalidateLayout();
            InvalidateLogical(staff->m_rect);
        }
    }
    // The toggle marks the document changed without opening an edit block, unlike the Reset below.
    MarkModified(false);
    return true;
}

std::vector<CVantraView::MenuItem> CVantraView::ContextMenuItems(Point device, const TransferData& clipboard) {
    // Any tool but the pointer gets no menu items at all.
    if (m_nToolCommand != kToolPointer) return {};
    m_ptContextMenu = device;
    const int hot = m_nDragHandle;
    // A right click on a bar or staff handle first acts as a left double click at the same point,
    // then the menu is built as usual.
    if (hot == kHotBar || hot == kHotStaff) OnLButtonDblClk(0, device);
    // A successful toggle returns an empty list.
    if ((hot == kHotChipEnd || hot == kHotChipStart) && ToggleChipEnd()) return {};
    // Every editing item below is enabled only when nothing is playing.
    const bool idle = m_app->m_bPlaying == 0;
    // Without a selection the click moves the current position to the clicked point, so m_pCurBar
    // passed to CanPasteOn is the clicked bar.
    if (!m_selection.IsActive()) SetCurrentAtPoint(device);
    CStaff* staff = StaffFromPoint(device);
    const bool canPaste = idle && CanPasteOn(clipboard, staff, m_pCurBar);
    std::vector<MenuItem> items;
    if (m_selection.IsActive()) {
        items.push_back({kProperties, true, false});
        if (staff != nullptr) {
            items.push_back({kCut, CanCopy(), true});
            items.push_back({kCopy, CanCopy(), false});
            items.push_back({kPaste, canPaste, false});
            items.push_back({kDelete, QueryCommand(kDelete).enabled, true});
        }
        return items;
    }
    CNote* hovered = m_pHoverNote;
    // Cleared so that Reset acts only on the note this menu offered; the selection path above
    // returns before this line and leaves them untouched.
    m_pContextNote = nullptr;
    m_nContextHandle = 0;
    // Reset is the only item when the hovered head carries a manual head offset, or the hovered
    // stem a manual tail offset.
    if (hovered != nullptr && ((hot == kHotHead && hovered->HasManualHeadOffset()) ||
                               (hot == kHotStem && hovered->HasManualTailOffset()))) {
        m_pContextNote = hovered;
        m_nContextHandle = hot;
        return {{kResetManualFormat, idle, false}};
    }
    // A click on a title staff, or off any staff, gives disabled bar items while the staff and
    // title insertions stay enabled.
    const bool music = staff != nullptr && !staff->IsTitleStaff() && idle;
    items = {
        {kEditUndo, CanUndo(), false},
        {kEditRedo, CanRedo(), false},
        {kCut, false, true},
        {kCopy, false, false},
        {kPaste, canPaste, false},
        {kDelete, QueryCommand(kDelete).enabled, true},
        {kInsertStaff, idle, true},
        {kInsertBar, music, false},
        {kInsertTitle, idle, false},
        {kDirectStaff, idle, true},
        {kDirectBar, music, false},
    };
    return items;
}

ViewCommandState CVantraView::QueryContextCommand(int id) const {
    // This idle also requires no printing, stricter than the one the menu was built with.
    const bool idle = m_app->m_bPlaying == 0 && m_doc->m_printState == 0;
    if (id == kResetManualFormat) return {idle && m_pContextNote != nullptr, false};
    if (id == kDirectStaff) return {idle, false};
    if (id == kDirectBar) return {idle && IsMusicStaff(), false};
    return {};
}

void CVantraView::OnContextCommand(int id) {
    // The state is asked again because playback or printing may have started after the menu was
    // built.
    if (!QueryContextCommand(id).enabled) return;
    if (id == kDirectStaff) {
        OnInsertStaff(kInsertStaffDirect);
    } else if (id == kDirectBar) {
        OnInsertBar(kInsertBarDirect);
    } else if (id == kResetManualFormat) {
        // The layout places the head or the stem again.
        CNote* note = m_pContextNote;
        // Cleared before the edit, so a second Reset from the same menu finds no note and stays
        // disabled.
        m_pContextNote = nullptr;
        CBar* bar = note->GetBar();
        if (bar == nullptr || bar->GetStaff() == nullptr) return;
        m_pCurStaff = bar->GetStaff();
        m_pCurBar = bar;
        bool opened = false;
        CEditBlock* block = EditBlock(UndoActions::kModifyNote, nullptr, opened);
        // A copy of the note as it was goes into the block, so undo brings back the hand-set
        // offset.
        block->AddSaved(std::make_unique<CNote>(*note, bar));
        block->AddTarget(note);
        // A zero offset on the handle the menu was opened over gives the placement back to the
        // layout.
        if (m_nContextHandle == kHotHead) note->SetHeadOffset(0.0f);
        else note->SetTailOffset(0.0f);
        bar->GetStaff()->InvalidateLayout();
        FinishEdit(block, opened, true);
    }
}

std::vector<KeymapMenu::Submenu> CVantraView::ContextKeymapMenus(const KeyBindingTable& keys) const {
    // IsMusicStaff guards the use of m_pCurStaff on the next line.
    if (!IsMusicStaff()) return {};
    return KeymapMenu::Build(keys, m_pCurStaff->GetKind());
}

}  // namespace vantra

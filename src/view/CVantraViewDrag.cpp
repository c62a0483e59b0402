// Dragging a note head: each mouse step moves the note to the pitch under
// the mouse (one step at a time on a pipe staff, between the two hands on a
// drum staff); the drag ends as one "Modify Note" step holding the notes of
// the group as they were.
#include <algorithm>
#include <memory>

#include "score/edit/NoteEditRules.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

constexpr int kHotNoteHead = 3;
constexpr int kDrumLeft = 5;
constexpr int kDrumRight = 7;

// The pitches a dragged head may take on a staff.
std::pair<int, int> DragRange(const CStaff& staff) {
    if (staff.IsPipeStaff()) return {4, 12};
    if (staff.IsDrumStaff()) return {1, 11};
    return {0, 20};
}

}  // namespace

// A note head of pitch p stands (p - 2) twentieths of the staff font's
// height above the staff's clamped middle, as the bar layout puts it.
int CVantraView::DragPitchAt(const CStaff& staff, const CBar& bar, Point device) const {
    const int height = StaffSymbolHeight(staff);
    if (height <= 0) return -1;
    const float g = static_cast<float>(height) / 20.0f;
    const int bottomY = staff.GetClampedCentreY(bar.m_rect, static_cast<int>(g), true);
    const float steps = static_cast<float>(DeviceToLogical(device).y - bottomY) / g;
    return static_cast<int>(steps + (steps < 0 ? -0.5f : 0.5f)) + 2;
}

bool CVantraView::BeginNoteHeadDrag(int flags, Point device) {
    (void)flags;
    if (m_nToolCommand != 32772 || m_nDragHandle != kHotNoteHead || m_pHoverNote == nullptr) return false;
    if (m_app->m_bPlaying != 0 || m_pDragNote != nullptr) return false;
    Rect spot = LogicalToDevice(m_rectDrag).Normalized();
    spot.InflateRect(2, 2);
    CNote* note = m_pHoverNote;
    CBar* bar = note->GetBar();
    CStaff* staff = bar != nullptr ? bar->GetStaff() : nullptr;
    if (!spot.PtInRect(device) || staff == nullptr || staff->IsTitleStaff() || note->IsRest()) return false;
    EndTracking(false);
    m_pCurStaff = staff;
    m_pCurBar = bar;
    m_pCurNote = note;
    CEditBlock* block = EditBlock(UndoActions::kModifyNote, nullptr, m_bDragBlockOpened);
    // The whole group is kept: a drum group changes hands together.
    int count = 0;
    CNote* start = bar->GetGroupStart(note, count);
    auto pos = bar->m_notes.Find(start != nullptr ? start : note);
    for (int i = 0; i < std::max(count, 1) && pos; ++i) {
        CNote* member = bar->m_notes.GetNext(pos);
        block->AddSaved(std::make_unique<CNote>(*member, bar));
        block->AddTarget(member);
    }
    m_pDragEditBlock = block;
    m_pDragNote = note;
    m_bDragChanged = false;
    m_ptDragStart = device;
    HideEditCaret(true);
    return true;
}

bool CVantraView::MoveNoteHead(Point device, int flags) {
    (void)flags;
    CNote* note = m_pDragNote;
    CBar* bar = note != nullptr ? note->GetBar() : nullptr;
    CStaff* staff = bar != nullptr ? bar->GetStaff() : nullptr;
    if (staff == nullptr) return false;
    const auto [low, high] = DragRange(*staff);
    int p = DragPitchAt(*staff, *bar, device);
    if (p < 0 && StaffSymbolHeight(*staff) <= 0) return false;
    p = std::clamp(p, low, high);
    if (p == note->m_pitch) return false;
    if (staff->IsDrumStaff()) {
        if (p - 3 < 0 || p - 3 > 5) return false;
        const int hand = p - 3 <= 2 ? kDrumLeft : kDrumRight;
        if (hand == note->m_pitch) return false;
        bar->SetGroupPitch(note, hand);
    } else {
        // A pipe note climbs one step per move, so that no gracenote rule is
        // jumped over.
        if (staff->IsPipeStaff()) p = std::clamp(p, note->m_pitch - 1, note->m_pitch + 1);
        const auto accidental = NoteEditRules::PitchFlags(staff, *bar, p);
        if (!accidental) return false;
        note->m_flags = (note->m_flags & ~CNote::kMaskAccidental) | *accidental;
        note->m_pitch = static_cast<uint8_t>(p);
    }
    note->m_tailOffset = 0.0f;
    staff->InvalidateLayout();
    m_bDragChanged = true;
    InvalidateLogical(bar->m_rect);
    UpdateStatusText();
    return true;
}

// The release, or the mouse taken away by another window, ends the drag
// alike: what changed is one undo step; a drag that changed nothing leaves
// the history as it was.
void CVantraView::EndNoteHeadDrag() {
    if (m_pDragNote == nullptr) return;
    CEditBlock* block = m_pDragEditBlock;
    m_pDragEditBlock = nullptr;
    m_pDragNote = nullptr;
    FinishEdit(block, m_bDragBlockOpened, m_bDragChanged);
    if (!m_bDragChanged) ShowEditCaret();
}

}  // namespace vantra

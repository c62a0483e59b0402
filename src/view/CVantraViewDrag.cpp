// Dragging a note head: each mouse step moves the note to the pitch under
// the mouse (one step at a time on a pipe staff, taking its embellishment
// along; between the two hands on a drum staff); the drag ends as one
// "Modify Note" step holding the notes of the group as they were.
#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "score/edit/NoteEditRules.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

constexpr int kToolPointer = 32772;
constexpr int kHotNoteHead = 3;
constexpr int kHotStem = 4;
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

int CVantraView::ToolForDuration(int duration) {
    switch (duration) {
    case 1: return 32773;
    case 2: case 3: case 35: return 32774;
    case 4: case 6: case 7: return 32776;
    case 8: case 12: case 14: return 32780;
    case 16: case 24: case 28: return 32788;
    case 32: case 48: case 56: return 32804;
    case 64: case 96: case 112: return 32836;
    default: return kToolPointer;
    }
}

// The tool's dot form for a note's value: 7 dotted, 14 double dotted.
int CVantraView::ToolDotsOf(const CNote& note) {
    if (note.IsDoubleDotted()) return ToolCursorForm::kDoubleDotted;
    return note.IsDotted() ? ToolCursorForm::kDotted : 0;
}

bool CVantraView::BeginNoteHeadDrag(int flags, Point device) {
    const int kind = m_nDragHandle;
    if (m_nToolCommand != kToolPointer || (kind != kHotNoteHead && kind != kHotStem) || m_pHoverNote == nullptr) {
        return false;
    }
    if (m_app->m_bPlaying != 0 || m_pDragNote != nullptr) return false;
    Rect spot = LogicalToDevice(m_rectDrag).Normalized();
    spot.InflateRect(2, 2);
    CNote* note = m_pHoverNote;
    CBar* bar = note->GetBar();
    CStaff* staff = bar != nullptr ? bar->GetStaff() : nullptr;
    if (!spot.PtInRect(device) || staff == nullptr || staff->IsTitleStaff()) return false;
    if (kind == kHotNoteHead && (flags & kMouseCtrl) && !(flags & kMouseAlt)) {
        // Ctrl picks the note's value, its dots with it: the next click
        // places one like it.
        const int duration = note->m_duration == 3 && note->IsDoubleDotted() ? 35 : note->m_duration;
        EndTracking(false);
        const int tool = ToolForDuration(duration);
        if (tool != kToolPointer) {
            OnTool(tool);
            if (!note->IsGraceNote()) m_nToolState = ToolDotsOf(*note);
            m_host->RestoreToolCursor();
        }
        return true;
    }
    if (kind == kHotNoteHead && note->IsRest()) return false;
    EndTracking(false);
    m_pCurStaff = staff;
    m_pCurBar = bar;
    m_pCurNote = note;
    CEditBlock* block = EditBlock(UndoActions::kModifyNote, nullptr, m_bDragBlockOpened);
    // The whole group is kept: a drum group changes hands together.
    int count = 1;
    CNote* start = kind == kHotNoteHead ? bar->GetGroupStart(note, count) : note;
    auto pos = bar->m_notes.Find(start != nullptr ? start : note);
    for (int i = 0; i < std::max(count, 1) && pos; ++i) {
        CNote* member = bar->m_notes.GetNext(pos);
        block->AddSaved(std::make_unique<CNote>(*member, bar));
        block->AddTarget(member);
    }
    m_pDragEditBlock = block;
    m_pDragNote = note;
    m_nDragKind = kind;
    m_bDragChanged = false;
    m_ptDragStart = device;
    HideEditCaret(true);
    return true;
}

bool CVantraView::DragNoteTo(Point device, int flags) {
    if (m_pDragNote == nullptr) return false;
    if (m_nDragKind == kHotStem) return MoveStem(device);
    if (m_nDragKind > kHotStem) return MoveSpanEnd(device);
    return MoveNoteHead(device, flags);
}

// The stem ends where the mouse is: its offset counts the staff's steps
// from the bar's top, 23 being the stem the layout gives.
bool CVantraView::MoveStem(Point device) {
    CNote* note = m_pDragNote;
    CBar* bar = note->GetBar();
    CStaff* staff = bar != nullptr ? bar->GetStaff() : nullptr;
    const int height = staff != nullptr ? StaffSymbolHeight(*staff) : 0;
    if (height <= 0) return false;
    const float g = static_cast<float>(height) / 20.0f;
    const Rect spot = note->m_hotSpots[1].Normalized();
    const int y = DeviceToLogical(Point(m_ptDragStart.x, device.y)).y + spot.Height() / 2 - bar->m_rect.top;
    const float offset = static_cast<float>(y) / g + 23.0f;
    if (offset == note->m_tailOffset) return false;
    note->m_tailOffset = offset;
    staff->InvalidateLayout();
    m_bDragChanged = true;
    InvalidateLogical(bar->m_rect);
    return true;
}

bool CVantraView::MoveNoteHead(Point device, int flags) {
    CNote* note = m_pDragNote;
    CBar* bar = note != nullptr ? note->GetBar() : nullptr;
    CStaff* staff = bar != nullptr ? bar->GetStaff() : nullptr;
    if (staff == nullptr || StaffSymbolHeight(*staff) <= 0) return false;
    const bool free = (flags & kMouseAlt) != 0;
    m_bDragCtrl = (flags & kMouseCtrl) != 0;
    // Without Alt the head stays in its column.
    if (!free) device.x = m_ptDragStart.x;
    const auto [low, high] = DragRange(*staff);
    const int p = std::clamp(DragPitchAt(*staff, *bar, device), low, high);
    const bool placed = free && PlaceHeadAt(*note, *bar, device);
    const bool pitched = p != note->m_pitch && SetDraggedPitch(*note, *bar, p);
    if (!placed && !pitched) return false;
    staff->InvalidateLayout();
    m_bDragChanged = true;
    InvalidateLogical(bar->m_rect);
    UpdateStatusText();
    return true;
}

bool CVantraView::SetDraggedPitch(CNote& note, CBar& bar, int p) {
    const CStaff* staff = bar.GetStaff();
    if (note.IsRest()) return false;
    if (staff->IsDrumStaff()) {
        if (p - 3 < 0 || p - 3 > 5) return false;
        const int hand = p - 3 <= 2 ? kDrumLeft : kDrumRight;
        if (hand == note.m_pitch) return false;
        bar.SetGroupPitch(&note, hand);
    } else if (staff->IsPipeStaff()) {
        // A pipe note climbs one step per move, its embellishment with it.
        if (!ShiftDraggedGroup(note, bar, std::clamp(p, note.m_pitch - 1, note.m_pitch + 1))) return false;
    } else {
        const auto accidental = NoteEditRules::PitchFlags(staff, bar, p);
        if (!accidental) return false;
        note.m_flags = (note.m_flags & ~CNote::kMaskAccidental) | *accidental;
        note.m_pitch = static_cast<uint8_t>(p);
    }
    // A stem set by hand would now point the wrong way.
    note.m_tailOffset = 0.0f;
    return true;
}

namespace {

// What a step of a drag may change in a bar: which notes stand in it, and
// their pitches and accidentals.
std::vector<std::tuple<const CNote*, int, uint32_t>> PitchesOf(const CBar& bar) {
    std::vector<std::tuple<const CNote*, int, uint32_t>> pitches;
    for (const auto& note : bar.m_notes) {
        pitches.emplace_back(note.get(), note->m_pitch, note->m_flags & CNote::kMaskAccidental);
    }
    return pitches;
}

}  // namespace

// One step of a pipe note's drag moves its whole group along the table of
// embellishments: a doubling on C dragged up is the doubling on D (Ctrl
// held takes the table's second match). A note the step inserts or takes
// out of the group is an undo step of its own, joined to the drag's, so
// that one Undo takes the whole drag back. A gracenote dragged that the
// step takes out hands the drag on to its group's melody note.
bool CVantraView::ShiftDraggedGroup(CNote& note, CBar& bar, int p) {
    const auto before = PitchesOf(bar);
    int count = 1;
    CNote* last = nullptr;
    bar.FindNoteGroup(&note, count, last);
    CEditBlock* const drag = std::exchange(m_pDragEditBlock, nullptr);
    CEditBlock* const panel = std::exchange(m_pPanelEditBlock, nullptr);
    const bool joining = std::exchange(m_bJoinNewBlocks, true);
    CNote* const current = m_pCurNote;
    bar.ShiftEmbellishment(*this, &note, p);
    m_bJoinNewBlocks = joining;
    m_pPanelEditBlock = panel;
    m_pDragEditBlock = drag;
    if (!bar.m_notes.Contains(&note) && last != nullptr && bar.m_notes.Contains(last)) m_pDragNote = last;
    m_pCurStaff = bar.GetStaff();
    m_pCurBar = &bar;
    m_pCurNote = bar.m_notes.Contains(current) ? current : m_pDragNote;
    return PitchesOf(bar) != before;
}

// Alt places the head freely across the bar: its offset from the bar's
// left is kept, and as a share of the bar's width for later layouts.
bool CVantraView::PlaceHeadAt(CNote& note, const CBar& bar, Point device) {
    const int width = bar.m_rect.Normalized().Width();
    if (width <= 0) return false;
    const int x = std::clamp(DeviceToLogical(device).x, bar.m_rect.Normalized().left, bar.m_rect.Normalized().right) -
                  bar.m_rect.Normalized().left;
    note.m_layoutPoints[0].x = x;
    note.m_headOffset = std::max(static_cast<float>(x) / static_cast<float>(width), 0.001f);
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
    m_pSpanOwner = nullptr;
    FinishEdit(block, m_bDragBlockOpened, m_bDragChanged);
    if (!m_bDragChanged) ShowEditCaret();
}

bool CVantraView::CtrlHeld() const { return m_pDragNote != nullptr ? m_bDragCtrl : ScoreEditView::CtrlHeld(); }

}  // namespace vantra

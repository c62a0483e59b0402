// Hit-testing and selection in the score view: what a click, a
// Shift-click, a double click or a band drag selects (staffs, a title,
// bars, notes and their gracenote groups, the page), and the end of a
// selection. Points are device pixels; objects keep logical rectangles.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/edit/NoteEditRules.h"
#include "score/model/CEditBlock.h"
#include "view/UndoActions.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"

namespace vantra {
namespace {

constexpr int kClickSlop = 2;
constexpr int kStaffStrip = 8;
constexpr int kToolPointer = 32772;
constexpr int kToolGracenote = 32773;
constexpr int kToolSemibreve = 32836;

bool Meets(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.IsRectEmpty()) return b;
    return Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
}

// A point the staff was found for, brought into the staff's box: a point
// over the marks above a staff's lines belongs to it though it lies in the
// box of the staff above (StaffFromPoint), and its bars are hit there.
Point IntoBox(const CVantraView& view, const CStaff* staff, Point device) {
    if (staff == nullptr) return device;
    const Rect box = view.LogicalToDevice(staff->m_rect).Normalized();
    if (box.IsRectEmpty()) return device;
    return Point(device.x, std::clamp(device.y, box.top, box.bottom - 1));
}

// What a band covers, object by object.
struct RangeScan {
    int staffs = 0;
    int bars = 0;
    int notes = 0;
    Rect staffUnion;
    Rect barUnion;
    Rect noteUnion;
    CStaff* firstStaff = nullptr;
    CBar* firstBar = nullptr;
    CNote* firstNote = nullptr;
};

}  // namespace

int CVantraView::SteppedTool(int tool, bool shorter) {
    const int k = tool - kToolPointer;
    const bool isTool = k > 0 && k <= 64 && (k & (k - 1)) == 0;
    if (!isTool) return tool;
    if (shorter) return tool > kToolGracenote ? kToolPointer + k / 2 : tool;
    return tool < kToolSemibreve ? kToolPointer + k * 2 : tool;
}

int CVantraView::NextZoomPercent(int percent, bool in) {
    static constexpr int kSteps[] = {25, 50, 75, 100, 150, 200, 300, 400, 500};
    if (in) {
        for (int step : kSteps) {
            if (step > percent) return step;
        }
        return kSteps[std::size(kSteps) - 1];
    }
    for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it) {
        if (*it < percent) return *it;
    }
    return kSteps[0];
}

// ---------------------------------------------------------------- tools

namespace {

constexpr int kToolDelete = 32768;

// The pitches a mouse can enter on a staff kind.
bool PitchFits(const CStaff& staff, int pitch) {
    if (staff.IsPipeStaff()) return pitch >= 4 && pitch <= 12;
    if (staff.IsDrumStaff()) return pitch >= 3 && pitch <= 9;
    return pitch >= 0 && pitch <= 20;
}

}  // namespace

// A symbol font record's font as the staff drawing selects it: its height
// in points turned into logical units at the view's zoom.
LogFont CVantraView::ZoomedSymbolFont(LogFont font) const {
    font.height = static_cast<int32_t>(static_cast<float>(font.height * 254 / 72) * m_doc->m_scaleY);
    return font;
}

// The height of the staff's symbol font as the staff drawing selects it.
int CVantraView::StaffSymbolHeight(const CStaff& staff) const {
    return m_host->TextHeight(ZoomedSymbolFont(staff.m_fonts[CStaff::kFontStaff].logFont));
}

// The staff under the mouse gives the cursor its size, else the current
// staff, else the document's staff font.
LogFont CVantraView::ToolCursorFont(Point device) const {
    const CStaff* staff = StaffFromPoint(device);
    if (staff == nullptr || staff->IsTitleStaff()) staff = m_pCurStaff;
    return ZoomedSymbolFont(staff != nullptr ? staff->m_fonts[CStaff::kFontStaff].logFont
                                             : m_doc->m_staffFonts[CStaff::kFontStaff].logFont);
}

ColorRef CVantraView::ToolCursorColour() const { return m_doc->m_colourModifiedPosition & 0xFFFFFF; }

// A note head of pitch p stands (p - 2) steps of a twentieth of the staff
// font's height above the staff's clamped middle, as the bar layout puts it.
int CVantraView::PitchAtPoint(Point device) const {
    CStaff* staff = StaffFromPoint(device);
    if (staff == nullptr || staff->IsTitleStaff()) return -1;
    int count = 0;
    CBar* bar = staff->HitTestBar(*this, nullptr, device.x, device.y, count);
    if (bar == nullptr || StaffSymbolHeight(*staff) <= 0) return -1;
    const int pitch = DragPitchAt(*staff, *bar, device);
    return PitchFits(*staff, pitch) ? pitch : -1;
}

// A pitch of even index stands on a line (a drum staff's notes stand
// between its lines); the low notes of other instruments have their stems
// up.
ToolCursorForm CVantraView::ToolCursorAt(Point device) const {
    ToolCursorForm form;
    if (IsDraggingNote()) {
        form.id = ToolCursorForm::kDragNote;
        return form;
    }
    if (m_nToolCommand == kToolDelete) {
        form.id = ToolCursorForm::kDelete;
        return form;
    }
    const int k = m_nToolCommand - kToolPointer;
    if (k <= 0 || k > 64 || (k & (k - 1)) != 0) return form;
    const int pitch = PitchAtPoint(device);
    if (pitch < 0) {
        form.id = ToolCursorForm::kOffStaff;
        return form;
    }
    int steps = 0;
    while ((1 << steps) < k) ++steps;
    form.id = ToolCursorForm::kGracenote - steps + m_nToolState;
    const CStaff* staff = StaffFromPoint(device);
    form.onLine = !staff->IsDrumStaff() && pitch % 2 == 0;
    form.stemUp = staff->IsOtherStaff() && pitch < 6;
    return form;
}

// A note tool enters a note of its value at the pitch under the mouse (the
// Delete tool removes the note there).
void CVantraView::InsertNoteWithTool(Point device) {
    if (m_app->m_bPlaying != 0) return;
    ClearHover();
    m_pReportedNote = nullptr;  // it may be among them
    m_host->ScoreObjectsRemoved();
    if (m_nToolCommand == kToolDelete) {
        DeleteNoteWithTool(device);
        return;
    }
    CStaff* staff = StaffFromPoint(device);
    if (staff == nullptr || staff->IsTitleStaff()) return;
    int count = 0;
    CBar* bar = staff->HitTestBar(*this, m_pCurBar, device.x, device.y, count);
    const int pitch = PitchAtPoint(device);
    if (bar == nullptr || pitch < 0) return;
    m_pCurStaff = staff;
    m_pCurBar = bar;
    const std::pair<CBar*, CNote*> head = BarHeadBeforeEntry();
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kInsertNote, nullptr, opened);
    const int notesBefore = bar->m_notes.GetCount();
    const bool done = bar->InsertNoteAtPoint(*this, device.x, device.y, NoteEditRules::kInsertOrReplace,
                                             m_nToolCommand - kToolPointer, m_nToolState, pitch, block);
    const bool placed = done && m_pCurNote != nullptr && static_cast<int>(bar->m_notes.GetCount()) > notesBefore;
    if (done && m_pCurNote != nullptr) {
        if (staff->ShowsInvisibleNotes()) m_pCurNote->SetInvisible(true);
        // Redo puts the note back after the note it followed.
        auto pos = bar->m_notes.Find(m_pCurNote);
        if (pos) bar->m_notes.GetPrev(pos);
        if (block->m_nCommand == UndoActions::kInsertNote) block->m_pData = pos ? bar->m_notes.GetAt(pos) : nullptr;
    }
    if (placed) TakePendingValueFor(*m_pCurNote);
    FinishEdit(block, opened, done);
    if (placed && m_nEmbellishment >= 0) EmbellishPlacedNote(m_pCurNote);
    if (!placed) return;
    // An ending keyed on the bar opens on its first note and closes on its
    // last melody note, as for typed notes.
    KeepEndingOnNewHead(head);
    CloseKeyedEnding();
}

// The Delete tool takes the note under the mouse as Delete takes the note
// a click selects: a melody note with its embellishment, a gracenote
// clicked on its own head alone. One Undo puts back what was there.
void CVantraView::DeleteNoteWithTool(Point device) {
    int count = 0;
    CNote* first = NoteRunAt(device, count);
    if (first == nullptr) return;
    CBar* bar = first->GetBar();
    auto before = bar->m_notes.Find(first);
    bar->m_notes.GetPrev(before);
    m_pCurNote = before ? bar->m_notes.GetAt(before) : nullptr;
    DeleteNoteRun(first, count, false);
}

// The notes a click on a note takes: the note whose head is under the
// point (else whose box holds it) becomes current, and a melody note comes
// with the gracenotes of its embellishment; a gracenote clicked on its own
// head comes alone. Null when no note is there.
CNote* CVantraView::NoteRunAt(Point device, int& count) {
    if (!SelectNoteAt(device)) return nullptr;
    const bool grace = m_pCurNote->IsGraceNote();
    count = 1;
    if (grace && HeadUnder(device).note == m_pCurNote) return m_pCurNote;
    // Beside its head a gracenote stands for its embellishment's gracenotes.
    if (grace) count = 0;
    CNote* last = nullptr;
    CNote* start = m_pCurBar->FindNoteGroup(m_pCurNote, count, last);
    count = std::max(count, 1);
    return start;
}

// ---------------------------------------------------------------- state

void CVantraView::SetSelection(int kind, ArchiveObject* first, int count, const Rect& logical, const Rect& limit) {
    HideEditCaret(true);
    // A new selection is what a loop plays next: a loop mark left from
    // before goes, with its mark on the note.
    if (m_loopMarks.Note() != nullptr) {
        m_loopMarks.Clear();
        m_host->Invalidate(nullptr);
    }
    ++m_nSelectionsMade;
    m_selection.kind = kind;
    m_selection.first = first;
    m_selection.count = std::max(count, 1);
    m_selection.logical = logical;
    m_selection.limit = limit;
    m_selection.partFirst = nullptr;
    m_selection.partCount = 0;
    m_selection.partLogical = Rect();
    m_nSelectionKind = kind;
    m_bTracking = true;
    m_pSelectionStart = first;
    m_pSelectionEnd = LastSelected(kind, first, m_selection.count);
    const Rect device = SelectionDeviceRect();
    m_host->Invalidate(&device);
    UpdateStatusText();
}

// The last of count staffs, bars or notes from first.
ArchiveObject* CVantraView::LastSelected(int kind, ArchiveObject* first, int count) const {
    if (CNote* note = dynamic_cast<CNote*>(first); note != nullptr && kind == kKindNotes) {
        CBar* bar = note->GetBar();
        auto pos = bar->m_notes.Find(note);
        CNote* last = note;
        for (int i = 0; i < count && pos; ++i) last = bar->m_notes.GetNext(pos);
        return last;
    }
    if (CBar* bar = dynamic_cast<CBar*>(first)) {
        for (int i = 1; i < count && bar->GetStaff()->GetNextBar(bar) != nullptr; ++i) bar = bar->GetStaff()->GetNextBar(bar);
        return bar;
    }
    if (CStaff* staff = dynamic_cast<CStaff*>(first)) {
        auto pos = m_doc->m_staffs.Find(staff);
        CStaff* last = staff;
        for (int i = 0; i < count && pos; ++i) last = m_doc->m_staffs.GetNext(pos);
        return last;
    }
    return first;
}

Rect CVantraView::SelectionDeviceRect() const {
    if (!m_selection.IsActive()) return Rect();
    const Rect shown = LogicalToDevice(m_selection.logical).Normalized();
    if (m_selection.partFirst == nullptr) return shown;
    return Union(shown, LogicalToDevice(m_selection.partLogical).Normalized());
}

Rect CVantraView::BandDeviceRect() const {
    if (!m_bBanding) return Rect();
    return Rect(m_ptBandStart.x, m_ptBandStart.y, m_ptBandEnd.x, m_ptBandEnd.y).Normalized();
}

void CVantraView::EndTracking(bool placeCaret) {
    if (m_selection.IsActive()) {
        Rect device = SelectionDeviceRect();
        device.InflateRect(2, 2);
        m_host->Invalidate(&device);
    }
    m_selection.Clear();
    m_nSelectionKind = 0;
    m_bTracking = false;
    m_pSelectionStart = nullptr;
    m_pSelectionEnd = nullptr;
    if (m_pSavedStaff != nullptr) m_pCurStaff = m_pSavedStaff;
    m_pSavedStaff = nullptr;
    if (placeCaret) {
        SetCurrentAtPoint(m_ptCaret);
        ResetEntryState();
    }
    ShowEditCaret();
}

// ---------------------------------------------------------------- hits

void CVantraView::SetCurrentAtPoint(Point device) {
    const HeadHit head = HeadUnder(device);
    CStaff* staff = head.note != nullptr ? head.staff : StaffFromPoint(device);
    if (staff == nullptr) {
        const Rect print = LogicalToDevice(m_doc->m_printRect).Normalized();
        const CStaff* last = m_doc->m_staffs.GetTail();
        const int below = last != nullptr ? LogicalToDevice(last->m_rect).Normalized().bottom : print.top;
        if (print.PtInRect(device) && device.y >= below) {
            m_pCurStaff = nullptr;
            m_pCurBar = nullptr;
            m_pCurNote = nullptr;
        }
    } else {
        m_pCurStaff = staff;
        int count = 0;
        device = IntoBox(*this, staff, device);
        CBar* bar = head.note != nullptr ? head.bar : staff->HitTestBar(*this, m_pCurBar, device.x, device.y, count);
        // A bar clicked into that is not full lets entry go on past it
        // again once it fills; one clicked into full takes the next note.
        if (bar != nullptr) MarkBarForEntry(*bar, false);
        m_pCurBar = bar;
        m_pCurNote = nullptr;
        if (bar != nullptr) {
            CNote* note = head.note;
            if (note == nullptr) note = bar->NoteFromPoint(*this, nullptr, device.x, device.y, true);
            if (note != nullptr) {
                int length = 0;
                CNote* last = nullptr;
                bar->FindNoteGroup(note, length, last);
                note = last;
            }
            m_pCurNote = note;
        }
    }
    HideEditCaret(false);
    ShowEditCaret();
}

// The note whose head is under the point, else whose box holds it,
// becomes current.
bool CVantraView::SelectNoteAt(Point device) {
    if (const HeadHit head = HeadUnder(device); head.note != nullptr) {
        m_pCurStaff = head.staff;
        m_pCurBar = head.bar;
        m_pCurNote = head.note;
        return true;
    }
    CStaff* staff = StaffFromPoint(device);
    device = IntoBox(*this, staff, device);
    int count = 0;
    CBar* bar = staff != nullptr ? staff->HitTestBar(*this, nullptr, device.x, device.y, count) : nullptr;
    if (bar == nullptr) return false;
    for (const auto& note : bar->m_notes) {
        Rect box = LogicalToDevice(note->m_rect).Normalized();
        box.InflateRect(1, 1);
        if (!box.PtInRect(device)) continue;
        m_pCurStaff = staff;
        m_pCurBar = bar;
        m_pCurNote = note.get();
        return true;
    }
    return false;
}

// A note's slot runs the bar's whole height, so between dense notes every
// point of a bar lies in some slot; a double click selects a note only on
// what is drawn of it (its head, or the end of its stem), else the bar.
bool CVantraView::SelectNoteInkAt(CBar& bar, Point device) {
    if (const HeadHit head = HeadUnder(device); head.note != nullptr && head.bar == &bar) {
        m_pCurStaff = head.staff;
        m_pCurBar = head.bar;
        m_pCurNote = head.note;
        return true;
    }
    for (const auto& note : bar.m_notes) {
        Rect tail = LogicalToDevice(note->m_hotSpots[1]).Normalized();
        if (tail.IsRectEmpty()) continue;
        tail.InflateRect(3, 3);
        if (!tail.PtInRect(device)) continue;
        m_pCurStaff = bar.GetStaff();
        m_pCurBar = &bar;
        m_pCurNote = note.get();
        return true;
    }
    return false;
}

void CVantraView::SelectNoteRun(CNote* first, int count) {
    CBar* bar = first->GetBar();
    const Rect logical = NoteRunRect(first, count);
    m_pCurStaff = bar->GetStaff();
    m_pCurBar = bar;
    m_pCurNote = static_cast<CNote*>(LastSelected(kKindNotes, first, count));
    SetSelection(kKindNotes, first, count, logical, bar->m_rect);
}

// What count notes of a bar from first cover, within the bar's height.
Rect CVantraView::NoteRunRect(CNote* first, int count) const {
    const CBar* bar = first->GetBar();
    Rect box;
    auto pos = bar->m_notes.Find(first);
    for (int i = 0; i < count && pos; ++i) box = Union(box, bar->m_notes.GetNext(pos)->m_rect.Normalized());
    box.top = std::max(box.top, bar->m_rect.Normalized().top);
    box.bottom = std::min(box.bottom, bar->m_rect.Normalized().bottom);
    return Rect(box.left, std::max(box.bottom, box.top), box.right, std::min(box.bottom, box.top));
}

Rect CVantraView::BarRunRect(CBar* first, int count) const {
    Rect band;
    const CStaff* staff = first->GetStaff();
    auto pos = staff->m_bars.Find(first);
    for (int i = 0; i < count && pos; ++i) band = Union(band, LogicalToDevice(staff->m_bars.GetNext(pos)->m_rect).Normalized());
    return DeviceToLogical(band);
}

Rect CVantraView::StaffRunRect(CStaff* first, int count) const {
    Rect band;
    auto pos = m_doc->m_staffs.Find(first);
    for (int i = 0; i < count && pos; ++i) band = Union(band, LogicalToDevice(m_doc->m_staffs.GetNext(pos)->m_rect).Normalized());
    return DeviceToLogical(band);
}

// The notes a run of bars takes from the bar beside it: from that bar's
// start to the last of them, or from the first of them to the bar's end.
Rect CVantraView::PartRect(const CNote* first, int count) const {
    const CBar* bar = first->GetBar();
    const bool fromStart = bar->m_notes.GetHead() == first;
    auto pos = bar->m_notes.Find(const_cast<CNote*>(first));
    const CNote* last = first;
    for (int i = 0; i < count && pos; ++i) last = bar->m_notes.GetNext(pos);
    const Rect& box = bar->m_rect;
    return Rect(fromStart ? box.left : first->m_rect.Normalized().left, box.top,
                fromStart ? last->m_rect.Normalized().right : box.right, box.bottom);
}

// Whether the selected objects are still in the score (another window's
// edit may have taken them out): looked for without touching them.
bool CVantraView::SelectionInScore() const {
    const void* wanted[] = {m_selection.first, m_selection.partFirst};
    bool found[] = {m_selection.first == nullptr, m_selection.partFirst == nullptr};
    for (const auto& staff : m_doc->m_staffs) {
        for (int i = 0; i < 2; ++i) found[i] = found[i] || wanted[i] == staff.get();
        for (const auto& bar : staff->m_bars) {
            for (int i = 0; i < 2; ++i) found[i] = found[i] || wanted[i] == bar.get();
            for (const auto& note : bar->m_notes) {
                for (int i = 0; i < 2; ++i) found[i] = found[i] || wanted[i] == note.get();
            }
        }
    }
    return found[0] && found[1];
}

void CVantraView::RefitSelection() {
    if (!m_selection.IsActive() || !SelectionInScore()) return;
    const Rect before = SelectionDeviceRect();
    const int count = m_selection.count;
    if (auto* note = dynamic_cast<CNote*>(m_selection.first); note != nullptr && m_selection.kind == kKindNotes) {
        m_selection.logical = NoteRunRect(note, count);
        m_selection.limit = note->GetBar()->m_rect;
    } else if (auto* bar = dynamic_cast<CBar*>(m_selection.first); bar != nullptr && m_selection.kind == kKindBars) {
        m_selection.logical = BarRunRect(bar, count);
        m_selection.limit = bar->GetStaff()->m_rect;
    } else if (auto* staff = dynamic_cast<CStaff*>(m_selection.first); staff != nullptr) {
        m_selection.logical = StaffRunRect(staff, count);
        m_selection.limit = m_doc->m_printRect;
    } else if (m_selection.kind == kKindPage) {
        m_selection.logical = PageMarginRect();
        m_selection.limit = m_doc->m_pageRect;
    }
    if (m_selection.partFirst != nullptr) m_selection.partLogical = PartRect(m_selection.partFirst, m_selection.partCount);
    if (SelectionDeviceRect() != before) m_host->Invalidate(nullptr);
}

void CVantraView::SelectStaffAt(Point device) {
    for (const auto& staff : m_doc->m_staffs) {
        if (!LogicalToDevice(staff->m_rect).Normalized().PtInRect(device)) continue;
        m_pCurStaff = staff.get();
        m_pCurBar = nullptr;
        m_pCurNote = nullptr;
        SetSelection(staff->IsTitleStaff() ? kKindTitle : kKindStaffs, staff.get(), 1, staff->m_rect, m_doc->m_printRect);
        return;
    }
}

void CVantraView::SelectBarAt(Point device, bool staffZone) {
    CStaff* staff = StaffFromPoint(device);
    if (staff == nullptr) return;
    device = IntoBox(*this, staff, device);
    m_pCurStaff = staff;
    bool first = true;
    for (const auto& bar : staff->m_bars) {
        const Rect box = LogicalToDevice(bar->m_rect).Normalized();
        if (first && staffZone && box.PtInRect(device) && device.x < box.left + kStaffStrip) {
            SelectStaffAt(device);
            return;
        }
        first = false;
        if (!box.PtInRect(device)) continue;
        m_pCurBar = bar.get();
        if (SelectNoteInkAt(*bar, device)) {
            int count = 0;
            CNote* last = nullptr;
            CNote* start = m_pCurNote->HasAbbreviation() ? m_pCurNote : bar->FindNoteGroup(m_pCurNote, count, last);
            SelectNoteRun(start, std::max(count, 1));
            return;
        }
        m_pCurNote = nullptr;
        SetSelection(kKindBars, bar.get(), 1, bar->m_rect, staff->m_rect);
        return;
    }
    SelectStaffAt(device);
}

void CVantraView::SelectPage() {
    m_pCurStaff = m_doc->m_staffs.GetHead();
    m_pCurBar = nullptr;
    m_pCurNote = nullptr;
    SetSelection(kKindPage, nullptr, 1, PageMarginRect(), m_doc->m_pageRect);
}

// ---------------------------------------------------------------- ranges

int CVantraView::RangeKindFromRect(int preferred, Rect& band, int& count, ArchiveObject** first,
                                   StaffSpan span) const {
    band.NormalizeRect();
    if (band.Width() == 0) band.right = band.left + 1;
    RangeScan scan;
    bool inSpan = span.first == nullptr;
    for (const auto& staffPtr : m_doc->m_staffs) {
        CStaff* staff = staffPtr.get();
        if (staff == span.first) inSpan = true;
        if (!inSpan) continue;
        if (staff == span.last) inSpan = false;
        const Rect staffBox = LogicalToDevice(staff->m_rect).Normalized();
        if (!Meets(staffBox, band)) continue;
        ++scan.staffs;
        scan.staffUnion = Union(scan.staffUnion, staffBox);
        if (scan.firstStaff == nullptr) scan.firstStaff = staff;
        if (std::abs(preferred) == kKindStaffs) continue;
        for (const auto& barPtr : staff->m_bars) {
            CBar* bar = barPtr.get();
            const Rect barBox = LogicalToDevice(bar->m_rect).Normalized();
            if (!Meets(barBox, band)) continue;
            ++scan.bars;
            scan.barUnion = Union(scan.barUnion, barBox);
            if (scan.firstBar == nullptr) scan.firstBar = bar;
            if (preferred == kKindBars) continue;
            for (const auto& notePtr : bar->m_notes) {
                const Rect noteBox = LogicalToDevice(notePtr->m_rect).Normalized();
                if (!Meets(noteBox, band)) continue;
                if (scan.firstNote == nullptr) scan.firstNote = notePtr.get();
                if (notePtr->GetBar() == scan.firstNote->GetBar()) {
                    ++scan.notes;
                    scan.noteUnion = Union(scan.noteUnion, noteBox);
                }
            }
        }
    }
    if (scan.staffs > 1 || preferred == kKindStaffs || (scan.staffs == 1 && scan.bars == 0)) {
        if (scan.staffs == 0) return 0;
        band = scan.staffUnion;
        count = scan.staffs;
        if (first != nullptr) *first = scan.firstStaff;
        return scan.firstStaff->IsTitleStaff() && scan.staffs == 1 ? kKindTitle : kKindStaffs;
    }
    if (scan.bars > 1 || (scan.bars == 1 && scan.notes == 0)) {
        band = scan.barUnion;
        count = scan.bars;
        if (first != nullptr) *first = scan.firstBar;
        return kKindBars;
    }
    if (scan.notes > 0) {
        band = scan.noteUnion;
        count = scan.notes;
        if (first != nullptr) *first = scan.firstNote;
        return kKindNotes;
    }
    return 0;
}

// A band becomes a selection of the objects it covers.
bool CVantraView::SelectBand(Rect deviceBand, StaffSpan span, int preferredKind) {
    int count = 0;
    ArchiveObject* first = nullptr;
    const int kind = RangeKindFromRect(preferredKind, deviceBand, count, &first, span);
    if (kind == 0 || first == nullptr) return false;
    m_nHitKind = 0;
    if (kind == kKindNotes) {
        SelectNoteRun(static_cast<CNote*>(first), count);
    } else if (kind == kKindBars) {
        CBar* bar = static_cast<CBar*>(first);
        m_pCurStaff = bar->GetStaff();
        m_pCurBar = bar;
        m_pCurNote = nullptr;
        SetSelection(kind, first, count, DeviceToLogical(deviceBand), m_pCurStaff->m_rect);
    } else {
        m_pCurStaff = static_cast<CStaff*>(first);
        m_pCurBar = nullptr;
        m_pCurNote = nullptr;
        SetSelection(kind, first, count, DeviceToLogical(deviceBand), m_doc->m_printRect);
    }
    return true;
}

// Every staff of the score (tuneOnly: from the staff at the caret to the
// end of its tune, before the next title) becomes a staff selection.
void CVantraView::SelectStaffRun(bool tuneOnly) {
    EndTracking(false);
    CStaff* from = tuneOnly ? m_pCurStaff : m_doc->m_staffs.GetHead();
    if (from == nullptr) return;
    Rect band;
    int count = 0;
    for (auto pos = m_doc->m_staffs.Find(from); pos;) {
        CStaff* staff = m_doc->m_staffs.GetNext(pos);
        if (tuneOnly && count > 0 && staff->IsTitleStaff()) break;
        band = Union(band, LogicalToDevice(staff->m_rect).Normalized());
        ++count;
    }
    m_pSavedStaff = m_pCurStaff;
    m_pCurStaff = from;
    m_pCurBar = nullptr;
    m_pCurNote = nullptr;
    SetSelection(count == 1 && from->IsTitleStaff() ? kKindTitle : kKindStaffs, from, count, DeviceToLogical(band),
                 m_doc->m_printRect);
}

// The object at the caret becomes the selection; with a selection up the
// selection ends instead.
void CVantraView::SelectAtCaret() {
    if (m_selection.IsActive()) {
        EndTracking(false);
        return;
    }
    Point point = m_ptCaret;
    if (m_pCurNote != nullptr) {
        const Rect r = LogicalToDevice(m_pCurNote->m_rect).Normalized();
        point = Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    } else if (m_pCurBar != nullptr) {
        const Rect r = LogicalToDevice(m_pCurBar->m_rect).Normalized();
        point = Point(r.left + r.Width() / 2, r.top + 2);
    }
    if (m_pCurBar == nullptr) SelectStaffAt(point);
    else SelectBarAt(point, false);
}

// ---------------------------------------------------------------- mouse

void CVantraView::NoticeMouseSelection(int selectionsBefore) {
    if (m_nSelectionsMade == selectionsBefore || !m_selection.IsActive()) return;
    m_lastMouseRange.kind = m_selection.kind;
    m_lastMouseRange.logical = m_selection.logical;
    m_lastMouseRange.count = m_selection.count;
    const CNote* note = m_selection.kind == kKindNotes ? dynamic_cast<const CNote*>(m_selection.first) : nullptr;
    m_lastMouseRange.firstNote = note != nullptr ? note->m_rect.CenterPoint() : Point();
    m_host->MouseSelectionMade();
}

// A run of notes is found again by its first note, and takes as many notes
// as it had where the bar has them; bars and staffs by what they covered,
// a pixel in from every side so that their neighbours are left out.
void CVantraView::SelectLastMouseRange() {
    const MouseRange range = m_lastMouseRange;
    if (range.kind == 0) return;
    EndTracking(false);
    if (range.kind == kKindPage) {
        SelectPage();
        return;
    }
    if (range.kind == kKindNotes) {
        if (!SelectNoteAt(LogicalToDevice(range.firstNote))) return;
        CBar* bar = m_pCurNote->GetBar();
        auto pos = bar->m_notes.Find(m_pCurNote);
        int count = 0;
        while (pos && count < range.count) {
            bar->m_notes.GetNext(pos);
            ++count;
        }
        SelectNoteRun(m_pCurNote, count);
        return;
    }
    Rect band = LogicalToDevice(range.logical).Normalized();
    if (band.Width() > 2 && band.Height() > 2) band.InflateRect(-1, -1);
    SelectBand(band, {}, range.kind == kKindBars ? kKindBars : kKindStaffs);
}

void CVantraView::OnLButtonDown(int flags, Point device) {
    const CurrentNoteReport report{*this};
    const LineBreakHold hold{*this};
    const MouseSelectionReport selection{*this};
    // The click acts where the pointer is: the window does not scroll the
    // caret's old place into view under it first (the note a tool enters,
    // the note a click selects, would then be another). The point clicked
    // is in view, so nothing needs scrolling afterwards either.
    struct ScrollsAgainAfter {
        bool& scrolled;
        ~ScrollsAgainAfter() { scrolled = false; }
    } scrollsAgain{m_bScrolled};
    m_bScrolled = true;
    // A click in the score takes the window back from a followed playback.
    m_app->m_bFollowPlayback = 0;
    m_ptCursor = device;
    m_ptLastMouse = device;
    m_nHitKind = 0;
    m_pDragEditBlock = nullptr;
    if (m_nToolCommand != kToolPointer) {
        EndTracking(false);
        InsertNoteWithTool(device);
        return;
    }
    const int handle = SelectionHandleAt(device);
    if (handle >= 0 && !(flags & kMouseShift)) {
        m_nResizeHandle = handle;
        m_rectResizeStart = m_selection.logical;
        return;
    }
    if (BeginSelectionDrag(flags, device)) return;
    if (m_selection.IsActive() && (flags & kMouseShift)) {
        // Shift extends the selection to the point.
        Rect anchor = SelectionDeviceRect();
        const Rect band(std::min(anchor.left + 1, device.x), std::min(anchor.top + 1, device.y),
                        std::max(anchor.left + 1, device.x), std::max(anchor.top + 1, device.y));
        EndTracking(false);
        SelectBand(band);
        return;
    }
    if ((flags & kMouseShift) && m_pCurStaff != nullptr) {
        const Rect band(std::min(m_ptCaret.x + 1, device.x), std::min(m_ptCaret.y + 1, device.y),
                        std::max(m_ptCaret.x + 1, device.x), std::max(m_ptCaret.y + 1, device.y));
        SelectBand(band);
        return;
    }
    if (m_nDragHandle == kHotBeamLine) {
        ToggleBeamAtLitLine();
        return;
    }
    if ((m_nDragHandle == 3 || m_nDragHandle == 4) && BeginNoteHeadDrag(flags, device)) return;
    if (m_nDragHandle >= 5 && m_nDragHandle <= 9 && BeginSpanDrag(device)) return;
    EndTracking(false);
    if (m_nDragHandle == 1 || m_nDragHandle == 2) {
        // A bar or staff handle selects its bar or staff; with Ctrl the bar
        // or staff goes to the clipboard and the selection ends at once,
        // the caret left in what was clicked.
        const int handle = m_nDragHandle;
        ShowHotSpot(Rect(), device, handle);
        SetCurrentAtPoint(device);
        if (handle == 1) SelectBarAt(device, false);
        else SelectStaffAt(device);
        if ((flags & kMouseCtrl) != 0 && m_selection.IsActive()) {
            m_host->CopySelectionNow();
            EndTracking(true);
        }
        return;
    }
    SetCurrentAtPoint(device);
    const bool pageView = (m_doc->m_scaleWord & ScaleWord::kPageView) != 0;
    if (flags & kMouseCtrl) {
        const bool alt = (flags & kMouseAlt) != 0;
        if (pageView && !LogicalToDevice(m_doc->m_printRect).Normalized().PtInRect(device)) {
            SelectPage();
            if (alt) m_host->RunCommand(kPageSetupCommand);
            return;
        }
        SelectBarAt(device, true);
        // Alt as well opens the sheet of what the click selected, or, on
        // the paper beside the staffs, the page's headings.
        if (alt && m_selection.IsActive()) OnProperties();
        else if (alt && pageView) m_host->RunCommand(kHeadersFootersCommand);
        return;
    }
    CStaff* staff = StaffFromPoint(device);
    if (staff != nullptr && staff->IsTitleStaff() && HeadUnder(device).note == nullptr) {
        SelectStaffAt(device);
        return;
    }
    // The head lit or not (a click that no move came before), a press on
    // a head takes what a click on a lit head takes.
    int count = 0;
    if (HeadUnder(device).note != nullptr) {
        if (CNote* start = NoteRunAt(device, count)) {
            SelectNoteRun(start, count);
            return;
        }
    }
    CBar* first = staff != nullptr ? staff->GetFirstBar() : nullptr;
    if (first != nullptr) {
        const Rect box = LogicalToDevice(first->m_rect).Normalized();
        if (box.PtInRect(device) && device.x < box.left + kStaffStrip) {
            SelectStaffAt(device);
            return;
        }
    }
    // Anywhere else on the paper (between the lines, below a staff, beside
    // the heads) the press starts a rubber band; let go where it was
    // pressed, it is a click on the note whose column holds the point.
    m_bBanding = true;
    m_ptBandStart = device;
    m_ptBandEnd = device;
}

void CVantraView::OnMouseMove(bool leftDown, Point device, int flags) {
    if (leftDown && IsDraggingNote()) {
        if (device != m_ptLastMouse) DragNoteTo(device, flags);
        m_ptLastMouse = device;
        return;
    }
    if (leftDown && m_bDragPending) {
        if (std::abs(device.x - m_ptDragStart.x) > kClickSlop || std::abs(device.y - m_ptDragStart.y) > kClickSlop) {
            RunSelectionDrag();
        }
        return;
    }
    if (leftDown && m_nResizeHandle >= 0) {
        ResizeSelectionTo(device);
        return;
    }
    if (!leftDown || !m_bBanding || device == m_ptLastMouse) return;
    m_ptLastMouse = device;
    Rect old = BandDeviceRect();
    m_ptBandEnd = device;
    old = Union(old, BandDeviceRect());
    old.InflateRect(2, 2);
    m_host->Invalidate(&old);
}

void CVantraView::OnLButtonUp(Point device) {
    const CurrentNoteReport report{*this};
    const LineBreakHold hold{*this};
    const MouseSelectionReport selection{*this};
    m_ptLastMouse = Point(-1, -1);
    if (IsDraggingNote()) {
        const bool changed = m_bDragChanged;
        EndNoteHeadDrag();
        // A click on a head that did not move it selects the note: a melody
        // note with its embellishment, as a click beside the heads does (so
        // Delete takes the gracenotes with it), a gracenote on its own.
        if (!changed) {
            ClearHover();
            SetCurrentAtPoint(device);
            int count = 0;
            if (CNote* start = NoteRunAt(device, count)) SelectNoteRun(start, count);
        }
        return;
    }
    if (m_bDragPending) {
        // A Ctrl or Shift click in the selection that did not drag.
        m_bDragPending = false;
        EndTracking(false);
        SetCurrentAtPoint(device);
        return;
    }
    if (m_nResizeHandle >= 0) {
        ResizeSelectionTo(device);
        ApplySelectionResize();
        return;
    }
    if (!m_bBanding) return;
    m_ptBandEnd = device;
    Rect band = BandDeviceRect();
    m_bBanding = false;
    Rect repaint = band;
    repaint.InflateRect(2, 2);
    m_host->Invalidate(&repaint);
    const bool moved = std::abs(device.x - m_ptBandStart.x) > kClickSlop || std::abs(device.y - m_ptBandStart.y) > kClickSlop;
    if (moved) {
        SelectBand(band);
        return;
    }
    int count = 0;
    if (CNote* start = NoteRunAt(m_ptBandStart, count)) SelectNoteRun(start, count);
}

void CVantraView::OnLButtonDblClk(int flags, Point device) {
    const CurrentNoteReport report{*this};
    const LineBreakHold hold{*this};
    const MouseSelectionReport selection{*this};
    if (m_nToolCommand != kToolPointer) return;
    m_bBanding = false;
    EndTracking(false);
    SetCurrentAtPoint(device);
    if (StaffFromPoint(device) != nullptr) {
        SelectBarAt(device, true);
        // Alt with the double click opens the sheet of what it selected.
        if ((flags & kMouseAlt) != 0 && m_pCurStaff != nullptr) OnCommand(kPropertiesCommand);
        return;
    }
    if ((m_doc->m_scaleWord & ScaleWord::kPageView) == 0) return;
    // On a page's paper inside its margins, Alt opens the headings; in the
    // margins and between the pages the page itself is selected, and Alt
    // opens Page Setup.
    const bool alt = (flags & kMouseAlt) != 0;
    if (InPageMargins(device)) {
        if (alt) m_host->RunCommand(kHeadersFootersCommand);
        return;
    }
    if (!m_doc->m_staffs.IsEmpty()) SelectPage();
    if (alt) m_host->RunCommand(kPageSetupCommand);
}

// A right click stops the window following a playback. In a note tool it
// also places the caret at the click and steps the note value; the dotted
// form goes first. The Pointer's right click is the context menu's.
void CVantraView::OnRButtonDown(bool shift, Point device) {
    m_app->m_bFollowPlayback = 0;
    if (m_nToolCommand == kToolPointer) return;
    SetCurrentAtPoint(device);
    const int stepped = SteppedTool(m_nToolCommand, shift);
    if (stepped == m_nToolCommand && m_nToolState == 0) return;
    m_nToolState = 0;
    m_nToolCommand = stepped;
    m_host->RestoreToolCursor();
}

}  // namespace vantra

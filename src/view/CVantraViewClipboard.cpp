// Cut, copy and paste of staffs, bars and notes, the drops a score view
// takes (its own formats, collection rows, score files) and the drag of a
// selection out of the view. Data from another program is read whole into
// objects of its own before anything in the score changes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ArchiveError.h"
#include "platform/Surface.h"
#include "score/archive/ClipboardPayload.h"
#include "score/document/CVantraDoc.h"
#include "score/edit/NoteEditRules.h"
#include "score/edit/PropertySheets.h"
#include "score/edit/StaffInsertion.h"
#include "score/model/PartGroups.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {

ArchiveObject* CVantraView::s_pDragSource = nullptr;

namespace {

constexpr int kInsertGivenBar = 32859;

// Given staffs and bars go in without asking for their settings.
class GivenObjectSheets : public PropertySheets {
public:
    bool EditBarProperties(CBar&) override { return false; }
    bool EditDefaultStaffProperties() override { return false; }
    bool EditTitleProperties(CStaff&) override { return false; }
};

bool IsClipboardKind(int kind) {
    return kind == CVantraView::kKindStaffs || kind == CVantraView::kKindTitle || kind == CVantraView::kKindBars ||
           kind == CVantraView::kKindNotes;
}

// The objects of a run in their list, from first, at most count.
template <class List, class T>
std::vector<const T*> RunOf(const List& list, const T* first, int count) {
    std::vector<const T*> run;
    for (auto pos = list.Find(const_cast<T*>(first)); pos && static_cast<int>(run.size()) < count;) {
        run.push_back(list.GetNext(pos));
    }
    return run;
}

// Whether bar a stands before bar b in their staff.
bool BarComesBefore(const CBarList& bars, const CBar* a, const CBar* b) {
    for (const auto& bar : bars) {
        if (bar.get() == a) return true;
        if (bar.get() == b) return false;
    }
    return false;
}

// The notes a run of bars takes from the bar beside it, copied as a bar of
// their own (that bar's fields with only those notes); none without them.
std::unique_ptr<CBar> PartBarOf(const ViewSelection& selection) {
    const CNote* first = selection.partFirst;
    const CBar* bar = first != nullptr ? first->GetBar() : nullptr;
    if (bar == nullptr || !bar->m_notes.Contains(first)) return nullptr;
    auto part = std::make_unique<CBar>();
    part->AssignFrom(bar);
    size_t from = 0;
    for (const auto& note : bar->m_notes) {
        if (note.get() == first) break;
        ++from;
    }
    const size_t to = from + static_cast<size_t>(std::max(selection.partCount, 0));
    size_t index = 0;
    for (auto pos = part->m_notes.GetHeadPosition(); pos; ++index) {
        auto at = pos;
        part->m_notes.GetNext(pos);
        if (index < from || index >= to) part->m_notes.RemoveAt(at);
    }
    return part;
}

std::string ReadError(const char* what, const ArchiveError& error) {
    return std::string("The ") + what + " on the clipboard could not be read (" + error.what() +
           "). Nothing was pasted.";
}

const char* StaffKindName(const CStaff& staff) {
    if (staff.IsDrumStaff()) return "drum";
    return staff.IsPipeStaff() ? "pipe" : "other";
}

// Drum music and the music of the melody staffs do not go into each
// other's staffs: their pitches mean other things (a drum tap's hand, a
// pipe note). The words for a refusal naming the two kinds; empty when the
// paste may go on (the kind unknown, from another program, counts as
// fitting).
std::string KindRefusal(const TransferData& data, const char* what, const CStaff& target) {
    const std::string* copied = data.Get(TransferData::kStaffKind);
    const std::string into = StaffKindName(target);
    if (copied == nullptr || (*copied == "drum") == (into == "drum")) return {};
    const auto named = [](const std::string& kind) {
        return kind == "other" ? std::string("a staff for other instruments") : "a " + kind + " staff";
    };
    return "These " + std::string(what) + " were copied from " + named(*copied) + ": they cannot be pasted into " +
           named(into) + ". Nothing was pasted.";
}

}  // namespace

std::vector<std::string> TransferData::CollectionRowFiles(std::string_view rows) {
    std::vector<std::string> files;
    size_t start = 0;
    while (start < rows.size()) {
        size_t end = rows.find('\n', start);
        if (end == std::string_view::npos) end = rows.size();
        std::string_view line = rows.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t nul = line.find('\0');
        const bool last = nul != std::string_view::npos;
        if (last) line = line.substr(0, nul);
        if (line.empty()) break;
        size_t field = 0;
        for (int i = 0; i < 5 && field != std::string_view::npos; ++i) {
            field = line.find('\t', field);
            if (field != std::string_view::npos) ++field;
        }
        if (field != std::string_view::npos) {
            const std::string_view path = line.substr(field, line.find('\t', field) - field);
            if (!path.empty()) files.emplace_back(path);
        }
        if (last) break;
    }
    return files;
}

// ---------------------------------------------------------------- copy

bool CVantraView::CanCopy() const { return IsClipboardKind(m_selection.kind) && m_app->m_bPlaying == 0; }

TransferData CVantraView::CopySelection() const {
    TransferData data;
    if (!IsClipboardKind(m_selection.kind) || m_selection.first == nullptr) return data;
    const int count = m_selection.count;
    if (const auto* staff = dynamic_cast<const CStaff*>(m_selection.first)) {
        std::vector<std::unique_ptr<CStaff>> snapshots;
        std::vector<const CStaff*> run;
        for (const CStaff* s : RunOf(m_doc->m_staffs, staff, count)) {
            snapshots.push_back(MakeStaffSnapshot(*s));
            run.push_back(snapshots.back().get());
        }
        data.formats.emplace(TransferData::kStaff, ClipboardPayload::WriteStaffs(run));
    } else if (const auto* bar = dynamic_cast<const CBar*>(m_selection.first)) {
        if (bar->GetStaff() == nullptr) return data;
        std::vector<const CBar*> run = RunOf(bar->GetStaff()->m_bars, bar, count);
        // The notes taken beside the bars go as a bar of their own, on
        // their side of the run.
        const std::unique_ptr<CBar> part = PartBarOf(m_selection);
        if (part != nullptr) {
            const CBar* beside = m_selection.partFirst->GetBar();
            const auto& bars = bar->GetStaff()->m_bars;
            const bool before = bars.Contains(beside) && BarComesBefore(bars, beside, bar);
            run.insert(before ? run.begin() : run.end(), part.get());
        }
        data.formats.emplace(TransferData::kBar, ClipboardPayload::WriteBars(run));
        data.formats.emplace(TransferData::kStaffKind, StaffKindName(*bar->GetStaff()));
    } else if (const auto* note = dynamic_cast<const CNote*>(m_selection.first)) {
        if (note->GetBar() == nullptr) return data;
        data.formats.emplace(TransferData::kNote, ClipboardPayload::WriteNotes(RunOf(note->GetBar()->m_notes, note, count)));
        if (const CStaff* staff = note->GetBar()->GetStaff()) {
            data.formats.emplace(TransferData::kStaffKind, StaffKindName(*staff));
        }
    }
    return data;
}

TransferData CVantraView::CutSelection() {
    if (!CanCopy()) return {};
    TransferData data = CopySelection();
    if (!data.IsEmpty()) DeleteSelection();
    return data;
}

std::vector<const CStaff*> CVantraView::StaffsOfSelection() const {
    if (!CanCopy() || m_selection.first == nullptr) return {};
    if (const auto* staff = dynamic_cast<const CStaff*>(m_selection.first)) {
        return RunOf(m_doc->m_staffs, staff, m_selection.count);
    }
    const CBar* bar = dynamic_cast<const CBar*>(m_selection.first);
    if (const auto* note = dynamic_cast<const CNote*>(m_selection.first)) bar = note->GetBar();
    if (bar == nullptr || bar->GetStaff() == nullptr) return {};
    return {bar->GetStaff()};
}

Rect CVantraView::SelectionPictureArea() const {
    const std::vector<const CStaff*> staffs = StaffsOfSelection();
    if (staffs.empty()) return Rect();
    const CStaff* first = staffs.front();
    // Logical rectangles stand with their top above their bottom. The
    // room above a music staff is the height of its symbols' text, which
    // holds the highest gracenote and the marks over it.
    const Rect s = m_selection.logical;
    const int above = first->IsTitleStaff() ? 0 : std::abs(StaffSymbolHeight(*first));
    Rect area(std::min(s.left, s.right), std::max({s.top, s.bottom, first->m_rect.top + above}),
              std::max(s.left, s.right), std::min(s.top, s.bottom));
    WidenToSelectedHeads(area);
    return area;
}

// The selected notes' heads (a bar selection's too) stand whole in the
// picture, with a little white beside them: a selection that starts at
// its first note's left edge, or in the middle of its head, cut it.
void CVantraView::WidenToSelectedHeads(Rect& area) const {
    const auto widen = [&area](const CNote& note) {
        const Rect head = note.m_hotSpots[0].Normalized();
        if (head.IsRectEmpty()) return;
        const int margin = head.Width() / 2;
        area.left = std::min(area.left, head.left - margin);
        area.right = std::max(area.right, head.right + margin);
    };
    if (const auto* note = dynamic_cast<const CNote*>(m_selection.first); note != nullptr && note->GetBar()) {
        const CNoteList& notes = note->GetBar()->m_notes;
        auto pos = notes.Find(const_cast<CNote*>(note));
        for (int i = 0; i < m_selection.count && pos; ++i) widen(*notes.GetNext(pos));
    } else if (const auto* bar = dynamic_cast<const CBar*>(m_selection.first); bar != nullptr && bar->GetStaff()) {
        for (int i = 0; i < m_selection.count && bar != nullptr; ++i, bar = bar->GetStaff()->GetNextBar(bar)) {
            for (const auto& each : bar->m_notes) widen(*each);
        }
    }
}

SurfaceMapping CVantraView::PictureMapping(const Rect& area, double dpi, Size& pixels) const {
    const float zoom = m_doc->m_scaleY > 0.0f ? m_doc->m_scaleY : 1.0f;
    SurfaceMapping mapping = SurfaceMapping::Metric(dpi, dpi, 1.0 / zoom);
    const PointF topLeft = mapping.ToDevice(area.left, area.top);
    const PointF bottomRight = mapping.ToDevice(area.right, area.bottom);
    mapping.SetDeviceOrigin(Point(static_cast<int>(std::lround(-topLeft.x)), static_cast<int>(std::lround(-topLeft.y))));
    pixels = Size(std::max(0, static_cast<int>(std::ceil(bottomRight.x - topLeft.x))),
                  std::max(0, static_cast<int>(std::ceil(bottomRight.y - topLeft.y))));
    return mapping;
}

void CVantraView::DrawSelectionPicture(Surface& surface, const Rect& area) {
    const std::vector<const CStaff*> staffs = StaffsOfSelection();
    if (staffs.empty() || m_painter == nullptr) return;
    surface.IntersectClip(area);
    m_painter->DrawStaffs(*m_doc, surface, [&staffs](const CStaff& staff) {
        return std::find(staffs.begin(), staffs.end(), &staff) != staffs.end();
    });
}

// ---------------------------------------------------------------- paste

bool CVantraView::CanPaste(const TransferData& offered) const {
    return m_app->m_bPlaying == 0 && CanPasteOn(offered, m_pCurStaff, m_pCurBar);
}

// Staffs go over a staff selection or anywhere without one; bars onto a
// music staff, over a bar selection or without one; notes into a bar, over
// a note selection or without one.
bool CVantraView::CanPasteOn(const TransferData& offered, const CStaff* staff, const CBar* bar) const {
    const int kind = m_selection.kind;
    if (offered.Has(TransferData::kStaff)) return kind == 0 || kind == kKindStaffs || kind == kKindTitle;
    if (staff == nullptr) return false;
    if (offered.Has(TransferData::kBar)) return !staff->IsTitleStaff() && (kind == 0 || kind == kKindBars);
    if (bar != nullptr && offered.Has(TransferData::kNote)) {
        return !staff->IsTitleStaff() && (kind == 0 || kind == kKindNotes);
    }
    return false;
}

PasteOutcome CVantraView::PasteOrDrop(const TransferData& data, int effect, Point device) {
    PasteOutcome outcome;
    // The sound works on the score's lists: nothing goes in meanwhile.
    if (m_app->m_bPlaying != 0) return outcome;
    if (const std::string* bytes = data.Get(TransferData::kStaff)) {
        outcome = PasteStaffs(*bytes, effect, device);
    } else if (const std::string* bytes = data.Get(TransferData::kBar)) {
        outcome = PasteBars(data, *bytes, effect, device);
    } else if (const std::string* bytes = data.Get(TransferData::kNote)) {
        outcome = PasteNotes(data, *bytes, effect, device);
    } else if (const std::string* rows = data.Get(TransferData::kCollection)) {
        // Rows only open their scores; this score does not change.
        outcome.filesToOpen = TransferData::CollectionRowFiles(*rows);
        outcome.done = !outcome.filesToOpen.empty();
    } else if (!data.files.empty()) {
        outcome.filesToOpen = data.files;
        outcome.done = true;
    }
    if (outcome.done && outcome.filesToOpen.empty()) EndTracking(false);
    return outcome;
}

// The staffs dragged out of this view leave it when the drag is a move.
void CVantraView::TakeOutDragged(CEditBlock* block) {
    const ViewSelection dragged = m_dragSelection;
    if (CBar* bar = dynamic_cast<CBar*>(dragged.first)) m_pCurStaff = bar->GetStaff();
    CNote* keep = m_pCurNote;
    // The staff is laid out again as a whole once the drop is in.
    DeleteItems(dragged.kind, dragged.first, dragged.logical, dragged.count, block, true);
    if (dragged.kind == kKindNotes) m_pCurNote = keep;
    s_pDragSource = nullptr;
    m_dragSelection.Clear();
}

PasteOutcome CVantraView::PasteStaffs(const std::string& bytes, int effect, Point device) {
    PasteOutcome outcome;
    std::vector<std::unique_ptr<CStaff>> staffs;
    try {
        staffs = ClipboardPayload::ReadStaffs(bytes);
    } catch (const ArchiveError& error) {
        outcome.error = ReadError("staffs", error);
        return outcome;
    }
    if (staffs.empty()) return outcome;
    const ViewSelection selection = m_selection;
    const bool over = selection.kind == kKindStaffs || selection.kind == kKindTitle;
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kPasteStaff, nullptr, opened);
    Point point = device;
    if (over) {
        // The selection is taken out into this step; the staffs come in at
        // its top.
        DeleteItems(selection.kind, selection.first, selection.logical, selection.count, block, true);
        const Rect r = LogicalToDevice(selection.logical).Normalized();
        point = Point(r.left + 1, r.top + 1);
        EndTracking(false);
    } else if (effect == kDropNone && m_pCurStaff != nullptr) {
        // A paste at the caret goes after the current staff, as Insert
        // Staff does.
        const Rect r = LogicalToDevice(m_pCurStaff->m_rect).Normalized();
        point = Point(r.left + 1, r.bottom + 1);
    }
    bool moved = false;
    if (!over && effect == kDropMove && IsOwnDrag()) {
        TakeOutDragged(block);
        moved = true;
    }
    GivenObjectSheets sheets;
    CStaff* first = nullptr;
    bool aboveBandLine = false;
    for (auto& staff : staffs) {
        const bool title = staff->IsTitleStaff();
        block->m_nCommand = moved ? (title ? UndoActions::kMoveTitle : UndoActions::kMoveStaff)
                                  : (title ? UndoActions::kPasteTitle : UndoActions::kPasteStaff);
        StaffInsertion insertion(*m_doc, *this, sheets);
        if (!insertion.InsertStaff(StaffInsertion::kInsertGiven, point, std::move(staff)) || m_pCurStaff == nullptr) break;
        block->AddTarget(m_pCurStaff);
        if (first == nullptr) {
            first = m_pCurStaff;
            aboveBandLine = insertion.WentAboveBandLine();
        }
    }
    // A staff pasted keeps its marks of playing with the staffs beside it
    // only where its partners came in with it: a band line's pipes pasted
    // alone play alone, and Redo puts them back alone.
    PartGroups::Relink(m_doc->m_staffs);
    m_bStructureChanged = true;
    m_bWholeScoreChanged = true;
    m_doc->NumberBars();
    const bool changed = !block->m_targets.empty() || !block->m_saved.empty();
    if (first != nullptr) {
        m_pCurStaff = first;
        m_pCurBar = first->IsTitleStaff() ? nullptr : first->GetFirstBar();
        m_pCurNote = nullptr;
    }
    OnUpdate(0);
    FinishEdit(block, opened, changed);
    m_bScrolled = false;
    ScrollCurrentIntoView();
    outcome.done = first != nullptr;
    if (aboveBandLine) SayAboveBandLine(first->IsTitleStaff());
    return outcome;
}

PasteOutcome CVantraView::PasteBars(const TransferData& data, const std::string& bytes, int effect, Point device) {
    PasteOutcome outcome;
    std::vector<std::unique_ptr<CBar>> bars;
    try {
        bars = ClipboardPayload::ReadBars(bytes);
    } catch (const ArchiveError& error) {
        outcome.error = ReadError("bars", error);
        return outcome;
    }
    if (bars.empty()) return outcome;
    const ViewSelection selection = m_selection;
    const bool over = selection.kind == kKindBars;
    Point point = device;
    int width = 0;
    CStaff* staff = nullptr;
    if (over) {
        CBar* firstSelected = dynamic_cast<CBar*>(selection.first);
        staff = firstSelected != nullptr ? firstSelected->GetStaff() : nullptr;
        const Rect r = LogicalToDevice(selection.logical).Normalized();
        point = Point(r.left + 4, r.top + 1);
        width = selection.logical.Normalized().Width() / static_cast<int>(bars.size());
    } else if (effect == kDropNone && m_pCurStaff != nullptr) {
        staff = m_pCurStaff;
        // A paste at the caret goes after the current bar.
        if (const CBar* at = m_pCurBar != nullptr ? m_pCurBar : staff->GetLastBar()) {
            point = LogicalToDevice(Point(at->m_rect.right - 1, at->m_rect.top - 1));
        }
    } else {
        staff = StaffFromPoint(device);
    }
    if (staff == nullptr || staff->IsTitleStaff()) return outcome;
    outcome.error = KindRefusal(data, "bars", *staff);
    if (!outcome.error.empty()) return outcome;
    if (staff->ContinuesPartGroup()) {
        CBar* at = over ? dynamic_cast<CBar*>(selection.first) : nullptr;
        if (!over && effect == kDropNone) {
            at = m_pCurBar != nullptr && m_pCurBar->GetStaff() == staff ? m_pCurBar : staff->GetFirstBar();
        } else if (!over) {
            int hits = 0;
            at = staff->HitTestBar(*this, nullptr, device.x, device.y, hits);
        }
        if (at != nullptr) return FillPartBars(bars, at, over ? selection.count : 0);
    }
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kPasteBar, nullptr, opened);
    m_pCurStaff = staff;
    if (over) {
        DeleteItems(kKindBars, selection.first, selection.logical, selection.count, block, true);
        EndTracking(false);
        m_pCurStaff = staff;
    }
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    GivenObjectSheets sheets;
    for (auto& bar : bars) {
        if (over && width > 0) bar->m_rect.right = bar->m_rect.left + width;
        CBar* raw = bar.get();
        if (staff->InsertBars(*this, sheets, layout.Context(), kInsertGivenBar, point, std::move(bar)) == 0) break;
        staff->SettleSignatures(*raw);
        block->AddTarget(raw);
    }
    if (!over && effect == kDropMove && IsOwnDrag()) {
        TakeOutDragged(block);
        block->m_nCommand = UndoActions::kMoveBar;
    }
    m_pCurStaff = staff;
    m_bStructureChanged = true;
    m_doc->NumberBars();
    const bool changed = !block->m_targets.empty() || !block->m_saved.empty();
    FinishEdit(block, opened, changed);
    outcome.done = changed;
    return outcome;
}

// A further part of a group (the drums under the pipes) keeps its bars one
// for one with the lead's: the pasted bars give their notes to the part's
// bars from the first on, each bar keeping its place, width and bar line,
// and run on into the same part of the next line. Bars selected past the
// pasted ones are emptied, as the selection is replaced. The notes replaced
// go out as a deletion of notes and the pasted ones come in as a paste of
// notes, joined into one undo step: the steps keep the very notes, and
// Undo and Redo put those back, not copies, so that a step made before or
// after on one of them (a retyped or beamed tap) still finds it in the score.
PasteOutcome CVantraView::FillPartBars(std::vector<std::unique_ptr<CBar>>& bars, CBar* first, int selected) {
    PasteOutcome outcome;
    EndTracking(false);
    const size_t count = std::max(bars.size(), static_cast<size_t>(std::max(selected, 0)));
    std::vector<CBar*> filled;
    for (CBar* target = first; target != nullptr && filled.size() < count; target = BarAfterInPart(*target)) {
        filled.push_back(target);
    }
    bool joins = TakeOutNotesOfBars(filled, nullptr);
    bool opened = false;
    CEditBlock* paste = EditBlock(UndoActions::kPasteNote, nullptr, opened);
    if (opened) paste->m_bJoinsPrevious = joins;
    for (size_t i = 0; i < filled.size() && i < bars.size(); ++i) {
        CBar& bar = *filled[i];
        while (std::unique_ptr<CNote> note = bars[i]->m_notes.RemoveHead()) {
            CNote* raw = note.get();
            NoteEditRules::CountNote(bar, raw->m_duration, +1);
            bar.AddNote(std::move(note));
            raw->AdjustMarkedNoteCounts(0, raw->m_markWord);
            paste->AddTarget(raw);
        }
    }
    const bool pasted = !paste->m_targets.empty();
    joins = joins || pasted;
    const auto caretAtEnd = [&] {
        m_pCurBar = filled.back();
        m_pCurStaff = m_pCurBar->GetStaff();
        m_pCurNote = m_pCurBar->m_notes.GetTail();
    };
    caretAtEnd();
    // Bars filled on the next line: the score is laid out again as a whole.
    if (m_pCurStaff != first->GetStaff()) m_bWholeScoreChanged = true;
    FinishEdit(paste, opened, pasted);
    // A tie into a bar left empty comes off, in a step joined to the paste.
    bool untieOpened = false;
    CEditBlock* untie = EditBlock(UndoActions::kModifyBar, filled.front(), untieOpened);
    if (untieOpened) untie->m_bJoinsPrevious = joins;
    for (const CBar* bar : filled) UntieIntoEmptyBar(*untie, *bar);
    const bool untied = !untie->m_targets.empty();
    FinishEdit(untie, untieOpened, untied);
    caretAtEnd();
    if (filled.size() < bars.size()) m_host->SetStatusPane(0, PartEndText(*filled.back(), filled.size(), bars.size()));
    outcome.done = joins || untied;
    return outcome;
}

// The bars of a further part end with the lead's: what did not fit is
// said, not dropped without a word.
std::string CVantraView::PartEndText(const CBar& last, size_t pasted, size_t copied) {
    const size_t left = copied - pasted;
    const std::string number = last.GetBarNumber() > 0 ? " at bar " + std::to_string(last.GetBarNumber()) : "";
    return "Pasted " + std::to_string(pasted) + " of " + std::to_string(copied) + " bars: this part ends" + number +
           " with the staff it is played with, so the last " +
           (left == 1 ? std::string("bar copied was") : std::to_string(left) + " bars copied were") +
           " not pasted.";
}

PasteOutcome CVantraView::PasteNotes(const TransferData& data, const std::string& bytes, int effect, Point device) {
    PasteOutcome outcome;
    std::vector<std::unique_ptr<CNote>> notes;
    try {
        notes = ClipboardPayload::ReadNotes(bytes);
    } catch (const ArchiveError& error) {
        outcome.error = ReadError("notes", error);
        return outcome;
    }
    if (notes.empty()) return outcome;
    const ViewSelection selection = m_selection;
    const bool over = selection.kind == kKindNotes;
    CBar* bar = nullptr;
    CNote* after = nullptr;
    if (over) {
        const CNote* firstSelected = dynamic_cast<CNote*>(selection.first);
        bar = firstSelected != nullptr ? firstSelected->GetBar() : nullptr;
    } else if (effect == kDropNone) {
        bar = m_pCurBar;
        after = m_pCurNote;
    } else if (CStaff* staff = StaffFromPoint(device)) {
        int count = 0;
        bar = staff->HitTestBar(*this, nullptr, device.x, device.y, count);
        if (bar != nullptr) after = bar->NoteFromPoint(*this, nullptr, device.x, device.y, true);
    }
    if (bar == nullptr || bar->GetStaff() == nullptr || bar->GetStaff()->IsTitleStaff()) return outcome;
    outcome.error = KindRefusal(data, "notes", *bar->GetStaff());
    if (!outcome.error.empty()) return outcome;
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kPasteNote, nullptr, opened);
    m_pCurStaff = bar->GetStaff();
    m_pCurBar = bar;
    if (over) {
        DeleteItems(kKindNotes, selection.first, selection.logical, selection.count, block, true);
        after = m_pCurNote;
        EndTracking(false);
        m_pCurStaff = bar->GetStaff();
        m_pCurBar = bar;
    } else if (effect == kDropMove && IsOwnDrag()) {
        // Dropped onto a dragged note: the notes go after the note before
        // the dragged run.
        if (IsDraggedObject(after)) {
            const CNote* firstDragged = static_cast<const CNote*>(m_dragSelection.first);
            auto pos = bar->m_notes.Find(const_cast<CNote*>(firstDragged));
            if (pos) bar->m_notes.GetPrev(pos);
            after = pos ? bar->m_notes.GetAt(pos) : nullptr;
        }
        TakeOutDragged(block);
        block->m_nCommand = UndoActions::kMoveNote;
    }
    // Undo takes the pasted notes out; the data object keeps the note they
    // follow for a redo.
    if (!over) block->m_pData = after;
    m_pCurNote = bar->m_notes.Contains(after) ? after : nullptr;
    for (auto& note : notes) {
        CNote* raw = note.get();
        const uint32_t marks = raw->m_markWord;
        if ((bar->m_flags & CBar::kFlagShowClef) && bar->HasNoNotes()) bar->m_flags |= CBar::kFlagAutoSize;
        if (!bar->ApplyNoteCommand(*this, NoteEditRules::kInsertGiven, raw->m_duration, raw->m_flags, raw->m_pitch,
                                   std::move(note))) {
            break;
        }
        raw->AdjustMarkedNoteCounts(0, marks);
        block->AddTarget(raw);
        bar = raw->GetBar();
        m_pCurBar = bar;
    }
    const bool changed = !block->m_targets.empty() || !block->m_saved.empty();
    FinishEdit(block, opened, changed);
    outcome.done = changed;
    return outcome;
}

// ---------------------------------------------------------------- drag and drop

bool CVantraView::IsDraggedObject(const ArchiveObject* object) const {
    if (object == nullptr || s_pDragSource == nullptr) return false;
    const ViewSelection& dragged = m_dragSelection;
    if (dragged.first != s_pDragSource) return object == s_pDragSource;
    if (const auto* staff = dynamic_cast<const CStaff*>(dragged.first)) {
        for (const CStaff* s : RunOf(m_doc->m_staffs, staff, dragged.count)) if (s == object) return true;
    } else if (const auto* bar = dynamic_cast<const CBar*>(dragged.first); bar != nullptr && bar->GetStaff()) {
        for (const CBar* b : RunOf(bar->GetStaff()->m_bars, bar, dragged.count)) if (b == object) return true;
    } else if (const auto* note = dynamic_cast<const CNote*>(dragged.first); note != nullptr && note->GetBar()) {
        for (const CNote* n : RunOf(note->GetBar()->m_notes, note, dragged.count)) if (n == object) return true;
    }
    return false;
}

int CVantraView::DragOverEffect(const TransferData& offered, bool shift, bool ctrl, Point device) const {
    if (m_app->m_bPlaying != 0) return kDropNone;
    if (!LogicalToDevice(m_doc->m_printRect).Normalized().PtInRect(device)) return kDropNone;
    const int effect = shift ? kDropMove : (ctrl ? kDropCopy : kDropNone);
    CStaff* staff = StaffFromPoint(device);
    if (offered.Has(TransferData::kStaff)) return IsDraggedObject(staff) ? kDropNone : effect;
    if (offered.Has(TransferData::kBar)) {
        if (staff == nullptr || staff->IsTitleStaff()) return kDropNone;
        int count = 0;
        const CBar* bar = staff->HitTestBar(*this, nullptr, device.x, device.y, count);
        return IsDraggedObject(bar) ? kDropNone : effect;
    }
    if (offered.Has(TransferData::kNote)) return staff != nullptr && !staff->IsTitleStaff() ? effect : kDropNone;
    // Rows and files are opened, never moved.
    if (offered.Has(TransferData::kCollection) || !offered.files.empty()) return kDropCopy;
    return kDropNone;
}

PasteOutcome CVantraView::OnDrop(const TransferData& data, int effect, Point device) {
    if (DragOverEffect(data, effect == kDropMove, effect == kDropCopy, device) == kDropNone) return {};
    return PasteOrDrop(data, effect, device);
}

Rect CVantraView::DropFeedbackRect(Point device) const {
    if (!IsOwnDrag()) return Rect();
    Rect r = LogicalToDevice(m_dragSelection.logical).Normalized();
    r.OffsetRect(device.x - m_ptDragStart.x, device.y - m_ptDragStart.y);
    return r;
}

bool CVantraView::BeginSelectionDrag(int flags, Point device) {
    m_bDragPending = false;
    if (m_nToolCommand != 32772 || !IsClipboardKind(m_selection.kind)) return false;
    if (!(flags & (kMouseShift | kMouseCtrl)) || !SelectionDeviceRect().PtInRect(device)) return false;
    m_bDragPending = true;
    m_nDragFlags = flags;
    m_ptDragStart = device;
    return true;
}

bool CVantraView::RunSelectionDrag() {
    m_bDragPending = false;
    TransferData data = CopySelection();
    if (data.IsEmpty()) return false;
    // While it is dragged the selection is no longer one a paste replaces.
    m_dragSelection = m_selection;
    s_pDragSource = m_selection.first;
    Rect shown = SelectionDeviceRect();
    shown.InflateRect(2, 2);
    m_host->Invalidate(&shown);
    m_selection.Clear();
    m_nSelectionKind = 0;
    const int effect = m_host->DoDragDrop(data);
    if (effect == kDropMove && s_pDragSource != nullptr && m_app->m_bPlaying == 0) {
        // Moved into another window or program: the objects leave this
        // score as a deletion of their own.
        m_selection = m_dragSelection;
        m_nSelectionKind = m_selection.kind;
        DeleteSelection();
    }
    s_pDragSource = nullptr;
    m_dragSelection.Clear();
    EndTracking(false);
    return true;
}

}  // namespace vantra

// The Note Properties command: the sheet edits copies of the current
// staff, bar and note; on OK the edited values go back into the score as
// one undo step, the note's value and shape are entered again where they
// changed, and a drum gracenote given a new rudiment is expanded anew.
// Cancel leaves the score and its modified state alone.
#include <memory>
#include <vector>

#include "score/archive/ClipboardPayload.h"
#include "score/document/CVantraDoc.h"
#include "score/edit/NoteEditRules.h"
#include "score/edit/NoteSheetData.h"
#include "score/layout/BarTiming.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

constexpr int kFirstGraceIndex = 6;
constexpr int kDrumRudimentBase = 29714;  // plus the rudiment's shape byte (10..14)
constexpr uint8_t kLastGraceShape = 14;
constexpr int kEmbellishmentBase = 29696;
constexpr int kRightTap = 24655;
constexpr int kLeftTap = 24656;

template <typename T>
int IndexIn(const ObjectList<T>& list, const T* item) {
    int index = 0;
    for (const auto& entry : list) {
        if (entry.get() == item) return index;
        ++index;
    }
    return -1;
}

template <typename T>
T* AtIndex(const ObjectList<T>& list, int index) {
    auto pos = list.FindIndex(static_cast<std::size_t>(index));
    return pos ? list.GetAt(pos) : nullptr;
}

// Whether the note starts its group of gracenotes and melody note.
bool StartsGroup(const CBar& bar, const CNote* note) {
    CNote* first = nullptr;
    CNote* last = nullptr;
    int count = 1;
    bar.m_notes.FindGroupBounds(note, first, last, count);
    return first == note;
}

// Where the selected run from a gracenote is its gracenotes and the one
// note they lead (a flam and its tap, an embellishment and its melody
// note): that note's place in the run (from 0), else -1.
int LedNoteIndex(const CBar& bar, const CNote* first, int count) {
    if (first == nullptr || !first->IsGraceNote() || count < 2) return -1;
    auto pos = bar.m_notes.Find(const_cast<CNote*>(first));
    for (int i = 0; i < count && pos; ++i) {
        const CNote* note = bar.m_notes.GetNext(pos);
        const bool last = i == count - 1;
        if (note->IsNonNote() || (note->IsGraceNote() != 0) == last) return -1;
        if (last) return i;
    }
    return -1;
}

int DottedDuration(int duration, int dots) {
    if (dots == 1) return duration * 3 / 2;
    if (dots == 2) return duration * 7 / 4;
    return duration;
}

}  // namespace

// The selected notes, or the current note when nothing is selected; a
// selection of bars, staffs or the page has its own properties.
CNote* CVantraView::NotePropertiesTarget(int& count) const {
    count = 1;
    if (m_selection.kind == kKindNotes) {
        count = m_selection.count > 0 ? m_selection.count : 1;
        return dynamic_cast<CNote*>(m_selection.first);
    }
    return m_selection.IsActive() ? nullptr : m_pCurNote;
}

bool CVantraView::CanShowNoteProperties() const {
    int count = 0;
    return m_app->m_bPlaying == 0 && m_doc->m_printState == 0 && NotePropertiesTarget(count) != nullptr;
}

bool CVantraView::PrepareNoteProperties(NoteSheetData& data) const {
    int count = 0;
    CNote* note = NotePropertiesTarget(count);
    CBar* bar = note != nullptr ? note->GetBar() : nullptr;
    CStaff* staff = bar != nullptr ? bar->GetStaff() : nullptr;
    if (staff == nullptr || note->IsNonNote()) return false;
    const int barIndex = IndexIn(staff->m_bars, bar);
    const int noteIndex = IndexIn(bar->m_notes, note);
    data.doc = m_doc;
    data.staffCopy = std::make_unique<CStaff>(*staff);
    data.bar = AtIndex(data.staffCopy->m_bars, barIndex);
    data.note = data.bar != nullptr ? AtIndex(data.bar->m_notes, noteIndex) : nullptr;
    if (data.note == nullptr) return false;
    data.original = *note;
    data.original.SetBar(bar);
    data.staffKind = staff->GetKind();
    data.manualHead = note->HasManualOffsetX() != 0;
    data.manualTail = note->HasManualOffsetY() != 0;
    data.ticksPerBeat = bar->m_ticksPerBeat;
    data.compoundTime = bar->m_beatUnit == 8;
    data.tempo = staff->m_tempo & 0xFF;
    data.dots = note->GetDots();
    data.dotsIndex = data.dots;
    data.accidentalOrTap = staff->IsDrumStaff() ? note->GetAccent() : note->GetAccidental();
    data.severalNotes = count > 1;
    data.firstOfGroup = StartsGroup(*bar, note);
    // Gracenotes selected with the note they lead: the Tuplet page is that
    // note's (a flammed tap keeps, or takes, its tuplet there).
    const int led = LedNoteIndex(*bar, note, count);
    const CNote* tupletNote = note;
    if (led > 0) {
        tupletNote = AtIndex(bar->m_notes, noteIndex + led);
        data.tupletNote = AtIndex(data.bar->m_notes, noteIndex + led);
    }
    tupletNote->GetTuplet(data.tupletP, data.tupletQ, data.tupletR);
    if (!tupletNote->IsTuplet()) data.tupletP = data.tupletQ = data.tupletR = 0;
    const Rect r = bar->m_rect.Normalized();
    data.previewWidth = r.Width() > 0 ? static_cast<int>(r.Width() / (m_fZoomX > 0 ? m_fZoomX : 1.0f)) : 0;
    data.previewHeight = r.Height() > 0 ? static_cast<int>(r.Height() / (m_fZoomY > 0 ? m_fZoomY : 1.0f)) : 0;
    data.previewScale = staff->m_lineSpace / (m_fZoomY > 0 ? m_fZoomY : 1.0f);
    return true;
}

void CVantraView::ShowNoteProperties() {
    int count = 0;
    CNote* note = NotePropertiesTarget(count);
    if (note == nullptr || m_noteSheet == nullptr || !CanShowNoteProperties()) return;
    if (note->IsNonNote()) {
        m_noteSheet->Report("A space has no properties.");
        EndTracking(false);
        ResetEntryState();
        return;
    }
    NoteSheetData data;
    data.page = m_nNoteSheetPage;
    if (!PrepareNoteProperties(data)) return;
    const std::vector<CEditBlock::Place> placesBefore = ScoreLayout();
    const bool ok = m_noteSheet->EditNoteProperties(data);
    m_nNoteSheetPage = data.page;
    // Cancel changes nothing, so the document keeps its modified state.
    if (ok) ApplyNoteProperties(data, placesBefore);
}

namespace {

// Whether the notes a step keeps differ from what they are now, compared
// as the file writes them, but for the beat mark and a play length not set
// by hand where the bar's timing sets them again as it times the notes (the
// sheet gives a triplet's note the length of its plain value, the timing
// two thirds of it). A note the timing passes over (written as an
// abbreviation) keeps the length the sheet gives it, which is a change. A
// block that keeps anything else counts as changed.
bool NotesChanged(const CEditBlock& block) {
    if (block.m_saved.size() != block.m_targets.size()) return true;
    std::vector<CNote> saved;
    std::vector<CNote> now;
    auto target = block.m_targets.begin();
    for (const auto& each : block.m_saved) {
        const auto* before = dynamic_cast<const CNote*>(each.get());
        const auto* after = dynamic_cast<const CNote*>(*target++);
        if (before == nullptr || after == nullptr) return true;
        saved.push_back(*before);
        now.push_back(*after);
        saved.back().m_beatWord &= static_cast<uint16_t>(~CNote::kBeatMark);
        now.back().m_beatWord &= static_cast<uint16_t>(~CNote::kBeatMark);
        if (((before->m_flags | after->m_flags) & CNote::kFlagManualPlayLength) == 0 &&
            BarTiming::TimesNote(*before) && BarTiming::TimesNote(*after)) {
            saved.back().m_playLength = now.back().m_playLength;
        }
    }
    const auto written = [](const std::vector<CNote>& notes) {
        std::vector<const CNote*> pointers;
        for (const CNote& note : notes) pointers.push_back(&note);
        return ClipboardPayload::WriteNotes(pointers);
    };
    return written(saved) != written(now);
}

}  // namespace

void CVantraView::ApplyNoteProperties(NoteSheetData& data, const std::vector<CEditBlock::Place>& placesBefore) {
    int count = 0;
    CNote* note = NotePropertiesTarget(count);
    CBar* bar = note != nullptr ? note->GetBar() : nullptr;
    if (bar == nullptr || data.note == nullptr) return;
    m_pCurNote = note;
    m_pCurBar = bar;
    m_pCurStaff = bar->GetStaff();
    const CNote& copy = *data.note;
    const bool drum = m_pCurStaff != nullptr && m_pCurStaff->IsDrumStaff();
    const auto fontsBefore = m_pCurStaff->m_fonts;
    const int32_t dynamicsSideBefore = m_pCurStaff->m_dynamicsSide;
    if (copy.IsGraceNote() && copy.m_shape <= kLastGraceShape && drum && note->IsGraceNote() &&
        copy.m_shape != note->m_shape) {
        ReexpandRudiment(note, copy.m_shape);
        return;
    }
    bool opened = false;
    CEditBlock* block = EditBlock(UndoActions::kModifyNote, note, opened);
    block->SetCommandOnce(UndoActions::kModifyNote);
    std::vector<CNote*> selected = SelectedRun(note, count);
    for (CNote* each : selected) {
        block->AddSaved(std::make_unique<CNote>(*each));
        block->AddTarget(each);
    }
    CopyEditedFields(data, *note);
    // The staff's annotation and chord fonts come from the sheet's font pages.
    for (int font : {CStaff::kFontAnnotation, CStaff::kFontChord}) {
        m_pCurStaff->m_fonts[static_cast<size_t>(font)] = data.staffCopy->m_fonts[static_cast<size_t>(font)];
    }
    m_pCurStaff->m_dynamicsSide = data.staffCopy->m_dynamicsSide;
    if (!data.headKept || !data.tailKept) {
        for (CNote* each : selected) {
            if (!data.headKept) each->SetHeadOffset(0.0f);
            if (!data.tailKept) each->SetTailOffset(0.0f);
        }
    }
    if (!data.original.IsBeamForcedOn() && copy.IsBeamForcedOn()) KeepForcedBeatAlone(*note, *block);
    EnterEditedValue(data, *note, count);
    // The note the gracenotes lead takes the tuplet as the page leaves it
    // (the flags spread over the run took the bit from every note but the
    // first); it is among the run's saved notes.
    const int led = data.tupletNote != nullptr && data.tupletNote != data.note ? LedNoteIndex(*bar, note, count) : -1;
    if (led > 0 && led < static_cast<int>(selected.size())) {
        selected[static_cast<size_t>(led)]->SetTuplet(data.tupletP, data.tupletQ, data.tupletR, 0);
    }
    if (CStaff* staff = bar->GetStaff()) staff->InvalidateLayout();
    InvalidateLogical(bar->m_rect);
    SpreadVariationMarks(*block);
    // An OK that leaves the notes and the staff's fonts as they were is no
    // step (the sheet wrote back what it showed).
    const bool changed = !opened || NotesChanged(*block) || m_pCurStaff->m_fonts != fontsBefore ||
                         m_pCurStaff->m_dynamicsSide != dynamicsSideBefore;
    FinishSheetEdit(block, opened, placesBefore, [changed] { return changed; });
    // The notes have moved with their new values: the selection ends and the
    // caret stays on the edited note.
    EndTracking(false);
    ResetEntryState();
    m_pCurNote = note;
}

// The note takes its new value or gracenote kind with its dots, the flags
// the user changed go to every selected note, and a note (not a gracenote)
// takes the tuplet and dynamics of its pages.
void CVantraView::EnterEditedValue(const NoteSheetData& data, CNote& note, int count) {
    const CNote& copy = *data.note;
    CBar* bar = note.GetBar();
    const bool abbreviationChanged = copy.GetAbbreviation() != data.original.GetAbbreviation();
    if (copy.IsGraceNote() && copy.m_shape <= kLastGraceShape) {
        SetDuration(note, CNote::kGraceDuration);
        note.m_shape = copy.m_shape;
        bar->ApplyNoteFlags(&note, count, &data.original, abbreviationChanged);
        return;
    }
    if (data.shapeIndex >= 0 && data.shapeIndex < kFirstGraceIndex) {
        const int duration = DottedDuration(64 >> data.shapeIndex, data.dotsIndex);
        if (duration != note.m_duration) note.m_beamStates = 0;
        SetDuration(note, duration);
        // A gracenote made a note loses its gracenote kind.
        if (data.original.IsGraceNote()) note.m_shape = 0;
    }
    bar->ApplyNoteFlags(&note, count, &data.original, abbreviationChanged);
    note.SetTuplet(data.tupletP, data.tupletQ, data.tupletR, 0);
    note.m_dynamicsWord = copy.m_dynamicsWord;
}

// The notes the sheet's flags go to: count notes of the bar from the first.
std::vector<CNote*> CVantraView::SelectedRun(CNote* first, int count) const {
    std::vector<CNote*> notes;
    CBar* bar = first->GetBar();
    auto pos = bar->m_notes.Find(first);
    for (int i = 0; i < count && pos; ++i) notes.push_back(bar->m_notes.GetNext(pos));
    return notes;
}

// Everything the pages edit goes over whole; the value and shape follow
// separately, as they change the bar's running totals.
void CVantraView::CopyEditedFields(const NoteSheetData& data, CNote& note) {
    const CNote& copy = *data.note;
    note.m_flags = copy.m_flags;
    note.m_playLength = copy.m_playLength;
    note.m_beatWord = static_cast<uint16_t>((note.m_beatWord & CNote::kMaskTickPosition) |
                                            (copy.m_beatWord & ~CNote::kMaskTickPosition));
    note.m_userText = copy.m_userText;
    note.AdjustMarkedNoteCounts(note.m_markWord, copy.m_markWord);
    note.m_markWord = copy.m_markWord;
    note.m_text = copy.m_text;
    if (!note.IsNonNote() && !note.IsRest()) note.m_pitch = copy.m_pitch;
    note.m_chipWord = copy.m_chipWord;
    note.m_flourishWord = copy.m_flourishWord;
    note.m_colourWord = copy.m_colourWord;
    note.m_headOffset = copy.m_headOffset;
    note.m_tailOffset = copy.m_tailOffset;
}

void CVantraView::SetDuration(CNote& note, int duration) {
    CBar* bar = note.GetBar();
    NoteEditRules::CountNote(*bar, note.m_duration, -1);
    note.m_duration = static_cast<uint16_t>(duration);
    NoteEditRules::CountNote(*bar, note.m_duration, +1);
}

// A beat forced on stays on one note of the group: the others lose it.
void CVantraView::KeepForcedBeatAlone(CNote& note, CEditBlock& block) {
    CBar* bar = note.GetBar();
    CNote* first = nullptr;
    CNote* last = nullptr;
    int count = 1;
    bar->m_notes.FindGroupBounds(&note, first, last, count);
    auto pos = bar->m_notes.Find(first);
    for (int i = 0; i < count && pos; ++i) {
        CNote* member = bar->m_notes.GetNext(pos);
        if (member == &note || !member->IsBeamForcedOn()) continue;
        block.AddSaved(std::make_unique<CNote>(*member));
        block.AddTarget(member);
        member->SetBeatForcedOn(false);
    }
}

// A drum gracenote given another rudiment: the gracenotes before the tap
// are expanded again from the rudiment, the tap keeping its own attributes.
void CVantraView::ReexpandRudiment(CNote* gracenote, int shape) {
    CBar* bar = gracenote->GetBar();
    auto pos = bar->m_notes.Find(gracenote);
    auto back = pos;
    CNote* first = gracenote;
    for (bar->m_notes.GetPrev(back); back;) {
        CNote* before = bar->m_notes.GetPrev(back);
        if (!before->IsGraceNote() || before->IsNonNote()) break;
        first = before;
    }
    int count = 0;
    CNote* tap = nullptr;
    for (auto at = bar->m_notes.Find(first); at && tap == nullptr;) {
        CNote* note = bar->m_notes.GetNext(at);
        ++count;
        if (!note->IsGraceNote()) tap = note;
    }
    if (tap == nullptr || tap->IsNonNote() || tap->IsRest()) {
        Beep();
        return;
    }
    Rect logical;
    logical.UnionRect(first->m_rect.Normalized(), tap->m_rect.Normalized());
    SetSelection(kKindNotes, first, count, logical, logical);
    m_pCurBar = bar;
    m_pCurNote = tap;
    m_nEmbellishment = kDrumRudimentBase + shape - kEmbellishmentBase;
    ExpandEmbellishment(static_cast<uint32_t>(tap->m_pitch == 5 ? kLeftTap : kRightTap));
}

// A staff's place within its group of parts: the further staffs of the
// group before it (the group's first staff and a staff of no group are 0).
static int PartPosition(const CVantraDoc& doc, const CStaff* staff) {
    int position = 0;
    for (const auto& entry : doc.m_staffs) {
        const int group = entry->m_flags & CStaff::kMaskPartGroup;
        position = group == CStaff::kFlagContinuesGroup ? position + 1 : 0;
        if (entry.get() == staff) return position;
    }
    return 0;
}

// A variation line that ends open on this note opens on the matching
// staff of every later part of the group up to the next part or repeat
// barline: the first note there takes the open marks, or loses its marks
// when the line was closed again.
void CVantraView::SpreadVariationMarks(CEditBlock& block) {
    CNote* edited = block.m_targets.empty() ? nullptr : dynamic_cast<CNote*>(block.m_targets.front());
    const CNote* before = block.m_saved.empty() ? nullptr : dynamic_cast<const CNote*>(block.m_saved.front().get());
    if (edited == nullptr || before == nullptr || edited->GetBar() == nullptr) return;
    const bool open = (edited->m_markWord & CNote::kMarkOpenEnd) != 0;
    if (!open && (before->m_markWord & CNote::kMarkOpenEnd) == 0) return;
    CStaff* own = edited->GetStaff();
    const int position = PartPosition(*m_doc, own);
    bool started = false;
    int running = 0;
    for (const auto& entry : m_doc->m_staffs) {
        CStaff* staff = entry.get();
        if (staff == own) started = true;
        if (!started) continue;
        const int group = staff->m_flags & CStaff::kMaskPartGroup;
        running = group == CStaff::kFlagContinuesGroup ? running + 1 : 0;
        if (running != position) continue;
        auto pos = staff == own ? staff->m_bars.Find(edited->GetBar()) : staff->m_bars.GetHeadPosition();
        bool changed = staff == own;
        while (pos) {
            CBar* bar = staff->m_bars.GetNext(pos);
            if (!changed && !bar->m_notes.IsEmpty()) {
                CNote* first = bar->m_notes.GetHead();
                block.AddSaved(std::make_unique<CNote>(*first));
                block.AddTarget(first);
                const uint32_t marks = open ? first->m_markWord | CNote::kMarkOpenStart | CNote::kMarkOpenEnd : 0;
                first->AdjustMarkedNoteCounts(first->m_markWord, marks);
                first->m_markWord = marks;
                staff->InvalidateLayout();
                InvalidateLogical(bar->m_rect);
                changed = true;
            }
            if (bar->GetBarLineType() > 2) return;
        }
    }
}

}  // namespace vantra

/*
 * Models one bar of a staff and the editing done on its notes. A bar built for a staff takes that
 * staff's time signature, key and sound settings and records itself as the staff's latest bar. A
 * copy reuses the bar's own note objects and keeps the staff's count of marked notes in step. A
 * copy also clears the numbering, so the bar numbering sees the bar as changed and numbers it
 * again. The time-signature helpers turn beats and unit into ticks, and the editing methods end by
 * asking the staff to measure its layout again.
 */
#include "score/model/CBar.h"

#include <algorithm>
#include <vector>

#include "score/model/CEditBlock.h"
#include "score/model/CStaff.h"
#include "score/model/DeviceMapper.h"
#include "score/model/ScoreEnvironment.h"

namespace vantra {

namespace {

// A gracenote whose shape is at most this value counts as a pipe gracenote. GroupsNote looks such
// a note up as a group only when the environment treats embellishments as groups.
constexpr uint8_t kPipeGraceShapeLimit = 9;  // gracenote kinds 0..9 are pipe gracenotes

// A note counts as marked when any of the low 16 bits of its mark word is set. CountMarkedNotes
// tallies these notes for the staff's totals.
bool HasLowMarks(const CNote& note) { return (note.m_markWord & 0xFFFF) != 0; }

// A unit that divides the whole note's 64 ticks (1, 2, 4 ... 64).
bool IsKnownUnit(int unit) { return unit > 0 && unit <= 64 && 64 % unit == 0; }

// Compound time: eighths and shorter units go in threes when the beats
// divide by three (6/8, 9/16, 12/32); 5/8 and 7/8 count every eighth.
bool GoesInThrees(int beats, int unit) { return IsKnownUnit(unit) && unit >= 8 && beats > 0 && beats % 3 == 0; }

}  // namespace

// AssignFrom also takes the source's staff pointer, so SetStaff afterwards moves the copy to the
// given staff. The new bar is in no staff's list during AssignFrom, so no staff's marked count is
// changed.
CBar::CBar(const CBar& source, CStaff* staff) : CBar() {
    AssignFrom(&source);
    SetStaff(staff);
}

// Without a staff only the rectangle, flags and auto-advance are set. With a staff,
// SetTimeSignature derives the ticks per beat, beat count and capacity from the staff's beats and
// unit. The bar becomes the staff's first bar if the staff has none, and it is always made the
// latest bar.
CBar::CBar(CStaff* staff, int left, int top, int right, int bottom, uint32_t flags, int32_t autoAdvance)
    : m_rect(left, top, right, bottom), m_flags(flags), m_staff(staff), m_autoAdvance(autoAdvance) {
    if (staff == nullptr) return;
    m_timeSigKind = static_cast<uint8_t>(staff->m_timeSigKind);
    m_beats = staff->m_beats;
    m_beatUnit = staff->m_beatUnit;
    m_key = staff->m_key;
    m_instrument = staff->m_instrument;
    m_gracing = staff->m_gracing;
    m_pointing = staff->m_pointing;
    m_beating = staff->m_beating;
    m_tempo = staff->m_tempo;
    SetTimeSignature(staff->m_beats, staff->m_beatUnit);
    if (staff->m_firstBar == nullptr) staff->m_firstBar = this;
    staff->m_latestBar = this;
}

// Copying from null or from itself does nothing. Otherwise the marked count is recomputed after
// the copy and the difference goes to the staff (clamped at 0) and to its part group. For example,
// a bar with 2 marked notes given a source with 5 adds 3.
void CBar::AssignFrom(const CBar* source) {
    if (source == nullptr || source == this) return;
    // Read before the notes are replaced, since the count is recomputed from the new notes.
    const int marksBefore = m_markedNotes;
    CopyOwnFields(*source);
    CopyNotes(*source);
    m_markedNotes = CountMarkedNotes();
    const int delta = m_markedNotes - marksBefore;
    if (delta != 0 && IsInStaffList()) {
        m_staff->m_markedNotes = std::max(m_staff->m_markedNotes + delta, 0);
        m_staff->AddToPartGroupMarks(delta);
    }
}

// The bar's own fields under the copy rules: stored values and the first
// layout word are taken, one-pass layout results and numbering cleared, the
// other layout words left as they were.
void CBar::CopyOwnFields(const CBar& source) {
    m_rect = source.m_rect;
    m_flags = source.m_flags;
    m_timeSigKind = source.m_timeSigKind;
    m_beats = source.m_beats;
    m_beatCount = source.m_beatCount;
    m_beatUnit = source.m_beatUnit;
    m_ticksPerBeat = source.m_ticksPerBeat;
    m_totalTicks = source.m_totalTicks;
    m_capacity = source.m_capacity;
    m_filledTicks = source.m_filledTicks;
    m_fixedWidth = kCopiedFixedWidth;
    m_key = source.m_key;
    m_noteSpacing = source.m_noteSpacing;
    m_waitsForNotes = source.m_waitsForNotes;
    m_instrument = source.m_instrument;
    m_gracing = source.m_gracing;
    m_pointing = source.m_pointing;
    m_beating = source.m_beating;
    m_tempo = source.m_tempo;
    m_autoAdvance = source.m_autoAdvance;
    m_noteCount = source.m_noteCount;
    // The copy first points at the source's staff; a caller placing it elsewhere sets the staff
    // afterwards.
    m_staff = source.m_staff;

    m_layoutRect = Rect();
    // Cleared numbers differ from what BarNumbering's fingerprint holds, so a bar copied in place
    // is numbered again on the next walk.
    m_partNumber = 0;
    m_barNumber = 0;
    m_partStart = 0;
    m_endsWithTie = 0;
    m_slurReference = 0;
}

// Notes present in both bars are assigned in place, the rest of the source's
// notes appended as copies, and notes beyond the source's count deleted.
void CBar::CopyNotes(const CBar& source) {
    // Existing note objects are reused by assignment, so pointers to them stay pointing at live
    // notes of this bar.
    CNoteList::Position target = m_notes.GetHeadPosition();
    for (const auto& sourceNote : source.m_notes) {
        if (target) {
            CNote* note = m_notes.GetNext(target);
            *note = *sourceNote;
            // Assignment carries over the source note's bar pointer, so it is set back to this
            // bar.
            note->m_bar = this;
        } else {
            m_notes.AddTail(std::make_unique<CNote>(*sourceNote, this));
        }
    }
    // Whatever remains from target on is surplus. The position moves on before the old one is
    // removed. For example, a bar of 5 notes given a source of 3 assigns 3 and removes 2.
    while (target) {
        CNoteList::Position surplus = target;
        m_notes.GetNext(target);
        m_notes.RemoveAt(surplus);
    }
}

// A bar can point at a staff without being in its bar list, such as a copy not yet inserted. Mark
// counts are only updated for bars in the list.
bool CBar::IsInStaffList() const { return m_staff != nullptr && m_staff->m_bars.Contains(this); }

int CBar::CountMarkedNotes() const {
    return static_cast<int>(std::count_if(m_notes.begin(), m_notes.end(),
                                          [](const auto& note) { return HasLowMarks(*note); }));
}

// Capacity is ticks per beat times beat count. For 6/8 that is 24 ticks times 2 beats = 48; for
// 4/4 it is 16 times 4 = 64.
void CBar::SetTimeSignature(int beats, int unit) {
    m_beats = static_cast<uint16_t>(beats);
    m_beatUnit = static_cast<uint16_t>(unit);
    m_ticksPerBeat = static_cast<uint16_t>(TicksPerBeat(beats, unit));
    m_beatCount = static_cast<uint16_t>(BeatCount(beats, unit));
    m_capacity = static_cast<uint16_t>(m_ticksPerBeat * m_beatCount);
}

// A unit that does not divide 64 falls back to 16 ticks per beat, while BeatCount keeps the beats
// as given, so 3/5 gives a capacity of 48.
int CBar::TicksPerBeat(int beats, int unit) {
    if (!IsKnownUnit(unit)) return 16;
    const int ticks = 64 / unit;
    return GoesInThrees(beats, unit) ? 3 * ticks : ticks;
}

// In compound time three units make one beat, so 9/16 counts 3 beats of 12 ticks.
int CBar::BeatCount(int beats, int unit) { return GoesInThrees(beats, unit) ? beats / 3 : beats; }

// Only the bar-line bits of the flags are replaced, and bits of the type outside the mask are
// dropped.
void CBar::SetBarLineType(int type) {
    m_flags = (m_flags & ~kMaskBarLine) | (static_cast<uint32_t>(type) & kMaskBarLine);
}

int CBar::EnsureAutoSpacing() {
    m_flags |= kFlagAutoSpacing;
    return 1;
}

void CBar::SetShowKeySignature(bool on) {
    m_key = static_cast<uint8_t>(on ? (m_key | kKeyShown) : (m_key & ~kKeyShown));
}

void CBar::SetPartNumber(int part, bool partStart) {
    m_partNumber = part;
    m_partStart = partStart ? 1 : 0;
}

// Only a bar not yet full is armed. A bar of capacity 48 with 48 ticks filled gets 0.
void CBar::ArmAutoAdvance() {
    m_autoAdvance = m_filledTicks < m_capacity ? ScoreEnvironment::Current().AutoAdvanceValue() : 0;
}

// Gives 0 without a staff, otherwise 1 when any of the five sound settings differs from the
// staff's.
int CBar::DiffersFromStaff() const {
    if (m_staff == nullptr) return 0;
    return m_gracing != m_staff->m_gracing || m_pointing != m_staff->m_pointing ||
           m_beating != m_staff->m_beating || m_instrument != m_staff->m_instrument ||
           m_tempo != m_staff->m_tempo;
}

// A bar with its own settings, or without a staff, keeps what it has.
void CBar::CopyStaffSoundSettings() {
    if (HasOwnSettings() || m_staff == nullptr) return;
    m_instrument = m_staff->m_instrument;
    m_gracing = m_staff->m_gracing;
    m_pointing = m_staff->m_pointing;
    m_beating = m_staff->m_beating;
    m_tempo = m_staff->m_tempo;
}

// Whether a note is looked up as part of a group at all.
bool CBar::GroupsNote(const CNote* note, int count) const {
    const ScoreEnvironment& environment = ScoreEnvironment::Current();
    if (note->IsNonNote()) return false;
    const bool pipeGracenote = note->IsGraceNote() && note->m_shape <= kPipeGraceShapeLimit;
    if (pipeGracenote && !environment.TreatEmbellishmentsAsGroup()) return false;
    if (count <= 0 && !note->IsGraceNote() && !note->HasAbbreviation()) return false;
    return !environment.IsAltKeyDown();
}

// A null note gives a count of 0. A note not grouped is its own group of 1. Otherwise the note
// list finds the first and last note and the count.
CNote* CBar::FindNoteGroup(CNote* note, int& count, CNote*& last) const {
    last = note;
    if (note == nullptr) {
        count = 0;
        return nullptr;
    }
    if (!GroupsNote(note, count)) {
        count = 1;
        return note;
    }
    CNote* first = note;
    m_notes.FindGroupBounds(note, first, last, count);
    return first;
}

CNote* CBar::GetGroupStart(CNote* note, int& count) const {
    CNote* last = nullptr;
    return FindNoteGroup(note, count, last);
}

// The note's bar pointer is set before the list takes ownership, since the moved pointer is empty
// afterwards.
CNoteList::Position CBar::AddNote(std::unique_ptr<CNote> note) {
    note->m_bar = this;
    return m_notes.AddTail(std::move(note));
}

CNoteList::Position CBar::InsertNoteAfter(CNoteList::Position pos, std::unique_ptr<CNote> note) {
    note->m_bar = this;
    return m_notes.InsertAfter(pos, std::move(note));
}

}  // namespace vantra

// ---------------------------------------------------------------- editing

namespace vantra {

namespace {

constexpr int kLeftHand = 5;
constexpr int kBothHands = 6;
constexpr int kRightHand = 7;
constexpr uint16_t kTripletWord = 0x0323;
constexpr int kTripletNotes = 3;

bool TakesTripletLength(const CNote* note) { return note->m_duration > 1 && !note->IsNonNote(); }

}  // namespace

// Every editing method below ends here so the staff's layout is measured again.
void CBar::MarkStaffForMeasuring() {
    if (m_staff != nullptr) m_staff->InvalidateLayout();
}

// The hint is tested first. Notes are then tested in list order and the search stops at the first
// note whose left edge lies right of x. With nearest, the last note passed is returned unless
// invisible. lastMain receives the last non-grace note visited.
CNote* CBar::NoteFromPoint(const DeviceMapper& mapper, CNote* hint, int x, int y, bool nearest,
                           CNote** lastMain) const {
    if (m_notes.IsEmpty()) return nullptr;
    const Point point(x, y);
    if (hint != nullptr && mapper.LogicalToDevice(hint->m_rect).Normalized().PtInRect(point)) return hint;
    CNote* passed = nullptr;
    for (const auto& note : m_notes) {
        if (lastMain != nullptr && !note->IsGraceNote()) *lastMain = note.get();
        const Rect device = mapper.LogicalToDevice(note->m_rect).Normalized();
        if (device.PtInRect(point)) return note.get();
        if (device.left > x) break;
        passed = note.get();
    }
    return (nearest && passed != nullptr && !passed->IsInvisible()) ? passed : nullptr;
}

// Shifts the first layout point of up to count notes, starting at first, by to minus from (from 10
// to 25 moves them by 15). It always returns 1.
int CBar::MoveNotesBy(CNote* first, int from, int to, int count) {
    CNoteList::Position pos = m_notes.Find(first);
    for (int i = 0; i < count && pos; ++i) m_notes.GetNext(pos)->m_layoutPoints[0].x += to - from;
    return 1;
}

// A single note asked for both hands is set directly. Otherwise, from the group's start, a
// left-hand pitch becomes right-hand and any other becomes left-hand, ending after the first note
// that is not a gracenote. That note is returned.
CNote* CBar::SetGroupPitch(CNote* note, int pitch) {
    if (note == nullptr || note->m_pitch == pitch) return note;
    int count = 1;
    CNote* first = GetGroupStart(note, count);
    if (count == 1 && pitch == kBothHands) {
        note->m_pitch = kBothHands;
        return note;
    }
    CNote* last = note;
    for (CNoteList::Position pos = m_notes.Find(first); pos;) {
        last = m_notes.GetNext(pos);
        last->m_pitch = static_cast<uint8_t>(last->m_pitch == kLeftHand ? kRightHand : kLeftHand);
        if (!last->IsGraceNote()) break;
    }
    MarkStaffForMeasuring();
    return last;
}

// Copies the note's duration to up to three notes that take a length, the note itself first:
// onward for a plain edit, backward for a triplet. In a plain edit, each further note is saved
// into the block before it changes. The plain edit returns 1 when only the note itself changed;
// the triplet edit marks the earliest changed note.
int CBar::PropagateNoteLength(CNote* note, CEditBlock* block, bool triplet) {
    CNoteList::Position pos = m_notes.Find(note);
    if (!pos || note == nullptr) return 0;
    const uint16_t duration = note->m_duration;
    CNote* lastChanged = nullptr;
    int changed = 0;
    while (pos && changed < kTripletNotes) {
        CNote* current = triplet ? m_notes.GetPrev(pos) : m_notes.GetNext(pos);
        // Skipped notes are not counted; the position has already moved past them.
        if (!TakesTripletLength(current)) continue;
        if (!triplet && changed > 0 && block != nullptr) {
            block->AddSaved(std::make_unique<CNote>(*current, this));
            block->AddTarget(current);
        }
        current->m_duration = duration;
        lastChanged = current;
        ++changed;
    }
    MarkStaffForMeasuring();
    if (!triplet) return changed <= 1 ? 1 : 0;
    if (lastChanged != nullptr) {
        lastChanged->m_flags ^= CNote::kFlagTuplet;
        lastChanged->m_tupletWord = kTripletWord;
    }
    return 0;
}

// Only the bits that changed take the model's values. Duration, play length and colour are copied
// only where the model differs from the previous state. The tuplet flag stays only on the run's
// first note.
void CBar::SpreadFlagsToNote(CNote& note, const CNote& model, const CNote* previous, uint32_t changed,
                             uint32_t newlySet, bool first) {
    note.m_flags = (note.m_flags & ~changed) | newlySet;
    if (previous != nullptr) {
        if (model.m_duration != previous->m_duration) note.m_duration = model.m_duration;
        if (model.m_playLength != previous->m_playLength) note.m_playLength = model.m_playLength;
        if (model.m_colourWord != previous->m_colourWord) note.m_colourWord = model.m_colourWord;
    }
    if (!first) note.m_flags &= ~CNote::kFlagTuplet;
}

// The manual-beam bits are handled apart from the other flags. With both beam bits on the model,
// the notes in between become inner notes, the model becomes a first note and the last non-grace
// note becomes a last note.
void CBar::ApplyNoteFlags(CNote* model, int count, const CNote* previous, bool applyWhole) {
    if (model == nullptr) return;
    const uint32_t modelFlags = model->m_flags;
    const uint32_t modelBeam = modelFlags & CNote::kMaskManualBeam;
    // Without a previous state every bit counts as changed.
    const uint32_t changed = previous ? (modelFlags ^ previous->m_flags) & ~CNote::kMaskManualBeam
                                      : ~CNote::kMaskManualBeam;
    // Without a previous state, these are all of the model's bits outside the beam mask.
    const uint32_t newlySet = changed & modelFlags;
    const bool modelIsNote = !model->IsGraceNote();
    CNote* last = nullptr;
    CNoteList::Position pos = m_notes.Find(model);
    for (int i = 0; i < count && pos; ++i) {
        CNote* note = m_notes.GetNext(pos);
        last = note;
        // Each note's beam marks are cleared first and set again only by the rules below.
        note->m_flags &= ~CNote::kMaskManualBeam;
        if (modelBeam != 0) {
            if (modelBeam == CNote::kMaskManualBeam && modelIsNote && !note->IsGraceNote()) {
                note->m_flags |= CNote::kFlagManualBeamInner;
            }
        } else if (applyWhole) {
            // Only the first note visited, the model itself, is set before the loop ends.
            note->m_flags = modelFlags;
            break;
        } else {
            SpreadFlagsToNote(*note, *model, previous, changed, newlySet, i == 0);
        }
    }
    if (modelBeam == CNote::kMaskManualBeam) {
        model->m_flags = (model->m_flags & ~CNote::kMaskManualBeam) | CNote::kFlagManualBeamFirst;
        if (modelIsNote && last != nullptr && last != model && !last->IsGraceNote()) {
            last->m_flags |= CNote::kMaskManualBeam;
        }
    } else if (modelBeam == CNote::kFlagManualBeamFirst) {
        // Beams taken off by hand: the run's first note still starts a
        // group, which the beats close again.
        model->m_flags |= CNote::kFlagManualBeamFirst;
    }
    MarkStaffForMeasuring();
}

namespace {

uint32_t BeamMark(const CNote& note) { return note.m_flags & CNote::kMaskManualBeam; }

// Gracenotes take no marks: they belong to the group of the notes around them.
bool IsUnmarkedGrace(const CNote& note) { return note.IsGraceNote() && BeamMark(note) == 0; }

}  // namespace

// Widens a run of count notes from first so it starts and ends on whole manual beam groups,
// updating count. An unknown first note or a count below 1 leaves both unchanged, and the end is
// clamped to the last note.
CNote* CBar::ManualBeamRun(CNote* first, int& count) const {
    std::vector<CNote*> notes;
    for (const auto& note : m_notes) notes.push_back(note.get());
    const auto at = std::find(notes.begin(), notes.end(), first);
    if (at == notes.end() || count < 1) return first;
    size_t start = static_cast<size_t>(at - notes.begin());
    size_t end = std::min(notes.size(), start + static_cast<size_t>(count)) - 1;
    // The mark of the first note at or after (or at or before) from that is
    // not a gracenote: a gracenote stands inside the group of the notes
    // around it.
    const auto markFrom = [&](size_t from, int step) {
        // A step of -1 converted to size_t wraps around, so going below 0 gives an index past the
        // end and ends the loop.
        for (size_t k = from; k < notes.size(); k += static_cast<size_t>(step)) {
            if (!IsUnmarkedGrace(*notes[k])) return BeamMark(*notes[k]);
        }
        return 0u;
    };
    // Back to the first note of a group the run starts inside (an inner or
    // last note).
    if ((markFrom(start, 1) & CNote::kFlagManualBeamInner) != 0) {
        // Unmarked gracenotes are skipped. The walk stops at an unmarked note or a group's last
        // note, which lie outside the group, and stops after taking the group's first note.
        for (size_t k = start; k > 0;) {
            const uint32_t mark = BeamMark(*notes[--k]);
            if (IsUnmarkedGrace(*notes[k])) continue;
            if (mark == 0 || mark == CNote::kMaskManualBeam) break;
            start = k;
            if (mark == CNote::kFlagManualBeamFirst) break;
        }
    }
    // On to the last note of a group the run ends inside (a first or inner
    // note).
    const uint32_t tail = markFrom(end, -1);
    // With marks first, inner, last and a run covering only the first note, the end moves through
    // the inner note to the last, giving a count of 3.
    if (tail == CNote::kFlagManualBeamFirst || tail == CNote::kFlagManualBeamInner) {
        for (size_t k = end + 1; k < notes.size(); ++k) {
            const uint32_t mark = BeamMark(*notes[k]);
            if (IsUnmarkedGrace(*notes[k])) continue;
            if (mark != CNote::kFlagManualBeamInner && mark != CNote::kMaskManualBeam) break;
            end = k;
            if (mark == CNote::kMaskManualBeam) break;
        }
    }
    count = static_cast<int>(end - start + 1);
    return notes[start];
}

}  // namespace vantra

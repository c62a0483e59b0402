/*
 * Lays out the beams and stems of one bar in a single in-order walk over its notes. Runs of joined
 * gracenotes get short beams of their own. Main notes gather into groups that close at a beat, at
 * a note longer than kLongest, at the last note or at a hand-set break. A closing group with two
 * or more short notes picks a stem direction, sets its two end stems and fits a slope-clamped beam
 * line past the notes and gracenotes under it. It then gives each beamed note a kind on each beam
 * level; any other note gets a stem of its own. Each level's start is carried forward into the
 * note reached last, and JoinEndPoints finally writes every beamed note's end points from the next
 * beamed note's stem.
 */
#include "score/layout/BeamLayout.h"

#include <algorithm>
#include <cmath>

#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// Only gracenotes with this flag join a beamed run; the others count only as group members.
constexpr uint32_t kFlagJoinedGrace = 0x8;
constexpr int kStem = 1;        // m_layoutPoints index of the stem end
constexpr int kLevelStart = 2;  // m_layoutPoints index of the level 1 start
constexpr int kLongest = 14;    // the longest note that is beamed
constexpr int kWhole = 64;      // a whole note, drawn without a stem
constexpr int kHandBit = 8;     // a segment kind set by hand

// The note's points: slot 0 is the head, slot 1 the stem end, and slots 2–4 the starts of levels
// 1–3.
Point& Stem(CNote& note) { return note.m_layoutPoints[kStem]; }
Point& Start(CNote& note, int level) { return note.m_layoutPoints[kLevelStart + level]; }
const Point& Head(const CNote& note) { return note.m_layoutPoints[0]; }

int Kind(const CNote& note, int level) { return note.GetBeamState(level); }
void SetKind(CNote& note, int level, int kind) { note.SetBeamStateIfAuto(level, kind); }

// Gracenote shapes without the thirty-second beam (1) or with the eighth
// beam only (2).
int Reduction(const CNote& note) {
    if (note.m_shape >= 4 && note.m_shape <= 7) return 1;
    if (note.m_shape == 8 || note.m_shape == 9) return 2;
    return 0;
}

// Moves a start from one note to the next: the run's far end lives in one note.
void Carry(CNote& from, CNote& to, int level) {
    // Chained along a run of four notes, this leaves the first stem's point in the fourth note's
    // slot and empty points in the first three.
    Start(to, level) = Start(from, level);
    Start(from, level) = Point();
}

bool IsDottedNote(const CNote& note) { return note.IsDotted() || note.IsDoubleDotted(); }

}  // namespace

// Every size derives from g, a twentieth of the signed staff height, and so changes sign with it.
// A height of 200 gives g 10, a stem of 69, a level step of 17 and a hook of 20.
BeamLayout::BeamLayout(CBar& bar, int baseY, int signedHeight)
    : m_bar(bar), m_staff(bar.GetStaff()), m_baseY(baseY), m_signedHeight(signedHeight) {
    m_g = static_cast<float>(signedHeight) / 20.0f;
    m_kind = m_staff != nullptr ? m_staff->m_kind : CStaff::kKindPipe;
    m_beamRests = m_staff != nullptr && m_staff->BeamsRests();
    m_stemLength = static_cast<int>(6.9f * m_g);
    m_levelStep = static_cast<int>(1.7f * m_g);
    m_hook = std::abs(signedHeight / 10);
    // Drum stems, and pipe stems on flat beams, end on one line at baseY less 7.5 g for drums or
    // 4.5 g otherwise.
    const float fixedSteps = m_kind == CStaff::kKindDrum ? 7.5f : 4.5f;
    m_fixedY = static_cast<int>(static_cast<float>(baseY) - fixedSteps * m_g);
    // The limit that HoldEnds keeps the beam's ends within: the bar's height plus a quarter of g.
    m_lowestY = (bar.m_rect.bottom - bar.m_rect.top) + static_cast<int>(m_g) / 4;
    m_perBeat = bar.m_ticksPerBeat;
}

void BeamLayout::SetStemEnd(const CStaff* staff, CNote& note, int stemLength, int fixedY, float g, int kind,
                            bool force) {
    Point& stem = Stem(note);
    stem.x = Head(note).x;
    const bool flatBeams = staff != nullptr && staff->HasFlatBeams();
    // Drum stems, and pipe stems on a flat-beamed staff unless forced, all end at fixedY; a stem
    // whose x is still 0 keeps its y.
    if (kind == CStaff::kKindDrum || (kind == CStaff::kKindPipe && flatBeams && !force)) {
        if (stem.x != 0) stem.y = fixedY;
        return;
    }
    if (note.HasManualTailOffset()) {
        // The typed offset counts from 23 in units of g: an offset of 25 at g 10 puts the end at
        // 20.
        stem.y = static_cast<int>((note.m_tailOffset - 23.0f) * g);
        return;
    }
    const int pitch = note.m_pitch;
    if (kind == CStaff::kKindOther && pitch < 6) {
        stem.y = Head(note).y + stemLength;
    } else if (pitch >= 14 && pitch <= 20) {
        // Pitches 14 to 20 shift the end by (13 − pitch) g: at g 10, pitch 16 shifts it by −30.
        stem.y = Head(note).y + stemLength + static_cast<int>(static_cast<float>(13 - pitch) * g);
    } else {
        stem.y = Head(note).y + stemLength;
    }
}

bool BeamLayout::TakesPart(const CNote& note) const {
    return BarNoteLayout::IsLaidOut(note, m_staff) && !note.IsNonNote();
}

bool BeamLayout::IsUnbeamedRest(const CNote& note) const { return note.IsRest() && !m_beamRests; }

void BeamLayout::ClearNote(CNote& note) const {
    // Slots 1–4, the end points, all three kinds and the joined flag are reset, so each layout
    // starts from the heads alone.
    for (int i = kStem; i < 5; ++i) note.m_layoutPoints[i] = Point();
    note.m_beamEnds = {};
    for (int level = 0; level < 3; ++level) SetKind(note, level, kNone);
    note.m_flags &= ~CNote::kFlagBeamJoined;
}

void BeamLayout::Run() {
    // The thickness is rounded down to a whole unit: 7 at g 10.
    m_bar.m_beamThickness = static_cast<float>(static_cast<int>(0.7f * m_g));
    m_carriedTicks = 0;
    m_joined.clear();
    m_joined.reserve(m_bar.m_notes.GetCount());
    // The last note that takes part, looked for from the bar's end.
    CNote* tail = nullptr;
    for (auto pos = m_bar.m_notes.GetTailPosition(); pos && tail == nullptr;) {
        CNote* note = m_bar.m_notes.GetPrev(pos);
        if (TakesPart(*note)) tail = note;
    }
    // One walk clears each note's beams and stems and then beams it: a note
    // is only ever joined to the notes before it, which the walk has
    // already cleared and reached.
    for (auto& item : m_bar.m_notes) {
        CNote& note = *item;
        ClearNote(note);
        if (!TakesPart(note)) continue;
        if (note.IsGraceNote()) {
            WalkGracenote(note);
        } else {
            WalkMainNote(note, &note == tail);
            // Only beamable main notes enter m_joined, which JoinEndPoints walks; gracenotes and
            // unbeamed rests never do.
            if (!IsUnbeamedRest(note)) m_joined.push_back(&note);
        }
    }
    // A group still open at the bar's end closes on its last beamed note.
    if (!m_group.members.empty()) CloseGroup(m_group.last);
    CloseGraceRun();
    // End points are joined only after every group has its kinds and stems, because each one reads
    // the next beamed note's stem.
    JoinEndPoints();
}

// ---------------------------------------------------------------- gracenote runs

// Whether y lies higher up the page than other; y grows upwards when g is
// positive. The stem ends of gracenotes may rise above the bar's top, where
// offsets from it change their sign, so heights are compared by their
// direction, not by their size.
bool BeamLayout::Higher(int y, int other) const {
    return m_g > 0 ? y > other : y < other;
}

void BeamLayout::WalkGracenote(CNote& note) {
    // Every gracenote, joined or not, becomes a group member and may become the lowest gracenote
    // that FitBeam keeps clear of the beam.
    m_group.members.push_back(&note);
    if (m_group.lowestGrace == nullptr || Higher(Head(*m_group.lowestGrace).y, Head(note).y)) {
        m_group.lowestGrace = &note;
    }
    if ((note.m_flags & kFlagJoinedGrace) == 0) return;
    const uint32_t manual = note.m_flags & CNote::kMaskManualBeam;
    // A hand-set first closes the run before this note so that it starts a new one; the full mask
    // value closes the run after this note.
    if (manual == CNote::kFlagManualBeamFirst) CloseGraceRun();
    const int rise = static_cast<int>(6.0f * m_g);
    // Shape 12 stems point the other way; either way the stem is 6 g from the head.
    Stem(note) = Point(Head(note).x, Head(note).y + (note.m_shape == 12 ? -rise : rise));
    if (m_run.notes.empty()) {
        m_run.first = Stem(note);
        m_run.extreme = Stem(note);
    }
    m_run.last = Stem(note);
    // The run's highest stem, which a run of three or more hangs from.
    if (Higher(Stem(note).y, m_run.extreme.y)) m_run.extreme = Stem(note);
    m_run.notes.push_back(&note);
    if (manual == CNote::kMaskManualBeam) CloseGraceRun();
}

void BeamLayout::CloseGraceRun() {
    if (!m_run.notes.empty()) LayoutGraceBeams();
    m_run = GraceRun();
}

void BeamLayout::LayoutGraceBeams() {
    Point first = m_run.first;
    Point last = m_run.last;
    float slope = 0.0f;
    // Three or more gracenotes share a flat beam at the run's highest stem. One or two follow
    // their end stems, and a slope steeper than kMaxSlope is clamped by moving the last end if it
    // falls and the first end if it rises.
    if (m_run.notes.size() >= 3) {
        first.y = last.y = m_run.extreme.y;
    } else if (last.x != first.x) {
        slope = static_cast<float>(last.y - first.y) / static_cast<float>(last.x - first.x);
        if (slope < -kMaxSlope) {
            slope = -kMaxSlope;
            last.y = first.y + static_cast<int>(slope * static_cast<float>(last.x - first.x));
        } else if (slope > kMaxSlope) {
            slope = kMaxSlope;
            first.y = last.y - static_cast<int>(slope * static_cast<float>(last.x - first.x));
        }
    }
    const float gap = 1.3f * m_g;
    CNote* previous = nullptr;
    for (CNote* note : m_run.notes) {
        Point& stem = Stem(*note);
        // A typed tail keeps its own stem end; the others are set onto the run's line.
        if (!note->HasManualTailOffset()) stem.y = first.y + static_cast<int>(slope * static_cast<float>(stem.x - first.x));
        // Levels 2 and 3 step from the stem by 1.3 g each, with the direction reversed for shape
        // 12.
        const int towardHead = static_cast<int>(note->m_shape == 12 ? gap : -gap);
        Start(*note, 0) = stem;
        Start(*note, 1) = Point(stem.x, stem.y + towardHead);
        Start(*note, 2) = Point(stem.x, stem.y + 2 * towardHead);
        // The first note begins the run, the note at the run's last x ends it and those between
        // continue; JoinGraceBeams then trims the levels.
        const int kind = previous == nullptr ? kBegin : (stem.x == last.x ? kEnd : kContinue);
        for (int level = 0; level < 3; ++level) SetKind(*note, level, kind);
        if (previous != nullptr) JoinGraceBeams(*previous, *note, last.x, slope, gap);
        previous = note;
    }
}

// Trims the beam levels between two joined gracenotes to what their shapes
// want: a shape without the thirty-second beam, or with the eighth beam
// only, ends the levels it lacks with hooks meeting half-way between the
// stems.
void BeamLayout::JoinGraceBeams(CNote& previous, CNote& note, int lastX, float slope, float gap) const {
    const int e = Reduction(previous);
    const int f = Reduction(note);
    Carry(previous, note, 0);
    const Point stem = Stem(note);
    // The mid point is half-way between the two stems, on the run's line and shifted by one gap;
    // the hooks of shorter levels meet there.
    const int midX = (Stem(previous).x + stem.x) / 2;
    const GraceJoint joint{previous, note,
                           Point(midX, stem.y + static_cast<int>(slope * static_cast<float>(midX - stem.x)) -
                                           static_cast<int>(gap)),
                           Start(note, 2).x == lastX, static_cast<int>(gap)};
    // e belongs to the previous note and f to this one. Equal reductions share levels. Otherwise
    // the branch depends on which side has fewer levels: e 0 with f 1, e 0 or 1 with f 2, e 1 with
    // f 0, or e 2 with f 0 or 1.
    if (e == f) {
        JoinEqualGraces(joint, e);
    } else if (e < f && f == 1) {
        JoinIntoShorterBeams(joint);
    } else if (e < f) {
        JoinIntoEighthOnly(joint, e);
    } else if (e == 1) {
        JoinFromShorterBeams(joint);
    } else {
        JoinFromEighthOnly(joint, f);
    }
}

// With no reduction, every level's start moves on. With 1, levels 1 and 2 move and level 3 is
// cleared on both notes. With 2, only level 1 moves and levels 2 and 3 are cleared.
void BeamLayout::JoinEqualGraces(const GraceJoint& j, int reduction) {
    if (reduction < 2) Carry(j.previous, j.note, 1);
    if (reduction == 0) {
        Carry(j.previous, j.note, 2);
        return;
    }
    for (CNote* n : {&j.previous, &j.note}) {
        for (int level = (reduction == 1 ? 2 : 1); level < 3; ++level) {
            Start(*n, level) = Point();
            SetKind(*n, level, kNone);
        }
    }
}

// The previous note ends the third level and this note has none. A third level that started at the
// previous stem is a single note's level, and becomes a forward hook to the mid point.
void BeamLayout::JoinIntoShorterBeams(const GraceJoint& j) {
    Carry(j.previous, j.note, 1);
    SetKind(j.previous, 2, kEnd);
    Start(j.note, 2) = Point();
    SetKind(j.note, 2, kNone);
    if (Start(j.previous, 2).x == Stem(j.previous).x) {
        Start(j.previous, 2).x = j.mid.x;
        SetKind(j.previous, 2, kForwardHook);
    }
}

void BeamLayout::JoinIntoEighthOnly(const GraceJoint& j, int e) {
    CNote& previous = j.previous;
    // This note keeps the eighth level only. The previous note ends its second and third levels,
    // or turns a level that started at its own stem into a forward hook to the mid point, or drops
    // it when the previous note lacks that level too.
    Start(j.note, 1).x = Start(j.note, 2).x = Stem(j.note).x;
    SetKind(j.note, 1, kNone);
    SetKind(j.note, 2, kNone);
    SetKind(previous, 1, kEnd);
    SetKind(previous, 2, kEnd);
    if (Start(previous, 1).x == Stem(previous).x) {
        if (e != 0) {
            Start(previous, 2) = Point();
        } else {
            Start(previous, 1) = j.mid;
            SetKind(previous, 1, kForwardHook);
        }
    }
    Point mid = j.mid;
    mid.y -= j.gap;
    if (Start(previous, 2).x != Stem(previous).x) return;
    if (e != 0) {
        Start(previous, 2) = Point();
    } else if (Start(previous, 2).x < Start(previous, 1).x) {
        Start(previous, 2) = mid;
        SetKind(previous, 2, kForwardHook);
    } else {
        Start(previous, 2).x = 2 * Start(previous, 2).x - mid.x;
        SetKind(previous, 2, kBackwardHook);
    }
}

void BeamLayout::JoinFromShorterBeams(const GraceJoint& j) {
    // This note starts a new third level, or hooks back to the mid point when it ends the run. The
    // second level carries on, and the previous note loses its third.
    Start(j.note, 2).x = j.isLast ? j.mid.x : Stem(j.note).x;
    SetKind(j.note, 2, j.isLast ? kBackwardHook : kBegin);
    Carry(j.previous, j.note, 1);
    SetKind(j.previous, 2, kNone);
}

void BeamLayout::JoinFromEighthOnly(const GraceJoint& j, int f) {
    // When this note ends the run, its levels 2 and 3 hook back to the mid point (level 3 only if
    // its shape has it). Otherwise they begin there for the notes after. Either way, the previous
    // note loses both.
    if (j.isLast) {
        Start(j.note, 1).x = j.mid.x;
        if (f != 0) {
            Start(j.note, 2) = Point();
        } else {
            Start(j.note, 2).x = j.mid.x;
            SetKind(j.note, 1, kBackwardHook);
            SetKind(j.note, 2, kBackwardHook);
        }
    } else {
        Start(j.note, 1).x = Start(j.note, 2).x = Stem(j.note).x;
        SetKind(j.note, 1, kBegin);
        SetKind(j.note, 2, kBegin);
    }
    for (int level = 1; level < 3; ++level) {
        Start(j.previous, level) = Point();
        SetKind(j.previous, level, kNone);
    }
}

// ---------------------------------------------------------------- beam groups

void BeamLayout::WalkMainNote(CNote& note, bool lastNote) {
    // A main note closes any open gracenote run. An unbeamed rest adds its ticks to the beat
    // without being beamed.
    CloseGraceRun();
    if (IsUnbeamedRest(note)) {
        m_group.members.push_back(&note);
        m_group.ticks += note.m_duration;
    } else {
        if (ApplyManualBeaming(note)) return;
        AddToGroup(note);
    }
    // The group stays open while the note is at most kLongest, its ticks fall short of a beat and
    // it is not the last note. With 12 ticks a beat, three notes of 4 close on the third.
    const bool open = note.m_duration <= kLongest && m_group.ticks < m_perBeat && !lastNote;
    if (!open) CloseGroup(&note);
}

// Manual beaming of a main note; true when the note was handled (placed in
// a group of its own or a new group).
bool BeamLayout::ApplyManualBeaming(CNote& note) {
    const uint32_t manual = note.m_flags & CNote::kMaskManualBeam;
    const int handKind = note.IsBeamStateManual(0) ? Kind(note, 0) : -1;
    // A hand-set first closes the group before it and restarts the tick count; the note then joins
    // the new group as usual.
    if (manual == CNote::kFlagManualBeamFirst && m_group.last != nullptr) {
        CloseGroup(m_group.last);
        m_group.ticks = 0;
        return false;
    }
    // A hand-set end adds the note and closes on it. If the group already held more than one short
    // note after a plain note, that group closes first, and this note stands alone.
    if (manual == CNote::kMaskManualBeam) {
        const CNote* before = m_group.last;
        const bool plainBefore = before != nullptr && !before->IsGraceNote() && !before->HasManualBeam();
        if (plainBefore && m_group.shortCount > 1) {
            CloseGroup(m_group.last);
            AddToGroup(note);
            CloseGroup(&note);
            return true;
        }
        AddToGroup(note);
        CloseGroup(&note);
        return true;
    }
    // Ticks are set to minus the duration, so adding the note brings them to 0 and the group stays
    // open past the beat.
    if (manual == CNote::kFlagManualBeamInner) m_group.ticks = -note.m_duration;
    // A first-level kind set by hand to end or alone closes the group after this note; setting
    // ticks to a full beat leaves nothing to carry.
    if (handKind == kEnd || handKind == kAlone) {
        AddToGroup(note);
        m_group.ticks = m_perBeat;
        CloseGroup(&note);
        return true;
    }
    // Any other positive hand-set kind keeps the group open in the same way as an inner mark.
    if (handKind > 0) m_group.ticks = -note.m_duration;
    return false;
}

void BeamLayout::AddToGroup(CNote& note) {
    Group& group = m_group;
    group.members.push_back(&note);
    group.last = &note;
    AddTicks(note);
    // Notes of 16 ticks or more join the group and its ticks, but not the short-note tallies that
    // decide beaming and direction.
    if (note.m_duration >= 16) return;
    ++group.shortCount;
    if (group.firstShort == nullptr) group.firstShort = &note;
    group.lastShort = &note;
    group.shortest = std::min<int>(group.shortest, note.m_duration);
    if (group.highest == nullptr || note.m_pitch > group.highest->m_pitch) group.highest = &note;
    if (group.lowest == nullptr || note.m_pitch < group.lowest->m_pitch) group.lowest = &note;
    // Pitches above 5 count as above the middle; ChooseDirection uses the tally when every short
    // note has one pitch.
    if (note.m_pitch > 5) {
        ++group.above;
    } else {
        ++group.atOrBelow;
    }
}

void BeamLayout::AddTicks(const CNote& note) {
    // As in the bar's timing, a tuplet's notes add nothing until its last one, which adds their
    // scaled sum, truncated once.
    if (note.IsTuplet()) {
        const int p = (note.m_tupletWord >> 8) & 0xF;
        const int q = (note.m_tupletWord >> 4) & 0xF;
        m_tupletRatio = p != 0 ? static_cast<float>(q) / static_cast<float>(p) : 1.0f;
        m_tupletToGo = note.m_tupletWord & 0xF;
        m_tupletPartial = 0.0f;
    }
    if (m_tupletToGo > 0) {
        m_tupletPartial += static_cast<float>(note.m_duration) * m_tupletRatio;
        if (--m_tupletToGo == 0) m_group.ticks += static_cast<int>(m_tupletPartial);
        return;
    }
    m_group.ticks += note.m_duration;
}

void BeamLayout::CloseGroup(CNote* closing) {
    CloseGraceRun();
    // Two or more short notes make a beam. Direction comes first, then the end stems, the fitted
    // line and finally the kinds, which read that line.
    if (m_group.shortCount >= 2) {
        ChooseDirection(closing);
        SetGroupEnds();
        FitBeam();
        AssignKinds();
    } else {
        MarkAlone(closing);
    }
    GiveOwnStems();
    for (CNote* note : m_group.members) note->m_levelSpacing = m_spacing;
    // Ticks past the last whole beat carry into the next group: 14 ticks at 12 a beat carry 2, and
    // negative ticks carry none.
    const int carried = m_perBeat > 0 ? std::max(m_group.ticks, 0) % m_perBeat : 0;
    m_group = Group();
    m_group.ticks = carried;
    m_down = true;
}

void BeamLayout::ChooseDirection(const CNote* closing) {
    m_down = true;
    // Only on other staves can stems turn up; pipe and drum stems stay down.
    if (m_kind == CStaff::kKindOther) {
        const Group& group = m_group;
        // A long closing note, or a lone short note, decides by its own pitch: stems go down from
        // pitch 6 up.
        if ((closing != nullptr && closing->m_duration > kLongest) || group.shortCount < 2) {
            m_down = closing == nullptr || closing->m_pitch >= 6;
        } else if (group.highest == group.lowest) {
            m_down = group.above >= group.atOrBelow;
        } else {
            // The note farther from pitch 6 decides: a highest of 10 and a lowest of 3 give 4 ≥ 3,
            // so stems go down.
            m_down = std::abs(group.highest->m_pitch - 6) >= std::abs(group.lowest->m_pitch - 6);
        }
    }
    m_spacing = m_down ? m_levelStep : -m_levelStep;
}

void BeamLayout::SetGroupEnds() {
    m_first = m_group.firstShort;
    m_last = m_group.lastShort;
    // The stem length is negative when stems point down.
    const int length = m_down ? -m_stemLength : m_stemLength;
    SetStemEnd(m_staff, *m_first, length, m_fixedY, m_g, m_kind, m_first == m_last);
    SetStemEnd(m_staff, *m_last, length, m_fixedY, m_g, m_kind, m_first == m_last);
    CNote* manual = m_first->HasManualTailOffset() ? m_first : (m_last->HasManualTailOffset() ? m_last : nullptr);
    if (manual == nullptr) return;
    // A typed tail at either end overrides the choice: stems are down when that stem end lies
    // farther from 0 than its head. Both ends are then set again.
    m_down = std::abs(Stem(*manual).y) >= std::abs(Head(*manual).y);
    m_spacing = m_down ? m_levelStep : -m_levelStep;
    const int decided = m_down ? -m_stemLength : m_stemLength;
    SetStemEnd(m_staff, *m_first, decided, m_fixedY, m_g, m_kind, m_first == m_last);
    SetStemEnd(m_staff, *m_last, decided, m_fixedY, m_g, m_kind, m_first == m_last);
}

float BeamLayout::LineY(int x) const {
    return static_cast<float>(Stem(*m_first).y) + m_slope * static_cast<float>(x - Stem(*m_first).x);
}

void BeamLayout::FitBeam(bool switched) {
    Point& first = Stem(*m_first);
    Point& last = Stem(*m_last);
    const int dx = last.x - first.x;
    m_slope = dx != 0 ? static_cast<float>(last.y - first.y) / static_cast<float>(dx) : 0.0f;
    // The slope is clamped by moving the first end when the slope is negative with stems down or
    // positive with stems up, and the last end otherwise.
    if (m_slope < -kMaxSlope || m_slope > kMaxSlope) {
        m_slope = std::clamp(m_slope, -kMaxSlope, kMaxSlope);
        const bool moveFirst = (m_slope < 0.0f) == m_down;
        if (moveFirst) {
            first.y = last.y - static_cast<int>(m_slope * static_cast<float>(dx));
        } else {
            last.y = first.y + static_cast<int>(m_slope * static_cast<float>(dx));
        }
    }
    for (CNote* note : m_group.members) {
        if (note == m_last) break;
        if (note->IsGraceNote()) {
            // A lowest gracenote that stems up cannot clear flips the group down and refits it
            // once; switched stops a second flip.
            if (note == m_group.lowestGrace && !switched && !ClearsGracenote(*note)) {
                SetGroupEnds();
                FitBeam(true);
                return;
            }
        } else if (!IsUnbeamedRest(*note)) {
            FitNoteUnderBeam(*note);
        }
        // Ends are held and the slope rebuilt after each note, so the next LineY uses the line as
        // moved so far.
        HoldEnds();
    }
    HoldEnds();
}

// A note inside the group gets its stem; a stem longer than the beam
// reaches pushes the whole beam away from the heads.
void BeamLayout::FitNoteUnderBeam(CNote& note) {
    const int length = m_down ? -m_stemLength : m_stemLength;
    if (&note != m_first) SetStemEnd(m_staff, note, length, m_fixedY, m_g, m_kind, false);
    // Notes longer than kLongest get a stem but never bend the beam.
    if (note.m_duration > kLongest) return;
    const int y = static_cast<int>(LineY(Stem(note).x));
    const int own = Stem(note).y;
    // A stem reaching past the line shifts both ends by the difference; a shorter stem is cut to
    // the line unless its tail was typed.
    const bool beyond = m_down ? own < y : own > y;
    if (beyond) {
        ShiftEnds(own - y);
    } else if (!note.HasManualTailOffset()) {
        Stem(note).y = y;
    }
}

// Keeps the beam clear of the lowest gracenote standing under it. Returns
// false when stems up cannot clear it and the group turns its stems down.
bool BeamLayout::ClearsGracenote(const CNote& grace) {
    const int shortest = m_group.shortest;
    const int ig = static_cast<int>(m_g);
    const int half = static_cast<int>(m_g / 2.0f);
    if (shortest >= 16) return true;
    const int gx = Head(grace).x;
    // A gracenote outside the span between the end stems needs no room.
    if (gx <= Stem(*m_first).x || gx >= Stem(*m_last).x) return true;
    // Clearance and reach grow with each extra level. At g 10, a shortest note of 2 gives a
    // clearance of 20 and a reach of 30.
    const int clearance = ig + (shortest < 8 ? half : 0) + (shortest < 4 ? half : 0);
    const int reach = ig * (shortest < 8 ? 2 : 1) + (shortest < 4 ? ig : 0);
    if (!m_down) {
        // With stems up, the gracenote is clear when its head's y exceeds the line's by more than
        // g plus a hook; otherwise the group turns down and FitBeam starts over.
        const int y1 = static_cast<int>(LineY(gx)) + ig;
        if (Head(grace).y - y1 > m_hook) return true;
        m_down = true;
        m_spacing = m_levelStep;
        return false;
    }
    const int y2 = static_cast<int>(LineY(gx)) + reach;
    // With stems down, the ends shift enough to keep the beam's levels clear of the gracenote's
    // head.
    if (y2 > Head(grace).y - m_hook) ShiftEnds(Head(grace).y - y2 - clearance - ig);
    return true;
}

void BeamLayout::ShiftEnds(int dy) {
    // Typed tails never move.
    if (!m_first->HasManualTailOffset()) Stem(*m_first).y += dy;
    if (m_last != m_first && !m_last->HasManualTailOffset()) Stem(*m_last).y += dy;
}

// The beam's ends never go below the bar; the slope follows the ends.
void BeamLayout::HoldEnds() {
    for (CNote* end : {m_first, m_last}) {
        // An end farther from 0 than the limit is set to it, and the slope is then rebuilt from
        // the ends.
        if (std::abs(Stem(*end).y) > std::abs(m_lowestY)) Stem(*end).y = m_lowestY;
    }
    const int dx = Stem(*m_last).x - Stem(*m_first).x;
    m_slope = dx != 0 ? static_cast<float>(Stem(*m_last).y - Stem(*m_first).y) / static_cast<float>(dx) : 0.0f;
}

// ---------------------------------------------------------------- segment kinds

void BeamLayout::AssignKinds() {
    KindWalk walk;
    walk.half = m_perBeat / 2;
    for (CNote* note : m_group.members) {
        if (note->IsGraceNote()) continue;
        AdvanceElapsed(walk, *note);
        if (IsUnbeamedRest(*note) || note->m_duration >= 16) continue;
        Point& stem = Stem(*note);
        if (!note->HasManualTailOffset()) stem.y = static_cast<int>(LineY(stem.x));
        const bool isLast = note == m_group.lastShort;
        // A break falls at the last short note, or on each half beat in a group of more than four
        // short notes not beamed by hand; at 24 ticks a beat, that is every 12 ticks.
        bool brk = isLast || (!note->HasManualBeam() && walk.half > 0 && walk.elapsed % walk.half == 0 &&
                              m_group.shortCount > 4);
        // A second level set by hand cancels the break.
        if (note->IsBeamStateManual(1)) brk = false;
        if (walk.n == 0) {
            StartKinds(walk, *note, brk);
        } else {
            JoinLevel1(walk, *note, isLast);
            // After the first beamed note, every note joins level 1, notes under 8 ticks also join
            // level 2 and notes under 4 ticks level 3.
            if (note->m_duration < 8) Level2(walk, *note, brk, isLast);
            if (note->m_duration < 4) Level3(walk, *note, brk);
        }
        walk.previous = note;
        ++walk.n;
    }
}

// Elapsed ticks of the group; a tuplet that starts on a half beat is
// counted so that no half-beat break falls inside it.
void BeamLayout::AdvanceElapsed(KindWalk& walk, const CNote& note) const {
    if (note.IsTuplet()) {
        const int p = (note.m_tupletWord >> 8) & 0xF;
        walk.ratio = p != 0 ? static_cast<float>((note.m_tupletWord >> 4) & 0xF) / static_cast<float>(p) : 1.0f;
        walk.toGo = note.m_tupletWord & 0xF;
        walk.partial = 0.0f;
        // From a tuplet starting on a half beat, elapsed counts afresh. At half 12, three 8s at
        // 2/3 keep elapsed at 1 (no break) until the last adds 15, reaching 16.
        if (walk.half > 0 && walk.elapsed % walk.half == 0) {
            walk.elapsed = 1;
            walk.partial = -1.0f;
        }
    }
    if (walk.toGo > 0) {
        walk.partial += static_cast<float>(note.m_duration) * walk.ratio;
        if (--walk.toGo == 0) walk.elapsed += static_cast<int>(walk.partial);
    } else {
        walk.elapsed += note.m_duration;
    }
}

// A point k (the hook length) beside the stem on the beam line through anchor.
Point BeamLayout::OnLine(const Point& stem, const Point& anchor, int dx) const {
    return Point(stem.x + dx, anchor.y + static_cast<int>(m_slope * static_cast<float>(dx)));
}

// The group's first beamed note begins level 1 and hooks forward on the
// levels its duration asks for.
void BeamLayout::StartKinds(KindWalk& walk, CNote& note, bool brk) {
    const Point stem = Stem(note);
    Start(note, 0) = stem;
    SetKind(note, 0, kBegin);
    if (note.m_duration < 8) {
        // Levels 2 and 3 lie one and two spacings from the stem and start as forward hooks; the
        // pending points let the next note take over the run.
        walk.p1 = Point(stem.x, stem.y + m_spacing);
        walk.p1Pending = true;
        Start(note, 1) = OnLine(stem, walk.p1, m_hook);
        SetKind(note, 1, kForwardHook);
    }
    if (note.m_duration < 4) {
        walk.p2 = Point(stem.x, walk.p1.y + m_spacing);
        walk.p2Pending = true;
        Start(note, 2) = OnLine(stem, walk.p2, m_hook);
        SetKind(note, 2, kForwardHook);
    }
    // A break after the first note leaves its hooks as hooks, because nothing after it joins them.
    if (brk) walk.p1Pending = walk.p2Pending = false;
}

void BeamLayout::JoinLevel1(KindWalk& walk, CNote& note, bool isLast) {
    CNote& previous = *walk.previous;
    SetKind(note, 0, isLast ? kEnd : kContinue);
    Carry(previous, note, 0);
    // Level 1 runs through the whole group: the start carries on, and the previous note is a begin
    // only when it was the first.
    SetKind(previous, 0, walk.n == 1 ? kBegin : kContinue);
    note.m_flags |= CNote::kFlagBeamJoined;
    previous.m_flags |= CNote::kFlagBeamJoined;
}

void BeamLayout::Level2(KindWalk& walk, CNote& note, bool brk, bool isLast) {
    CNote& previous = *walk.previous;
    const Point stem = Stem(note);
    // A new level-2 run starts when the previous note has no second level, a break closed the run,
    // or the previous kind was set by hand.
    const bool restart = previous.m_duration >= 8 || !walk.p1Pending || previous.IsBeamStateManual(1);
    if (restart) {
        walk.p1 = Point(stem.x, stem.y + m_spacing);
        walk.p1Pending = true;
        // The hook points back after a dotted note, at a break or at the group's last note.
        RestartLevel2(walk, note, IsDottedNote(previous) || brk || isLast);
    } else {
        // Otherwise the run's start moves into this note, which ends the run for now. The previous
        // note continues if it was already continuing or ending, and begins otherwise.
        const int before = Kind(previous, 1);
        Start(note, 1) = walk.p1;
        Start(previous, 1) = Point();
        SetKind(note, 1, kEnd);
        // A thirty-second before a longer note hooks forward on level 3.
        const bool hooked = before == kForwardHook || before == kBackwardHook;
        if (hooked && walk.n > 1 && previous.m_duration < 4 && note.m_duration >= 4) {
            const Point anchor(Stem(previous).x, Stem(previous).y + 2 * m_spacing);
            Start(previous, 2) = OnLine(Stem(previous), anchor, m_hook);
            SetKind(previous, 2, kForwardHook);
        }
        SetKind(previous, 1, (before == kContinue || before == kEnd) ? kContinue : kBegin);
    }
    if (brk) walk.p1Pending = false;
}

void BeamLayout::HookLevel2(const KindWalk& walk, CNote& note, bool backward, bool keepHand) const {
    Start(note, 1) = OnLine(Stem(note), walk.p1, backward ? -m_hook : m_hook);
    const int kind = backward ? kBackwardHook : kForwardHook;
    // keepHand keeps the hand bit on a note whose second level was set by hand, so it stays
    // hand-set through the next layout.
    if (keepHand && note.IsBeamStateManual(1)) {
        note.SetBeamState(1, kHandBit | kind);
    } else {
        SetKind(note, 1, kind);
    }
}

// A new level-2 run: a hook, or, after a level-2 kind set by hand, what the
// hand-set kinds of the two notes ask for.
void BeamLayout::RestartLevel2(KindWalk& walk, CNote& note, bool backward) {
    CNote& previous = *walk.previous;
    const bool byHand = previous.IsBeamStateManual(1);
    const int before = Kind(previous, 1);
    const int own = Kind(note, 1);
    const auto takeRunStart = [&](int kind) {
        Start(note, 1) = walk.p1;
        note.SetBeamState(1, (note.IsBeamStateManual(1) ? kHandBit : 0) | kind);
    };
    if (backward) {
        // After a hand-set continue, a backward case ends that run at this note instead of
        // hooking.
        if (byHand && before == kContinue) {
            Start(note, 1) = walk.p1;
            note.SetBeamState(1, kHandBit | kEnd);
        } else {
            HookLevel2(walk, note, true, false);
        }
        return;
    }
    if (!byHand) {
        HookLevel2(walk, note, false, false);
        return;
    }
    const bool ownEnds = own == kEnd || own == kBackwardHook;
    const bool ownOpen = own == kNone || own == kForwardHook;
    if (before == kForwardHook) {
        if (ownEnds) {
            HookLevel2(walk, note, true, true);
        } else if (ownOpen) {
            HookLevel2(walk, note, false, true);
        } else {
            takeRunStart(kBegin);
        }
    } else if (before == kContinue) {
        // A hand-set continue before this note carries the run's start into it.
        Start(previous, 1) = Point();
        takeRunStart(kContinue);
    } else if (before == kEnd || before == kBackwardHook) {
        if (ownOpen) {
            HookLevel2(walk, note, false, true);
        } else if (ownEnds) {
            HookLevel2(walk, note, true, true);
        } else {
            takeRunStart(kBegin);
        }
    }
}

void BeamLayout::Level3(KindWalk& walk, CNote& note, bool brk) {
    CNote& previous = *walk.previous;
    const Point stem = Stem(note);
    // As on level 2, a new level-3 run starts when the previous note has no third level, the run
    // was broken, or the previous kind was set by hand.
    const bool restart = previous.m_duration >= 4 || !walk.p2Pending || previous.IsBeamStateManual(2);
    if (restart) {
        walk.p2 = Point(stem.x, stem.y + 2 * m_spacing);
        walk.p2Pending = true;
        bool backward = brk;
        // After a dotted note at an odd place in the walk, the hook points back.
        if (IsDottedNote(previous) && (walk.n % 2) == 1) backward = true;
        // A hand-set kind other than a forward hook turns the hook back.
        const bool byHand = note.IsBeamStateManual(2);
        if (byHand && Kind(note, 2) != kForwardHook) backward = true;
        Start(note, 2) = OnLine(stem, walk.p2, backward ? -m_hook : m_hook);
        // A kind set by hand stays as the user set it: it decides the
        // hook's side at every layout, and the note's run coming back (an
        // edit taken back) finds it as it was.
        if (!byHand) note.SetBeamState(2, backward ? kBackwardHook : kForwardHook);
    } else {
        const int before = Kind(previous, 2);
        Start(note, 2) = walk.p2;
        Start(previous, 2) = Point();
        SetKind(note, 2, kEnd);
        // A previous note already inside a run continues it; any other becomes its begin.
        SetKind(previous, 2, (before >= kBegin && before <= kEnd) ? kContinue : kBegin);
    }
    if (brk) walk.p2Pending = false;
}

// A note that stands alone in its group carries the single-note kind on
// each level its duration asks for.
void BeamLayout::MarkAlone(CNote* closing) {
    // The spacing goes back to a positive step, and each member gets it in CloseGroup.
    m_spacing = m_levelStep;
    if (closing == nullptr || closing->IsGraceNote() || IsUnbeamedRest(*closing)) return;
    if (closing->m_duration < 16) SetKind(*closing, 0, kAlone);
    if (closing->m_duration < 8) SetKind(*closing, 1, kAlone);
    if (closing->m_duration < 4) SetKind(*closing, 2, kAlone);
}

// A note of the group that no beam reached (a note standing alone, or the
// quarter or half note that closed the group) gets a stem of its own,
// pointing down on a pipe or drum staff and away from the middle line on
// another staff. Rests, gracenotes and whole notes have no stem. Each flag
// after the first lengthens the stem by a beam's step, so that the flags
// hang at its end, clear of the head.
void BeamLayout::GiveOwnStems() {
    for (CNote* note : m_group.members) {
        // A stem already set by the beam fitting is kept; a zero point means the note has no stem
        // yet.
        if (note->IsRest() || note->IsGraceNote() || note->m_duration >= kWhole || Stem(*note) != Point()) continue;
        const bool down = m_kind != CStaff::kKindOther || note->m_pitch >= 6;
        // Each flag after the first adds a step: a 2-tick note with a stem of 69 and a step of 17
        // gets 103.
        const int extraFlags = note->m_duration < 4 ? 2 : (note->m_duration < 8 ? 1 : 0);
        const int length = m_stemLength + extraFlags * m_levelStep;
        SetStemEnd(m_staff, *note, down ? -length : length, m_fixedY, m_g, m_kind, true);
    }
}

// ---------------------------------------------------------------- end points

void BeamLayout::JoinEndPoints() {
    CNote* previous = nullptr;
    for (CNote* joined : m_joined) {
        CNote& note = *joined;
        // Consecutive beamed notes are joined across group bounds; a level's end is written only
        // when both notes carry a nonzero kind on it.
        if (previous != nullptr) {
            const int spacing = previous->m_levelSpacing;
            const Point stem = Stem(note);
            if (Kind(*previous, 0) && Kind(note, 0)) previous->m_beamEnds[0] = stem;
            const int k1 = Kind(*previous, 0);
            // The level-2 end is skipped when the previous note ends or stands alone on level 1.
            if (Kind(*previous, 1) && Kind(note, 1) && k1 != kEnd && k1 != kAlone) {
                previous->m_beamEnds[1] = Point(stem.x, stem.y + spacing);
            }
            const int k2 = Kind(*previous, 1);
            // The level-3 end is skipped when the previous note's level 2 ends, stands alone or is
            // a hook.
            if (Kind(*previous, 2) && Kind(note, 2) && k2 != kEnd && k2 != kAlone && k2 != kForwardHook &&
                k2 != kBackwardHook) {
                previous->m_beamEnds[2] = Point(stem.x, stem.y + 2 * spacing);
            }
        }
        previous = &note;
    }
}

}  // namespace vantra

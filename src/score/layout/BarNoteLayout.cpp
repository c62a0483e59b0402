#include "score/layout/BarNoteLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Surface.h"
#include "score/archive/StoredLimits.h"
#include "score/layout/BarTiming.h"
#include "score/model/CBar.h"
#include "score/model/CNoteList.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

constexpr uint32_t kFlagJoinedGrace = 0x8;
// The ink of a joined gracenote's head: this share of its glyph's advance.
constexpr float kGraceHeadShare = 0.675f;
// The most one note may advance, and the furthest a note may stand, in a
// bar: the range of positions a score file may hold.
constexpr float kMaxAdvance = static_cast<float>(StoredLimits::kCoordinate);
constexpr long long kMaxPosition = StoredLimits::kCoordinate;

int Width(Surface& surface, std::string_view text) { return surface.GetTextExtent(text).cx; }

void SetAccidental(CNote& note, int value) {
    note.m_flags = (note.m_flags & ~CNote::kMaskAccidental) | (static_cast<uint32_t>(value) << CNote::kShiftAccidental);
}

}  // namespace

NoteGlyphs NoteGlyphs::Measure(Surface& surface, int signedHeight) {
    NoteGlyphs glyphs;
    glyphs.g = static_cast<float>(signedHeight) / 20.0f;
    glyphs.space = Width(surface, " ");
    glyphs.single = Width(surface, "J");
    const float joinedGlyph = static_cast<float>(Width(surface, "I"));
    glyphs.joined = static_cast<int>(0.8f * joinedGlyph);
    // Set tight, the heads of a group keep the hair of white a group keeps
    // before its melody note (a tenth of a staff space, two pitch steps)
    // between them: two heads a pitch step apart stand side by side.
    const float hair = 0.2f * std::fabs(glyphs.g);
    glyphs.tightJoined = std::max(static_cast<int>(0.72f * joinedGlyph),
                                  static_cast<int>(std::ceil(kGraceHeadShare * joinedGlyph + hair)));
    glyphs.joined = std::max(glyphs.joined, glyphs.tightJoined);
    glyphs.drumJoined = static_cast<int>(0.7f * static_cast<float>(glyphs.single));
    glyphs.sharp = Width(surface, "N");
    glyphs.natural = Width(surface, "O");
    glyphs.flat = Width(surface, "P");
    glyphs.dot = Width(surface, "D");
    glyphs.ledgerOverhang = std::max(0, (Width(surface, "?") - Width(surface, "B")) / 2);
    return glyphs;
}

BarNoteLayout::BarNoteLayout(CBar& bar, Surface& surface, int baseY, int signedHeight,
                             std::span<const int> graceLengths, bool durationSpacing)
    : m_bar(bar), m_staff(bar.GetStaff()), m_surface(surface), m_baseY(baseY), m_signedHeight(signedHeight),
      m_graceLengths(graceLengths), m_durationSpacing(durationSpacing) {}

bool BarNoteLayout::IsLaidOut(const CNote& note, const CStaff* staff) {
    if (staff != nullptr && staff->ShowsInvisibleNotes()) return !note.HasAbbreviation();
    return !note.IsInvisible();
}

namespace {

// FilledTicks and MainNoteOnsets over the bar's list or a layout's array of
// its notes.
template <class Notes>
int FilledTicksOf(const Notes& notes, const CStaff* staff) {
    BarTiming::Tuplet tuplet;
    int filled = 0;
    int hiddenRests = 0;
    int shown = 0;
    for (const auto& item : notes) {
        const CNote& note = *item;
        if (!BarNoteLayout::IsLaidOut(note, staff)) {
            if (note.IsRest()) hiddenRests += note.m_duration;
            continue;
        }
        if (!note.IsNonNote()) ++shown;
        if (note.IsGraceNote()) continue;
        if (note.IsTuplet()) tuplet.Start(note);
        if (tuplet.toGo > 0) {
            bool ended = false;
            filled += tuplet.Add(note, ended);
        } else {
            filled += note.m_duration;
        }
    }
    // A bar of hidden rests only is as full as its rests.
    if (shown == 0 && hiddenRests > 0) filled = hiddenRests;
    return std::max(filled, 0);
}

// The time each main note of a bar sounds at, given the bar's notes in
// order: in ticks from the bar's start, tuplets at their played lengths.
class OnsetClock {
public:
    explicit OnsetClock(const CStaff* staff) : m_staff(staff) {}

    bool IsMain(const CNote& note) const {
        return BarNoteLayout::IsLaidOut(note, m_staff) && !note.IsGraceNote() && !note.IsNonNote();
    }
    // The time the main note sounds at; the clock moves on past it.
    float Pass(const CNote& note) {
        const float at = m_time;
        if (note.IsTuplet()) m_tuplet.Start(note);
        if (m_tuplet.toGo > 0) {
            bool ended = false;
            m_tuplet.Add(note, ended);
            m_time += static_cast<float>(note.m_duration) * m_tuplet.ratio;
        } else {
            m_time += static_cast<float>(note.m_duration);
        }
        return at;
    }

private:
    const CStaff* m_staff;
    BarTiming::Tuplet m_tuplet;
    float m_time = 0.0f;
};

}  // namespace

int BarNoteLayout::FilledTicks(const CBar& bar) { return FilledTicksOf(bar.m_notes, bar.GetStaff()); }

int BarNoteLayout::FilledTicks(std::span<CNote* const> notes, const CStaff* staff) {
    return FilledTicksOf(notes, staff);
}

std::vector<BarNoteLayout::Onset> BarNoteLayout::MainNoteOnsets(CBar& bar) {
    std::vector<Onset> onsets;
    OnsetClock clock(bar.GetStaff());
    for (const auto& note : bar.m_notes) {
        if (clock.IsMain(*note)) onsets.push_back({note.get(), clock.Pass(*note)});
    }
    return onsets;
}

bool BarNoteLayout::KeySharpens(int key, int pitch) {
    // Sharps in key order: F, C, G, D, A, E, B as pitch classes (C = 0).
    static constexpr int kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};
    const int count = std::clamp(key, 0, 7);
    const int pitchClass = ((pitch % 7) + 7) % 7;
    return std::find(kSharpOrder, kSharpOrder + count, pitchClass) != kSharpOrder + count;
}

bool BarNoteLayout::Run() {
    m_glyphs = NoteGlyphs::Measure(m_surface, m_signedHeight);
    m_bar.m_layoutBaseY = m_baseY;
    m_bar.m_layoutHeight = m_signedHeight;
    m_bar.m_noteSqueeze = 1.0f;
    Prepare();
    MeasureWidths();
    MeasureSpacing();
    // An empty line-start bar stands at its tightest (see MeasureSpacing).
    m_bar.m_leadKeep = m_laidOut == 0 && m_bar.IsLineStart() ? 0.0f : 1.0f;
    if (m_notes.empty()) {
        BarTiming(m_bar, m_graceLengths).Run();
        return false;
    }
    Space();
    m_bar.m_noteSqueeze = m_squeeze;
    if (m_laidOut > 0) m_bar.m_leadKeep = m_keep;
    BarTiming(m_bar, m_graceLengths, m_notes).Run();
    Position();
    return true;
}

void BarNoteLayout::Prepare() {
    m_kind = m_staff != nullptr ? m_staff->m_kind : CStaff::kKindPipe;
    m_key = m_bar.GetKeySignature();
    const bool showsHidden = m_staff != nullptr && m_staff->ShowsInvisibleNotes();
    m_proportional = showsHidden || (m_staff != nullptr && m_staff->HasProportionalSpacing());
    m_bar.m_noteCount = 0;
    m_bar.m_fixedWidth = 0;
    m_bar.m_totalTicks = 0;
    m_bar.m_filledTicks = 0;
    m_bar.m_notesStart = m_bar.m_firstNoteX;
    m_notes.clear();
    m_notes.reserve(m_bar.m_notes.GetCount());
    for (const auto& note : m_bar.m_notes) m_notes.push_back(note.get());
    m_marks.assign(m_notes.size(), 0);
}

// ---------------------------------------------------------------- pass 1

void BarNoteLayout::MeasureWidths() {
    for (size_t at = 0; at < m_notes.size(); ++at) {
        CNote& note = *m_notes[at];
        if (!IsLaidOut(note, m_staff)) {
            note.m_rect.SetRectEmpty();
            note.m_layoutPoints[0] = Point(0, 0);
            continue;
        }
        note.m_leadGap = 0;
        NormaliseAccidental(note);
        note.m_layoutPoints[0].y = HeadOffsetY(note);
        ++m_bar.m_noteCount;
        const int advance = note.IsGraceNote() ? GraceAdvance(note) : MainAdvance(note);
        if (m_previous != nullptr && !note.IsNonNote()) KeepClear(m_previousAt, note);
        note.m_advance = advance;
        note.m_tightAdvance = std::min(note.m_tightAdvance, advance);
        m_bar.m_fixedWidth += advance;
        if (!note.IsNonNote()) {
            m_previous = &note;
            m_previousAt = at;
        }
        m_lastLaidOut = &note;
        ++m_laidOut;
    }
}

// What the note before next keeps, set tight, to stay clear of it: a
// ledger line reaches out left of its head (over a stem, or over a head at
// much its height); after a gracenote that ends its
// group (or stands alone), a gap before a main note unless that note stands
// well below it, clear of its stem; after a main note, a gap before what
// follows unless that is a gracenote well above or below it or a main note
// well below it. A main note well above still needs the gap: its stem
// hangs down from its head's left edge past the head and dots before it
// (an up stem before it rises from that head's right edge past it).
void BarNoteLayout::KeepClear(size_t beforeAt, const CNote& next) {
    CNote& before = *m_notes[beforeAt];
    uint8_t& marks = m_marks[beforeAt];
    const bool apart = m_kind != CStaff::kKindDrum && !before.IsRest() && !next.IsRest() &&
                       std::abs(next.m_pitch - before.m_pitch) >= kClearSteps;
    // A gracenote's stem rises from its head's right edge: a ledger line
    // above it comes close whatever the pitches.
    const bool stemRises = before.IsGraceNote() && next.m_pitch > before.m_pitch;
    if (HasLedger(next) && (!apart || stemRises)) before.m_tightAdvance += m_glyphs.ledgerOverhang;
    if (before.IsGraceNote()) {
        const bool sameGroup = next.IsGraceNote() && (next.m_flags & kFlagJoinedGrace) != 0 &&
                               (before.m_flags & kFlagJoinedGrace) != 0;
        if (!sameGroup && !(apart && !next.IsGraceNote() && next.m_pitch < before.m_pitch)) {
            before.m_tightAdvance += GraceGap();
        }
        if (KeepsHairBefore(before, next)) m_graceEnds.push_back(beforeAt);
        if (KeepsDrumClearance(m_kind == CStaff::kKindDrum, before, next)) marks |= kUnsqueezed;
        if (KeepsClearOfAccent(m_kind == CStaff::kKindDrum, before, next) && !(marks & kClearOfAccent)) {
            marks |= kClearOfAccent;
            m_clearOfAccent.push_back(beforeAt);
        }
        // A single gracenote's flags run down the right of its stem nearly
        // to its head: a melody note higher than the head keeps clear of
        // them, as does a drum's stroke struck above the flam before it.
        const bool single = (before.m_flags & kFlagJoinedGrace) == 0;
        if (single && !next.IsGraceNote() && StandsHigher(next, before)) {
            before.m_tightAdvance = std::max(before.m_tightAdvance, m_glyphs.single);
        }
    } else if (KeepsDrumClearance(m_kind == CStaff::kKindDrum, before, next)) {
        before.m_tightAdvance += Gap();
        marks |= kUnsqueezed;
        // An accented roll's tie leaves its head under the accent, at the
        // flags' height, and rises over the flam or drag after it: room
        // for it to rise between them.
        const bool rollUnderAccent = !before.IsRest() && (before.HasDrumRoll() || before.IsTied()) &&
                                     before.GetAccent() != 0 && next.IsGraceNote();
        if (rollUnderAccent) {
            const int room = RollTieRoom(kRollTieRiseSteps);
            before.m_advance += room;
            before.m_tightAdvance += room;
            m_bar.m_fixedWidth += room;
        }
    } else if (apart && (next.IsGraceNote() || next.m_pitch < before.m_pitch)) {
        marks |= kNoGapAfter;
        // A gracenote high over a dotted note's dot may reach over its right
        // half, as pipe music sets them close.
        const bool overDot = next.IsGraceNote() && before.IsDotted() && !before.IsDoubleDotted() &&
                             next.m_pitch - before.m_pitch >= kOverDotSteps;
        if (overDot) before.m_tightAdvance -= m_glyphs.dot / 2;
    }
}

// Whether the head of a stands higher on the staff than the head of b: by
// pitch, or on a one-line drum staff by the side of the line each is struck
// on (their heads' offsets, which grow up the staff with the line gap).
bool BarNoteLayout::StandsHigher(const CNote& a, const CNote& b) const {
    if (m_kind != CStaff::kKindDrum) return a.m_pitch > b.m_pitch;
    const int up = (a.m_layoutPoints[0].y - b.m_layoutPoints[0].y) * (m_glyphs.g < 0.0f ? -1 : 1);
    return up > 0;
}

int BarNoteLayout::GraceGap() const {
    constexpr int kShare = 2 * kGapShare;
    return m_surface.IsPrinting() ? m_glyphs.space / kShare : (m_glyphs.space + kShare - 1) / kShare;
}

bool BarNoteLayout::KeepsDrumClearance(bool drum, const CNote& before, const CNote& next) {
    if (drum && before.IsGraceNote() && !next.IsGraceNote()) return ReleasesRollTie(next);
    if (!drum || before.IsGraceNote() || before.IsNonNote() || next.IsNonNote()) return false;
    return next.IsGraceNote() || (!before.IsRest() && (before.IsDotted() || before.IsDoubleDotted()));
}

bool BarNoteLayout::KeepsHairBefore(const CNote& before, const CNote& next) {
    return before.IsGraceNote() && !before.IsNonNote() && !next.IsGraceNote() && !next.IsNonNote() && !next.IsRest();
}

bool BarNoteLayout::KeepsClearOfAccent(bool drum, const CNote& before, const CNote& next) {
    return drum && KeepsHairBefore(before, next) && LeadsIntoAccent(next) && !ReleasesRollTie(next);
}

int BarNoteLayout::AccentClearAdvance(const CNote& grace) { return std::max(grace.m_tightAdvance, grace.m_advance); }

int BarNoteLayout::LeastAdvance(size_t at) const {
    const CNote& note = *m_notes[at];
    return (m_marks[at] & kClearOfAccent) ? AccentClearAdvance(note) : note.m_tightAdvance;
}

int BarNoteLayout::GapAfter(size_t at) const { return (m_marks[at] & kNoGapAfter) ? 0 : Gap(); }

bool BarNoteLayout::HasLedger(const CNote& note) const {
    return m_kind != CStaff::kKindDrum && !note.IsRest() && !note.IsNonNote() && note.m_pitch >= 12 && note.m_pitch <= 20;
}

// Whether the note gets room after it by its duration: every laid-out main
// note but the bar's last (unless the spacing is proportional), which sits
// close to the closing bar line.
bool BarNoteLayout::IsSpaced(const CNote& note) const {
    if (note.IsGraceNote() || !IsLaidOut(note, m_staff)) return false;
    return m_proportional || &note != m_lastLaidOut;
}

// What the bar's width may be, from its notes as just measured: the
// advances between their tightest and natural sizes, the header and end
// margins with what of them may give way, and the durations spread over.
// An empty bar at a line's start (clef, key and time before a start
// repeat) takes no more than what it holds; an empty bar elsewhere keeps
// room for a bar's worth of notes to be typed in.
void BarNoteLayout::MeasureSpacing() {
    BarSpacing spacing;
    int lead = std::clamp(m_bar.m_leadSlack, 0, std::max(0, m_bar.m_firstNoteX));
    int end = std::clamp(m_bar.m_endSlack, 0, std::max(0, m_bar.m_endMargin));
    spacing.fixed = m_bar.m_notesStart - lead + m_bar.m_endMargin - end;
    // An empty line-start bar stands at its tightest whatever the spacing.
    spacing.slack = m_laidOut == 0 && m_bar.IsLineStart() ? 0 : lead + end;
    // The same, stretch by stretch between the main notes (BarSpacing::times),
    // in the same walk: the stretch before the first main note (the lead)
    // is dropped at the end if there is none. Sized once for the notes: a
    // bar of many thousands would otherwise copy them again and again as
    // they grow.
    const size_t laidOut = static_cast<size_t>(m_laidOut);
    spacing.spaced.reserve(laidOut + 1);
    spacing.times.reserve(laidOut);
    spacing.stretches.reserve(laidOut + 1);
    spacing.stretches.push_back({m_bar.m_notesStart - lead, lead, 0});
    OnsetClock clock(m_staff);
    const CNote* lastMain = nullptr;
    for (size_t at = 0; at < m_notes.size(); ++at) {
        const CNote& note = *m_notes[at];
        if (!IsLaidOut(note, m_staff)) continue;
        const int least = LeastAdvance(at);
        spacing.fixed += least;
        spacing.slack += std::max(0, note.m_advance - least);
        if (IsSpaced(note)) spacing.spaced.push_back({note.m_duration, static_cast<uint16_t>(SpacedGap(at))});
        if (!note.IsGraceNote()) lastMain = &note;
        if (clock.IsMain(note)) {
            spacing.times.push_back(clock.Pass(note));
            spacing.stretches.push_back({});
        }
        BarSpacing::Stretch& stretch = spacing.stretches.back();
        stretch.fixed += least;
        stretch.slack += std::max(0, note.m_advance - least);
        stretch.spacedEnd = spacing.spaced.size();
    }
    if (spacing.times.empty()) spacing.stretches.clear();
    if (!spacing.stretches.empty()) {
        spacing.stretches.back().fixed += m_bar.m_endMargin - end;
        spacing.stretches.back().slack += end;
    }
    if (lastMain != nullptr && !IsSpaced(*lastMain)) spacing.trailing = lastMain->m_duration;
    if (m_laidOut == 0 && !m_bar.IsLineStart()) spacing.spaced.push_back({m_bar.m_capacity, 0});
    m_leadSlack = lead;
    m_endSlack = end;
    // The bar keeps its paper measure for the bars' distribution: a screen
    // measures its glyphs at the zoom's font sizes, which do not scale in
    // proportion, and a line that fits on paper would overfill the screen.
    if (m_surface.IsPrinting()) m_bar.m_spacing = spacing;
    m_measured = std::move(spacing);
}

void BarNoteLayout::NormaliseAccidental(CNote& note) const {
    if (m_kind == CStaff::kKindDrum || note.IsRest() || note.IsNonNote()) {
        SetAccidental(note, CNote::kAccidentalNone);
        return;
    }
    const int accidental = note.GetAccidental();
    if (!KeySharpens(m_key, note.m_pitch)) {
        if (accidental == CNote::kAccidentalNatural) SetAccidental(note, CNote::kAccidentalNone);
    } else if (accidental != CNote::kAccidentalSharp && accidental != CNote::kAccidentalFlat) {
        SetAccidental(note, CNote::kAccidentalNatural);
    }
}

int BarNoteLayout::HeadOffsetY(const CNote& note) const {
    const float g = m_glyphs.g;
    const auto steps = [&](float n) { return m_baseY + static_cast<int>(n * g); };
    if (note.IsRest() || note.IsNonNote()) return steps(-2.0f);
    const uint32_t options = m_staff != nullptr ? m_staff->m_options : 0;
    if (options & CStaff::kOptionExpressionDisplay) return steps(4.0f);
    if (m_kind != CStaff::kKindDrum || (options & CStaff::kOptionFiveLineDrumStaff)) {
        return steps(static_cast<float>(note.m_pitch - 2));
    }
    return steps(note.m_pitch > 5 ? 6.0f : 2.0f);
}

int BarNoteLayout::GraceAdvance(CNote& note) {
    if (note.IsBeatMarked()) {
        m_beatReached = true;
        // The gap before the bar's first main note is not owed to any note.
        if (m_lastMain == nullptr) m_gap = 0;
    }
    int advance = 0;
    if (note.IsNonNote()) {
        --m_bar.m_noteCount;
        note.m_flags &= ~CNote::kFlagHighlighted;
        advance = m_glyphs.space;
        note.m_tightAdvance = advance;
    } else {
        JoinGracenote(note);
        ++m_bar.m_totalTicks;
        const bool joined = (note.m_flags & kFlagJoinedGrace) != 0;
        const bool followsJoined = m_previous != nullptr && m_previous->IsGraceNote() &&
                                   (m_previous->m_flags & kFlagJoinedGrace) != 0;
        if (joined && followsJoined) {
            advance = m_kind == CStaff::kKindDrum ? m_glyphs.drumJoined : m_glyphs.joined;
            m_gap += advance - m_previous->m_advance;
            m_previous->m_advance = advance;
            m_previous->m_tightAdvance = std::min(m_previous->m_tightAdvance, advance);
        } else {
            advance = joined ? m_glyphs.joined : m_glyphs.single;
        }
        // Set tight, a gracenote stands no closer to what follows than
        // gracenotes of a joined group do (a single gracenote's flag rises
        // clear above the melody note), and keeps clear of it (KeepClear).
        // A drum's flams and drags keep their joined width.
        const int accidental = AccidentalWidth(note, true);
        const int tight = m_kind == CStaff::kKindDrum ? m_glyphs.joined : m_glyphs.tightJoined;
        note.m_tightAdvance = std::min(advance, tight) + accidental;
        advance += accidental;
        if (m_previous != nullptr) {
            m_previous->m_advance += accidental;
            m_previous->m_tightAdvance += accidental;
        }
    }
    AddToGap(advance, m_lastMain != nullptr && !m_beatReached);
    return advance;
}

void BarNoteLayout::JoinGracenote(CNote& note) {
    note.m_flags &= ~kFlagJoinedGrace;
    const uint32_t manual = note.m_flags & CNote::kMaskManualBeam;
    if (manual == CNote::kFlagManualBeamFirst || manual == CNote::kFlagManualBeamInner) {
        note.m_flags |= kFlagJoinedGrace;
    } else if (manual == CNote::kMaskManualBeam) {
        note.m_flags |= kFlagJoinedGrace;
        if (m_previous != nullptr && m_previous->HasManualBeam()) m_previous->m_flags |= kFlagJoinedGrace;
    } else if (m_previous != nullptr && m_previous->IsGraceNote() && !m_previous->HasManualBeam()) {
        note.m_flags |= kFlagJoinedGrace;
        m_previous->m_flags |= kFlagJoinedGrace;
    }
}

// The pipe staff shows C and F sharps only when the key byte asks for them
// without showing the key signature.
bool BarNoteLayout::ShowsSharpCF(const CNote& note) const {
    return m_kind == CStaff::kKindPipe && note.IsCOrF() && (m_bar.m_key & 0x30) == CBar::kKeyShowsSharpsCF;
}

int BarNoteLayout::AccidentalWidth(const CNote& note, bool grace) const {
    switch (note.GetAccidental()) {
    case CNote::kAccidentalSharp: {
        const bool notInKey = !KeySharpens(m_key, note.m_pitch);
        if (grace) return (notInKey || ShowsSharpCF(note)) ? m_glyphs.sharp : 0;
        return ((notInKey && m_kind == CStaff::kKindOther) || ShowsSharpCF(note)) ? m_glyphs.sharp : 0;
    }
    case CNote::kAccidentalNatural:
        return m_glyphs.natural;
    case CNote::kAccidentalFlat:
        return m_glyphs.flat;
    default:
        return 0;
    }
}

void BarNoteLayout::AddToGap(int amount, bool toLastMain) {
    if (toLastMain) {
        m_lastMain->m_leadGap += amount;
    } else {
        m_gap += amount;
    }
}

// A gracenote group ends before a main note: its last gracenote gets the
// room of the group's end, and before an accented stroke a roll is tied
// into, the room the tie takes to come down past the gracenotes' flags
// beside the accent, which stands over the head at the flags' height.
void BarNoteLayout::CloseGraceGroup(const CNote& next) {
    if (m_previous == nullptr || !m_previous->IsGraceNote()) return;
    int difference = 0;
    if (m_previous->m_flags & kFlagJoinedGrace) {
        difference = static_cast<int>(1.5f * static_cast<float>(m_glyphs.joined)) - m_previous->m_advance;
        m_previous->m_advance += m_glyphs.joined / 2;
    } else {
        difference = m_glyphs.single - m_previous->m_advance;
        m_previous->m_advance = m_glyphs.single;
    }
    if (ReleasesRollTie(next)) {
        const int room = RollTieRoom(kRollTieRoomSteps);
        difference += room;
        m_previous->m_advance += room;
        m_previous->m_tightAdvance += room;
    }
    AddToGap(difference, m_lastMain != nullptr);
}

bool BarNoteLayout::LeadsIntoAccent(const CNote& note) {
    const CBar* bar = note.GetBar();
    const CStaff* staff = bar != nullptr ? bar->GetStaff() : nullptr;
    return staff != nullptr && staff->IsDrumStaff() && note.GetAccent() != 0 && !note.IsRest() &&
           !note.IsNonNote() && !note.IsGraceNote();
}

namespace {

// The last main note laid out in the bar before the given note (in the
// whole bar, when it is null or not one of the bar's), looked for
// backwards from it: a bar of many accented strokes looks at each one's
// neighbours only.
const CNote* LastStroke(const CBar& in, const CNote* before, const CStaff* staff) {
    auto pos = before != nullptr ? in.m_notes.Find(before) : CNoteList::Position();
    if (pos) {
        in.m_notes.GetPrev(pos);
    } else {
        pos = in.m_notes.GetTailPosition();
    }
    while (pos) {
        const CNote* item = in.m_notes.GetPrev(pos);
        if (!item->IsGraceNote() && !item->IsNonNote() && BarNoteLayout::IsLaidOut(*item, staff)) return item;
    }
    return nullptr;
}

bool TiesOn(const CNote* stroke) {
    return stroke != nullptr && !stroke->IsRest() && (stroke->HasDrumRoll() || stroke->IsTied());
}

}  // namespace

// Whether a roll's tie comes down on the accented drum stroke note: the
// main note before it (and before its gracenotes), in its bar, closing
// the bar before or, in a line's first bar, ending the line before of the
// part, is rolled or tied.
bool BarNoteLayout::ReleasesRollTie(const CNote& note) {
    if (!LeadsIntoAccent(note)) return false;
    const CBar* bar = note.GetBar();
    const CStaff* staff = bar->GetStaff();
    if (const CNote* stroke = LastStroke(*bar, &note, staff)) return TiesOn(stroke);
    const CBar* previous = staff->GetPrevBar(bar);
    if (previous == nullptr) return staff->m_rollTiedIn != 0;
    return TiesOn(LastStroke(*previous, nullptr, staff));
}

void BarNoteLayout::MarkRollTiedIn(const ObjectList<CStaff>& staffs, CStaff& staff) {
    staff.m_rollTiedIn = 0;
    if (!staff.IsDrumStaff()) return;
    auto pos = staffs.Find(&staff);
    if (pos) staffs.GetPrev(pos);
    while (pos) {
        const CStaff* before = staffs.GetPrev(pos);
        if (before == nullptr || before->IsTitleStaff()) return;
        if (!before->IsDrumStaff() || before->GetPartIndex() != staff.GetPartIndex()) continue;
        const CBar* last = before->GetLastBar();
        staff.m_rollTiedIn = last != nullptr && TiesOn(LastStroke(*last, nullptr, before)) ? 1 : 0;
        return;
    }
}

int BarNoteLayout::MainAdvance(CNote& note) {
    CloseGraceGroup(note);
    const int accidental = AccidentalWidth(note, false);
    m_bar.m_fixedWidth += accidental;
    if (m_previous != nullptr) {
        m_previous->m_advance += accidental;
        m_previous->m_tightAdvance += accidental;
    } else {
        m_bar.m_notesStart += accidental;
    }
    int advance = Width(m_surface, HeadText(note));
    // The head and its dots are ink: they never give way.
    note.m_tightAdvance = advance;

    if (note.IsTuplet()) m_tuplet.Start(note);
    if (m_tuplet.toGo > 0) {
        bool ended = false;
        m_bar.m_filledTicks += m_tuplet.Add(note, ended);
    } else {
        m_bar.m_filledTicks += note.m_duration;
    }
    if (m_durationSpacing) {
        advance += DurationSpacingSteps(note.m_duration) * m_glyphs.space / 2;
        note.m_tightAdvance = advance;
    }

    if (m_lastMain != nullptr || m_beatReached) note.m_leadGap += m_gap;
    m_lastMain = &note;
    m_gap = 0;
    m_beatReached = false;
    m_totalDuration += note.m_duration;
    return advance;
}

// The glyphs of a note's head, with its dots: its advance is their width.
std::string BarNoteLayout::HeadText(const CNote& note) const {
    std::string head;
    if (m_durationSpacing) {
        head = "?";
    } else if (note.IsRest()) {
        head = "b ";
    } else if (note.m_pitch == 0 || note.m_pitch >= 12) {
        head = "?";
    } else {
        head = note.m_duration < 31 ? "B" : "A";
    }
    if (m_kind == CStaff::kKindOther && note.m_pitch < 6 && (note.IsDotted() || note.IsDoubleDotted())) head += "  ";
    if (note.IsDotted()) head += "D";
    if (note.IsDoubleDotted()) head += "DD";
    return head;
}

// Half spaces that duration-spacing mode adds for a duration.
int BarNoteLayout::DurationSpacingSteps(int duration) const {
    switch (duration) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    case 8: return 6;
    case 12: return 7;
    case 16: return 8;
    case 24: return 9;
    case 32: return 10;
    case 48: return 11;
    case 64: return 12;
    case 96: return 13;
    default: return 0;
    }
}

// ---------------------------------------------------------------- spacing

void BarNoteLayout::Space() {
    int spaced = m_totalDuration;
    if (!m_proportional && m_lastLaidOut != nullptr && !m_lastLaidOut->IsGraceNote()) {
        spaced -= m_lastLaidOut->m_duration;
    }
    const int room = m_bar.m_rect.Width() - m_bar.m_firstNoteX - m_bar.m_endMargin;
    const float extra = m_proportional ? 0.5f : 0.0f;
    if (!m_durationSpacing) {
        if (m_bar.m_noteSpacing != 0.0f) {
            m_bar.m_tickSpacing = m_bar.m_noteSpacing;
            return;
        }
        SetSpacing();
        if (spaced < 1) {
            m_bar.m_tickSpacing = 1.0f;
        } else {
            m_bar.m_tickSpacing = static_cast<float>(std::max(0.0, m_spacing)) + extra;
        }
        return;
    }
    if (m_bar.m_noteSpacing != 0.0f) {
        m_bar.m_tickSpacing = m_bar.m_noteSpacing;
    } else if (m_bar.m_filledTicks == 0) {
        m_bar.m_tickSpacing = 1.0f;  // nothing to divide the room by
    } else {
        m_bar.m_tickSpacing = static_cast<float>(room) / static_cast<float>(m_bar.m_filledTicks) + extra;
    }
}

// The spacing of the bar at its width; below even its tightest, the notes'
// tightest advances and gaps are narrowed in proportion to fit, never
// below half, where heads and gracenotes would run into each other.
void BarNoteLayout::SetSpacing() {
    const BarSpacing& spacing = m_measured;
    const int width = m_bar.m_rect.Width();
    m_spacing = spacing.SpacingFor(width, false);
    m_keep = static_cast<float>(BarSpacing::Keeps(m_spacing));
    if (width >= spacing.Minimum()) return;
    const int margins = m_bar.m_notesStart - m_leadSlack + m_bar.m_endMargin - m_endSlack;
    const int notes = spacing.Minimum() - margins;
    if (notes <= 0) return;
    const int room = std::max(0, width - margins);
    m_squeeze = std::max(kMinSqueeze, static_cast<float>(room) / static_cast<float>(notes));
    // A bar only a little too full (a screen's rounding at its zoom makes a
    // line set at its tightest on paper so) keeps the hair of white before
    // each note that a gracenote leads into, and before an accented drum
    // stroke the room that keeps the flam or drag clear of the accent: its
    // other notes close up the further. One too full for the accents' room
    // keeps the hairs alone, one too full for those narrows all its notes
    // alike.
    int accentRoom = 0;
    for (const size_t grace : m_clearOfAccent) accentRoom += LeastAdvance(grace) - m_notes[grace]->m_tightAdvance;
    for (const bool accents : {true, false}) {
        const int laidOut = accents ? notes : notes - accentRoom;
        int kept = 0;
        for (const size_t grace : m_graceEnds) kept += accents ? LeastAdvance(grace) : m_notes[grace]->m_tightAdvance;
        if (kept >= laidOut || kept > room) continue;
        const float others = static_cast<float>(room - kept) / static_cast<float>(laidOut - kept);
        if (others < kMinSqueeze) continue;
        if (!accents) {
            for (const size_t grace : m_clearOfAccent) m_marks[grace] &= ~kClearOfAccent;
            m_clearOfAccent.clear();
        }
        m_squeeze = others;
        for (const size_t grace : m_graceEnds) m_marks[grace] |= kUnsqueezed;
        return;
    }
}

// ---------------------------------------------------------------- placing

// The room a note takes before the next: its advance, as much of it as the
// bar's spacing keeps, and after a main note the room of its duration.
int BarNoteLayout::PlacedAdvance(size_t at) const {
    const CNote& note = *m_notes[at];
    const int least = LeastAdvance(at);
    const float own = static_cast<float>(least) + m_keep * static_cast<float>(std::max(0, note.m_advance - least));
    int advance = static_cast<int>(own * m_squeeze);
    if (m_marks[at] & kUnsqueezed) advance = std::max(advance, least);
    if (note.IsGraceNote()) return advance;
    // A damaged file's bar can ask for any spacing: no advance reaches
    // beyond the positions a file may hold.
    const auto limited = [](double v) { return static_cast<int>(std::clamp(v, -static_cast<double>(kMaxAdvance),
                                                                           static_cast<double>(kMaxAdvance))); };
    const double duration = note.m_duration;
    if (m_durationSpacing) return limited(duration * m_bar.m_tickSpacing) - note.m_leadGap;
    if (m_bar.m_noteSpacing != 0.0f) return note.m_advance + limited(duration * m_bar.m_tickSpacing);
    if (!IsSpaced(note)) return advance;
    const double extra = m_proportional ? 0.5 * duration : 0.0;
    const BarSpacing::Spaced spaced{note.m_duration, static_cast<uint16_t>(SpacedGap(at))};
    return advance + limited((BarSpacing::RoomAfter(spaced, m_spacing) + extra) * m_squeeze);
}

void BarNoteLayout::Position() {
    int x = m_bar.m_notesStart - static_cast<int>(static_cast<float>(m_leadSlack) * (1.0f - m_keep));
    CNote* previous = nullptr;
    const int barWidth = m_bar.m_rect.Width();
    for (size_t at = 0; at < m_notes.size(); ++at) {
        CNote& note = *m_notes[at];
        if (!IsLaidOut(note, m_staff)) continue;
        const int advance = PlacedAdvance(at);
        const int headX = note.HasManualHeadOffset() ? static_cast<int>(static_cast<float>(barWidth) * note.m_headOffset) : x;
        note.m_layoutPoints[0].x = headX;
        x = static_cast<int>(std::clamp<long long>(static_cast<long long>(x) + advance, -kMaxPosition, kMaxPosition));
        note.m_rect = m_bar.m_rect;
        note.m_rect.left += previous == nullptr ? headX : headX - m_glyphs.space;
        if (previous != nullptr) previous->m_rect.right = note.m_rect.left;
        previous = &note;
    }
    if (previous != nullptr) previous->m_rect.right -= 2 * m_glyphs.space;
}

}  // namespace vantra

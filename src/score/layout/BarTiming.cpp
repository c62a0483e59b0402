/*
 * Walks one bar's notes in order and writes the timing that playback reads. For each timed note
 * that is its running tick place, its play length (unless typed by hand), the beat mark and beat
 * start, and gracenote and cut-and-dotted pairing. For the bar it is the filled ticks, whether it
 * ends on a tie, and the variation flags. Run chooses what to walk: the layout's note array when
 * one is given, else the bar's own list. The beat position, the open tuplet, the gracenote count,
 * the beat holder and the two notes before are carried from note to note, so notes must come in
 * order. TimeStaff builds a new BarTiming for each bar, front to back, because each bar reads the
 * variation flags of the bar before it.
 */
#include "score/layout/BarTiming.h"

#include "score/document/CheckedMath.h"
#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CNoteList.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

constexpr uint32_t kFlagPaired = 0x40;
constexpr uint32_t kFlagBeatStart = 0x80;
// Walk clears these bits from every note before timing it, so pairing and beat start are set
// afresh on each run rather than kept from an earlier one.
constexpr uint32_t kMaskLayoutFlags = 0xE0;
// On a gracenote this scales its shape's play length by 6/4; on a main note PlayLength scales it
// by 7/4.
constexpr uint32_t kFlagLongGrace = 0x400;

// Pitches of the pipe scale used by the beat rules of embellishments.
constexpr int kLowG = 4;
constexpr int kLowA = 5;
constexpr int kB = 6;
constexpr int kC = 7;
constexpr int kD = 8;
constexpr int kE = 9;

// The bar line types at which a variation still running through the bar ends with the line.
bool IsClosingBarLine(int type) {
    return type == 3 || type == 4 || type == 6 || type == 8;
}

}  // namespace

// Unpacks the tuplet word: bits 8–11 hold P, bits 4–7 hold Q, bits 0–3 hold how many notes it
// spans, and any bit above 11 selects alternate counting. With P 3 and Q 2 the ratio is 2/3.
void BarTiming::Tuplet::Start(const CNote& note) {
    const int p = (note.m_tupletWord >> 8) & 0xF;
    const int q = (note.m_tupletWord >> 4) & 0xF;
    // A tuplet without a P plays its notes at their written length.
    ratio = p != 0 ? static_cast<float>(q) / static_cast<float>(p) : 1.0f;
    toGo = note.m_tupletWord & 0xF;
    partial = 0.0f;
    alternate = (note.m_tupletWord >> 12) != 0;
}

// The scaled lengths are summed as floats and truncated once at the end: three notes of 8 ticks at
// 2/3 give 16, where truncating each note would give 5 + 5 + 5 = 15.
int BarTiming::Tuplet::Add(const CNote& note, bool& ended) {
    partial += static_cast<float>(note.m_duration) * ratio;
    ended = --toGo == 0;
    return ended ? static_cast<int>(partial) : 0;
}

BarTiming::BarTiming(CBar& bar, std::span<const int> graceLengths, std::span<CNote* const> notes)
    : m_bar(bar), m_graceLengths(graceLengths), m_notes(notes) {}

// Bars are timed front to back because each bar reads the variation flags of the one before. The
// line-end flag is set before timing, since the variation marking reads it.
void BarTiming::TimeStaff(CStaff& staff, std::span<const int> graceLengths) {
    const CBar* last = staff.GetLastBar();
    for (auto& bar : staff.m_bars) {
        bar->SetLineEnd(bar.get() == last);
        BarTiming(*bar, graceLengths).Run();
    }
}

// The filled ticks are stored before the walk because MarkBeat compares them with a beat's share
// of the capacity. The tail is the last note in either source.
void BarTiming::Run() {
    if (m_notes.empty()) {
        m_bar.m_filledTicks = BarNoteLayout::FilledTicks(m_bar);
        Walk(m_bar.m_notes, m_bar.m_notes.GetTail());
    } else {
        m_bar.m_filledTicks = BarNoteLayout::FilledTicks(m_notes, m_bar.GetStaff());
        Walk(m_notes, m_notes.back());
    }
}

template <class Notes>
void BarTiming::Walk(const Notes& notes, const CNote* tail) {
    // Both variation flags are rebuilt before any note's mark can add to them.
    MarkVariationsRunningOn();
    m_tuplet = Tuplet();
    CNote* lastSounding = nullptr;
    for (const auto& item : notes) {
        CNote& note = *item;
        // Every note is cleared, timed or not, so a note that no longer starts a beat or pairs
        // keeps no stale mark.
        note.m_flags &= ~kMaskLayoutFlags;
        note.ClearBeatMark();
        // The bar's tie-at-end follows the last note that is not a non-note, even if it is an
        // abbreviation and so not timed.
        if (!note.IsNonNote()) lastSounding = &note;
        if (!TimesNote(note)) continue;
        // Running ticks add written durations, with tuplets unscaled, so the tick place stored is
        // where the note ends; only the tick bits of the beat word are replaced.
        m_runningTicks += note.m_duration;
        note.m_beatWord = static_cast<uint16_t>((note.m_beatWord & CNote::kMaskBeatBits) |
                                                (m_runningTicks & CNote::kMaskTickPosition));
        MarkBeat(note, &note == tail);
        MarkVariation(note);
        // Only timed notes become m_prev and m_prev2, so the embellishment rules see consecutive
        // timed notes.
        m_prev2 = m_prev;
        m_prev = &note;
    }
    m_bar.m_endsWithTie = lastSounding != nullptr && lastSounding->IsTied() ? 1 : 0;
}

bool BarTiming::TimesNote(const CNote& note) { return !note.HasAbbreviation() && !note.IsNonNote(); }

// A variation still open in the bar before runs on through this one, and
// ends with the line at a closing bar line.
void BarTiming::MarkVariationsRunningOn() {
    m_bar.m_flags &= ~(CBar::kFlagVariationThrough | CBar::kFlagVariationEnds);
    const CStaff* staff = m_bar.GetStaff();
    m_lastDrawn = staff != nullptr ? staff->GetPrevBar(&m_bar) : nullptr;
    // Only a previous bar whose masked bits equal the running-through flag alone passes its
    // variation on into this bar.
    if (m_lastDrawn != nullptr && (m_lastDrawn->m_flags & 0xC0) == CBar::kFlagVariationThrough) {
        m_bar.m_flags |= CBar::kFlagVariationThrough;
    }
    if ((m_bar.m_flags & CBar::kFlagLineEnd) && (m_bar.m_flags & CBar::kFlagVariationThrough) &&
        IsClosingBarLine(m_bar.GetBarLineType())) {
        m_bar.m_flags |= CBar::kFlagVariationEnds;
    }
}

void BarTiming::MarkBeat(CNote& note, bool lastNote) {
    // A beat starts on a main note reached at beat position 0 outside a tuplet; a gracenote never
    // takes it.
    if (m_position == 0 && m_tuplet.toGo == 0 && !note.IsGraceNote()) note.m_flags |= kFlagBeatStart;
    const int beatCount = m_bar.m_beatCount;
    // The first timed note of each beat takes the mark, but only once the bar holds at least a
    // beat's share of its capacity. With capacity 32 and 4 beats, the bar needs 8 filled ticks.
    if (!m_beatMarked && !note.IsBeatForcedOff() && beatCount != 0 &&
        m_bar.m_filledTicks >= m_bar.m_capacity / beatCount) {
        note.SetBeatMark();
        m_holder = &note;
        m_beatMarked = true;
    }
    if (note.IsGraceNote()) {
        MarkGracenote(note);
    } else {
        MarkMainNote(note, lastNote);
    }
}

// Only one note at a time holds the beat: the previous holder loses its mark.
void BarTiming::MoveBeatMark(CNote* to) {
    if (m_holder != nullptr) m_holder->ClearBeatMark();
    to->SetBeatMark();
    m_holder = to;
    m_beatMarked = true;
}

void BarTiming::MarkGracenote(CNote& note) {
    if (note.IsBeatForcedOn()) {
        MoveBeatMark(&note);
    } else if (m_position == 0 && m_tuplet.toGo == 0 && m_graceCount == 0 && !m_beatMarked &&
               !note.IsBeatForcedOff() && m_bar.m_filledTicks >= m_bar.m_ticksPerBeat) {
        MoveBeatMark(&note);
    }
    // Without a typed length, the play length is the shape's entry in graceLengths, or 0 for a
    // shape past the table. With an entry of 40 and the long flag set, that is 40 * 6 / 4 = 60.
    if ((note.m_flags & CNote::kFlagManualPlayLength) == 0) {
        const int length = note.m_shape < m_graceLengths.size() ? m_graceLengths[note.m_shape] : 0;
        note.m_playLength = static_cast<uint16_t>((note.m_flags & kFlagLongGrace) ? length * 6 / 4 : length);
    }
    // A low G as the first gracenote shifts the count's parity. The odd-count rule then marks the
    // 1st, 3rd, 5th gracenote (if their shape is 0) instead of the 2nd and 4th.
    if (note.m_pitch == kLowG && m_graceCount == 0) m_graceCount = 1;
    if ((m_graceCount % 2) == 1 && note.m_shape == 0) note.m_flags |= kFlagPaired;
    ++m_graceCount;
}

void BarTiming::MarkMainNote(CNote& note, bool lastNote) {
    // After one or two gracenotes, the one just before the main note loses its pairing. The one
    // before that gains it, unless its length was typed.
    if (m_prev != nullptr && m_prev->IsGraceNote() && m_graceCount < 3) {
        if (m_prev2 != nullptr && m_prev2->IsGraceNote() &&
            !(m_prev2->m_flags & CNote::kFlagManualPlayLength)) {
            m_prev2->m_flags |= kFlagPaired;
        }
        m_prev->m_flags &= ~kFlagPaired;
    }
    // The beat rules read the gracenote count before it is reset for the next embellishment.
    ApplyEmbellishmentBeatRules(note);
    m_graceCount = 0;
    // A note carrying tuplet numbers opens the count before its play length is worked out, so
    // PlayLength sees it inside the tuplet.
    if (note.IsTuplet()) m_tuplet.Start(note);
    const bool inTuplet = m_tuplet.toGo > 0;
    if ((note.m_flags & CNote::kFlagManualPlayLength) == 0)
        note.m_playLength = static_cast<uint16_t>(PlayLength(note));
    if (inTuplet) {
        bool ended = false;
        // Inside a tuplet, the beat position moves only when the tuplet ends, and then by its
        // total scaled ticks.
        m_position += m_tuplet.Add(note, ended);
    } else {
        m_position += note.m_duration;
    }
    MarkCutAndDotted(note);
    const int perBeat = m_bar.m_ticksPerBeat;
    // The position wraps at a beat or at the bar's last note, and the beat reopens only when it
    // lands exactly on 0. With 12 ticks per beat, 14 becomes 2 and the beat stays marked.
    if (perBeat > 0 && (m_position >= perBeat || lastNote)) {
        m_position %= perBeat;
        if (m_position == 0) m_beatMarked = false;
    }
    // The holder is dropped after each main note, so the next embellishment starts with no holder
    // until MarkBeat or a move sets one.
    m_holder = nullptr;
    m_previousMain = &note;
}

// Where the beat falls inside an embellishment played before a melody note.
void BarTiming::ApplyEmbellishmentBeatRules(CNote& note) {
    // A beat forced by hand onto an earlier note keeps the beat, and this note gets none.
    if (m_holder != nullptr && m_holder != &note && m_holder->IsBeatForcedOn()) {
        note.ClearBeatMark();
        return;
    }
    if (note.IsBeatForcedOn()) {
        MoveBeatMark(&note);
        return;
    }
    // The pitch rules below need a holder and two gracenotes standing right before this note.
    if (m_holder == nullptr || m_prev == nullptr || m_prev2 == nullptr) return;
    if (!m_prev->IsGraceNote() || !m_prev2->IsGraceNote()) return;
    const int prev = m_prev->m_pitch;
    const int prev2 = m_prev2->m_pitch;
    const int self = note.m_pitch;
    const int holder = m_holder->m_pitch;
    // An E after a low G, with more than three gracenotes counted, takes the beat unless the
    // holder is already an E.
    if (prev == kE && prev2 == kLowG && m_graceCount > 3) {
        if (holder != kE) MoveBeatMark(m_prev);
    } else if (prev2 == kD && self == kD && prev != kE && m_graceCount == 3) {
        MoveBeatMark(m_prev2);
    } else if ((holder == kLowG || holder == kD) && prev == kLowG && prev2 == kC && self == kB &&
               m_graceCount > 3) {
        // the mark stays where it is
    } else if (holder == prev && prev == kLowG && prev2 != kLowA) {
        MoveBeatMark(&note);
    } else if (prev2 != self) {
        CNote* first = nullptr;
        CNote* last = nullptr;
        int count = 0;
        m_bar.m_notes.FindGroupBounds(m_prev, first, last, count);
        const bool framed =
            first != nullptr && last != nullptr && first->m_pitch == last->m_pitch && count == 3;
        if (!framed) MoveBeatMark(&note);
    }
}

int BarTiming::PlayLength(const CNote& note) const {
    const int capacity = m_bar.m_capacity;
    // With no capacity, lengths cannot be scaled, so the stored play length stands.
    if (capacity == 0) return note.m_playLength;
    const int duration = note.m_duration;
    const int beats = m_bar.m_beatCount;
    if (m_tuplet.toGo > 0) {
        if (m_tuplet.alternate) {
            const bool starts = note.IsTuplet() || (m_previousMain != nullptr && m_previousMain->IsTuplet());
            // Alternate counting halves the tuplet's first note and the note after it, unless that
            // note is 2 ticks. With capacity 32 and 4 beats, 8 ticks give 1000, or 500 when
            // halved.
            const int m = starts && duration != 2 ? 500 : 1000;
            return CheckedMath::Saturate(static_cast<int64_t>(duration) * beats * m / capacity);
        }
        // A regular tuplet scales by its ratio and rounds to nearest: 8 ticks at 2/3 with 4 beats
        // and capacity 32 give 666.7 + 0.5, which is 667.
        return CheckedMath::SaturateTruncate(static_cast<float>(duration) * m_tuplet.ratio *
                                                 static_cast<float>(beats) * 1000.0f /
                                                 static_cast<float>(capacity) +
                                             0.5f);
    }
    // Lengths, beats and capacity are words a file may set to anything: the
    // products are worked wide.
    int64_t length = static_cast<int64_t>(duration) * beats * 1000 / capacity;
    // A double-dotted note of 3 ticks is timed as 3.5 ticks: with 4 beats and capacity 32 that
    // gives 437 instead of 375.
    if (note.IsDoubleDotted() && duration == 3) length = static_cast<int64_t>(beats * 3.5 * 1000 / capacity);
    if (note.m_flags & kFlagLongGrace) length = length * 7 / 4;
    return CheckedMath::Saturate(length);
}

// Cut and dotted pairs (a short and a long note, either way round) are
// played as a pair.
void BarTiming::MarkCutAndDotted(CNote& note) {
    // Pairs never chain: in 6, 2, 6 the first two pair, and the third finds its predecessor
    // already paired and stays alone.
    if (m_previousMain == nullptr || (m_previousMain->m_flags & kFlagPaired)) return;
    const int a = m_previousMain->m_duration;
    const int b = note.m_duration;
    const bool pair = (a == 6 && b == 2) || (a == 2 && b == 6) || (a == 12 && b == 4) || (a == 4 && b == 12);
    if (!pair) return;
    m_previousMain->m_flags |= kFlagPaired;
    note.m_flags |= kFlagPaired;
}

void BarTiming::MarkVariation(const CNote& note) {
    // Only the low 16 bits hold the mark; zero means the note carries no variation mark.
    const uint32_t mark = note.m_markWord & 0xFFFF;
    if (mark == 0) return;
    m_bar.m_flags |= CBar::kFlagVariationThrough;
    const bool openEnd = (mark & CNote::kMarkOpenEnd) != 0;
    // A closed mark, or an open one at a closing bar line, ends the variation within this bar.
    if (!openEnd || IsClosingBarLine(m_bar.GetBarLineType())) {
        m_bar.m_flags |= CBar::kFlagVariationEnds;
        // A mark that opens another variation ends the one running on
        // through the bar before; the close of that one (in this bar) does
        // not: it runs on to here.
        const bool opens = (mark & 0x3FF) != 0;
        if (opens && m_lastDrawn != nullptr && (m_lastDrawn->m_flags & 0xC0) == CBar::kFlagVariationThrough) {
            m_lastDrawn->m_flags |= CBar::kFlagVariationEnds;
        }
    }
}

}  // namespace vantra

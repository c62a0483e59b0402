#include "playback/ScoreScanner.h"

#include <algorithm>

#include "playback/GroupLead.h"

namespace vantra {
namespace {

constexpr int kKindNone = 0;
constexpr int kKindSingle = 2;
constexpr int kKindEndPart = 3;
constexpr int kKindDouble = 4;
constexpr int kKindBeginPart = 5;
constexpr int kKindEndRepeat = 6;
constexpr int kKindBeginRepeat = 7;
constexpr int kKindEndBeginRepeat = 8;

constexpr unsigned kMarkRepeat = 0x400;
constexpr unsigned kMarkInUse = 0x800;
constexpr unsigned kMarkBis = 0x1000;
constexpr unsigned kMarkBeforeJump = 0x2000;
constexpr unsigned kMarkAfterJump = 0x4000;
constexpr std::uint32_t kJumpFlags = 0xF00000;

// Whether a note of the bar before its first melody note (its gracenotes
// or the note itself) opens a second ending.
bool OpensSecondEnding(const CBar& bar) {
    for (const auto& note : bar.m_notes) {
        const std::uint32_t word = note->m_markWord;
        if (((word & 0x3) == 2) || (((word >> 16) & 0x3) == 2)) return true;
        if (!note->IsGraceNote()) break;
    }
    return false;
}

int BarKind(const CBar* bar) {
    const int kind = bar ? bar->GetBarLineType() : kKindNone;
    return kind > kKindEndBeginRepeat ? kKindNone : kind;
}

bool IsEmptyPlainBar(const CBar& bar) { return bar.m_notes.IsEmpty() && BarKind(&bar) <= kKindSingle; }

// Whether the bar opens a second ending, or is an empty bar with a plain
// bar line that leads to one through more such bars, over the ends of
// lines (the empty bars a new line is given at its end, the empty bar
// holding a line's clef and key): the first bar with notes or another bar
// line after them says. A title with a text starts another tune.
bool LeadsToSecondEnding(const CStaffList& staffs, const CBar& bar) {
    if (OpensSecondEnding(bar)) return true;
    if (!IsEmptyPlainBar(bar) || bar.GetStaff() == nullptr) return false;
    const CStaff* staff = bar.GetStaff();
    auto barPos = staff->m_bars.Find(&bar);
    staff->m_bars.GetNext(barPos);
    auto staffPos = staffs.Find(staff);
    staffs.GetNext(staffPos);
    for (;;) {
        while (barPos) {
            const CBar* next = staff->m_bars.GetNext(barPos);
            if (!IsEmptyPlainBar(*next)) return OpensSecondEnding(*next);
        }
        do {
            if (!staffPos) return false;
            staff = staffs.GetNext(staffPos);
            if (staff->IsTitleStaff() && !staff->m_titleText.empty()) return false;
        } while (staff->IsTitleStaff() || staff->IsLegendOnly() || staff->ContinuesPartGroup());
        barPos = staff->m_bars.GetHeadPosition();
    }
}

}  // namespace

ScoreScanner::ScoreScanner(CStaffList& staffs, int maxPartIndex, Report report)
    : m_staffs(staffs),
      m_report(std::move(report)),
      m_parts(static_cast<std::size_t>(2 * std::max(0, maxPartIndex) + 5)),
      m_partNumbers(kPartNumberEntries),
      m_skip(static_cast<std::size_t>(std::max(0, maxPartIndex) + 1), 0) {
    Rewind();
}

void ScoreScanner::Rewind() {
    m_pos = PlayPosition{};
    m_pos.staffPos = m_staffs.GetHeadPosition();
    m_ended = false;
    m_pendingKind = -1;
    // The start of the score stands for the start of the tune until a title
    // staff says otherwise, so a D.C. always has somewhere to go.
    PlayPosition start;
    start.staffPos = m_staffs.GetHeadPosition();
    m_partNumbers[0].Set(start);
}

int ScoreScanner::PartIndex() const { return std::clamp(m_partIndexInUse, 0, static_cast<int>(m_skip.size()) - 1); }

char& ScoreScanner::Skip() { return m_skip[static_cast<std::size_t>(PartIndex())]; }

// The bar whose bar line and marks count at the current bar. The parts of a
// group play the lead part's repeats, endings and jumps: for a further part
// that is the lead's bar at the same place (the drums under the pipes take
// their bar lines, but not the endings and jump marks, from the pipes).
const CBar* ScoreScanner::MarksBar() const {
    if (m_marksFor == m_pos.bar) return m_marks;
    m_marksFor = m_pos.bar;
    m_marks = m_pos.bar;
    if (!m_pos.bar || !m_pos.staff || !m_pos.staff->ContinuesPartGroup()) return m_marks;
    const CStaff* lead = LeadStaffOf(m_staffs, *m_pos.staff);
    const CBar* leadBar = lead ? lead->GetBarAt(BarOrdinal(*m_pos.bar)) : nullptr;
    if (leadBar) m_marks = leadBar;
    return m_marks;
}

void ScoreScanner::ClearRepeatStarts() {
    for (std::size_t i = 3; i < m_parts.size(); ++i) m_parts[i].Clear();
}

void ScoreScanner::ClearPartNumbers() {
    for (int i = 0; i < kStartEntry; ++i) {
        m_partNumbers[static_cast<std::size_t>(i)].Clear();
        m_partNumbers[static_cast<std::size_t>(i)].ClearSecond();
    }
}

void ScoreScanner::JumpTo(const PlayPosition& position) {
    m_pos = position;
    if (m_pos.staff) m_partIndexInUse = m_pos.staff->GetPartIndex();
}

// The position from which the next step takes this note again.
PlayPosition ScoreScanner::PositionOf(CNote* note) const {
    PlayPosition position = m_pos;
    if (m_pos.bar) position.notePos = m_pos.bar->m_notes.Find(note);
    return position;
}

CNote* ScoreScanner::ScanNext(bool ignoreRepeats) {
    if (m_ended) return nullptr;
    TrackPart();
    if (m_pos.notePos) {
        CNote* note = m_pos.bar->m_notes.GetNext(m_pos.notePos);
        m_pos.note = note;
        NoteStep(note, ignoreRepeats);
        if (m_rescan) {
            m_rescan = false;
            return ScanNext(ignoreRepeats);
        }
        return m_pos.note;
    }
    m_pos.note = nullptr;
    int kind = m_pendingKind;
    if (ignoreRepeats && kind > kKindSingle) kind = kKindSingle;
    if (BarStep(kind) == Step::Advance) AdvanceStep();
    return nullptr;
}

void ScoreScanner::TrackPart() {
    if (!m_pos.bar || MarksBar()->GetPartNumber() <= m_partNumber) return;
    m_partNumber = MarksBar()->GetPartNumber();
    const CBar* start = m_parts[3].First().bar;
    if (!start || start->GetPartNumber() > m_partNumber) m_parts[3].Set(m_pos);
}

// ------------------------------------------------------------------ notes

void ScoreScanner::DropNote() { m_pos.note = nullptr; }

void ScoreScanner::NoteStep(CNote* note, bool ignoreRepeats) {
    if (SkipStep(note)) return;
    if (CodaAndFine(note)) return;
    if (LoopMark(note, ignoreRepeats)) return;
    if (!note->HasAbbreviation() && !ignoreRepeats && Marks(note)) return;
    if (!ignoreRepeats && LeadsToEndingNotPlayed(*note)) {
        DropNote();
        return;
    }
    if (Skip()) {
        DropNote();
        return;
    }
    SwallowDrumNotes(note);
}

// Whether the note is a gracenote of the embellishment of a note that
// opens an ending not played this time (first or second, for every part):
// the embellishment goes with its note.
bool ScoreScanner::LeadsToEndingNotPlayed(const CNote& note) const {
    if (!note.IsGraceNote() || note.m_markWord != 0 || !m_pos.bar) return false;
    CNoteList::Position at = m_pos.notePos;
    while (at) {
        const CNote* next = m_pos.bar->m_notes.GetNext(at);
        if (next->IsGraceNote()) {
            if (next->m_markWord != 0) return false;
            continue;
        }
        const unsigned running = m_secondPass ? 2 : 1;
        for (const unsigned half : {next->m_markWord & 0xFFFF, next->m_markWord >> 16}) {
            if ((half & 0x3) != 0 && (half & 0x3FC) == 0 && !(half & running)) return true;
        }
        return false;
    }
    return false;
}

// While a part skips (a variation not played this time), notes are passed
// over until a mark says where playing resumes. True when the note is
// dropped.
bool ScoreScanner::SkipStep(CNote* note) {
    if (m_skipInBar) return SkipInBar(note);
    if (!Skip() || (m_pos.staff && m_pos.staff->IsPartGroupFirst())) return false;
    const unsigned low = note->m_markWord & 0xFFFF;
    const unsigned high = note->m_markWord >> 16;
    if (!m_skipUntilMark) {
        const bool endingEnds = LastNoteOfBar() && (MarksBar()->m_flags & 0xC0) == 0xC0;
        if (endingEnds || ((low & kMarkRepeat) && !(low & kMarkInUse))) {
            std::fill(m_skip.begin(), m_skip.end(), 0);
            if (m_restoreKind) m_pendingKind = BarKind(MarksBar());
            m_restoreKind = false;
            DropNote();
            return true;
        }
        if (note->m_markWord == 0) {
            DropNote();
            return true;
        }
        return false;
    }
    Skip() = (note->HasAbbreviation() && !LastNoteOfBar() && low != kMarkRepeat) || low == kMarkRepeat;
    if ((note->m_markWord == 0 && LastNoteOfBar()) || ((high & kMarkRepeat) && !(low & kMarkRepeat))) {
        DropNote();
        return true;
    }
    return false;
}

// An ending inside a bar, or over the rest of its bar, that is not played
// this time is passed over to the note that closes it, to a note that
// opens another ending (which is then read as usual) or to the bar line.
// True when the note is dropped.
bool ScoreScanner::SkipInBar(CNote* note) {
    const unsigned high = note->m_markWord >> 16;
    if ((high & 0x3) || (note->m_markWord & 0x3)) {
        m_skipInBar = false;
        Skip() = 0;
        m_skipUntilMark = false;
        return false;
    }
    if ((m_skipInBarHigh && (high & kMarkRepeat)) || LastNoteOfBar() || m_pos.bar != m_skipInBarOf) {
        m_skipInBar = false;
        Skip() = 0;
        m_skipUntilMark = false;
        if (m_pos.bar != m_skipInBarOf) return false;
    }
    DropNote();
    return true;
}

// The coda jump and the end at fine come at the last note of their bar; the
// note itself still plays.
bool ScoreScanner::CodaAndFine(CNote* note) {
    (void)note;
    // A group comes to its coda or fine at the bar line of its last part.
    if (!LastNoteOfBar() || !m_pos.bar || (m_pos.staff && m_pos.staff->IsInPartGroup())) return false;
    CNote* current = m_pos.note;
    if (CodaOrFine()) m_pos.note = current;
    return false;
}

// Jumps to the coda, or ends at fine, when the current bar says so; true
// when it did.
bool ScoreScanner::CodaOrFine() {
    const std::uint32_t flags = MarksBar() ? MarksBar()->m_flags : 0;
    if ((flags & CBar::kFlagCoda) && m_alCoda) {
        JumpTo(m_parts[1].First());
        m_pendingKind = -1;
        m_alCoda = false;
        return true;
    }
    if ((flags & CBar::kFlagFine) && m_alFine) {
        m_pos.staffPos = CStaffList::Position();
        m_pos.barPos = CBarList::Position();
        m_pendingKind = -1;
        m_alFine = false;
        return true;
    }
    return false;
}

bool ScoreScanner::LoopMark(CNote* note, bool ignoreRepeats) {
    if (!m_mainPass || !note->IsHighlighted()) return false;
    if (!ignoreRepeats && LastNoteOfBar() && m_pendingKind == kKindEndRepeat && !m_secondPass) {
        return false;  // the repeat is played first; the mark is met again
    }
    m_pendingKind = -1;
    m_secondPass = false;
    ClearPartNumbers();
    m_loopEnd = true;
    return false;
}

// Note marks, high half first. True when the call ends here.
bool ScoreScanner::Marks(CNote* note) {
    std::uint32_t word = note->m_markWord;
    if (m_bisEnd && LastNoteOfBar()) {
        word |= kMarkRepeat;
        m_bisEnd = false;
    }
    const unsigned high = word >> 16;
    const unsigned low = word & 0xFFFF;
    if (high && MarkHalf(note, high, true)) return true;
    if (low && MarkHalf(note, low, false)) return true;
    return false;
}

bool ScoreScanner::MarkHalf(CNote* note, unsigned half, bool high) {
    if (half == kMarkRepeat) {
        if (note->IsInvisible()) return false;
        if (Skip()) {
            Skip() = 0;
            DropNote();
        }
        if (m_bisActive) {
            CNote* current = m_pos.note;
            JumpTo(m_parts[2].First());
            m_pos.note = current;
        }
        return true;
    }
    if (half & kMarkBis) {
        Skip() = 0;
        if (++m_bisCount == 1) {
            m_parts[2].Set(PositionOf(note));
            m_bisActive = true;
            if (!(half & (kMarkRepeat | kMarkInUse))) m_bisEnd = true;
        } else {
            m_parts[2].Clear();
            m_bisActive = false;
            m_bisCount = 0;
            m_bisEnd = true;
        }
        return false;
    }
    if (half & (kMarkBeforeJump | kMarkAfterJump)) {
        Skip() = 0;
        const bool skipNow = (half & kMarkBeforeJump) ? m_jumpPass : !m_jumpPass;
        if (skipNow) {
            Skip() = 1;
            m_skipUntilMark = true;
            DropNote();
        }
        return true;
    }
    if (half & 0x3FF) return VariationMark(note, half, high);
    return false;
}

// A first- or second-time variation for some parts.
bool ScoreScanner::VariationMark(CNote* note, unsigned half, bool high) {
    if (!(half & kMarkInUse) || Skip() || high) {
        const unsigned passes = half & 0x3;
        unsigned parts = (half >> 2) & 0xFF;
        const unsigned partBit = m_partNumber > 0 ? 1u << (m_partNumber - 1) : 1u;
        if (parts == 0) parts = partBit;
        const unsigned running = m_secondPass ? 2 : 1;
        Skip() = 0;
        m_skipUntilMark = false;
        if ((parts & partBit) && (passes & running)) return true;
        const bool keep = m_endingReturn && (MarksBar()->m_flags & CBar::kFlagVariationEnds) &&
                          static_cast<int>(parts) >= m_partNumber && !(parts & partBit);
        if (keep) return true;
        DropNote();
        if (!(high && !(half & kMarkInUse))) {
            Skip() = 1;
            if (high || !(half & kMarkInUse)) m_skipUntilMark = true;
            // An ending inside the bar that runs on, and an ending over the
            // rest of its bar, are passed over whole.
            if (high == ((half & kMarkInUse) != 0) && !LastNoteOfBar()) {
                m_skipInBar = true;
                m_skipInBarHigh = high;
                m_skipInBarOf = m_pos.bar;
            }
            if (LastNoteOfBar()) {
                Skip() = 0;
                m_skipUntilMark = false;
            }
        }
        // The bar line still counts at a line's end, or where it is the end
        // repeat after endings inside the bar (the endings at the end of a
        // strain, as bagpipe music writes them): the first time through it
        // repeats the strain, the second time it ends the repeat.
        const std::uint32_t flags = MarksBar()->m_flags;
        const bool repeatAhead = m_pendingKind == kKindEndRepeat || m_pendingKind == kKindEndBeginRepeat;
        if (!((flags & CBar::kFlagLineEnd) || ((flags & CBar::kFlagVariationEnds) && !m_secondPass) || repeatAhead)) {
            m_pendingKind = -1;
        }
        return true;
    }
    return InUseVariation(note, half);
}

bool ScoreScanner::InUseVariation(CNote* note, unsigned half) {
    const unsigned passes = half & 0x3;
    unsigned parts = (half >> 2) & 0xFF;
    const unsigned partBit = m_partNumber > 0 ? 1u << (m_partNumber - 1) : 1u;
    if (parts == 0) parts = partBit;
    if (passes == 2 && !(m_pos.staff && m_pos.staff->ContinuesPartGroup())) {
        for (int j = 1; j <= 8; ++j) {
            if (parts & (1u << (j - 1))) m_partNumbers[static_cast<std::size_t>(j)].SetSecond(PositionOf(note));
        }
    }
    // A second ending for this part is passed over the first time; one
    // that names only other parts ("2 of 2" over the end of part 1) is
    // lent to them, and its own part plays it every time.
    if (passes == 2 && !m_secondPass && (parts & partBit)) {
        if (!m_mainPass) {
            m_secondPass = true;
        } else {
            DropNote();
            Skip() = 1;
        }
        return true;
    }
    if (passes == 1 && m_secondPass && (parts & partBit)) {
        const int number = std::clamp(m_partNumber, 0, kStartEntry - 2);
        CPart& entry = m_partNumbers[static_cast<std::size_t>(number)];
        // A second ending lent by another part is gone to wherever it
        // stands, unless the part's own second ending follows this one:
        // then the first ending is passed over to it.
        const bool lent = entry.HasSecond() && entry.Second().bar != nullptr &&
                          entry.Second().bar->GetPartNumber() != m_partNumber;
        if (!entry.HasSecond() || (lent ? SecondEndingFollows(*note, false) : !SecondEndingFollows(*note, true))) {
            Skip() = 1;
            m_restoreKind = true;
            DropNote();
        } else {
            JumpTo(entry.Second());
            // The bar line that counts is now the second ending's bar's.
            m_pendingKind = BarKind(MarksBar());
            CPart& next = m_partNumbers[static_cast<std::size_t>(number + 1)];
            if (next.First().notePos == entry.Second().notePos && next.First().bar == entry.Second().bar) next.Clear();
            m_endingReturn = true;
            m_rescan = true;
        }
        return true;
    }
    return false;
}

// Whether the second ending follows the first ending the note opens with
// no note between (bars without notes aside): the second time through the
// scan then goes straight on to it. Bars between them stand under no
// bracket and are played both times: only the first ending is passed over.
// A note the repeat structure does not read (a further part of a group),
// or an ending at the score's end, is answered with orElse.
bool ScoreScanner::SecondEndingFollows(const CNote& note, bool orElse) {
    if (!m_structure) m_structure = RepeatStructure::Of(m_staffs);
    const RepeatStructure::Ending* ending = m_structure->EndingOpenedBy(note);
    if (ending == nullptr) return orElse;
    const std::vector<RepeatStructure::Note>& notes = m_structure->Notes();
    const std::size_t next = ending->last + 1;
    return next >= notes.size() ? orElse : (notes[next].passes & 2) != 0;
}

// Drum drags and ruffs are written out as gracenotes: the notes after the
// rudiment are passed over.
void ScoreScanner::SwallowDrumNotes(const CNote* note) {
    int count = 0;
    if (note->m_shape == CNote::kShapeDrag || note->m_shape == CNote::kShapeOpenDrag) count = 1;
    if (note->m_shape == CNote::kShapeFourStrokeRuff || note->m_shape == CNote::kShapeSwissRuff) count = 2;
    for (; count > 0 && m_pos.notePos; --count) m_pos.bar->m_notes.GetNext(m_pos.notePos);
}

// ------------------------------------------------------------------- bars

ScoreScanner::Step ScoreScanner::BarStep(int kind) {
    if (kind < 0) return Step::Advance;
    // A segno on any bar line marks where a D.S. returns to.
    if (MarksBar() && (MarksBar()->m_flags & CBar::kFlagSegno)) m_parts[0].Set(m_pos);
    // The parts of a group turn back, end or jump together, at the bar line
    // of their last part: the parts before it go on to the next part.
    const bool groupGoesOn = m_pos.staff && m_pos.staff->IsContinuedByNext();
    if (groupGoesOn && (kind == kKindEndPart || kind == kKindDouble || kind == kKindEndRepeat ||
                        kind == kKindEndBeginRepeat)) {
        m_pendingKind = -1;
        return Step::Advance;
    }
    if (m_pos.staff && m_pos.staff->IsPartGroupLast() && CodaOrFine()) {
        return m_pos.barPos || m_pos.staffPos ? Step::Return : Step::Advance;
    }
    switch (kind) {
        case kKindBeginRepeat:
        case kKindEndBeginRepeat: return BeginRepeat(kind);
        case kKindEndRepeat: return EndRepeat(kind);
        case kKindEndPart:
        case kKindDouble: return EndPart();
        default: return PlainBar();
    }
}

ScoreScanner::Step ScoreScanner::PlainBar() {
    m_repeatAtEnd = NoPositionsLeft() && !m_secondPass && BarKind(MarksBar()) == kKindEndRepeat;
    m_pendingKind = -1;
    return Step::Return;
}

ScoreScanner::Step ScoreScanner::BeginRepeat(int kind) {
    const auto k = static_cast<std::size_t>(PartIndex());
    if (!m_secondPass) m_parts[2 * k + (kind == kKindBeginRepeat ? 3 : 4)].Set(m_pos);
    if (kind == kKindBeginRepeat) {
        m_pendingKind = -1;
        return Step::Return;
    }
    return EndRepeat(kind);
}

ScoreScanner::Step ScoreScanner::EndRepeat(int kind) {
    if (!m_secondPass) {
        m_parts[1].Set(m_pos);
        m_staffEnd = NoPositionsLeft() && !(MarksBar() && (MarksBar()->m_flags & kJumpFlags));
        if (m_parts[3].IsEmpty()) {
            m_pendingKind = -1;  // a repeat end without a start plays on
            return Step::Return;
        }
        m_secondPass = true;
        const PlayPosition next = m_parts[4].First();
        JumpTo(m_parts[3].First());
        if (kind == kKindEndBeginRepeat) m_parts[3].Set(next);
    } else {
        m_secondPassPart = MarksBar() ? MarksBar()->GetPartNumber() : -1;
        if (m_endingReturn) {
            m_endingReturn = false;
            JumpTo(m_parts[1].First());
        }
        DsDc(false);
        m_parts[3].Set(m_pos);
    }
    ClearSkips();
    m_pendingKind = -1;
    return Step::Return;
}

// A repeat or part end at the last part of a group ends the skipping of
// every part of the group: the first part was passed (a second-time ending
// it dropped) before the group's bar line came.
void ScoreScanner::ClearSkips() {
    if (m_pos.staff && m_pos.staff->ContinuesPartGroup()) {
        std::fill(m_skip.begin(), m_skip.end(), 0);
    } else {
        Skip() = 0;
    }
}

ScoreScanner::Step ScoreScanner::EndPart() {
    m_secondPass = false;
    if (DsDc(true)) return Step::Return;
    if (!m_staffEnd) {
        if ((MarksBar() && (MarksBar()->m_flags & CBar::kFlagVariationEnds)) || m_endingReturn) {
            m_secondPass = false;
            if (m_endingReturn) {
                m_endingReturn = false;
                JumpTo(m_parts[1].First());
            }
        }
        m_parts[3].Set(m_pos);
    } else if (m_pos.staff && !m_pos.staff->IsPartGroupFirst()) {
        if (!NoPositionsLeft()) {
            JumpTo(m_partNumbers[static_cast<std::size_t>(std::clamp(m_partNumber + 1, 0, kStartEntry - 1))].First());
            m_staffEnd = false;
        } else {
            m_partNumber = 0;
            m_secondPass = false;
        }
    }
    ClearSkips();
    m_pendingKind = -1;
    return Step::Return;
}

// D.S. and D.C. at the current bar. True when a D.S. jumped and the step
// is to end.
bool ScoreScanner::DsDc(bool dsEndsStep) {
    if (!MarksBar()) return false;
    const std::uint32_t flags = MarksBar()->m_flags;
    const auto alFineOrCoda = [&] {
        if (flags & CBar::kFlagAlFine) {
            m_alFine = true;
        } else if (flags & CBar::kFlagAlCoda) {
            m_parts[1].Set(m_pos);
            m_alCoda = true;
        }
    };
    if (flags & CBar::kFlagDalSegno) {
        alFineOrCoda();
        if (!m_jumpPass) {
            const int kind = BarKind(MarksBar());
            m_jumpPass = true;
            JumpTo(m_parts[0].First());
            m_endingReturn = false;
            Skip() = 0;
            m_pendingKind = kind;
            if (dsEndsStep) return true;
        } else {
            m_jumpPass = false;
        }
    }
    if (flags & CBar::kFlagDaCapo) {
        alFineOrCoda();
        JumpTo(m_partNumbers[0].First());
    }
    return false;
}

// ---------------------------------------------------------------- advance

void ScoreScanner::AdvanceStep() {
    if (m_pos.barPos) {
        AdvanceBar();
    } else if (m_pos.staffPos) {
        AdvanceStaff();
    } else if (m_repeatAtEnd) {
        JumpTo(m_partNumbers[static_cast<std::size_t>(std::clamp(m_partNumber, 0, kStartEntry - 1))].First());
        m_repeatAtEnd = false;
    } else {
        m_staffEnd = false;
        m_ended = true;
    }
}

void ScoreScanner::AdvanceStaff() {
    const CStaffList::Position here = m_pos.staffPos;
    CStaff* staff = m_staffs.GetNext(m_pos.staffPos);
    m_pos.staff = staff;
    m_pos.bar = nullptr;
    m_pos.barPos = CBarList::Position();
    m_pos.notePos = CNoteList::Position();
    const int k = std::clamp(staff->GetPartIndex(), 0, static_cast<int>(m_skip.size()) - 1);
    // In a repeat's second pass each further part of a group resumes at its
    // own repeat start. The first part's is where the repeat went back to:
    // coming to the first part again (the next line of the group) goes on.
    CPart& resume = m_parts[static_cast<std::size_t>(2 * k + 3)];
    if (k > 0 && k != m_partIndexInUse && m_secondPass && !resume.IsEmpty()) {
        const PlayPosition position = resume.First();
        resume.Clear();
        JumpTo(position);
        return;
    }
    m_partIndexInUse = k;
    if (staff->IsLegendOnly()) return;
    if (staff->IsTitleStaff()) {
        if (!staff->m_titleText.empty()) StartTune(here);
        return;
    }
    m_pos.barPos = staff->m_bars.GetHeadPosition();
}

// A title staff with a title starts a new tune: its tables start afresh.
void ScoreScanner::StartTune(CStaffList::Position staffPos) {
    ClearPartNumbers();
    PlayPosition start;
    start.staffPos = staffPos;
    m_partNumbers[0].Set(start);
    m_partNumber = 0;
    m_secondPass = false;
    m_repeatAtEnd = false;
    std::fill(m_skip.begin(), m_skip.end(), 0);
    m_staffEnd = false;
    m_skipUntilMark = false;
}

void ScoreScanner::AdvanceBar() {
    CBar* bar = m_pos.staff->m_bars.GetNext(m_pos.barPos);
    if (bar->CountVisit()) {
        if (m_report) {
            m_report("Player loop detected on staff " + std::to_string(m_pos.staff->GetStaffNumber()) +
                     " bar number " + std::to_string(bar->GetBarNumber()) + ".\n\nPlayer scanning has stopped.");
        }
        m_ended = true;
        m_pendingKind = -1;
        return;
    }
    m_pos.bar = bar;
    m_pos.staff = bar->GetStaff() ? bar->GetStaff() : m_pos.staff;
    m_pendingKind = BarKind(MarksBar());
    // The second time through ends with the part, unless the bar after the
    // end repeat (or after plain empty bars that follow it) opens the second
    // ending (a first ending closed by the repeat): that ending is the
    // second time's. Empty bars that lead elsewhere (to the next part's
    // start repeat) end it.
    if (m_secondPassPart != -1 && MarksBar()->GetPartNumber() != m_secondPassPart &&
        LeadsToSecondEnding(m_staffs, *MarksBar())) {
        m_secondPassPart = MarksBar()->GetPartNumber();
    }
    if (m_secondPassPart != -1 && MarksBar()->GetPartNumber() != m_secondPassPart) {
        m_secondPass = false;
        m_secondPassPart = -1;
    }
    m_pos.notePos = bar->m_notes.GetHeadPosition();
}

}  // namespace vantra

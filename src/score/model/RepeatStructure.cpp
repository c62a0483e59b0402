#include "score/model/RepeatStructure.h"

#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

constexpr std::uint32_t kPasses = 0x3;            // first and second time
constexpr std::uint32_t kParts = 0x3FC;           // the parts a variation is for
constexpr std::uint32_t kNumbering = kPasses | kParts;
constexpr std::uint32_t kClose = CNote::kMarkOpenStart;
constexpr std::uint32_t kRunsOn = CNote::kMarkOpenEnd;
constexpr std::uint32_t kCarriedOn = kClose | kRunsOn;  // an ending going on from the line before
constexpr std::uint32_t kOtherMarks = 0x7000;     // "bis" and the D.S. passes
constexpr std::uint32_t kJumpFlags = CBar::kFlagCoda | CBar::kFlagFine | CBar::kFlagDalSegno |
                                     CBar::kFlagDaCapo | CBar::kFlagAlFine | CBar::kFlagAlCoda;

bool OpensEnding(std::uint32_t word) { return (word & kPasses) != 0 || ((word >> 16) & kPasses) != 0; }

bool IsSectionEnd(int kind) {
    return kind == CBar::kBarLineThinThick || kind == CBar::kBarLineDouble || kind == CBar::kBarLineLeftRepeat;
}

// Whether the staff is a line of the tune's music that carries endings
// (not a title, a legend, or a further part of a group).
bool IsLeadingLine(const CStaff& staff) {
    return !staff.IsTitleStaff() && !staff.IsLegendOnly() && !staff.ContinuesPartGroup();
}

// The note whose marks open the bar: its first melody note, or a
// gracenote before it that carries marks (a bagpipe file may open an
// ending on an embellishment's first gracenote).
const CNote* OpeningNote(const CBar& bar) {
    for (const auto& note : bar.m_notes) {
        if (note->m_markWord != 0 || !note->IsGraceNote()) return note.get();
    }
    return nullptr;
}

}  // namespace

// The bar's opening note opens the ending in the low half with no other
// repeat mark, and no note after it is marked but the bar's last, which
// may close it: the ending takes the rest of the bar (not drawn open at
// its end), ends with it (closed by its last note) or runs on past it
// (drawn open, as the Note panel's marks leave it).
std::uint32_t RepeatStructure::WholeBarEnding(const CBar& bar) {
    const CNote* opening = OpeningNote(bar);
    if (opening == nullptr) return 0;
    const std::uint32_t word = opening->m_markWord;
    const std::uint32_t low = word & 0xFFFF;
    if ((word >> 16) != 0 || (low & kPasses) == 0 || (low & ~(kNumbering | kRunsOn)) != 0) return 0;
    bool closed = (low & kRunsOn) == 0;
    bool after = false;
    for (const auto& note : bar.m_notes) {
        if (note.get() == opening) {
            after = true;
            continue;
        }
        if (!after || note->m_markWord == 0) continue;
        if (note->m_markWord != kClose || closed || note.get() != bar.m_notes.GetTail()) return 0;
        closed = true;
    }
    return low & kNumbering;
}

namespace {

// Whether the ending the bar's opening note opens runs on past the bar:
// drawn open at its end, and no note of the bar closes it.
bool RunsOnPastBar(const CBar& bar) {
    const CNote* opening = OpeningNote(bar);
    if (opening == nullptr || (opening->m_markWord & kRunsOn) == 0) return false;
    const CNote* last = bar.m_notes.GetTail();
    return last == opening || last->m_markWord != kClose;
}

bool PlainLine(const CBar& bar) { return bar.GetBarLineType() <= CBar::kBarLineSingle; }

// The leading line before or after a staff, over titles without a text,
// legends and further parts of a group; null at a tune's start or end.
const CStaff* NeighbourLine(const ObjectList<CStaff>* staffs, const CStaff& staff, bool after) {
    if (staffs == nullptr) return nullptr;
    auto pos = staffs->Find(&staff);
    if (!pos) return nullptr;
    for (;;) {
        if (after) {
            staffs->GetNext(pos);
        } else {
            staffs->GetPrev(pos);
        }
        if (!pos) return nullptr;
        const CStaff* line = staffs->GetAt(pos);
        if (line->IsTitleStaff() && !line->m_titleText.empty()) return nullptr;
        if (IsLeadingLine(*line)) return line;
    }
}

}  // namespace

const CBar* RepeatStructure::NeighbourBar(const ObjectList<CStaff>* staffs, const CBar& bar, bool after) {
    const CStaff* staff = bar.GetStaff();
    if (staff == nullptr || !IsLeadingLine(*staff)) return nullptr;
    if (after && !PlainLine(bar)) return nullptr;
    const CBar* at = &bar;
    for (;;) {
        const CBar* next = after ? staff->GetNextBar(at) : staff->GetPrevBar(at);
        while (next == nullptr) {
            staff = NeighbourLine(staffs, *staff, after);
            if (staff == nullptr) return nullptr;
            next = after ? staff->GetFirstBar() : staff->GetLastBar();
        }
        if (!after && !PlainLine(*next)) return nullptr;
        if (!next->m_notes.IsEmpty()) return next;
        if (after && !PlainLine(*next)) return nullptr;
        at = next;
    }
}

namespace {

// Whether no bar with notes stands before bar on its line.
bool FirstMusicOfLine(const CBar& bar) {
    const CStaff* staff = bar.GetStaff();
    for (const CBar* b = staff != nullptr ? staff->GetPrevBar(&bar) : nullptr; b != nullptr; b = staff->GetPrevBar(b)) {
        if (!b->m_notes.IsEmpty()) return false;
    }
    return true;
}

}  // namespace

std::uint32_t RepeatStructure::MarkOf(const ObjectList<CStaff>* staffs, const CNote& note) {
    const CBar* bar = note.GetBar();
    const std::uint32_t word = note.m_markWord;
    if (bar == nullptr) return word;
    const std::uint32_t ending = WholeBarEnding(*bar);
    if (ending == 0) return word;
    const CBar* before = NeighbourBar(staffs, *bar, false);
    const CBar* after = NeighbourBar(staffs, *bar, true);
    const bool carriesOn = before != nullptr && WholeBarEnding(*before) == ending;
    const bool goesOn = after != nullptr && WholeBarEnding(*after) == ending;
    if (!carriesOn && !goesOn) return word;
    const bool opening = &note == OpeningNote(*bar);
    const bool last = &note == bar->m_notes.GetTail();
    // The ending's last bar closes it, unless its own marks run it on past
    // the bar (it then goes on as they say).
    const bool closes = last && !goesOn && !RunsOnPastBar(*bar);
    std::uint32_t mark = 0;
    if (opening && !carriesOn) mark = ending | kRunsOn;
    // The first note of a later line carries the ending on, as its bracket
    // there opens at the line's start.
    if (opening && carriesOn && FirstMusicOfLine(*bar) && !closes) mark = kCarriedOn;
    if (closes) mark |= kClose;
    return mark;
}

bool RepeatStructure::IsEndRepeat(int line) {
    return line == CBar::kBarLineRightRepeat || line == CBar::kBarLineRightLeftRepeat;
}

int RepeatStructure::PassedEndRepeat(int line) {
    return line == CBar::kBarLineRightLeftRepeat ? CBar::kBarLineLeftRepeat : CBar::kBarLineSingle;
}

RepeatStructure RepeatStructure::Of(const ObjectList<CStaff>& staffs) {
    RepeatStructure structure;
    structure.ReadStaffs(staffs);
    for (Note& note : structure.m_notes) note.mark = MarkOf(&staffs, *note.note);
    structure.MarkEndings(0);
    structure.MarkEndings(16);
    structure.FindRepeats();
    structure.FindPickups();
    return structure;
}

void RepeatStructure::ReadStaffs(const ObjectList<CStaff>& staffs) {
    bool tuneStarts = true;
    for (const auto& staff : staffs) {
        if (staff->IsTitleStaff()) {
            if (!staff->m_titleText.empty()) tuneStarts = true;
            continue;
        }
        if (!IsLeadingLine(*staff)) continue;
        for (const auto& bar : staff->m_bars) {
            if (bar->m_flags & kJumpFlags) m_hasJumps = true;
            m_bars.push_back({bar.get(), m_notes.size(), tuneStarts, false, bar->GetPartNumber()});
            tuneStarts = false;
            std::size_t index = 0;
            for (const auto& note : bar->m_notes) {
                for (const std::uint32_t half : {note->m_markWord & 0xFFFF, note->m_markWord >> 16}) {
                    if (half & kPasses) m_hasEndings = true;
                    if (half & kOtherMarks) m_hasJumps = true;
                }
                // Part numbers are followed on an ending over whole bars
                // (the low half, in use); elsewhere they pass notes over
                // as the playback's variations do.
                const std::uint32_t low = note->m_markWord & 0xFFFF;
                const bool partsFollowed = (low & kPasses) && (low & kRunsOn);
                if (((low & kParts) && !partsFollowed) || ((note->m_markWord >> 16) & kParts)) m_hasJumps = true;
                m_noteIndex[note.get()] = m_notes.size();
                m_notes.push_back({note.get(), m_bars.size() - 1, index++, note->m_markWord, 0});
            }
        }
    }
}

// The notes of one half of the marks (low: endings over whole bars; high:
// an ending opened and closed inside its bar) that each ending takes: from
// its opening note (with the gracenotes that lead to it) to the note that
// closes it; an ending not drawn open at its end takes the rest of its bar
// (an ending inside a bar, the note alone). One that is never closed ends
// at a bar line heavier than a single one or before a bar that opens
// another ending, across the ends of lines; inside a bar, before the note
// that opens another ending or at the bar line. An ending always stops
// before a note that opens another, in either half.
void RepeatStructure::MarkEndings(int shift) {
    auto half = [shift](const Note& n) { return (n.mark >> shift) & 0xFFFF; };
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const std::uint32_t open = half(m_notes[i]);
        if ((open & kPasses) == 0) continue;
        std::size_t from = i;
        while (from > 0 && m_notes[from - 1].bar == m_notes[i].bar && m_notes[from - 1].note->IsGraceNote() &&
               half(m_notes[from - 1]) == 0) {
            --from;
        }
        std::size_t to = i;  // the last note of the ending
        if (!(open & kRunsOn)) {
            if (shift == 0) {
                while (to + 1 < m_notes.size() && m_notes[to + 1].bar == m_notes[i].bar) ++to;
            }
        } else {
            for (std::size_t k = i + 1; k < m_notes.size(); ++k) {
                const Note& n = m_notes[k];
                if (n.bar != m_notes[k - 1].bar) {
                    if (shift != 0) break;  // an ending of the second group stays in its bar
                    const CBar* before = m_bars[m_notes[k - 1].bar].bar;
                    if (before->GetBarLineType() > CBar::kBarLineSingle) break;
                    if (m_bars[n.bar].startsTune) break;
                }
                if (OpensEnding(n.mark)) break;
                to = k;
                if ((half(n) & (kClose | kRunsOn)) == kClose) break;
            }
        }
        // An ending over whole bars whose numbers leave out its own part is
        // lent to the parts they name: its own part plays it every time.
        const std::uint32_t parts = shift == 0 ? (open & kParts) >> 2 : 0;
        const int part = m_bars[m_notes[i].bar].part;
        const bool lent = parts != 0 && (parts & (part > 0 ? 1u << (part - 1) : 1u)) == 0;
        for (std::size_t k = from; k <= to && !lent; ++k) {
            const std::uint32_t passes = open & kPasses;
            m_notes[k].passes = m_notes[k].passes ? (m_notes[k].passes & passes) : passes;
            if (m_notes[k].passes == 0) m_notes[k].passes = passes;
        }
        m_endings.push_back({static_cast<std::uint16_t>(open), shift != 0, i, from, to, parts, lent});
    }
}

// Each end repeat goes back to the bar after the last start repeat,
// section line, end repeat or title before it.
void RepeatStructure::FindRepeats() {
    std::size_t from = 0;
    for (std::size_t b = 0; b < m_bars.size(); ++b) {
        if (m_bars[b].startsTune) from = b;
        const int kind = m_bars[b].bar->GetBarLineType();
        if (IsEndRepeat(kind)) {
            m_repeats.push_back({from, b});
            from = b + 1;
        } else if (IsSectionEnd(kind)) {
            from = b + 1;
        }
    }
}

// A part's first bar with notes (after a title, a section line or a
// repeat sign) that holds less than its time is its pickup.
void RepeatStructure::FindPickups() {
    bool partStarts = true;
    for (Bar& bar : m_bars) {
        if (bar.startsTune) partStarts = true;
        if (partStarts && !bar.bar->m_notes.IsEmpty()) {
            bar.pickup = bar.bar->m_capacity > 0 && bar.bar->m_filledTicks < bar.bar->m_capacity;
            partStarts = false;
        }
        const int kind = bar.bar->GetBarLineType();
        if (IsEndRepeat(kind) || IsSectionEnd(kind)) partStarts = true;
    }
}

std::size_t RepeatStructure::RepeatFrom(std::size_t bar) const {
    for (const Repeat& repeat : m_repeats) {
        if (repeat.to == bar) return repeat.from;
    }
    return bar;
}

const RepeatStructure::Ending* RepeatStructure::LentSecondEnding(std::size_t bar) const {
    if (bar >= m_bars.size()) return nullptr;
    const int part = m_bars[bar].part;
    const std::uint32_t bit = part > 0 ? 1u << (part - 1) : 1u;
    std::size_t tune = bar;  // the tune's first bar
    while (tune > 0 && !m_bars[tune].startsTune) --tune;
    const Ending* lent = nullptr;
    for (const Ending& ending : m_endings) {
        const std::size_t at = m_notes[ending.opening].bar;
        if (at < tune || at >= bar || ending.inBar || !(ending.mark & 2) || !(ending.parts & bit)) continue;
        if (m_bars[at].part != part && (lent == nullptr || ending.opening < lent->opening)) lent = &ending;
    }
    return lent;
}

const RepeatStructure::Ending* RepeatStructure::LentInPlaceOf(const Ending& first) const {
    if (first.lent || first.inBar || (first.mark & kPasses) != 1) return nullptr;
    if (first.last + 1 < m_notes.size() && (m_notes[first.last + 1].passes & 2)) return nullptr;
    return LentSecondEnding(m_notes[first.first].bar);
}

const RepeatStructure::Ending* RepeatStructure::LentEndingFor(std::size_t endRepeat) const {
    for (const Repeat& repeat : m_repeats) {
        if (repeat.to != endRepeat) continue;
        for (const Ending& ending : m_endings) {
            const std::size_t bar = m_notes[ending.first].bar;
            if (bar < repeat.from || bar > repeat.to || (ending.mark & kPasses) != 1) continue;
            if (const Ending* lent = LentInPlaceOf(ending)) return lent;
        }
    }
    return nullptr;
}

std::size_t RepeatStructure::StretchEnd(std::size_t bar) const {
    for (std::size_t b = bar; b < m_bars.size(); ++b) {
        const int kind = m_bars[b].bar->GetBarLineType();
        if (IsEndRepeat(kind) || IsSectionEnd(kind)) return b;
        if (b + 1 == m_bars.size() || m_bars[b + 1].startsTune) return b;
    }
    return bar;
}

std::uint32_t RepeatStructure::MarkOf(const CNote& note) const {
    const auto it = m_noteIndex.find(&note);
    return it == m_noteIndex.end() ? note.m_markWord : m_notes[it->second].mark;
}

const RepeatStructure::Ending* RepeatStructure::EndingOpenedBy(const CNote& note) const {
    const auto it = m_noteIndex.find(&note);
    if (it == m_noteIndex.end()) return nullptr;
    for (const Ending& ending : m_endings) {
        if (ending.opening == it->second) return &ending;
    }
    return nullptr;
}

}  // namespace vantra

#include "score/model/PlayingOrder.h"

#include <algorithm>

#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

constexpr std::uint32_t kPasses = 0x3;            // first and second time
constexpr std::uint32_t kParts = 0x3FC;           // the parts a variation is for
constexpr std::uint32_t kClose = CNote::kMarkOpenStart;
constexpr std::uint32_t kRunsOn = CNote::kMarkOpenEnd;
constexpr std::uint32_t kOtherMarks = 0x7000;     // "bis" and the D.S. passes
constexpr std::uint32_t kJumpFlags = CBar::kFlagCoda | CBar::kFlagFine | CBar::kFlagDalSegno |
                                     CBar::kFlagDaCapo | CBar::kFlagAlFine | CBar::kFlagAlCoda;
constexpr int kMaxPasses = 4;  // a bar met more often than this is a runaway

struct Note {
    const CNote* note;
    std::size_t bar;    // index into the tune's bars
    std::size_t index;  // in its bar
    std::uint32_t passes = 0;  // the endings it belongs to; 0 for every pass
};

struct Bar {
    const CBar* bar;
    std::size_t firstNote;  // index into the notes
    bool startsTune;        // the first bar after a title
};

bool OpensEnding(const CNote& note) {
    return (note.m_markWord & kPasses) != 0 || ((note.m_markWord >> 16) & kPasses) != 0;
}

// The notes of one half of the mark words (low: endings over whole bars;
// high: an ending opened and closed inside its bar) that each ending takes:
// from its opening note (with the gracenotes that lead to it) to the note
// that closes it; an ending not drawn open at its end takes the rest of its
// bar (an ending inside a bar, the note alone). One that is never closed
// ends at a bar line heavier than a single one or before a bar that opens
// another ending, across the ends of lines; inside a bar, before the note
// that opens another ending or at the bar line. An ending always stops
// before a note that opens another, in either half.
void MarkEndings(std::vector<Note>& notes, const std::vector<Bar>& bars, int shift) {
    auto half = [shift](const Note& n) { return (n.note->m_markWord >> shift) & 0xFFFF; };
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const std::uint32_t open = half(notes[i]);
        if ((open & kPasses) == 0) continue;
        std::size_t from = i;
        while (from > 0 && notes[from - 1].bar == notes[i].bar && notes[from - 1].note->IsGraceNote() &&
               half(notes[from - 1]) == 0) {
            --from;
        }
        std::size_t to = i;  // the last note of the ending
        if (!(open & kRunsOn)) {
            if (shift == 0) {
                while (to + 1 < notes.size() && notes[to + 1].bar == notes[i].bar) ++to;
            }
        } else {
            for (std::size_t k = i + 1; k < notes.size(); ++k) {
                const Note& n = notes[k];
                if (n.bar != notes[k - 1].bar) {
                    if (shift != 0) break;  // an ending of the second group stays in its bar
                    const CBar* before = bars[notes[k - 1].bar].bar;
                    if (before->GetBarLineType() > CBar::kBarLineSingle) break;
                    if (bars[n.bar].startsTune) break;
                }
                if (OpensEnding(*n.note)) break;
                to = k;
                if ((half(n) & (kClose | kRunsOn)) == kClose) break;
            }
        }
        for (std::size_t k = from; k <= to; ++k) {
            const std::uint32_t passes = open & kPasses;
            notes[k].passes = notes[k].passes ? (notes[k].passes & passes) : passes;
            if (notes[k].passes == 0) notes[k].passes = passes;
        }
    }
}

bool IsSectionEnd(int kind) {
    return kind == CBar::kBarLineThinThick || kind == CBar::kBarLineDouble || kind == CBar::kBarLineLeftRepeat;
}

}  // namespace

PlayingOrder PlayingOrder::Of(const ObjectList<CStaff>& staffs) {
    PlayingOrder order;
    std::vector<Bar> bars;
    std::vector<Note> notes;
    bool tuneStarts = true;
    for (const auto& staff : staffs) {
        if (staff->IsTitleStaff()) {
            if (!staff->m_titleText.empty()) tuneStarts = true;
            continue;
        }
        if (staff->IsLegendOnly() || staff->ContinuesPartGroup()) continue;
        for (const auto& bar : staff->m_bars) {
            if (bar->m_flags & kJumpFlags) order.hasJumps = true;
            bars.push_back({bar.get(), notes.size(), tuneStarts});
            tuneStarts = false;
            std::size_t index = 0;
            for (const auto& note : bar->m_notes) {
                for (const std::uint32_t half : {note->m_markWord & 0xFFFF, note->m_markWord >> 16}) {
                    if (half & kPasses) order.hasEndings = true;
                    if ((half & kParts) || (half & kOtherMarks)) order.hasJumps = true;
                }
                notes.push_back({note.get(), bars.size() - 1, index++});
            }
        }
    }
    MarkEndings(notes, bars, 0);
    MarkEndings(notes, bars, 16);

    // The walk: a pass through a repeated stretch plays the notes of no
    // ending and those of the ending for that pass; the first time through,
    // the second ending is passed over to the end repeat (after it, or
    // after bars both times share).
    std::vector<int> visits(bars.size(), 0);
    std::size_t repeatStart = 0;
    int pass = 1;
    bool repeatDone = false;  // an end repeat passed the second time
    auto restart = [&](std::size_t bar) {
        repeatStart = bar;
        pass = 1;
        repeatDone = false;
    };
    std::size_t b = 0;
    while (b < bars.size()) {
        if (++visits[b] > kMaxPasses) {
            order.runaway = true;
            break;
        }
        order.walk.push_back(bars[b].bar);
        const std::size_t endNote = b + 1 < bars.size() ? bars[b + 1].firstNote : notes.size();
        for (std::size_t k = bars[b].firstNote; k < endNote; ++k) {
            const Note& n = notes[k];
            if (repeatDone && (n.passes == 0 || (n.passes & 1))) {
                // Past the second ending that follows the end repeat: a new stretch.
                pass = 1;
                repeatDone = false;
            }
            const bool plays = n.passes == 0 || (n.passes & static_cast<std::uint32_t>(pass));
            if (!plays) continue;
            if (!order.stretches.empty() && order.stretches.back().bar == bars[b].bar &&
                order.stretches.back().end == n.index) {
                ++order.stretches.back().end;
            } else {
                order.stretches.push_back({bars[b].bar, n.index, n.index + 1});
            }
        }
        const int kind = bars[b].bar->GetBarLineType();
        if (kind == CBar::kBarLineRightRepeat || kind == CBar::kBarLineRightLeftRepeat) {
            if (pass == 1) {
                pass = 2;
                b = repeatStart;
                continue;
            }
            restart(b + 1);
            // A second ending after the end repeat is still played now.
            pass = 2;
            repeatDone = true;
        } else if (IsSectionEnd(kind)) {
            restart(b + 1);
        }
        ++b;
        if (b < bars.size() && bars[b].startsTune) restart(b);
    }
    return order;
}

std::vector<const CNote*> PlayingOrder::Notes() const {
    std::vector<const CNote*> played;
    for (const PlayedStretch& stretch : stretches) {
        auto it = stretch.bar->m_notes.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(stretch.first));
        for (std::size_t i = stretch.first; i < stretch.end; ++i, ++it) played.push_back(it->get());
    }
    return played;
}

double PlayingOrder::TickSeconds(const CBar& bar) {
    const CStaff* staff = bar.GetStaff();
    int tempo = bar.m_tempo & 0xFF;
    if (tempo == 0 && staff != nullptr) tempo = staff->m_tempo & 0xFF;
    if (tempo == 0) tempo = 80;
    return 60.0 / tempo / (bar.m_ticksPerBeat > 0 ? bar.m_ticksPerBeat : 16);
}

double PlayingOrder::Seconds() const {
    double seconds = 0;
    for (const PlayedStretch& stretch : stretches) {
        const CBar& bar = *stretch.bar;
        const double tickSeconds = TickSeconds(bar);
        // A tuplet's notes take the share its numbers give them.
        float ratio = 1.0f;
        int toGo = 0;
        std::size_t index = 0;
        for (const auto& item : bar.m_notes) {
            const CNote& note = *item;
            const bool counted = !note.IsGraceNote() && !note.IsNonNote() && !note.HasAbbreviation();
            if (counted && toGo == 0 && (note.m_tupletWord & 0xF) != 0) {
                const int p = (note.m_tupletWord >> 8) & 0xF;
                const int q = (note.m_tupletWord >> 4) & 0xF;
                ratio = p != 0 ? static_cast<float>(q) / static_cast<float>(p) : 1.0f;
                toGo = note.m_tupletWord & 0xF;
            }
            const float share = counted ? note.m_duration * (toGo > 0 ? ratio : 1.0f) : 0.0f;
            if (counted && toGo > 0) --toGo;
            if (index >= stretch.first && index < stretch.end) seconds += share * tickSeconds;
            ++index;
        }
    }
    return seconds;
}

}  // namespace vantra

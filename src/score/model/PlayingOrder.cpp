#include "score/model/PlayingOrder.h"

#include <algorithm>
#include <optional>

#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

constexpr int kMaxPasses = 4;  // a bar met more often than this is a runaway

bool IsSectionEnd(int kind) {
    return kind == CBar::kBarLineThinThick || kind == CBar::kBarLineDouble || kind == CBar::kBarLineLeftRepeat;
}

}  // namespace

PlayingOrder PlayingOrder::Of(const ObjectList<CStaff>& staffs) { return Of(RepeatStructure::Of(staffs)); }

PlayingOrder PlayingOrder::Of(const RepeatStructure& structure) {
    PlayingOrder order;
    order.hasEndings = structure.HasEndings();
    order.hasJumps = structure.HasJumps();
    const std::vector<RepeatStructure::Bar>& bars = structure.Bars();
    const std::vector<RepeatStructure::Note>& notes = structure.Notes();

    // The walk: a pass through a repeated stretch plays the notes of no
    // ending and those of the ending for that pass; the first time through,
    // the second ending is passed over to the end repeat (after it, or
    // after bars both times share).
    std::vector<int> visits(bars.size(), 0);
    int pass = 1;
    bool repeatDone = false;  // an end repeat passed the second time
    auto restart = [&] {
        pass = 1;
        repeatDone = false;
    };
    auto play = [&](std::size_t bar, std::size_t k) {
        const RepeatStructure::Note& n = notes[k];
        if (!order.stretches.empty() && order.stretches.back().bar == bars[bar].bar &&
            order.stretches.back().end == n.index) {
            ++order.stretches.back().end;
        } else {
            order.stretches.push_back({bars[bar].bar, n.index, n.index + 1});
        }
    };
    auto endNote = [&](std::size_t bar) { return bar + 1 < bars.size() ? bars[bar + 1].firstNote : notes.size(); };
    // The second time through a part, a first ending with no second ending
    // of its own after it gives way to the second ending another part lends
    // (written over that part's end for both, "2 of 2"): it is played from
    // its first note to the end of its stretch, and the part goes on after
    // its own end repeat. The bar to go on from, or none.
    auto playLent = [&](std::size_t bar, std::size_t k) -> std::optional<std::size_t> {
        const auto ending = std::find_if(structure.Endings().begin(), structure.Endings().end(),
                                         [&](const RepeatStructure::Ending& e) {
                                             return !e.lent && (e.mark & 3) == 1 && e.first <= k && k <= e.last;
                                         });
        if (ending == structure.Endings().end()) return std::nullopt;
        const RepeatStructure::Ending* lent = structure.LentInPlaceOf(*ending);
        const auto repeat = std::find_if(structure.Repeats().begin(), structure.Repeats().end(),
                                         [&](const RepeatStructure::Repeat& r) { return r.from <= bar && bar <= r.to; });
        if (lent == nullptr || repeat == structure.Repeats().end()) return std::nullopt;
        const std::size_t from = notes[lent->first].bar;
        for (std::size_t l = from; l <= structure.StretchEnd(from); ++l) {
            order.walk.push_back(bars[l].bar);
            for (std::size_t i = l == from ? lent->first : bars[l].firstNote; i < endNote(l); ++i) play(l, i);
        }
        return repeat->to + 1;
    };
    std::size_t b = 0;
    while (b < bars.size()) {
        if (++visits[b] > kMaxPasses) {
            order.runaway = true;
            break;
        }
        order.walk.push_back(bars[b].bar);
        std::optional<std::size_t> goOn;
        for (std::size_t k = bars[b].firstNote; k < endNote(b) && !goOn; ++k) {
            const RepeatStructure::Note& n = notes[k];
            if (repeatDone && (n.passes == 0 || (n.passes & 1))) {
                // Past the second ending that follows the end repeat: a new stretch.
                pass = 1;
                repeatDone = false;
            }
            const bool plays = n.passes == 0 || (n.passes & static_cast<std::uint32_t>(pass));
            if (!plays && pass == 2 && n.passes == 1) goOn = playLent(b, k);
            if (plays) play(b, k);
        }
        if (goOn) {
            restart();
            b = *goOn;
            if (b < bars.size() && bars[b].startsTune) restart();
            continue;
        }
        const int kind = bars[b].bar->GetBarLineType();
        if (RepeatStructure::IsEndRepeat(kind)) {
            if (pass == 1) {
                pass = 2;
                b = structure.RepeatFrom(b);
                continue;
            }
            restart();
            // A second ending after the end repeat is still played now.
            pass = 2;
            repeatDone = true;
        } else if (IsSectionEnd(kind)) {
            restart();
        }
        ++b;
        if (b < bars.size() && bars[b].startsTune) restart();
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

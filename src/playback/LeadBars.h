#pragma once

#include <compare>
#include <optional>
#include <vector>

namespace vantra {

// A place in a voice's beat blocks: the block index and the ticks of that
// block that come before it.
struct BlockPlace {
    int block = 0;
    int ticks = 0;
    auto operator<=>(const BlockPlace&) const = default;
};

// Where the bars of the lead part of a line of parts lie in the beat blocks,
// by each bar's place in its staff. A further part's bar begins where the
// lead's bar at the same place begins and ends where it ends, so a short,
// empty or overfull bar in a further part never moves another part.
class LeadBars {
public:
    struct Span {
        BlockPlace start;
        BlockPlace end;
    };

    void Clear() { m_bars.clear(); }
    // A note of the lead's bar `ordinal` goes in at `at`; the lead stands at
    // `after` once it is scheduled.
    void AddNote(int ordinal, BlockPlace at, BlockPlace after);
    // The span of the lead's bar at `ordinal`. A bar without notes before
    // or between bars with notes takes no time (it lies where the next bar
    // with notes begins); past the lead's last bar with notes there is none.
    std::optional<Span> At(int ordinal) const;

private:
    std::vector<std::optional<Span>> m_bars;
};

}  // namespace vantra

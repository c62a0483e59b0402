/*
 * Keeps, for each lead bar ordinal, the span from its first note's place to where its last note
 * ends.
 */
#include "playback/LeadBars.h"

namespace vantra {

void LeadBars::AddNote(int ordinal, BlockPlace at, BlockPlace after) {
    if (ordinal < 0) return;
    if (static_cast<int>(m_bars.size()) <= ordinal) m_bars.resize(static_cast<std::size_t>(ordinal) + 1);
    auto& bar = m_bars[static_cast<std::size_t>(ordinal)];
    if (!bar) bar = Span{at, after};
    bar->end = after;
}

std::optional<LeadBars::Span> LeadBars::At(int ordinal) const {
    if (ordinal < 0) return std::nullopt;
    for (auto i = static_cast<std::size_t>(ordinal); i < m_bars.size(); ++i) {
        if (!m_bars[i]) continue;
        if (i == static_cast<std::size_t>(ordinal)) return m_bars[i];
        // An empty bar gets a zero-length span at the next filled bar's start.
        return Span{m_bars[i]->start, m_bars[i]->start};
    }
    return std::nullopt;
}

}  // namespace vantra

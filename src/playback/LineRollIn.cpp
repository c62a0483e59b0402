/*
 * Records how long each further part's roll-in lasts and maps a tick offset within the roll-in to
 * a block and ticks. The roll-in is as long as its longest part. Its blocks are the leftover part
 * of a beat first, then whole beats. Each part's start is counted back from the shared end.
 */
#include "playback/LineRollIn.h"

#include <algorithm>

#include "playback/GroupLead.h"
#include "score/model/CBar.h"

namespace vantra {

void LineRollIn::AddPart(const CStaff& staff, int ticks) {
    // A part with no ticks is not recorded, so Holds and HasPart stay false for it.
    if (ticks <= 0) return;
    m_parts[&staff] = ticks;
    m_ticks = std::max(m_ticks, ticks);
}

bool LineRollIn::Holds(const CBar& bar) const {
    const CStaff* staff = bar.GetStaff();
    return staff != nullptr && HasPart(*staff) && BarOrdinal(bar) < m_leadBars;
}

std::vector<int> LineRollIn::BlockTicks() const {
    std::vector<int> blocks;
    if (const int part = m_ticks % m_perBeat; part != 0) blocks.push_back(part);
    for (int beat = 0; beat < m_ticks / m_perBeat; ++beat) blocks.push_back(m_perBeat);
    return blocks;
}

// The place `ticks` into the roll-in.
BlockPlace LineRollIn::At(int ticks) const {
    // With m_ticks 40 and 16 per beat, part is 8: ticks 5 gives {first, 5}, ticks 8 gives
    // {first+1, 0}, ticks 30 gives {first+2, 6}, and End (40) gives {first+3, 0}.
    const int part = m_ticks % m_perBeat;
    if (ticks < part) return {m_firstBlock, ticks};
    const int whole = ticks - part;
    return {m_firstBlock + (part != 0 ? 1 : 0) + whole / m_perBeat, whole % m_perBeat};
}

BlockPlace LineRollIn::StartOf(const CStaff& staff) const {
    const auto found = m_parts.find(&staff);
    // A staff that was never added starts at the end and so plays nothing of the roll-in; one
    // lasting 24 of 40 ticks starts at At(16).
    return At(found == m_parts.end() ? m_ticks : m_ticks - found->second);
}

BlockPlace LineRollIn::End() const { return At(m_ticks); }

}  // namespace vantra

#pragma once

#include <map>
#include <set>
#include <vector>

#include "playback/LeadBars.h"

namespace vantra {

class CBar;
class CStaff;

// The roll-in of the line being scheduled (see score/model/RollIn.h): where
// its beats lie in the blocks and how long each part's roll-in is. It ends
// where the lead part's first note begins, as a pickup ends on the
// downbeat: its first block holds what it has over whole beats, and every
// part's roll-in ends with it.
class LineRollIn {
public:
    // leadBars: the place of the lead's first bar with notes; firstBlock:
    // the block the roll-in begins in; perBeat: the ticks of a beat.
    LineRollIn(int leadBars, int firstBlock, int perBeat) : m_leadBars(leadBars), m_firstBlock(firstBlock),
                                                               m_perBeat(perBeat > 0 ? perBeat : 16) {}

    // A further part's roll-in lasts `ticks`.
    void AddPart(const CStaff& staff, int ticks);
    // Whether bar, of a part of the line, is one of the roll-in's bars.
    bool Holds(const CBar& bar) const;
    bool HasPart(const CStaff& staff) const { return m_parts.count(&staff) != 0; }
    // Marks the part's roll-in as begun; false when it had begun before (a
    // repeat back to the line's start plays no roll-in again).
    bool Enter(const CStaff& staff) { return m_entered.insert(&staff).second; }
    int Ticks() const { return m_ticks; }
    // The ticks of each of the roll-in's blocks, in order: the part of a
    // beat first, then whole beats.
    std::vector<int> BlockTicks() const;
    // Where a part's roll-in begins.
    BlockPlace StartOf(const CStaff& staff) const;
    // One past the roll-in: where the lead's first note goes.
    BlockPlace End() const;
    BlockPlace Start() const { return {m_firstBlock, 0}; }

private:
    BlockPlace At(int ticks) const;

    int m_leadBars;
    int m_firstBlock;
    int m_perBeat;
    int m_ticks = 0;
    std::map<const CStaff*, int> m_parts;
    std::set<const CStaff*> m_entered;
};

}  // namespace vantra

#pragma once

#include <cstddef>
#include <vector>

#include "score/model/ObjectList.h"
#include "score/model/RepeatStructure.h"

namespace vantra {

class CBar;
class CNote;
class CStaff;

// The order in which a piper plays a tune's bars, read from the score's
// repeat structure alone: start and end repeats (an end repeat without a start repeat goes
// back to the start of its part: after the last part-ending bar line, or
// the tune's start), first and second endings over whole bars or inside
// one bar, and the end repeat after the second ending as bagpipe music
// writes it (the first time through, the second ending is passed over to
// the end repeat; the second time, that repeat is passed). Only the
// leading line of a part group is read (the drums under the pipes follow
// its bars). A second ending lent by another part ("2 of 2" over the end of
// part 1) is played by the part it names in place of its first ending, the
// second time. D.S., D.C., "bis" and other part variations are not
// followed; the order says so, and whoever compares with it passes such
// tunes over.
struct PlayedStretch {
    const CBar* bar = nullptr;
    std::size_t first = 0;  // note indexes [first, end) of the bar played in one go
    std::size_t end = 0;
};

struct PlayingOrder {
    std::vector<PlayedStretch> stretches;
    std::vector<const CBar*> walk;  // every bar entered, in order, bars without notes too
    bool hasEndings = false;   // some note opens a first or second ending
    bool hasJumps = false;     // D.S., D.C., fine, coda, "bis" or other part variations: not followed
    bool runaway = false;      // a bar was met more often than any repeat allows

    // Reads the score's staffs.
    static PlayingOrder Of(const ObjectList<CStaff>& staffs);
    // Walks the repeats and endings of a structure read before.
    static PlayingOrder Of(const RepeatStructure& structure);

    // The notes played, gracenotes included, in order.
    std::vector<const CNote*> Notes() const;
    // How long the order lasts at each bar's tempo, every melody note its
    // written value (a tuplet's notes their share), gracenotes taking
    // their time from the notes they lead to.
    double Seconds() const;
    // How long a 64th lasts at the bar's tempo.
    static double TickSeconds(const CBar& bar);
};

}  // namespace vantra

#pragma once

#include "score/model/CNote.h"
#include "score/model/ObjectList.h"

namespace vantra {

// The notes of a bar, in order, owned by the list.
class CNoteList : public ObjectList<CNote> {
public:
    // The group that note belongs to: a melody note with the gracenotes
    // written before it (or, for a note with an abbreviation symbol, the
    // invisible notes that write the abbreviation out). Returns the position
    // of the group's first note and sets first, last and count. count is
    // read as well: a gracenote asked for with count 1 takes its melody note
    // into the group. A note outside any group is a group of one.
    Position FindGroupBounds(const CNote* note, CNote*& first, CNote*& last, int& count) const;

    // One step forward from pos (which moves on): without wholeGroup the note
    // at pos, count 1. With it, the step goes on over a run of gracenotes of
    // equal duration, adding one to count for each note it passes.
    CNote* StepOverGracenotes(Position& pos, int& count, bool wholeGroup) const;
    // The same backwards; running off the head from inside a gracenote run
    // counts one more.
    CNote* StepBackOverGracenotes(Position& pos, int& count, bool wholeGroup) const;

private:
    using Step = CNote* (CNoteList::*)(Position&) const;
    CNote* StepOverGroup(Position& pos, int& count, bool wholeGroup, Step step) const;
    struct GroupScan;
    void ScanForGroup(const CNote* note, GroupScan& scan) const;
};

}  // namespace vantra

#include "score/model/CNoteList.h"

namespace vantra {

// What the walk from the head finds out about a note's group.
struct CNoteList::GroupScan {
    Position groupStart;          // first note of the open group, if any
    CNote* lastMember = nullptr;  // last note counted in the group
    CNote* closer = nullptr;      // melody note after the given note
    int members = 0;              // notes passed while the group was open
    bool passed = false;          // the given note has been reached
};

void CNoteList::ScanForGroup(const CNote* note, GroupScan& scan) const {
    const bool abbreviated = note->HasAbbreviation();
    for (Position pos = GetHeadPosition(); pos;) {
        Position here = pos;
        CNote* current = GetNext(pos);
        if (current == note) scan.passed = true;
        const bool writtenOut = abbreviated && current->IsInvisible();
        const bool grace = current->IsGraceNote() || writtenOut;
        if (!grace) {
            if (scan.passed) {
                scan.closer = current;
                return;
            }
            scan.groupStart = Position();
            scan.members = 0;
            continue;
        }
        const bool opens = writtenOut || !current->IsNonNote();
        if (!scan.groupStart && opens) scan.groupStart = here;
        if (scan.groupStart) {
            ++scan.members;
            scan.lastMember = current;
        }
    }
}

CNoteList::Position CNoteList::FindGroupBounds(const CNote* note, CNote*& first, CNote*& last, int& count) const {
    GroupScan scan;
    if (note != nullptr) ScanForGroup(note, scan);
    if (note == nullptr || !scan.passed || !scan.groupStart) {
        first = last = const_cast<CNote*>(note);
        count = note ? 1 : 0;
        return note ? Find(note) : Position();
    }
    first = GetAt(scan.groupStart);
    if (scan.closer == note) {
        // A melody note ends its own group.
        count = scan.members + 1;
        last = scan.closer;
    } else if (count == 1 && scan.closer != nullptr) {
        count = scan.members + 1;
        last = scan.closer;
    } else {
        count = scan.members;
        last = scan.lastMember;
    }
    return scan.groupStart;
}

namespace {

bool IsSteppableGracenote(const CNote* note) { return note->IsGraceNote() && !note->IsNonNote(); }

}  // namespace

CNote* CNoteList::StepOverGracenotes(Position& pos, int& count, bool wholeGroup) const {
    return StepOverGroup(pos, count, wholeGroup, &CNoteList::GetNext);
}

CNote* CNoteList::StepBackOverGracenotes(Position& pos, int& count, bool wholeGroup) const {
    CNote* note = StepOverGroup(pos, count, wholeGroup, &CNoteList::GetPrev);
    // A group that reaches the head of the list counts its first gracenote too.
    if (wholeGroup && note != nullptr && !pos && IsSteppableGracenote(note)) ++count;
    return note;
}

// Steps one entry in the direction of step and, for a whole group, on over
// the gracenotes of the same length that follow in that direction.
CNote* CNoteList::StepOverGroup(Position& pos, int& count, bool wholeGroup, Step step) const {
    CNote* note = (this->*step)(pos);
    if (!wholeGroup) {
        count = 1;
        return note;
    }
    if (note == nullptr) return nullptr;
    ++count;
    while (IsSteppableGracenote(note) && pos && GetAt(pos)->m_duration == note->m_duration) {
        note = (this->*step)(pos);
        ++count;
    }
    return note;
}

}  // namespace vantra

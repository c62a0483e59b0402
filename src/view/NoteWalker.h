#pragma once

#include "platform/Rect.h"

namespace vantra {

class CBar;
class CNote;

// Steps through a bar's notes the way the cursor does: invisible notes are
// passed over unless the staff shows them, in which case the notes carrying
// an abbreviation (written out by the invisible notes after them) are
// passed over instead; with group stepping (the application's option, and
// always on drum staffs) a step passes a whole gracenote group.
class NoteWalker {
public:
    explicit NoteWalker(bool groupStepping) : m_groupStepping(groupStepping) {}

    // The next shown note after from (the first shown note when from is
    // null); null at the end of the bar. counter receives the notes stepped.
    CNote* GetNextBarNote(const CBar* bar, const CNote* from, int& counter) const;
    // The shown note before from's group (null: from the head); null at the
    // bar's start, where counter becomes 1 when nothing was stepped.
    CNote* GetPrevBarNote(const CBar* bar, CNote* from, int& counter) const;

    // A note with an abbreviation hands its mark word and chord text to the
    // last invisible note of the run written out after it.
    static void PropagateToExpansion(CNote* note);
    // With a manual head offset: the room the note may move in, from the
    // right edge of the note before it to the left edge of the note after a
    // run of count notes (the bar's edges where there is none), at the bar's
    // height; otherwise rect itself.
    static Rect GetNoteRunRect(const CNote* note, int count, const Rect& rect);
    // rect with its left edge 1.7 layout widths right of the preceding
    // note's left and its right edge at the following note's left.
    static Rect GetNoteGapRect(const CNote* note, const Rect& rect);

    static bool IsSkipped(const CNote* note, bool showInvisible);

private:
    bool StepsGroups(const CBar* bar) const;

    bool m_groupStepping = false;
};

}  // namespace vantra

#pragma once

#include <vector>

namespace vantra {

class CNote;
class CStaff;

// Which note every part of a playback is sounding, as a score view shows
// it: one slot per part (the staff's index in its part group). Each
// progress notice takes the part's old highlight down and puts the new one
// up; the view redraws the two notes it names. Notes are compared, never
// read, except for the staff they sit on when they are put up.
class PlayHighlight {
public:
    // What one notice changed: the note to redraw in its own colours, the
    // note to redraw in the highlight colour (either may be null).
    struct Change {
        const CNote* takenDown = nullptr;
        const CNote* putUp = nullptr;
    };

    // A progress notice. note null: the lowest part still highlighted is
    // taken down (the slots it passes are emptied). final: the part's
    // highlight is only taken down and its slot keeps the note. canDraw:
    // the view has been painted since it last scrolled itself; while it is
    // false nothing is taken down or put up. scrolled: following the
    // playback has just scrolled the view, so the new highlight waits for
    // the next notice after the repaint.
    Change Show(const CNote* note, int part, bool final, bool canDraw, bool scrolled = false);
    // A playback starts: every slot is emptied, nothing is redrawn.
    void Clear() { m_slots.clear(); }

    // The note shown as sounding in a part, or null.
    const CNote* Slot(int part) const;
    int SlotCount() const { return static_cast<int>(m_slots.size()); }
    // Whether a note is highlighted now (the view paints it so).
    bool IsShown(const CNote* note) const;
    // The notes highlighted now, part by part (nulls left out).
    std::vector<const CNote*> Shown() const;

    // The line through the bar marks a visible note on a staff that does not
    // show its invisible notes; an invisible note is highlighted without it.
    static bool DrawsLine(const CNote& note, const CStaff* staff);

private:
    // slot i: the note put up last in part i; a final notice or a notice
    // without a note takes it down but, for a final notice, leaves it here.
    std::vector<const CNote*> m_slots;
    std::vector<bool> m_up;
};

}  // namespace vantra

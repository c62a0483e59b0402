#pragma once

namespace vantra {

class ArchiveObject;
class CNote;
class CStaff;

// The repeat-loop mark of a score view: one note flagged as the point at
// which a looped playback turns back (the note's highlight flag, with the
// loop kind as its value: 0 repeat loop, 1 loop ignoring repeat bar lines),
// set from the selection or the current note. The mark lives in the note,
// so it is saved with the score; this object remembers which note carries
// it and the loop mode the play commands pass on.
class LoopMarks {
public:
    enum Mode { kNone = 0, kRepeat = 1, kIgnoreRepeats = 2 };

    // Selection kinds (the view's m_nSelectionKind).
    static constexpr int kKindStaffs = 32958;
    static constexpr int kKindTitle = 32959;
    static constexpr int kKindBars = 32960;
    static constexpr int kKindNotes = 32961;

    // A selection of staffs, bars or notes can be looped while nothing
    // plays; a title staff cannot.
    static bool CanLoop(int selectionKind, bool playing);
    // The note a selection ends at: the last note of the last bar of a
    // selected staff, the last note of a selected bar, or the selected
    // note; null for anything else.
    static CNote* LoopNoteOf(int selectionKind, ArchiveObject* selectionEnd);

    // Marks the loop at the end of the selection (kind 0 repeat loop, 1
    // ignore repeats); false, changing nothing, without a note to mark.
    // Returns the marked note through marked (for the caller's redraw).
    bool SetAtSelection(int selectionKind, ArchiveObject* selectionEnd, int kind, CNote** marked = nullptr);
    // Toggles a mark of the kind on the current note (the Repeat commands
    // without a selection): a mark of that kind there is removed, otherwise
    // the note is marked. A mark elsewhere is removed first and nothing new
    // is set; true is returned then through removedElsewhere.
    void ToggleAtNote(CNote* current, int kind, bool* removedElsewhere = nullptr);
    // Removes the mark (nothing when there is none).
    void Clear();
    // The view forgets a note that was deleted.
    void Forget(const CNote* note);

    CNote* Note() const { return m_note; }
    int Mode() const { return m_mode; }
    // Whether the note carries a mark of the kind (0 or 1).
    static bool HasMark(const CNote* note, int kind);

private:
    void Mark(CNote* note, int kind);

    CNote* m_note = nullptr;
    int m_mode = kNone;
};

}  // namespace vantra

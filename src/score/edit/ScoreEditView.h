#pragma once

#include <string>

#include "platform/Point.h"
#include "platform/Rect.h"
#include "score/model/DeviceMapper.h"

namespace vantra {

class ArchiveObject;
class CBar;
class CEditBlock;
class CNote;
class CStaff;

// What the bar, note and staff edits need of the score view: its current
// objects, the pending note values, the conversions between its device
// units and the score's logical units, its undo blocks, its delete
// operation and a beep. The score view implements it; tests fake it.
class ScoreEditView : public DeviceMapper {
public:
    // Item kind of notes for DeleteItems.
    static constexpr int kItemNotes = 32961;

    // Where ApplyNoteCommand puts a new note.
    enum class NotePlace { Append, AfterCurrent };

    virtual CStaff* CurrentStaff() const = 0;
    virtual CBar* CurrentBar() const = 0;
    virtual CNote* CurrentNote() const = 0;
    virtual void SetCurrentStaff(CStaff* staff) = 0;
    virtual void SetCurrentBar(CBar* bar) = 0;
    virtual void SetCurrentNote(CNote* note) = 0;

    // Takes the first of the pending note values (0 when none; a negative
    // value asks for a dotted note); the others move up one place.
    virtual int TakePendingValue() = 0;
    // The default note value; 0 when none is set.
    virtual int DefaultNoteValue() const = 0;
    virtual NotePlace NewNotePlace() const = 0;
    // Where note entry goes on when the last bar of the staff is full: the
    // first bar of the next staff line of the same kind, or null.
    virtual CBar* BarAfterStaff(const CStaff&) const { return nullptr; }
    // The ticks at which a bar counts as full for note entry: its capacity,
    // unless the view knows a shorter length for it.
    virtual int FullAt(const CBar& bar) const;

    // Whether every edit redraws the edited staff at once, and the redraw.
    virtual bool InvalidatesAtOnce() const = 0;
    virtual void InvalidateLogical(const Rect& logical) = 0;

    virtual Point DeviceToLogical(Point device) const = 0;
    virtual Point LogicalToDevice(Point logical) const = 0;
    virtual Rect DeviceToLogical(const Rect& device) const = 0;
    using DeviceMapper::LogicalToDevice;

    // The open undo block (edits add to it) and the block made last; null
    // when there is none.
    virtual CEditBlock* OpenUndoBlock() const = 0;
    virtual CEditBlock* LatestUndoBlock() const = 0;
    // Opens a new undo block with a command and data object and makes it
    // the open block.
    virtual CEditBlock* BeginUndoBlock(int command, ArchiveObject* data) = 0;

    // The view's delete operation for one note (recorded in the open block).
    virtual void DeleteNote(CNote* note, int itemKind) = 0;
    virtual void HideEditCaret(bool destroy) = 0;
    virtual void Beep() = 0;
    // Whether Ctrl is held for the edit under way: a view that knows the
    // keys of the mouse step it handles says so; by default the keyboard
    // is asked.
    virtual bool CtrlHeld() const;
    // Says in the status bar why an edit went as it did (a full bar that
    // nothing follows, say); a view without a status bar says nothing.
    virtual void Explain(const std::string& text) { (void)text; }
    // A note went into bar past its length: a beep, and the status bar says
    // so (a machine without sound gives no beep), with how to go on.
    void BarOverfilled(const CBar& bar);
    // A note made longer (a dot, a longer value) no longer fits its bar:
    // the same beep and word, as for a note typed into a full bar.
    void NoteOutgrewBar(const CBar& bar);

protected:
    ScoreEditView() = default;

private:
    // Whether a bar follows this one on its staff, or in the line after.
    bool HasBarAfter(const CBar& bar) const;
    // The beep and the notice of an overfilled bar, with how to go on.
    void SayOverfilled(const CBar& bar, const char* withBarAfter, const char* withoutBarAfter);
};

}  // namespace vantra

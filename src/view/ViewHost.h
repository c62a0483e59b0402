#pragma once

#include <string>

#include "platform/LogFont.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Size.h"
#include "view/TransferData.h"

namespace vantra {

class CNote;

// What the score view asks of the window that shows it: repaints, scrolling,
// the caret, the status bar and the main frame's zoom display. The Qt widget
// implements it; the defaults do nothing, so tests override only what they
// watch. Rectangles and points are in device pixels unless said otherwise.
class ViewHost {
public:
    virtual ~ViewHost() = default;

    // Repaint a part of the client area (null: all of it).
    virtual void Invalidate(const Rect* deviceRect) { (void)deviceRect; }
    virtual void UpdateWindow() {}
    // Moves the window's contents by (dx, dy) pixels.
    virtual void ScrollWindow(int dx, int dy) { (void)dx; (void)dy; }
    // The score's extent and the page and line steps, in logical units.
    virtual void SetScrollSizes(Size total, Size page, Size line) { (void)total; (void)page; (void)line; }
    virtual void SetScrollPosition(Point position) { (void)position; }

    virtual void CreateCaret(int width, int height) { (void)width; (void)height; }
    virtual void SetCaretPos(Point p) { (void)p; }
    virtual void ShowCaret() {}
    virtual void HideCaret() {}
    virtual void DestroyCaret() {}

    // Panes 0 to 2 of the main frame's status bar.
    virtual void SetStatusPane(int pane, const std::string& text) { (void)pane; (void)text; }
    // The value the next note takes, shown beside the caret where the eyes
    // are, just after a value key changed it (empty: take it down).
    virtual void ShowEntryValue(const std::string& text) { (void)text; }
    // A message put in pane 0 that the score has outgrown (an undo took
    // away what it was about): the pane lets it go if it still shows it.
    virtual void WithdrawStatusMessage(const std::string& text) { (void)text; }
    // The vertical zoom in percent, for the main frame's zoom display.
    virtual void ZoomChanged(int percent) { (void)percent; }
    // The document changed: the other views of it repaint.
    virtual void UpdateAllViews() {}
    // Draws now, off the screen, what the drawing must measure and count
    // anew (the staffs an edit marked to be laid out), and of the window's
    // other staffs nothing: what the drawing measures settles, at the cost
    // of the edit's lines however many lines the window shows.
    virtual void DrawNow() {}
    // Draws the window's whole part of the score now, off the screen, as a
    // paint of the whole window would.
    virtual void DrawWindowNow() {}
    // Ends the selection tracker, repainting what it covered.
    virtual void EndTracking() {}
    virtual void Beep() {}
    // The text height of a font on the view's surface, in logical units (0:
    // the window cannot measure).
    virtual int TextHeight(const LogFont& font) {
        (void)font;
        return 0;
    }
    // Staffs, bars or notes are about to leave the score (or be replaced):
    // the window lets go of any it still names.
    virtual void ScoreObjectsRemoved() {}
    // The user entered or moved to another note (a key, a command, a click).
    virtual void CurrentNoteChanged(const CNote& note) { (void)note; }
    // A click, double click or band made a selection (a macro being
    // recorded takes it down).
    virtual void MouseSelectionMade() {}
    // Asks the main frame to stop a playback (Escape).
    virtual void StopPlayback() {}
    // The view reset its entry state: the main frame drops a pending key of
    // a two-key binding, and the instrument panel a latched button.
    virtual void KeyEntryCancelled() {}
    // Shows the cursor of the selected tool again.
    virtual void RestoreToolCursor() {}
    // Carries out a command of the program (Page Setup, Headers & Footers)
    // as its menu item does, once the mouse action that asked for it ends.
    virtual void RunCommand(int id) { (void)id; }
    // Puts the selection on the system clipboard as Edit > Copy does, at
    // once (the selection may end right after).
    virtual void CopySelectionNow() {}
    // Runs a drag of data out of the view (copy or move allowed) until it
    // is dropped or given up; answers the effect it ended with.
    virtual int DoDragDrop(const TransferData& data) {
        (void)data;
        return 0;
    }
};

}  // namespace vantra

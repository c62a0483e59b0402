#pragma once

// What the command-string executor drives: the score view the string runs
// on (when there is one) and the main frame. The frame implements it over
// its windows; tests record the calls.

#include <cstdint>

namespace vantra {

class CommandStringSink {
public:
    virtual ~CommandStringSink() = default;

    // A score view is given (any other view counts as none).
    virtual bool HasView() const = 0;
    virtual bool HasOpenUndoBlock() const = 0;
    // Opens the view's undo block so that the whole string is one undo step.
    virtual void BeginUndoBlock() = 0;
    // Closes the view's open undo block (the view pushes it when it holds edits).
    virtual void CloseUndoBlock() = 0;

    // Position of the number being typed into the view; 0 when none.
    virtual int TypedNumberPosition() const = 0;
    // The typed-number message: (position << 8) | character, or 0 to start one.
    virtual void SendTypedNumber(uint32_t wParam) = 0;

    virtual bool HasCurrentStaff() const = 0;
    virtual bool ShowsInvisibleNotes() const = 0;
    virtual void SetShowInvisibleNotes(bool on) = 0;

    virtual void SendViewCommand(uint32_t id) = 0;
    // A typed system key (the id without bit 0x1000).
    virtual void SendSysChar(uint32_t key) = 0;
    virtual void SendSysCommand(uint32_t command) = 0;
    // A system command for the active child frame; nothing when the main
    // window itself is the active frame.
    virtual void PostActiveFrameSysCommand(uint32_t command) = 0;
    virtual void SendFrameCommand(uint32_t id) = 0;
};

}  // namespace vantra

#pragma once

// The main frame's side of key dispatch: where the messages of a lookup go,
// the notices to the macro recorder, instrument panel and status line, and
// the two timers. The frame implements it; tests record the calls.

#include "input/ShortcutLookup.h"

#include <cstdint>

namespace vantra {

class ShortcutDelivery {
public:
    virtual ~ShortcutDelivery() = default;

    virtual bool HasActiveView() const = 0;
    virtual bool HasActiveFrame() const = 0;
    virtual bool ActiveFrameIsMainFrame() const = 0;
    // Position of the number the active score view is taking; 0 when none.
    virtual int ActiveViewTypedNumberPosition() const = 0;

    virtual bool PostToActiveView(const KeyMessage& msg) = 0;
    virtual bool PostToFrame(const KeyMessage& msg) = 0;
    virtual bool PostToActiveFrame(const KeyMessage& msg) = 0;
    // Posts to the frame with lParam replaced by the active view (none: 0);
    // a command string then runs on that view.
    virtual void PostToFrameWithActiveView(const KeyMessage& msg) = 0;
    // The frame's base key handling (a typed system key).
    virtual bool BasePreTranslate(const KeyMessage& msg) = 0;
    // The typed-number message to the active view.
    virtual void SendTypedNumberKey(uint32_t wParam) = 0;

    // Only while the macro recorder is open.
    virtual void NotifyMacroRecorder(int binding) = 0;
    // The key-status notice (see KeyStatusText.h).
    virtual void PostKeyStatus(uint32_t wParam, uint32_t keyCode) = 0;
    // The held modifiers changed: the instrument panel relabels its buttons.
    virtual void NotifyModifiersChanged() = 0;
    // The instrument panel drops its pending choice.
    virtual void NotifyKeyEntryCancelled() = 0;
    // The status line shows its idle prompt and the view drops its key state.
    virtual void ShowIdlePrompt() = 0;
    virtual void ResetViewKeyState() = 0;

    virtual void StartSecondKeyTimer(int milliseconds) = 0;
    virtual void KillSecondKeyTimer() = 0;
    virtual void StartStatusTimer(int milliseconds) = 0;
    virtual void KillStatusTimer() = 0;
};

}  // namespace vantra

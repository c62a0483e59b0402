#pragma once

#include <functional>
#include <optional>

#include "input/KeyStatusText.h"

namespace vantra {

// Caps Lock, Num Lock and Scroll Lock as the keyboard has them: read from
// the X server's keyboard indicators where the program runs on X11. Where
// no reader answers (another platform, no display), the program keeps the
// state itself, all off at the start and turned by each lock key pressed in
// its windows; so it keeps Scroll Lock where the X keyboard map locks
// nothing with it (the usual map: X never turns it on).
class LockKeyReader {
public:
    // Answers the state, or nullopt when it cannot be read.
    using Source = std::function<std::optional<LockKeys>()>;

    LockKeyReader();
    // Another source in place of the system's (tests set the state here).
    explicit LockKeyReader(Source source) : m_source(std::move(source)) {}

    LockKeys Read() const;
    // A lock key was pressed in the program's windows: the state kept here
    // turns with it (the system's own state has turned already).
    void NotePress(uint32_t keyCode);

    // The X server's indicators; nullopt off X11.
    static std::optional<LockKeys> ReadX11();
    // Whether the X keyboard map locks a modifier with Scroll Lock.
    static bool X11LocksScroll();

private:
    Source m_source;
    LockKeys m_kept;
    bool m_keepScroll = false;  // Scroll Lock is kept here though the source answers
};

}  // namespace vantra

#pragma once

// Texts of the status line's key pane and of the Shift, Ctrl and Alt panes.

#include "input/KeyBindingTable.h"

#include <array>
#include <cstdint>
#include <string>

namespace vantra {

// wParam of the key-status notice: a binding index, with bit 31 set while a
// second key may follow; or the whole values "pending first key" and "not
// found".
inline constexpr uint32_t kKeyStatusWaitBit = 0x80000000u;
inline constexpr uint32_t kKeyStatusPendingFirstKey = 0xFFFFFFFFu;  // -1
inline constexpr uint32_t kKeyStatusNotFound = 0xFFFFFFFEu;         // -2

struct KeyStatus {
    std::string text;
    uint32_t background = 0;  // colour value, red in the low byte
};

// lockKeyOn: the toggle state of the key when it is Caps Lock, Num Lock or
// Scroll Lock.
KeyStatus MakeKeyStatus(const KeyBindingTable& table, uint32_t wParam, uint32_t keyCode, bool lockKeyOn);

bool IsLockKey(uint32_t keyCode);

// Which of Caps Lock, Num Lock and Scroll Lock are on.
struct LockKeys {
    bool caps = false;
    bool num = false;
    bool scroll = false;

    // The state of the lock a key word names (false for any other key).
    bool IsOn(uint32_t keyCode) const;
    // The same lock turned the other way.
    LockKeys Toggled(uint32_t keyCode) const;
    bool operator==(const LockKeys&) const = default;
};

struct LockKeyPane {
    int pane;          // status pane 6, 7 or 8
    std::string text;  // "CAP", "NUM", "SCRL"
    bool lit;          // the lock is on
};

std::array<LockKeyPane, 3> LockKeyPanes(const LockKeys& locks);

struct KeyStatePane {
    int pane;          // status pane 3, 4 or 5
    std::string text;  // "SHIFT", "CTRL", "ALT"
    int systemColour;  // 7 menu text while the key is down, 17 grey text
};

std::array<KeyStatePane, 3> KeyStatePanes(bool shiftDown, bool ctrlDown, bool altDown);

}  // namespace vantra

#pragma once

// The key lookup every window that takes keys for the whole program uses:
// one keystroke (and a pending first key) in, the binding and the message
// that carries it out back.

#include "input/KeyBindingTable.h"
#include "input/ShortcutKeyWord.h"

#include <cstdint>

namespace vantra {

// Message numbers the lookup writes; the frame maps them to its own calls.
inline constexpr uint32_t kMsgKeyDown = 0x0100;
inline constexpr uint32_t kMsgSysKeyDown = 0x0104;
inline constexpr uint32_t kMsgSysChar = 0x0106;
inline constexpr uint32_t kMsgCommand = 0x0111;
inline constexpr uint32_t kMsgSysCommand = 0x0112;
inline constexpr uint32_t kMsgExecuteCommandString = 19606;
// lParam of a system key delivered as typed with Alt down.
inline constexpr int64_t kSysKeyAltDown = 0x20000000;

// The key message the caller copies in; on a hit message, wParam and lParam
// become the message that runs the command.
struct KeyMessage {
    uintptr_t window = 0;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    uint32_t time = 0;
    int x = 0;
    int y = 0;

    bool operator==(const KeyMessage&) const = default;
};

inline constexpr int kBindingPendingFirstKey = -1;
inline constexpr int kBindingNotFound = -2;

struct ShortcutDispatch {
    KeyMessage msg;
    // Index of the binding found; -1 the key became the first of a pair;
    // -2 nothing found.
    int binding = 0;
    // The code that matched, otherwise the first value searched.
    uint32_t key = 0;
};

// Result word: kind in the low three bits plus flags.
enum ShortcutKind : int {
    kKindPendingFirstKey = 0,  // no binding: the key waits for a second one
    kKindNoteKey = 1,          // note keys 0x6051-0x6066, 0x6451-0x6465
    kKindViewKey = 2,          // score view keyboard commands 0x5000-0x5FFF
    kKindSysKey = 3,           // ids below 0x2000: a typed system key
    kKindSysCommandShort = 4,  // 0x2000-0x2FFF: system command 0xF000 | low bits
    kKindSysCommand = 5,       // 0xF000-0xF180
    kKindCommand = 6,          // any other id
    kKindCommandString = 7,    // a command string
};
inline constexpr int kShortcutKindMask = 0x07;
// Found alone, waiting is on, and a pair begins with this key: hold the
// command until the wait ends.
inline constexpr int kShortcutMayContinue = 0x10;
// A pending first key did not combine: carry out the held first key first.
inline constexpr int kShortcutFirstKeyHeld = 0x20;
inline constexpr int kShortcutNotFound = 0x40;

// Kinds 1 to 6 by command id, tested in the order of the kinds.
ShortcutKind KindForCommandId(uint32_t id);
// The command a binding's id runs: a system command's short form (0x2xxx)
// is that system command (0xF000 | low bits), any other id itself. The key
// delivers it so, and a menu offering the binding runs the same command.
uint32_t DeliveredCommandId(uint32_t id);

// Looks key (with pending as first key when not 0) up in the table. On
// return key is 0, and pending is 0 unless the result asks the caller to
// wait (kind 0, or flag kShortcutMayContinue).
int LookupShortcutKey(const KeyBindingTable& table, uint16_t& key, uint16_t& pending, ShortcutDispatch& dispatch);

}  // namespace vantra

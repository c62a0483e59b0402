#pragma once

// Translation of the toolkit's key events into the virtual keys, modifier
// bits and extended flag of the key word, without including the toolkit:
// the key and modifier numbers below are the toolkit's documented values.

#include "input/ShortcutKeyWord.h"

#include <cstdint>
#include <optional>

namespace vantra {

namespace qtkey {
inline constexpr uint32_t kShiftModifier = 0x02000000;
inline constexpr uint32_t kControlModifier = 0x04000000;
inline constexpr uint32_t kAltModifier = 0x08000000;
inline constexpr uint32_t kMetaModifier = 0x10000000;
inline constexpr uint32_t kKeypadModifier = 0x20000000;

inline constexpr int kEscape = 0x01000000;
inline constexpr int kTab = 0x01000001;
inline constexpr int kBacktab = 0x01000002;
inline constexpr int kBackspace = 0x01000003;
inline constexpr int kReturn = 0x01000004;
inline constexpr int kEnter = 0x01000005;
inline constexpr int kInsert = 0x01000006;
inline constexpr int kDelete = 0x01000007;
inline constexpr int kPause = 0x01000008;
inline constexpr int kPrint = 0x01000009;
inline constexpr int kSysReq = 0x0100000A;
inline constexpr int kClear = 0x0100000B;
inline constexpr int kHome = 0x01000010;
inline constexpr int kEnd = 0x01000011;
inline constexpr int kLeft = 0x01000012;
inline constexpr int kUp = 0x01000013;
inline constexpr int kRight = 0x01000014;
inline constexpr int kDown = 0x01000015;
inline constexpr int kPageUp = 0x01000016;
inline constexpr int kPageDown = 0x01000017;
inline constexpr int kShift = 0x01000020;
inline constexpr int kControl = 0x01000021;
inline constexpr int kMeta = 0x01000022;
inline constexpr int kAlt = 0x01000023;
inline constexpr int kCapsLock = 0x01000024;
inline constexpr int kNumLock = 0x01000025;
inline constexpr int kScrollLock = 0x01000026;
inline constexpr int kF1 = 0x01000030;
inline constexpr int kF24 = 0x01000047;
inline constexpr int kMenu = 0x01000055;
inline constexpr int kHelp = 0x01000058;
inline constexpr int kAltGr = 0x01001103;
}  // namespace qtkey

struct QtKeyEvent {
    int key = 0;             // the toolkit's key number
    uint32_t modifiers = 0;  // the toolkit's modifier bits
    // The key is the right-hand Ctrl or Alt (from the native scan code).
    bool rightHandModifier = false;
};

// nullopt for keys the key word cannot hold (media keys, characters outside
// the US keyboard, the Meta key).
std::optional<KeyStroke> TranslateQtKey(const QtKeyEvent& event);

}  // namespace vantra

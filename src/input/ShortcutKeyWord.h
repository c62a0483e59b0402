#pragma once

// The key word every key source builds, and the 32-bit key codes the binding
// table stores.
//
// Key word (16 bits): virtual key in bits 0-7, 0x200 Alt, 0x400 Shift,
// 0x800 Ctrl, 0x1000 extended key, 0x2000 collection context, and the
// instrument context in bits 14-15 (1 pipes, 2 drums, 3 other).
//
// Key code (32 bits): 0 no key; up to 0xFFFF one key word; above that a
// two-key sequence with the first key word in the high half and the second
// key word (without instrument context) in the low half.

#include <cstdint>
#include <optional>

namespace vantra {

inline constexpr uint16_t kKeyVirtualMask = 0x00FF;
inline constexpr uint16_t kKeyAlt = 0x0200;
inline constexpr uint16_t kKeyShift = 0x0400;
inline constexpr uint16_t kKeyCtrl = 0x0800;
inline constexpr uint16_t kKeyModifierMask = kKeyAlt | kKeyShift | kKeyCtrl;
inline constexpr uint16_t kKeyExtended = 0x1000;
inline constexpr uint16_t kKeyCollection = 0x2000;
inline constexpr uint16_t kKeyContextMask = 0xC000;
inline constexpr int kKeyContextShift = 14;
// The second key of a pair keeps only these bits.
inline constexpr uint16_t kSecondKeyMask = 0x3FFF;

// Instrument contexts as they stand in bits 14-15 (staff kind + 1).
enum class KeyContext : uint8_t { None = 0, Pipes = 1, Drums = 2, Other = 3 };

// Staff kinds of the score model: 0 pipes, 1 drums, 2 other.
inline constexpr uint16_t ContextBitsForStaffKind(int staffKind)
{
    return staffKind < 0 || staffKind > 2 ? 0 : static_cast<uint16_t>((staffKind + 1) << kKeyContextShift);
}

inline constexpr KeyContext ContextOf(uint16_t keyWord)
{
    return static_cast<KeyContext>(keyWord >> kKeyContextShift);
}

inline constexpr uint16_t WithoutContext(uint16_t keyWord)
{
    return static_cast<uint16_t>(keyWord & ~kKeyContextMask);
}

// One key as a key source sees it: the virtual key, the modifiers held and
// whether the key is an extended one.
struct KeyStroke {
    uint8_t virtualKey = 0;
    uint16_t modifiers = 0;  // kKeyAlt | kKeyShift | kKeyCtrl
    bool extended = false;
};

// Where the key goes: the collection's table, or a score view whose current
// staff has the given kind (nullopt when no view is active; a view without a
// current staff, or not a score view, counts as kind 0).
struct KeyTarget {
    bool collectionTable = false;
    std::optional<int> activeViewStaffKind;
};

// The main frame's key word: modifiers, extended bit, and either the
// collection context or the active view's instrument context.
uint16_t BuildKeyWord(const KeyStroke& stroke, const KeyTarget& target);

// A two-key code from the first and second key words.
inline constexpr uint32_t MakeTwoKeyCode(uint16_t first, uint16_t second)
{
    return (static_cast<uint32_t>(first) << 16) | (second & kSecondKeyMask);
}

inline constexpr bool IsTwoKeyCode(uint32_t code) { return (code >> 16) != 0; }
inline constexpr uint16_t FirstKeyOf(uint32_t code)
{
    return static_cast<uint16_t>(IsTwoKeyCode(code) ? code >> 16 : code);
}
inline constexpr uint16_t SecondKeyOf(uint32_t code)
{
    return static_cast<uint16_t>(IsTwoKeyCode(code) ? code & 0xFFFF : 0);
}

}  // namespace vantra

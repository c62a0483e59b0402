/*
 * Turns a toolkit key event into a KeyStroke made of a virtual-key byte, the Shift, Ctrl and Alt
 * bits, and the extended flag. MapKey finds the key's mapping. Keypad keys are tried first, then
 * digits and letters, function keys, the special-key table and finally the printable-character
 * table. ModifierBits adds the modifier bits, and the right-hand Ctrl or Alt flag of the event
 * then marks the stroke as extended. A key that none of these covers yields nullopt.
 */
#include "input/QtKeyTranslation.h"

#include <array>

namespace vantra {
namespace {

// One translation: the toolkit's key number, the virtual-key byte it becomes, and whether the
// stroke counts as extended.
struct KeyMapping {
    int qtKey;
    uint8_t vk;
    bool extended;
};

// Keys of the toolkit's special range.
constexpr std::array kSpecialKeys{
    KeyMapping{qtkey::kEscape, 0x1B, false},    KeyMapping{qtkey::kTab, 0x09, false},
    KeyMapping{qtkey::kBacktab, 0x09, false},   KeyMapping{qtkey::kBackspace, 0x08, false},
    KeyMapping{qtkey::kReturn, 0x0D, false},    KeyMapping{qtkey::kEnter, 0x0D, true},
    KeyMapping{qtkey::kInsert, 0x2D, true},     KeyMapping{qtkey::kDelete, 0x2E, true},
    KeyMapping{qtkey::kPause, 0x13, false},     KeyMapping{qtkey::kPrint, 0x2C, true},
    KeyMapping{qtkey::kSysReq, 0x2C, true},     KeyMapping{qtkey::kClear, 0x0C, false},
    KeyMapping{qtkey::kHome, 0x24, true},       KeyMapping{qtkey::kEnd, 0x23, true},
    KeyMapping{qtkey::kLeft, 0x25, true},       KeyMapping{qtkey::kUp, 0x26, true},
    KeyMapping{qtkey::kRight, 0x27, true},      KeyMapping{qtkey::kDown, 0x28, true},
    KeyMapping{qtkey::kPageUp, 0x21, true},     KeyMapping{qtkey::kPageDown, 0x22, true},
    KeyMapping{qtkey::kShift, 0x10, false},     KeyMapping{qtkey::kControl, 0x11, false},
    KeyMapping{qtkey::kAlt, 0x12, false},       KeyMapping{qtkey::kAltGr, 0x12, true},
    KeyMapping{qtkey::kCapsLock, 0x14, false},  KeyMapping{qtkey::kNumLock, 0x90, true},
    KeyMapping{qtkey::kScrollLock, 0x91, false}, KeyMapping{qtkey::kMenu, 0x5D, true},
    KeyMapping{qtkey::kHelp, 0x2F, false},
};

// Printable keys of a US keyboard, shifted characters on their key.
constexpr std::array kCharacterKeys{
    KeyMapping{' ', 0x20, false},  KeyMapping{'!', '1', false},   KeyMapping{'@', '2', false},
    KeyMapping{'#', '3', false},   KeyMapping{'$', '4', false},   KeyMapping{'%', '5', false},
    KeyMapping{'^', '6', false},   KeyMapping{'&', '7', false},   KeyMapping{'*', '8', false},
    KeyMapping{'(', '9', false},   KeyMapping{')', '0', false},   KeyMapping{';', 0xBA, false},
    KeyMapping{':', 0xBA, false},  KeyMapping{'=', 0xBB, false},  KeyMapping{'+', 0xBB, false},
    KeyMapping{',', 0xBC, false},  KeyMapping{'<', 0xBC, false},  KeyMapping{'-', 0xBD, false},
    KeyMapping{'_', 0xBD, false},  KeyMapping{'.', 0xBE, false},  KeyMapping{'>', 0xBE, false},
    KeyMapping{'/', 0xBF, false},  KeyMapping{'?', 0xBF, false},  KeyMapping{'`', 0xC0, false},
    KeyMapping{'~', 0xC0, false},  KeyMapping{'[', 0xDB, false},  KeyMapping{'{', 0xDB, false},
    KeyMapping{'\\', 0xDC, false}, KeyMapping{'|', 0xDC, false},  KeyMapping{']', 0xDD, false},
    KeyMapping{'}', 0xDD, false},  KeyMapping{'\'', 0xDE, false}, KeyMapping{'"', 0xDE, false},
};

// Keypad keys: digits and operators; with Num Lock off the keypad sends the
// navigation keys, which are then not extended.
constexpr std::array kKeypadKeys{
    KeyMapping{'*', 0x6A, false},         KeyMapping{'+', 0x6B, false},         KeyMapping{'-', 0x6D, false},
    KeyMapping{'.', 0x6E, false},         KeyMapping{',', 0x6E, false},         KeyMapping{'/', 0x6F, false},
    KeyMapping{qtkey::kHome, 0x24, false}, KeyMapping{qtkey::kEnd, 0x23, false}, KeyMapping{qtkey::kLeft, 0x25, false},
    KeyMapping{qtkey::kUp, 0x26, false},   KeyMapping{qtkey::kRight, 0x27, false}, KeyMapping{qtkey::kDown, 0x28, false},
    KeyMapping{qtkey::kPageUp, 0x21, false}, KeyMapping{qtkey::kPageDown, 0x22, false},
    KeyMapping{qtkey::kInsert, 0x2D, false}, KeyMapping{qtkey::kDelete, 0x2E, false},
    KeyMapping{qtkey::kClear, 0x0C, false}, KeyMapping{qtkey::kEnter, 0x0D, true},
    KeyMapping{qtkey::kReturn, 0x0D, true},
};

// Linear scan in which the first entry with a matching key number wins. Several entries may share
// a virtual key, such as ',' and '.' on the keypad.
template <size_t N>
std::optional<KeyMapping> Find(const std::array<KeyMapping, N>& table, int key)
{
    for (const KeyMapping& m : table)
        if (m.qtKey == key)
            return m;
    return std::nullopt;
}

// Order matters. Keypad keys share their toolkit numbers with the main-keyboard characters and
// navigation keys. If the keypad test came later, keypad '*' or Home would take the main keys'
// virtual key or extended flag.
std::optional<KeyMapping> MapKey(int key, bool keypad)
{
    if (keypad) {
        // Keypad digits go to 0x60 plus the digit, for example keypad '3' gives 0x63.
        if (key >= '0' && key <= '9')
            return KeyMapping{key, static_cast<uint8_t>(0x60 + key - '0'), false};
        if (auto m = Find(kKeypadKeys, key))
            return m;
    }
    // Main-keyboard digits and upper-case letters use their own character code as the virtual key.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return KeyMapping{key, static_cast<uint8_t>(key), false};
    // Lower-case letters are folded onto their capital, for example 'q' (0x71) gives 'Q' (0x51).
    if (key >= 'a' && key <= 'z')
        return KeyMapping{key, static_cast<uint8_t>(key - 'a' + 'A'), false};
    // Function keys count up from 0x70: F5 is kF1 + 4, so it gives 0x74, and F24 gives 0x87.
    if (key >= qtkey::kF1 && key <= qtkey::kF24)
        return KeyMapping{key, static_cast<uint8_t>(0x70 + key - qtkey::kF1), false};
    if (auto m = Find(kSpecialKeys, key))
        return m;
    return Find(kCharacterKeys, key);
}

// Only Shift, Ctrl and Alt are carried over. The Meta and keypad bits of the event are dropped
// here.
uint16_t ModifierBits(uint32_t modifiers)
{
    uint16_t bits = 0;
    if (modifiers & qtkey::kShiftModifier)
        bits |= kKeyShift;
    if (modifiers & qtkey::kControlModifier)
        bits |= kKeyCtrl;
    if (modifiers & qtkey::kAltModifier)
        bits |= kKeyAlt;
    return bits;
}

}  // namespace

std::optional<KeyStroke> TranslateQtKey(const QtKeyEvent& event)
{
    std::optional<KeyMapping> m = MapKey(event.key, (event.modifiers & qtkey::kKeypadModifier) != 0);
    if (!m)
        return std::nullopt;
    KeyStroke stroke{m->vk, ModifierBits(event.modifiers), m->extended};
    // 0x11 and 0x12 are the bytes the special table gives Control and Alt. The right-hand key of
    // either is told apart from the left only by the extended flag.
    if ((m->vk == 0x11 || m->vk == 0x12) && event.rightHandModifier)
        stroke.extended = true;
    return stroke;
}

}  // namespace vantra

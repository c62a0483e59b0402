#include "input/KeyStatusText.h"

#include "input/KeyString.h"
#include "platform/Text.h"

#include <algorithm>

namespace vantra {
namespace {

constexpr uint32_t kVkCapsLock = 20;
constexpr uint32_t kVkNumLock = 144;
constexpr uint32_t kVkScrollLock = 145;

constexpr uint32_t kNotAssignedColour = 0xD6D6FF;
constexpr uint32_t kLockOnColour = 0xCCFFFF;
constexpr uint32_t kLockOffColour = 0xFFEAEA;
constexpr uint32_t kWaitingForSecondColour = 0xFFEAEA;
constexpr uint32_t kBoundColour = 0xE3FFE3;
constexpr uint32_t kMayContinueColour = 0xCCFFFF;

std::string Bracketed(uint32_t keyCode)
{
    return "<" + GetKeyString(keyCode) + ">";
}

// Tabs and underscores as blanks, single blanks, cut before the context tag.
std::string CleanBindingText(std::string text)
{
    std::replace(text.begin(), text.end(), '\t', ' ');
    std::replace(text.begin(), text.end(), '_', ' ');
    while (text.find("  ") != std::string::npos)
        text = text::Replace(text, "  ", " ");
    return text::Trim(text.substr(0, std::min(text.find('('), text.size())));
}

KeyStatus BoundStatus(const KeyBindingTable& table, uint32_t wParam, uint32_t keyCode)
{
    int index = static_cast<int>(wParam & ~kKeyStatusWaitBit);
    std::string name = table.IsValidIndex(index) ? table.Binding(index).name : std::string();
    KeyStatus status{CleanBindingText(Bracketed(keyCode) + " " + name), kBoundColour};
    if (wParam & kKeyStatusWaitBit) {
        status.text += "  Waiting for possible second key.";
        status.background = kMayContinueColour;
    }
    return status;
}

}  // namespace

bool IsLockKey(uint32_t keyCode)
{
    uint32_t key = keyCode & 0x1FF;
    return key == kVkCapsLock || key == kVkNumLock || key == kVkScrollLock;
}

bool LockKeys::IsOn(uint32_t keyCode) const
{
    switch (keyCode & 0x1FF) {
    case kVkCapsLock: return caps;
    case kVkNumLock: return num;
    case kVkScrollLock: return scroll;
    default: return false;
    }
}

LockKeys LockKeys::Toggled(uint32_t keyCode) const
{
    LockKeys toggled = *this;
    switch (keyCode & 0x1FF) {
    case kVkCapsLock: toggled.caps = !caps; break;
    case kVkNumLock: toggled.num = !num; break;
    case kVkScrollLock: toggled.scroll = !scroll; break;
    default: break;
    }
    return toggled;
}

std::array<LockKeyPane, 3> LockKeyPanes(const LockKeys& locks)
{
    return {LockKeyPane{6, "CAP", locks.caps}, LockKeyPane{7, "NUM", locks.num},
            LockKeyPane{8, "SCRL", locks.scroll}};
}

KeyStatus MakeKeyStatus(const KeyBindingTable& table, uint32_t wParam, uint32_t keyCode, bool lockKeyOn)
{
    if (wParam == kKeyStatusNotFound) {
        if (IsLockKey(keyCode))
            return {Bracketed(keyCode) + " is " + (lockKeyOn ? "on" : "off"), lockKeyOn ? kLockOnColour : kLockOffColour};
        return {Bracketed(keyCode) + " is not assigned to a command.", kNotAssignedColour};
    }
    if (wParam == kKeyStatusPendingFirstKey)
        return {Bracketed(keyCode) + " was pressed. Waiting for second key stroke.", kWaitingForSecondColour};
    return BoundStatus(table, wParam, keyCode);
}

std::array<KeyStatePane, 3> KeyStatePanes(bool shiftDown, bool ctrlDown, bool altDown)
{
    auto colour = [](bool down) { return down ? 7 : 17; };
    return {KeyStatePane{3, "SHIFT", colour(shiftDown)}, KeyStatePane{4, "CTRL", colour(ctrlDown)},
            KeyStatePane{5, "ALT", colour(altDown)}};
}

}  // namespace vantra

#pragma once

// Texts of key words and key codes.
//
// GetKeyString gives the display text shown in menus, tooltips, the status
// line and the Keyboard page: modifiers and key name ("Ctrl+Shift+F5"), a
// pair joined by a comma ("Alt+A, B"), and an empty text for code 0. The
// instrument and collection context are not part of the display text (the
// binding's name carries them).
//
// FormatKeyCode and ParseKeyCode are the exact, reversible form the
// keyboard-map file uses: the display text with the context of each key in
// front ("Drums:Ctrl+Shift+F5", "Colln:Delete", "Pipes:Ctrl+K, X").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantra {

std::string GetKeyString(uint32_t keyCode);

// Name of a virtual key with its extended flag ("F5", "Left", "Num Left",
// "Num Enter"); never empty.
std::string VirtualKeyName(uint8_t virtualKey, bool extended);

std::string FormatKeyCode(uint32_t keyCode);
// Reads what FormatKeyCode writes (names without regard to case); nullopt
// for a text that names no key. "0x" followed by hexadecimal digits is taken
// as the code itself.
std::optional<uint32_t> ParseKeyCode(std::string_view text);

}  // namespace vantra

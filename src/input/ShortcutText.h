#pragma once

// Texts of commands with the keys bound to them, for menus, toolbars,
// tooltips, the status line and the instrument panel.

#include "input/KeyBindingTable.h"

#include <cstdint>
#include <string>

namespace vantra {

// Context tags a label may carry; the returned context is 0 none, 1 pipes,
// 2 drums, 3 other.
//
// value: a command id, or minus a binding index. The label is rewritten into
// its base text, a tab and the key text ("%s\t%s", tab form) or the key text
// in parentheses ("%s\t(%s)"). With mask the id is taken & 0x2FFF. keyOut,
// when given, receives the bound key code (0 when none).
int GetShortcutText(const KeyBindingTable& table, int value, std::string& label, uint32_t* keyOut, bool mask,
                    bool tabForm);

// The shortcut column of menus and toolbars for a command id: the key text
// of the instrument panel's menu items (0x4000-0x4A00, relative to
// instrumentMenuBase) and of the user-defined commands (0x7500-0x75FF), else
// the tab form of GetShortcutText on an empty label.
std::string ShortcutForCommand(const KeyBindingTable& table, uint32_t commandId, int instrumentMenuBase);

// The key that runs a command in a window of one key context (kKeyCollection
// for a collection's table): of the command's bindings that have a key, the
// first of that context, else the first without a context. Empty when no
// binding there has a key.
std::string CommandKeyIn(const KeyBindingTable& table, uint32_t commandId, uint16_t context);

// The status line's idle prompt: "For Help, press " and the key the map
// binds to Help Topics; without such a key, where the menu has it.
std::string IdlePrompt(const KeyBindingTable& table);

}  // namespace vantra

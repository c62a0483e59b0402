#pragma once

#include <string>
#include <string_view>

namespace vantra {

class KeyBindingTable;

// The label of a command in the view's context menu: the short text of its
// prompt (the part after the last newline, "Undo the last action\nUndo"
// gives "Undo"), a tab and the key bound to it.
std::string CommandMenuText(std::string_view prompt, int command, const KeyBindingTable& keys);

}  // namespace vantra

#pragma once

#include <cstdint>
#include <string>

namespace vantra {

// One entry of the keyboard map.
// name: "Category.Command", optionally followed by a tab and a context tag
// "(Pipes)", "(Drums)", "(Other)" or "(Colln)"; an underscore stands for a
// blank when the name is shown.
// code: the key code (0 = no key; see ShortcutKeyWord.h).
// command: "0x" and a command id, or a command string.
struct KeyBinding {
    std::string name;
    uint32_t code = 0;
    std::string command;

    bool operator==(const KeyBinding&) const = default;
};

}  // namespace vantra

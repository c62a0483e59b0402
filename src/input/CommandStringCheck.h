#pragma once

// Checks of user command strings: the syntax the executor understands, and
// that no command string runs itself, directly or through others.

#include "input/KeyBindingTable.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

struct CommandStringError {
    std::string message;
    // The offending part of the string (length 0: nothing to select).
    size_t start = 0;
    size_t length = 0;
};

inline constexpr const char* kInvalidCommandStringText = "Invalid format in command string";

// Syntax: quotes, apostrophes, commas, digits, the letters a-g in either
// case, balanced "(" ")", "@" before a digit, and "[name]" naming a binding
// of the table. Anything else, blanks included, is refused.
std::optional<CommandStringError> CheckCommandStringSyntax(const KeyBindingTable& table, std::string_view s);

// The command-string bindings that a binding's string runs through its
// bracketed names.
std::vector<int> NestedCommandStrings(const KeyBindingTable& table, int binding);

// A chain of bindings that leads back to its first one, or empty.
std::vector<int> FindCommandStringCycle(const KeyBindingTable& table);

// The check of the Keyboard page before text is stored as the command of a
// binding: the syntax, then that the map with the new text holds no cycle.
std::optional<CommandStringError> CheckCommandStringEdit(const KeyBindingTable& table, int binding,
                                                         std::string_view text);

// "A command string cannot run itself: A -> B -> A" for a cycle.
std::string CycleMessage(const KeyBindingTable& table, const std::vector<int>& cycle);

}  // namespace vantra

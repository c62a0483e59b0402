#pragma once

// How a command string names other bindings. Each lookup walks the binding
// names in map order, cuts each name before its first character from a set,
// compares, and takes the first equal one.

#include "input/KeyBindingTable.h"

#include <optional>
#include <string_view>

namespace vantra {

// "[name]": a name without '.' gets "NoteModifier." in front; compared in
// lower case with the names cut at a blank or tab.
std::optional<int> FindBracketedBinding(const KeyBindingTable& table, std::string_view name);

// A digit: "NoteShape.<digit>", names cut at a blank, tab or underscore.
std::optional<int> FindDigitBinding(const KeyBindingTable& table, char digit);

// A note letter and the character after it (0 at the end of the string):
// "Note.<c><next>" for an upper-case letter, "Gracenote.<c><next>" for a
// lower-case one, names cut at a blank or tab. When that is not bound and
// the next character is not an octave mark (' " ,), the letter alone
// ("Note.G") is tried, so that plain notes can follow each other.
std::optional<int> FindLetterBinding(const KeyBindingTable& table, char letter, char next);

inline bool IsNoteLetter(char c)
{
    return (c >= 'a' && c <= 'g') || (c >= 'A' && c <= 'G');
}

inline bool IsOctaveMark(char c)
{
    return c == '\'' || c == '"' || c == ',';
}

}  // namespace vantra

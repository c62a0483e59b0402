#pragma once

// The macro recorder: while it is open, every key the frame looks up, every
// command the score view carries out and every mouse selection is turned
// into a piece of command-string text and appended, so that the recorded
// string, run later, does what the keys did.

#include "input/KeyBindingTable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vantra {

// The piece of command string that runs a binding of category and command:
// note letters and shape digits stand for themselves, note modifiers go in
// brackets by their command, anything else by its whole name.
std::string CommandReference(std::string_view category, std::string_view command);
// The same for a binding's name ("Category.Command<tab>(Context)").
std::string CommandReferenceOfName(std::string_view bindingName);

class MacroRecorder {
public:
    // The text a mouse selection records.
    static constexpr const char* kTrackSelection = "[Cursor.TrackSelection]";

    explicit MacroRecorder(const KeyBindingTable& table) : m_table(table) {}

    // A key press: the binding the lookup found, -1 for the first key of a
    // pair, -2 for a key no binding takes.
    void OnKey(int binding);
    // A command the score view carried out. A command the key just recorded
    // ran is not recorded twice; a command no binding names records nothing.
    void OnViewCommand(uint32_t id);
    void OnMouseSelection();

    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    const std::string& Text() const { return m_text; }

private:
    void Append(int binding);

    const KeyBindingTable& m_table;
    std::string m_text;
    int m_keyBinding = -1;
    bool m_paused = false;
};

}  // namespace vantra

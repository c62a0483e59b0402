#include "input/MacroRecorder.h"

#include "input/CommandText.h"

namespace vantra {
namespace {

// Commands that a command string names in full: their short forms would
// read as something else (a rest, an Alt D, the drum hands).
constexpr std::string_view kSpecialCommands[] = {"Rest", "AltD'", "Left", "Right", "Both"};

bool IsSpecial(std::string_view command) {
    for (std::string_view special : kSpecialCommands) {
        if (command == special) return true;
    }
    return false;
}

}  // namespace

// Whole names are compared: a plain substring search would take the note
// "D'" for "AltD'" and the gracenote "g" for "Right".
std::string CommandReference(std::string_view category, std::string_view command) {
    const std::string bracketed = "[" + std::string(category) + "." + std::string(command) + "]";
    if (command.empty() || IsSpecial(command)) return bracketed;
    if (category == "Note" || category == "Gracenote") return std::string(command);
    if (category == "NoteShape") {
        if (command.front() == 'F') return "[" + std::string(command) + "]";
        return std::string(CutAtAny(command, " _(\t"));
    }
    if (category == "NoteModifier") return "[" + std::string(command) + "]";
    return bracketed;
}

std::string CommandReferenceOfName(std::string_view bindingName) {
    const size_t dot = bindingName.find('.');
    const std::string_view category = bindingName.substr(0, dot);
    const std::string_view rest = dot == std::string_view::npos ? std::string_view() : bindingName.substr(dot + 1);
    return CommandReference(category, CutAtAny(rest, " (\t"));
}

void MacroRecorder::OnKey(int binding) {
    if (binding < 0) return;
    if (m_paused || !m_table.IsValidIndex(binding)) return;
    Append(binding);
    m_keyBinding = binding;
}

void MacroRecorder::OnViewCommand(uint32_t id) {
    const std::optional<int> binding = m_table.FindCommandText(FormatCommandId(id));
    if (!binding) return;
    if (*binding == m_keyBinding) {
        m_keyBinding = -1;
        return;
    }
    if (!m_paused) Append(*binding);
}

void MacroRecorder::OnMouseSelection() {
    if (!m_paused) m_text += kTrackSelection;
}

void MacroRecorder::Append(int binding) {
    const std::string& name = m_table.Binding(binding).name;
    if (name == "Edit.Record_Command" || BeginsWith(name, "Menu.")) return;
    m_text += CommandReferenceOfName(name);
}

}  // namespace vantra

#include "input/MacroRecorder.h"

#include "input/CommandText.h"

namespace vantra {
namespace {

constexpr std::string_view kSpecialCommands = "Rest|AltD'|Left|Right|Both";
constexpr std::string_view kNoteGroups = "Note|Gracenote|NoteShape|NoteModifier";
constexpr size_t kNoteShapeAt = 15;
constexpr size_t kNoteModifierAt = 25;

}  // namespace

std::string CommandReference(std::string_view category, std::string_view command) {
    const std::string bracketed = "[" + std::string(category) + "." + std::string(command) + "]";
    if (command.empty() || kSpecialCommands.find(command) != std::string_view::npos) return bracketed;
    const size_t at = kNoteGroups.find(category);
    if (category.empty() || at == std::string_view::npos) return bracketed;
    if (at == kNoteShapeAt) {
        if (command.front() == 'F') return "[" + std::string(command) + "]";
        return std::string(CutAtAny(command, " _(\t"));
    }
    if (at == kNoteModifierAt) return "[" + std::string(command) + "]";
    return std::string(command);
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

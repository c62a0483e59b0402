#include "input/CommandStringNames.h"

#include "platform/Text.h"

#include <string>

namespace vantra {
namespace {

std::optional<int> FindCutName(const KeyBindingTable& table, std::string_view wanted, std::string_view cutSet,
                               bool lowerCase)
{
    for (int i = 0; i < table.Count(); ++i) {
        std::string_view name = CutAtAny(table.Binding(i).name, cutSet);
        if (lowerCase ? text::ToLower(name) == wanted : name == wanted)
            return i;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> FindBracketedBinding(const KeyBindingTable& table, std::string_view name)
{
    std::string full = name.find('.') == std::string_view::npos ? "NoteModifier." + std::string(name)
                                                                 : std::string(name);
    return FindCutName(table, text::ToLower(full), " \t", true);
}

std::optional<int> FindDigitBinding(const KeyBindingTable& table, char digit)
{
    return FindCutName(table, "NoteShape." + std::string(1, digit), " \t_", false);
}

std::optional<int> FindLetterBinding(const KeyBindingTable& table, char letter, char next)
{
    std::string base = (letter >= 'a' && letter <= 'g' ? "Gracenote." : "Note.") + std::string(1, letter);
    if (next != 0)
        if (auto found = FindCutName(table, base + next, " \t", false))
            return found;
    if (next != 0 && IsOctaveMark(next))
        return std::nullopt;
    return FindCutName(table, base, " \t", false);
}

}  // namespace vantra

#include "view/KeymapMenu.h"

#include <algorithm>
#include <cstdlib>

#include "input/CommandIds.h"
#include "input/KeyBindingTable.h"
#include "input/KeyString.h"
#include "input/ShortcutLookup.h"

namespace vantra {
namespace {

std::string CategoryOf(const std::string& name) { return name.substr(0, name.find('.')); }

// The command name shown: after the category, without the tag, blanks for
// underscores.
std::string LabelOf(const std::string& name) {
    const size_t dot = name.find('.');
    std::string label = dot == std::string::npos ? name : name.substr(dot + 1);
    const size_t tag = label.find('(');
    if (tag != std::string::npos && tag > 0) label.erase(tag);
    while (!label.empty() && (label.back() == ' ' || label.back() == '\t')) label.pop_back();
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
}

// A hexadecimal command id (as its key delivers it) or one named command in
// braces; 0 for a command string (several commands or text).
int CommandIdOf(const std::string& command) {
    if (command.size() > 2 && command[0] == '0' && (command[1] == 'x' || command[1] == 'X')) {
        char* end = nullptr;
        const long id = std::strtol(command.c_str() + 2, &end, 16);
        const bool whole = end != command.c_str() + 2 && *end == '\0' && id > 0 && id <= 0xFFFF;
        return whole ? static_cast<int>(DeliveredCommandId(static_cast<uint32_t>(id))) : 0;
    }
    if (command.size() > 2 && command.front() == '{' && command.back() == '}' &&
        command.find('{', 1) == std::string::npos) {
        const CommandInfo* info = FindCommandByName(command.substr(1, command.size() - 2));
        return info != nullptr ? static_cast<int>(info->id) : 0;
    }
    return 0;
}

}  // namespace

int KeymapMenu::InstrumentTag(const std::string& name) {
    static const char* const kTags[] = {"(Pipes)", "(Drums)", "(Other)", "(Colln)"};
    for (int i = 0; i < 4; ++i) {
        const size_t at = name.find(kTags[i]);
        if (at != std::string::npos && at > 0) return i + 1;
    }
    return 0;
}

std::vector<KeymapMenu::Submenu> KeymapMenu::Build(const KeyBindingTable& keys, int staffKind) {
    std::vector<Submenu> menus;
    const auto& bindings = keys.Bindings();
    auto first = std::find_if(bindings.begin(), bindings.end(),
                              [](const KeyBinding& b) { return CategoryOf(b.name) == "Bar"; });
    for (auto it = first; it != bindings.end(); ++it) {
        const std::string category = CategoryOf(it->name);
        // Drums take no gracenotes of their own; the collection's table
        // commands have no place on a staff.
        if ((staffKind == 1 && category == "Gracenote") || category == "Collection") continue;
        if (menus.empty() || menus.back().title != category) menus.push_back({category, {}});
        const int tag = InstrumentTag(it->name);
        if (tag != 0 && tag != staffKind + 1) continue;
        const int index = static_cast<int>(it - bindings.begin());
        const bool user = category == "UserDefined" && keys.FirstUserDefined() != KeyBindingTable::kNone;
        const int id = user ? static_cast<int>(KeyBindingTable::kFirstUserCommandId) + index - keys.FirstUserDefined()
                            : CommandIdOf(it->command);
        if (id == 0) continue;
        menus.back().items.push_back({id, LabelOf(it->name), tag, GetKeyString(it->code)});
    }
    return menus;
}

}  // namespace vantra

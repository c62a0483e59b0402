#include "view/CommandMenuText.h"

#include "input/ShortcutText.h"

namespace vantra {

std::string CommandMenuText(std::string_view prompt, int command, const KeyBindingTable& keys) {
    const size_t newline = prompt.rfind('\n');
    std::string label(newline == std::string_view::npos ? prompt : prompt.substr(newline + 1));
    GetShortcutText(keys, command, label, nullptr, false, true);
    return label;
}

}  // namespace vantra

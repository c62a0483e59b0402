#include "input/InstrumentButtons.h"

#include <algorithm>

#include "input/CommandText.h"
#include "input/KeyBindingTable.h"
#include "input/KeyboardPageModel.h"
#include "input/ShortcutText.h"
#include "platform/Text.h"

namespace vantra {
namespace {

std::string Blanks(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

}  // namespace

int InstrumentButtons::Bank(bool shift, bool ctrl, bool alt) {
    const int held = (shift ? 1 : 0) + (ctrl ? 1 : 0) + (alt ? 1 : 0);
    if (held == 0) return 0;
    if (held > 1) return kNoBank;
    return shift ? 10 : ctrl ? 20 : 30;
}

int InstrumentButtons::SettingNumber(int bank, int button) {
    return kFirstSetting + std::max(bank, 0) + std::clamp(button, 0, kButtons - 1);
}

InstrumentButtons::Label InstrumentButtons::LabelFor(const KeyBindingTable& table, int binding) {
    if (binding == 0 || !table.IsValidIndex(binding)) return {};
    std::string text = table.Binding(binding).name;
    Label label;
    label.context = GetShortcutText(table, -binding, text, nullptr, false, false);
    // The tab before the key becomes two blanks; the context tag taken
    // off the name leaves a blank of its own there.
    text = text::Replace(text, "\t", "  ");
    while (text.find("   ") != std::string::npos) text = text::Replace(text, "   ", "  ");
    const size_t dot = text.find('.');
    const std::string command = dot == std::string::npos ? text : text.substr(dot + 1);
    label.tooltip = text::Trim(Blanks(command));
    label.text = text::Trim(Blanks(command.substr(0, command.find(' '))));  // cut before the blanks appear
    return label;
}

InstrumentButtons::Click InstrumentButtons::OnClick(const KeyBindingTable& table, int binding, bool latched) {
    if (binding == 0 || !table.IsValidIndex(binding)) return {};
    const std::string& command = table.Binding(binding).command;
    if (!IsCommandIdText(command)) return {Action::RunString, 0};
    const std::optional<uint32_t> id = ParseCommandId(command);
    if (!id || *id == 0) return {};
    if (latched) return {Action::Release, kResetEntry};
    return {Action::Latch, *id};
}

std::vector<InstrumentButtons::Submenu> InstrumentButtons::AssignMenu(const KeyBindingTable& table, int current) {
    std::vector<Submenu> menu;
    int first = -1;
    for (int i = 0; i < table.Count() && first < 0; ++i) {
        if (CategoryOf(table.Binding(i).name) == "NoteModifier") first = i;
    }
    if (first < 0) return menu;
    for (int j = std::max(first, 1); j < table.Count(); ++j) {
        const std::string category = CategoryOf(table.Binding(j).name);
        if (menu.empty() || menu.back().category != category) menu.push_back({category, false, {}});
        std::string text = table.Binding(j).name;
        const size_t dot = text.find('.');
        if (dot != std::string::npos) text.erase(0, dot + 1);
        text = Blanks(text);
        MenuItem item;
        item.binding = j;
        item.context = GetShortcutText(table, -j, text, nullptr, false, true);
        item.text = text::Trim(text);
        item.checked = j == current;
        if (item.checked) menu.back().checked = true;
        menu.back().items.push_back(std::move(item));
    }
    return menu;
}

}  // namespace vantra

#include "app/ToolbarButtons.h"

#include <algorithm>
#include <charconv>

#include "platform/Text.h"

namespace vantra {
namespace {

const ToolbarButtons::Bar& NoBar() {
    static const ToolbarButtons::Bar none;
    return none;
}

// A list of command numbers; nothing when any part is not a number.
bool ReadNumbers(std::string_view list, std::vector<int>& numbers) {
    if (list.empty()) return true;
    for (const std::string& part : text::Split(list, ',')) {
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc() || end != part.data() + part.size() || value < 0) return false;
        numbers.push_back(value);
    }
    return true;
}

}  // namespace

ToolbarButtons::ToolbarButtons(std::vector<std::pair<std::string, Bar>> defaults) {
    for (auto& [caption, bar] : defaults) m_bars.push_back({caption, bar, bar});
}

ToolbarButtons::Entry* ToolbarButtons::Find(std::string_view caption) {
    for (Entry& entry : m_bars) {
        if (entry.caption == caption) return &entry;
    }
    return nullptr;
}

const ToolbarButtons::Entry* ToolbarButtons::Find(std::string_view caption) const {
    return const_cast<ToolbarButtons*>(this)->Find(caption);
}

std::vector<std::string> ToolbarButtons::Captions() const {
    std::vector<std::string> captions;
    for (const Entry& entry : m_bars) captions.push_back(entry.caption);
    return captions;
}

const ToolbarButtons::Bar& ToolbarButtons::Buttons(std::string_view caption) const {
    const Entry* entry = Find(caption);
    return entry != nullptr ? entry->buttons : NoBar();
}

const ToolbarButtons::Bar& ToolbarButtons::Default(std::string_view caption) const {
    const Entry* entry = Find(caption);
    return entry != nullptr ? entry->defaults : NoBar();
}

bool ToolbarButtons::IsCustomized(std::string_view caption) const {
    const Entry* entry = Find(caption);
    return entry != nullptr && entry->buttons != entry->defaults;
}

bool ToolbarButtons::Insert(std::string_view caption, size_t index, int command) {
    Entry* entry = Find(caption);
    if (entry == nullptr || index > entry->buttons.size() || command < 0) return false;
    if (command != kSeparator &&
        std::find(entry->buttons.begin(), entry->buttons.end(), command) != entry->buttons.end()) {
        return false;
    }
    entry->buttons.insert(entry->buttons.begin() + static_cast<std::ptrdiff_t>(index), command);
    return true;
}

bool ToolbarButtons::Remove(std::string_view caption, size_t index) {
    Entry* entry = Find(caption);
    if (entry == nullptr || index >= entry->buttons.size()) return false;
    entry->buttons.erase(entry->buttons.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool ToolbarButtons::Move(std::string_view caption, size_t index, int delta) {
    Entry* entry = Find(caption);
    if (entry == nullptr || index >= entry->buttons.size()) return false;
    const std::ptrdiff_t target = static_cast<std::ptrdiff_t>(index) + delta;
    if (delta == 0 || target < 0 || target >= static_cast<std::ptrdiff_t>(entry->buttons.size())) return false;
    const int command = entry->buttons[index];
    entry->buttons.erase(entry->buttons.begin() + static_cast<std::ptrdiff_t>(index));
    entry->buttons.insert(entry->buttons.begin() + target, command);
    return true;
}

void ToolbarButtons::Reset(std::string_view caption) {
    if (Entry* entry = Find(caption)) entry->buttons = entry->defaults;
}

std::string ToolbarButtons::Format() const {
    std::string out;
    for (const Entry& entry : m_bars) {
        if (entry.buttons == entry.defaults) continue;
        if (!out.empty()) out += ';';
        out += entry.caption + '=';
        for (size_t i = 0; i < entry.buttons.size(); ++i) {
            if (i > 0) out += ',';
            out += std::to_string(entry.buttons[i]);
        }
    }
    return out;
}

int ToolbarButtons::Parse(std::string_view text, const std::function<bool(int)>& known) {
    int taken = 0;
    for (const std::string& part : text::Split(text, ';')) {
        const size_t equals = part.find('=');
        if (equals == std::string::npos) continue;
        Entry* entry = Find(std::string_view(part).substr(0, equals));
        std::vector<int> numbers;
        if (entry == nullptr || !ReadNumbers(std::string_view(part).substr(equals + 1), numbers)) continue;
        Bar bar;
        for (int command : numbers) {
            const bool twice = command != kSeparator && std::find(bar.begin(), bar.end(), command) != bar.end();
            if ((command == kSeparator || (known && known(command))) && !twice) bar.push_back(command);
        }
        entry->buttons = bar;
        ++taken;
    }
    return taken;
}

}  // namespace vantra

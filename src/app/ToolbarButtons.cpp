/*
 * Keeps the toolbars and the user's menus in one vector of entries. A toolbar has menu 0 and its
 * caption; a menu has its id, the caption MenuKey(id) and no defaults. Menus are only ever
 * appended after the toolbars, so Format writes the customized toolbars and then every menu. Parse
 * reads the menus before the toolbars so that toolbars can take them, and then drops any menu no
 * toolbar holds. Each method looks its entry up by caption, since appends and erasures move the
 * entries.
 */
#include "app/ToolbarButtons.h"

#include <algorithm>
#include <charconv>

#include "platform/Text.h"

namespace vantra {
namespace {

const ToolbarButtons::Bar& NoBar() {
    // A static empty bar gives Buttons and Default a reference to return for an unknown caption.
    static const ToolbarButtons::Bar none;
    return none;
}

// A list of command numbers; nothing when any part is not a number.
bool ReadNumbers(std::string_view list, std::vector<int>& numbers) {
    // An empty list is valid and gives no numbers, so a toolbar the user emptied reads back empty.
    if (list.empty()) return true;
    for (const std::string& part : text::Split(list, ',')) {
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars skips no blanks, so " 5" or "5x" rejects the whole list, and callers ignore
        // what was gathered.
        if (error != std::errc() || end != part.data() + part.size() || value < 0) return false;
        numbers.push_back(value);
    }
    return true;
}

// A menu's name as the settings text can hold it: no ';' or '=', no blanks
// around it.
std::string CleanName(std::string_view name) {
    std::string clean(name);
    // ';' and '=' separate parts and keys in the settings text, so a name holding them would split
    // wrongly when read back.
    std::replace_if(clean.begin(), clean.end(), [](char c) { return c == ';' || c == '='; }, ' ');
    return text::Trim(clean);
}

// The commands of a list that a bar takes, each once (separators may repeat).
ToolbarButtons::Bar Taken(const std::vector<int>& numbers, const std::function<bool(int)>& takes) {
    ToolbarButtons::Bar bar;
    for (int command : numbers) {
        // With every command taken, [5, 0, 5, 0, 7] gives [5, 0, 0, 7]: the first of a repeated
        // command stays.
        const bool twice = command != ToolbarButtons::kSeparator &&
                           std::find(bar.begin(), bar.end(), command) != bar.end();
        if ((command == ToolbarButtons::kSeparator || takes(command)) && !twice) bar.push_back(command);
    }
    return bar;
}

}  // namespace

std::string ToolbarButtons::MenuKey(int menu) { return "#" + std::to_string(menu); }

ToolbarButtons::ToolbarButtons(std::vector<std::pair<std::string, Bar>> defaults) {
    // Each toolbar starts with buttons equal to its defaults, so none counts as customized.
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
    for (const Entry& entry : m_bars) {
        if (entry.menu == 0) captions.push_back(entry.caption);
    }
    return captions;
}

std::vector<int> ToolbarButtons::Menus() const {
    std::vector<int> menus;
    for (const Entry& entry : m_bars) {
        if (entry.menu != 0) menus.push_back(entry.menu);
    }
    return menus;
}

bool ToolbarButtons::HeldByAToolbar(int menu) const {
    return std::any_of(m_bars.begin(), m_bars.end(), [menu](const Entry& entry) {
        return entry.menu == 0 && std::find(entry.buttons.begin(), entry.buttons.end(), menu) != entry.buttons.end();
    });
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
    // A user's menu holds no menus of either kind; every IsUserMenu id is also an IsMenu id.
    if (entry->menu != 0 && IsMenu(command)) return false;
    // A user's menu id goes on a bar only while its entry exists.
    if (IsUserMenu(command) && Find(MenuKey(command)) == nullptr) return false;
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
    const int command = entry->buttons[index];
    entry->buttons.erase(entry->buttons.begin() + static_cast<std::ptrdiff_t>(index));
    // When no toolbar holds the removed menu any longer, its entry and items go; entry is not used
    // afterwards, since erase_if moves the entries.
    if (IsUserMenu(command) && !HeldByAToolbar(command)) {
        std::erase_if(m_bars, [command](const Entry& e) { return e.menu == command; });
    }
    return true;
}

bool ToolbarButtons::Move(std::string_view caption, size_t index, int delta) {
    Entry* entry = Find(caption);
    if (entry == nullptr || index >= entry->buttons.size()) return false;
    const std::ptrdiff_t target = static_cast<std::ptrdiff_t>(index) + delta;
    // For [a, b, c], index 0 and delta 2, the target is 2: the erase leaves [b, c] and the insert
    // at 2 gives [b, c, a]. The target is below the old size, so it fits the shortened bar.
    if (delta == 0 || target < 0 || target >= static_cast<std::ptrdiff_t>(entry->buttons.size())) return false;
    const int command = entry->buttons[index];
    entry->buttons.erase(entry->buttons.begin() + static_cast<std::ptrdiff_t>(index));
    entry->buttons.insert(entry->buttons.begin() + target, command);
    return true;
}

void ToolbarButtons::Reset(std::string_view caption) {
    // A user's menu has no defaults, so resetting it empties it.
    if (Entry* entry = Find(caption)) entry->buttons = entry->defaults;
}

int ToolbarButtons::InsertNewMenu(std::string_view caption, size_t index, std::string_view name) {
    const Entry* entry = Find(caption);
    if (entry == nullptr || entry->menu != 0 || index > entry->buttons.size()) return 0;
    int menu = kFirstUserMenu;
    // The new id is one past the largest in use, and at least kFirstUserMenu: menus 0x19000 and
    // 0x19003 give 0x19004.
    for (int id : Menus()) menu = std::max(menu, id + 1);
    const std::string clean = CleanName(name);
    m_bars.push_back({MenuKey(menu), {}, {}, menu, clean.empty() ? "Menu" : clean});
    // Insert looks the toolbar up again because the push_back may have moved the entry.
    Insert(caption, index, menu);
    return menu;
}

std::string ToolbarButtons::MenuName(int menu) const {
    const Entry* entry = IsUserMenu(menu) ? Find(MenuKey(menu)) : nullptr;
    return entry != nullptr ? entry->name : std::string();
}

bool ToolbarButtons::RenameMenu(int menu, std::string_view name) {
    Entry* entry = IsUserMenu(menu) ? Find(MenuKey(menu)) : nullptr;
    const std::string clean = CleanName(name);
    // A name of only ';', '=' or blanks cleans to empty and is refused.
    if (entry == nullptr || clean.empty()) return false;
    entry->name = clean;
    return true;
}

bool ToolbarButtons::ShowsAlike(const ToolbarButtons& other, std::string_view caption) const {
    const Bar& bar = Buttons(caption);
    if (bar != other.Buttons(caption)) return false;
    // Built-in menus compare by id alone. A user's menu must exist on both sides with the same
    // name and items. For an unknown caption both bars are empty, so they show alike.
    return std::all_of(bar.begin(), bar.end(), [&](int command) {
        if (!IsUserMenu(command)) return true;
        const Entry* mine = Find(MenuKey(command));
        const Entry* theirs = other.Find(MenuKey(command));
        return mine != nullptr && theirs != nullptr && mine->name == theirs->name && mine->buttons == theirs->buttons;
    });
}

std::string ToolbarButtons::Format() const {
    std::string out;
    for (const Entry& entry : m_bars) {
        // Menus are always written, even empty ones as "#id:name="; a toolbar equal to its
        // defaults is left out.
        if (entry.menu == 0 && entry.buttons == entry.defaults) continue;
        if (!out.empty()) out += ';';
        out += (entry.menu != 0 ? entry.caption + ':' + entry.name : entry.caption) + '=';
        for (size_t i = 0; i < entry.buttons.size(); ++i) {
            if (i > 0) out += ',';
            out += std::to_string(entry.buttons[i]);
        }
    }
    return out;
}

// A user's menu from its key ("#102400:Tunes") and its list of commands.
bool ToolbarButtons::ParseMenu(std::string_view key, std::string_view list, const std::function<bool(int)>& known) {
    const size_t colon = key.find(':');
    int menu = 0;
    // For "#102400:Tunes" the number is "102400" and the name "Tunes"; without a colon the whole
    // rest is the number and the name becomes "Menu".
    const std::string_view number = key.substr(1, colon == std::string_view::npos ? key.npos : colon - 1);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), menu);
    std::vector<int> numbers;
    if (error != std::errc() || end != number.data() + number.size() || !IsUserMenu(menu) ||
        !ReadNumbers(list, numbers)) {
        return false;
    }
    const std::string name = colon == std::string_view::npos ? std::string() : CleanName(key.substr(colon + 1));
    // When a menu appears twice in the text, its last list wins.
    std::erase_if(m_bars, [menu](const Entry& e) { return e.menu == menu; });
    // known may be empty, and then a menu keeps only its separators.
    Bar bar = Taken(numbers, [&known](int command) { return !IsMenu(command) && known && known(command); });
    m_bars.push_back({MenuKey(menu), {}, std::move(bar), menu, name.empty() ? "Menu" : name});
    return true;
}

int ToolbarButtons::Parse(std::string_view text, const std::function<bool(int)>& known) {
    const std::vector<std::string> parts = text::Split(text, ';');
    // The menus first, so that the toolbars can hold them.
    for (const std::string& part : parts) {
        const size_t equals = part.find('=');
        if (part.starts_with('#') && equals != std::string::npos) {
            ParseMenu(std::string_view(part).substr(0, equals), std::string_view(part).substr(equals + 1), known);
        }
    }
    // A toolbar takes a user's menu only if the text held that menu, since menus were read just
    // above.
    const auto takes = [this, &known](int command) {
        return IsUserMenu(command) ? Find(MenuKey(command)) != nullptr : known && known(command);
    };
    int taken = 0;
    for (const std::string& part : parts) {
        const size_t equals = part.find('=');
        // Parts starting with '#' are menus, already read; toolbars missing from the text keep
        // their buttons.
        if (equals == std::string::npos || part.starts_with('#')) continue;
        Entry* entry = Find(std::string_view(part).substr(0, equals));
        std::vector<int> numbers;
        if (entry == nullptr || !ReadNumbers(std::string_view(part).substr(equals + 1), numbers)) continue;
        entry->buttons = Taken(numbers, takes);
        ++taken;
    }
    // A menu no toolbar holds is not kept.
    std::erase_if(m_bars, [this](const Entry& e) { return e.menu != 0 && !HeldByAToolbar(e.menu); });
    // Counted after pruning, so menus that no toolbar holds are not counted.
    return taken + static_cast<int>(Menus().size());
}

}  // namespace vantra

#include "view/KeymapChart.h"

#include <algorithm>

#include "input/KeyBindingTable.h"
#include "input/KeyString.h"
#include "input/KeyboardPageModel.h"

namespace vantra {
namespace {

// The command part of a name with the staff kind it is bound for
// ("Note.Right\t(Drums)" gives "Right (Drums)"), underscores shown as
// blanks: a drum tap and a pipe command on the same key stand apart on the
// chart. A name without a tag works on every staff and is shown as it is.
std::string CommandName(const std::string& name) {
    std::string shown = name.substr(0, name.find('\t'));
    if (const size_t dot = shown.find('.'); dot != std::string::npos) shown.erase(0, dot + 1);
    std::replace(shown.begin(), shown.end(), '_', ' ');
    switch (ContextOfName(name)) {
        case KeyboardPageModel::kPipes: return shown + " (Pipes)";
        case KeyboardPageModel::kDrums: return shown + " (Drums)";
        case KeyboardPageModel::kOther: return shown + " (Other)";
        case KeyboardPageModel::kCollection: return shown + " (Collection)";
        default: return shown;
    }
}

void AddStaffs(std::vector<KeymapChartRow>& rows, const KeyBindingTable& table, const std::vector<int>& entries,
               int perRow, bool padRows) {
    for (size_t first = 0; first < entries.size(); first += static_cast<size_t>(perRow)) {
        if (first > 0) rows.push_back({true, "", {}});
        KeymapChartRow row;
        for (size_t i = first; i < first + static_cast<size_t>(perRow); ++i) {
            if (i < entries.size()) {
                row.bars.push_back(KeymapChart::BarFor(table, entries[i]));
            } else if (padRows) {
                row.bars.push_back({});
            }
        }
        rows.push_back(std::move(row));
    }
}

}  // namespace

KeymapChartBar KeymapChart::BarFor(const KeyBindingTable& table, int entry) {
    if (!table.IsValidIndex(entry)) return {};
    const KeyBinding& binding = table.Binding(entry);
    return {entry, binding.code != 0 ? GetKeyString(binding.code) : std::string(), CommandName(binding.name)};
}

std::vector<KeymapChartRow> KeymapChart::Build(const KeyBindingTable& table) {
    std::vector<KeymapChartRow> rows;
    rows.push_back({true, "Keyboard Map", {}});
    static const std::pair<const char*, const char*> kSections[] = {
        {"Note", "Notes"}, {"NoteModifier", "Note Modifiers"}, {"Bar", "Bar Endings"}};
    for (const auto& [category, heading] : kSections) {
        std::vector<int> entries;
        for (int i = 0; i < table.Count(); ++i) {
            if (CategoryOf(table.Binding(i).name) == category) entries.push_back(i);
        }
        if (entries.empty()) continue;
        rows.push_back({true, heading, {}});
        AddStaffs(rows, table, entries, kSectionRow, false);
    }
    std::vector<int> all(static_cast<size_t>(table.Count()));
    for (int i = 0; i < table.Count(); ++i) all[static_cast<size_t>(i)] = i;
    if (!all.empty()) {
        rows.push_back({true, "User Defined Shortcuts", {}});
        AddStaffs(rows, table, all, kAllRow, true);
    }
    return rows;
}

}  // namespace vantra

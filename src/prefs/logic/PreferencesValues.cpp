/*
 * Moves the values of the whole Preferences sheet between a settings table and one value struct,
 * page by page. It also keeps which sheet page was last open and how wide the sheet's tree is.
 * Load and Apply walk the same groups in the same order. Each font category has one font, read or
 * written at that category's first setting.
 */
#include "prefs/logic/PreferencesValues.h"

#include <algorithm>

#include "settings/ConfigSettingsTable.h"

namespace vantra {

PreferencesValues PreferencesValues::Load(const ConfigSettingsTable& table) {
    PreferencesValues v;
    v.general = GeneralPageValues::Load(table);
    for (size_t i = 0; i < kFontCategories.size(); ++i) {
        int index = kFontCategories[i].firstSetting;
        table.GetSettingFont(index, v.fonts[i]);
    }
    v.format = FormatPageValues::Load(table);
    v.options = FormatOptionsValues::Load(table);
    v.sound = SoundPageValues::Load(table);
    v.gracenotes = GracenotePageValues::Load(table);
    v.headings = HeadingsPageValues::ForPreferences(table);
    return v;
}

std::uint32_t PreferencesValues::CategoryColour(const ConfigSettingsTable& table, int category) {
    const auto& group = kFontCategories.at(static_cast<size_t>(category));
    // A category's colour is the integer six settings after its first one. at() throws
    // std::out_of_range for a category outside the list.
    return static_cast<std::uint32_t>(table.GetSettingInt(group.firstSetting + 6));
}

void PreferencesValues::Apply(ConfigSettingsTable& table) const {
    general.Apply(table);
    for (size_t i = 0; i < kFontCategories.size(); ++i) {
        int index = kFontCategories[i].firstSetting;
        table.SetSettingFont(index, fonts[i], 0);
    }
    format.Apply(table);
    options.Apply(table);
    sound.Apply(table);
    gracenotes.Apply(table);
    headings.Apply(table);
}

int SheetMemory::StartPage(const ConfigSettingsTable& table, int pageSetting, int pageCount) {
    const int page = table.GetSettingInt(pageSetting);
    // A stored page outside 0..pageCount-1 falls back to page 0.
    return page >= 0 && page < pageCount ? page : 0;
}

int SheetMemory::TreeWidth(const ConfigSettingsTable& table) {
    const int width = table.GetSettingInt(kTreeWidth);
    // Widths below kMinTreeWidth give kDefaultTreeWidth, and widths above 1000 are capped, so 1500
    // becomes 1000.
    return width >= kMinTreeWidth ? std::min(width, 1000) : kDefaultTreeWidth;
}

void SheetMemory::Store(ConfigSettingsTable& table, int pageSetting, int page, int treeWidth) {
    table.SetSettingInt(pageSetting, page, 0);
    table.SetSettingInt(kTreeWidth, treeWidth, 0);
}

}  // namespace vantra

#include "prefs/AppSheetSettings.h"

#include "settings/ConfigSettingsTable.h"

namespace vantra {

int AppSheetSettings::GetInt(int number) const { return m_table.GetSettingInt(number); }

std::string AppSheetSettings::GetString(int number) const { return m_table.GetSettingString(number); }

// Written values are marked to be saved with the configuration.
void AppSheetSettings::SetInt(int number, int value) { m_table.SetSettingInt(number, value, 1); }

void AppSheetSettings::SetString(int number, const std::string& text) { m_table.SetSettingString(number, text, 1); }

}  // namespace vantra

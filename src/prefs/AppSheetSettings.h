#pragma once

#include "prefs/logic/SheetSettings.h"

namespace vantra {

class ConfigSettingsTable;

// The sheets' settings in the application's numbered settings table.
class AppSheetSettings : public SheetSettings {
public:
    explicit AppSheetSettings(ConfigSettingsTable& table) : m_table(table) {}

    int GetInt(int number) const override;
    std::string GetString(int number) const override;
    void SetInt(int number, int value) override;
    void SetString(int number, const std::string& text) override;

private:
    ConfigSettingsTable& m_table;
};

}  // namespace vantra

#pragma once

#include "settings/ConfigSettingsTable.h"
#include "score/document/SettingsReader.h"

namespace vantra {

// The application's numbered settings as the score library reads them.
class TableSettingsReader : public SettingsReader {
public:
    explicit TableSettingsReader(const ConfigSettingsTable& table) : m_table(table) {}
    std::string GetString(int number) const override;
    int GetInt(int number) const override;
    float GetFloat(int number) const override;
    FontSpec GetFont(int number) const override;

private:
    const ConfigSettingsTable& m_table;
};

}  // namespace vantra

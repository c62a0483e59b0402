/*
 * Forwards each numbered-setting query from the score library's SettingsReader interface to the
 * application's ConfigSettingsTable, held by reference, so the table must outlive this reader.
 */
#include "settings/TableSettingsReader.h"

namespace vantra {

std::string TableSettingsReader::GetString(int number) const { return m_table.GetSettingString(number); }

int TableSettingsReader::GetInt(int number) const { return m_table.GetSettingInt(number); }

float TableSettingsReader::GetFloat(int number) const { return m_table.GetSettingFloat(number); }

FontSpec TableSettingsReader::GetFont(int number) const {
    FontSpec font;
    int index = number;
    m_table.GetSettingFont(index, font);
    return font;
}

}  // namespace vantra

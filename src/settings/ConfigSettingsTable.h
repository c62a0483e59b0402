#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "score/model/FontRecord.h"

namespace vantra {

// The numbered settings: names, text values and 32-bit flag words, indexed
// directly by the setting number (numbers start at 1; entry 0 is never used).
//
// Reading a number at or beyond the table's count gives the built-in
// default of that number (empty when the defaults have none), so a short
// configuration file never makes a reader look outside the containers.
// Writing such a number grows the table; the entries in between take their
// built-in defaults. Numbers below 1 or above kMaxNumber are not settings:
// readers give the empty text, writers throw std::out_of_range.
class ConfigSettingsTable {
public:
    static constexpr int kMaxNumber = 4095;
    // Bit 15 of a flag word: set to the writer's flag argument on every write.
    static constexpr std::uint32_t kWriteFlagBit = 0x8000;

    // An empty table (count 0) whose readers fall back on the built-in defaults.
    ConfigSettingsTable();

    // An empty table that has no defaults of its own behind it (the built-in
    // default table itself is one).
    static ConfigSettingsTable WithoutDefaults();

    // Number of entries, entry 0 included: one more than the highest number.
    // 0 when nothing was loaded.
    int Count() const { return static_cast<int>(m_values.size()); }
    bool IsEmpty() const { return m_values.empty(); }
    void Clear();
    // Takes the names, values and flag words of other; keeps its own defaults.
    void ReplaceEntries(const ConfigSettingsTable& other);

    // Whole entries, used by the configuration file reader and writer. SetEntry
    // grows the table like a writer but leaves the flag word as given.
    const std::string& Name(int n) const;
    std::uint32_t Flags(int n) const;
    void SetEntry(int n, std::string_view name, std::uint32_t flags, std::string_view value);
    void SetFlags(int n, std::uint32_t flags);

    // Readers.
    const std::string& GetSettingString(int n) const;
    int GetSettingInt(int n) const;
    bool GetSettingBool(int n) const;
    float GetSettingFloat(int n) const;
    // Clears record, then reads the eight entries of a font group from index
    // on, leaving index just after them. The group's ninth entry is not read.
    void GetSettingFont(int& index, FontSpec& record) const;

    // Writers; each sets bit 15 of the entry's flag word to flag (non-zero: set).
    // SetSettingInt and SetSettingFloat keep a tail that begins with "|".
    void SetSettingInt(int n, int value, int flag);
    void SetSettingFloat(int n, double value, int flag);
    void SetSettingString(int n, std::string_view text, int flag);
    void SetSettingByte(int n, int value, int flag);
    // Writes the eight entries of a font group from index on, leaving index
    // just after them, and sets bit 15 of the group's ninth entry to flag.
    void SetSettingFont(int& index, const FontSpec& record, int flag);

    bool operator==(const ConfigSettingsTable& other) const;

    // A font record's face holds 31 characters; longer names are cut there
    // (counted in UTF-8 characters, never splitting one).
    static constexpr std::size_t kMaxFaceNameChars = 31;
    static std::string CutFaceName(std::string_view name);

private:
    explicit ConfigSettingsTable(const ConfigSettingsTable* defaults);

    bool Holds(int n) const { return n >= 1 && n < Count(); }
    static void CheckNumber(int n);
    void EnsureEntry(int n);
    void StoreText(int n, std::string_view text);
    void SetWriteFlag(int n, int flag);

    std::vector<std::string> m_names;
    std::vector<std::string> m_values;
    std::vector<std::uint32_t> m_flags;
    const ConfigSettingsTable* m_defaults;  // not owned; null for the defaults themselves
};

}  // namespace vantra

/*
 * Implements the numbered settings table as three parallel vectors indexed by setting number, plus
 * a pointer to a defaults table for numbers it does not hold. Readers go through Holds, then fall
 * back on the defaults chain and finally on a shared empty string. Every writer first calls
 * EnsureEntry, which checks the number, grows the three vectors together and fills new slots from
 * the defaults; StoreText and SetWriteFlag come after that. Typed access converts through
 * text::Atoi, FormatInt and FormatDouble, and font groups are read or written as runs of
 * consecutive entries.
 */
#include "settings/ConfigSettingsTable.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "settings/DefaultSettings.h"
#include "platform/Text.h"

namespace vantra {

namespace {

// Readers return references, so the empty fallback has to outlive every call.
const std::string kEmpty;

// The part of text from its first "|" on; empty when it has none.
std::string_view BarTail(std::string_view text) {
    const auto bar = text.find('|');
    // The bar itself is kept: "3|x" gives "|x".
    return bar == std::string_view::npos ? std::string_view() : text.substr(bar);
}

}  // namespace

ConfigSettingsTable::ConfigSettingsTable() : m_defaults(&BuiltInDefaultSettings()) {}

ConfigSettingsTable::ConfigSettingsTable(const ConfigSettingsTable* defaults) : m_defaults(defaults) {}

ConfigSettingsTable ConfigSettingsTable::WithoutDefaults() { return ConfigSettingsTable(nullptr); }

void ConfigSettingsTable::Clear() {
    m_names.clear();
    m_values.clear();
    m_flags.clear();
}

void ConfigSettingsTable::ReplaceEntries(const ConfigSettingsTable& other) {
    m_names = other.m_names;
    m_values = other.m_values;
    m_flags = other.m_flags;
}

const std::string& ConfigSettingsTable::Name(int n) const {
    if (Holds(n)) {
        return m_names[n];
    }
    // The lookup recurses through the defaults tables; a table made by WithoutDefaults ends the
    // chain with kEmpty.
    return m_defaults ? m_defaults->Name(n) : kEmpty;
}

std::uint32_t ConfigSettingsTable::Flags(int n) const {
    if (Holds(n)) {
        return m_flags[n];
    }
    return m_defaults ? m_defaults->Flags(n) : 0;
}

void ConfigSettingsTable::CheckNumber(int n) {
    if (n < 1 || n > kMaxNumber) {
        throw std::out_of_range("setting number " + std::to_string(n) + " is outside 1 to " +
                                std::to_string(kMaxNumber));
    }
}

void ConfigSettingsTable::EnsureEntry(int n) {
    CheckNumber(n);
    const int oldCount = Count();
    // Numbers the table already holds need no growth.
    if (n < oldCount) {
        return;
    }
    m_names.resize(n + 1);
    m_values.resize(n + 1);
    m_flags.resize(n + 1, 0);
    if (m_defaults) {
        // Starting at 1 keeps entry 0 empty. For example, growing a table of count 5 to hold
        // number 8 copies the defaults of 5, 6, 7 and 8, and the caller then overwrites the slot
        // of 8.
        for (int i = std::max(oldCount, 1); i <= n; ++i) {
            m_names[i] = m_defaults->Name(i);
            m_values[i] = m_defaults->GetSettingString(i);
            // In a table without defaults the new slots stay as empty text with flag word 0.
            m_flags[i] = m_defaults->Flags(i);
        }
    }
}

void ConfigSettingsTable::SetEntry(int n, std::string_view name, std::uint32_t flags,
                                   std::string_view value) {
    EnsureEntry(n);
    m_names[n] = name;
    m_flags[n] = flags;
    m_values[n] = value;
}

void ConfigSettingsTable::SetFlags(int n, std::uint32_t flags) {
    EnsureEntry(n);
    m_flags[n] = flags;
}

const std::string& ConfigSettingsTable::GetSettingString(int n) const {
    if (Holds(n)) {
        return m_values[n];
    }
    if (n >= 1 && m_defaults) {
        return m_defaults->GetSettingString(n);
    }
    return kEmpty;
}

int ConfigSettingsTable::GetSettingInt(int n) const { return text::Atoi(GetSettingString(n)); }

bool ConfigSettingsTable::GetSettingBool(int n) const { return GetSettingInt(n) != 0; }

float ConfigSettingsTable::GetSettingFloat(int n) const {
    // A number beyond the float range reads as the largest float of its sign.
    constexpr double kMax = std::numeric_limits<float>::max();
    // Clamping in double before the cast keeps the conversion in range; a stored "1e300" reads as
    // the largest float.
    return static_cast<float>(std::clamp(text::Atof(GetSettingString(n)), -kMax, kMax));
}

void ConfigSettingsTable::GetSettingFont(int& index, FontSpec& record) const {
    record = FontSpec{};
    record.logFont.faceName = CutFaceName(GetSettingString(index++));
    // The size is stored positive and read back negated; SetSettingFont writes the absolute value
    // of the height.
    record.logFont.height = -GetSettingInt(index++);
    record.logFont.weight = GetSettingInt(index++);
    record.logFont.italic = static_cast<std::uint8_t>(GetSettingInt(index++));
    record.logFont.underline = static_cast<std::uint8_t>(GetSettingInt(index++));
    record.logFont.strikeOut = static_cast<std::uint8_t>(GetSettingInt(index++));
    // A negative stored number reads back as the same 32 bits, which matches the signed form
    // SetSettingFont writes.
    record.colour = static_cast<std::uint32_t>(GetSettingInt(index++));
    record.alignment = GetSettingInt(index++);
}

void ConfigSettingsTable::StoreText(int n, std::string_view text) {
    EnsureEntry(n);
    m_values[n] = text;
}

void ConfigSettingsTable::SetWriteFlag(int n, int flag) {
    EnsureEntry(n);
    if (flag != 0) {
        m_flags[n] |= kWriteFlagBit;
    } else {
        m_flags[n] &= ~kWriteFlagBit;
    }
}

void ConfigSettingsTable::SetSettingInt(int n, int value, int flag) {
    EnsureEntry(n);
    // For example, a value "12|abc" set to 7 becomes "7|abc"; a value without a bar is replaced
    // whole.
    StoreText(n, text::FormatInt(value) + std::string(BarTail(m_values[n])));
    SetWriteFlag(n, flag);
}

void ConfigSettingsTable::SetSettingFloat(int n, double value, int flag) {
    EnsureEntry(n);
    const std::string tail(BarTail(m_values[n]));
    // The number is formatted with precision 1 when a bar tail follows and 6 when it does not, and
    // the tail is then appended unchanged.
    StoreText(n, tail.empty() ? text::FormatDouble(value, 6) : text::FormatDouble(value, 1) + tail);
    SetWriteFlag(n, flag);
}

void ConfigSettingsTable::SetSettingString(int n, std::string_view text, int flag) {
    StoreText(n, text);
    SetWriteFlag(n, flag);
}

void ConfigSettingsTable::SetSettingByte(int n, int value, int flag) {
    // Only the low eight bits are stored: 300 becomes 44.
    StoreText(n, text::FormatInt(value & 0xFF));
    SetWriteFlag(n, flag);
}

void ConfigSettingsTable::SetSettingFont(int& index, const FontSpec& record, int flag) {
    // A group that does not fit is not begun.
    CheckNumber(index);
    // Both the first and the ninth number are checked before anything is stored, so a group
    // starting at 4090 (4090 + 8 > 4095) throws and leaves the table unchanged.
    CheckNumber(index + 8);
    const auto& font = record.logFont;
    StoreText(index++, CutFaceName(font.faceName));
    // Widening to long long before llabs keeps the absolute value of the lowest int from
    // overflowing.
    StoreText(index++, text::FormatInt(std::llabs(static_cast<long long>(font.height))));
    StoreText(index++, text::FormatInt(font.weight));
    StoreText(index++, text::FormatInt(font.italic));
    StoreText(index++, text::FormatInt(font.underline));
    StoreText(index++, text::FormatInt(font.strikeOut));
    // Colours are written as signed 32-bit numbers, as they always were.
    StoreText(index++, text::FormatInt(static_cast<std::int32_t>(record.colour)));
    StoreText(index++, text::FormatInt(record.alignment));
    // index now points at the group's ninth entry. Only that entry's bit 15 changes, and the eight
    // written entries keep their flag words, because StoreText does not touch flags.
    SetWriteFlag(index, flag);
}

std::string ConfigSettingsTable::CutFaceName(std::string_view name) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
        // chars counts lead bytes, that is every byte not of the form 10xxxxxx. When the 32nd lead
        // byte is reached the name is cut just before it, so a 40-character name keeps its first
        // 31 characters.
        if (startsCharacter && chars++ == kMaxFaceNameChars) {
            return std::string(name.substr(0, i));
        }
    }
    return std::string(name);
}

bool ConfigSettingsTable::operator==(const ConfigSettingsTable& other) const {
    // Only the entries are compared, so two tables with different defaults pointers but equal
    // vectors count as equal.
    return m_names == other.m_names && m_values == other.m_values && m_flags == other.m_flags;
}

}  // namespace vantra

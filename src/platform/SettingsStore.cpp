/*
 * Integer settings are built on the string entries, so every store keeps numbers as decimal text.
 */
#include "platform/SettingsStore.h"

#include <charconv>

#include "platform/Text.h"

namespace vantra {

int SettingsStore::GetInt(std::string_view section, std::string_view entry, int def) const {
    auto stored = GetString(section, entry);
    if (!stored) return def;
    std::string digits = text::Trim(*stored);
    // std::from_chars rejects a '+', so it is dropped here; "+-5" keeps it and fails. Example: "
    // +42 " trims to "+42" and reads as 42.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.erase(0, 1);
    int value = 0;
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || stop != end) return def;
    return value;
}

void SettingsStore::SetInt(std::string_view section, std::string_view entry, int value) {
    SetString(section, entry, text::FormatInt(value));
}

}  // namespace vantra

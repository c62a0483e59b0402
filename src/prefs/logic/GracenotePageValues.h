#pragma once

#include <array>

namespace vantra {

class ConfigSettingsTable;

// The Gracenotes page: the default gracenote duration and those of the
// note-shape modifiers 1 to 9, in milliseconds (settings 118 to 127).
struct GracenotePageValues {
    static constexpr int kFirstSetting = 118;
    std::array<int, 10> durations{};

    static GracenotePageValues Load(const ConfigSettingsTable& table);
    void Apply(ConfigSettingsTable& table) const;
};

}  // namespace vantra

#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vantra {

class ConfigSettingsTable;

// The Format Options page: the format-flags word (setting 99) as fourteen
// check boxes, and the application-wide options kept in settings of their own.
struct FormatOptionsValues {
    struct FlagBox {
        std::uint32_t bit;
        const char* label;
    };
    // In the page's order. Bit 0x1 (alternate beaming) is retired: its box
    // stays disabled and the bit is always written as 0.
    static constexpr std::array<FlagBox, 14> kFlagBoxes = {{
        {0x1, " Alternate beam option"},
        {0x400, " Ugly horizontal beams!"},
        {0x8, " Beam rests with other notes"},
        {0x20, " Proportional note spacing"},
        {0x10, " Print bar numbers"},
        {0x2, " Alternate drumming accents"},
        {0x4, " Use five line drumming staff"},
        {0x80, " Always show percussion clef"},
        {0x200, " Disable bar overflow error reports"},
        {0x100, " Draw slurs"},
        {0x40, " Musical expression format display"},
        {0x800, " Use Vantra defaults for XML imports"},
        {0x1000, " Page View for new documents"},
        {0x2000, " Allow object linking and embedding"},
    }};
    static constexpr std::uint32_t kRetiredBit = 0x1;

    std::array<bool, 14> flags{};
    bool showKeySignature = false;  // 97
    bool showCAndFSharp = false;    // 98
    bool classicTooltips = false;   // 130
    bool altSelection = false;      // 101
    bool shadeSelection = false;    // 298
    bool noBeamHandles = false;     // 186
    bool noStaffBarHandles = false; // 187
    std::string notations;          // 188, kept as it was

    static FormatOptionsValues Load(const ConfigSettingsTable& table);
    void Apply(ConfigSettingsTable& table) const;

    static std::array<bool, 14> Unpack(std::uint32_t word);
    static std::uint32_t Pack(const std::array<bool, 14>& flags);
};

}  // namespace vantra

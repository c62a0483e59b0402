#include "prefs/logic/FormatOptionsValues.h"

#include "settings/ConfigSettingsTable.h"

namespace vantra {

std::array<bool, 14> FormatOptionsValues::Unpack(std::uint32_t word) {
    std::array<bool, 14> flags{};
    for (size_t i = 0; i < kFlagBoxes.size(); ++i) {
        flags[i] = kFlagBoxes[i].bit != kRetiredBit && (word & kFlagBoxes[i].bit) != 0;
    }
    return flags;
}

std::uint32_t FormatOptionsValues::Pack(const std::array<bool, 14>& flags) {
    std::uint32_t word = 0;
    for (size_t i = 0; i < kFlagBoxes.size(); ++i) {
        if (flags[i] && kFlagBoxes[i].bit != kRetiredBit) word |= kFlagBoxes[i].bit;
    }
    return word;
}

FormatOptionsValues FormatOptionsValues::Load(const ConfigSettingsTable& t) {
    FormatOptionsValues v;
    v.flags = Unpack(static_cast<std::uint32_t>(t.GetSettingInt(99)));
    v.showKeySignature = t.GetSettingInt(97) != 0;
    v.showCAndFSharp = t.GetSettingInt(98) != 0;
    v.classicTooltips = t.GetSettingInt(130) != 0;
    v.altSelection = t.GetSettingInt(101) != 0;
    v.shadeSelection = t.GetSettingInt(298) != 0;
    v.noBeamHandles = t.GetSettingInt(186) != 0;
    v.noStaffBarHandles = t.GetSettingInt(187) != 0;
    v.notations = t.GetSettingString(188);
    return v;
}

void FormatOptionsValues::Apply(ConfigSettingsTable& t) const {
    t.SetSettingInt(97, showKeySignature, 0);
    t.SetSettingInt(98, showCAndFSharp, 0);
    t.SetSettingInt(99, static_cast<int>(Pack(flags)), 0);
    t.SetSettingString(188, notations, 0);
    t.SetSettingInt(130, classicTooltips, 0);
    t.SetSettingInt(101, altSelection, 0);
    t.SetSettingInt(298, shadeSelection, 0);
    t.SetSettingInt(186, noBeamHandles, 0);
    t.SetSettingInt(187, noStaffBarHandles, 0);
}

}  // namespace vantra

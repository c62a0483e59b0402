/*
 * Copies the ten gracenote durations between the array and the consecutive settings that begin at
 * kFirstSetting, with array index k matching setting kFirstSetting + k.
 */
#include "prefs/logic/GracenotePageValues.h"

#include "settings/ConfigSettingsTable.h"

namespace vantra {

GracenotePageValues GracenotePageValues::Load(const ConfigSettingsTable& t) {
    GracenotePageValues v;
    for (int k = 0; k < 10; ++k) v.durations[static_cast<size_t>(k)] = t.GetSettingInt(kFirstSetting + k);
    return v;
}

void GracenotePageValues::Apply(ConfigSettingsTable& t) const {
    for (int k = 0; k < 10; ++k) t.SetSettingInt(kFirstSetting + k, durations[static_cast<size_t>(k)], 0);
}

}  // namespace vantra

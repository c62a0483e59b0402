/*
 * Maps the General page's fields to and from their numbered settings in a ConfigSettingsTable.
 * Load unpacks the two colour settings that carry a print flag above the 24 colour bits and turns
 * the delays from milliseconds into seconds. Apply packs them back with PackColour and
 * SecondsToMilliseconds and writes each setting with flag 0.
 */
#include "prefs/logic/GeneralPageValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "settings/ConfigSettingsTable.h"

namespace vantra {

int GeneralPageValues::PackColour(std::uint32_t colour, bool print) {
    // Colour bits above the mask are dropped first: colour 0xFF0000 with print set gives
    // 0x1FF0000.
    return static_cast<int>((print ? kPrintBit : 0u) + (colour & kColourMask));
}

int GeneralPageValues::SecondsToMilliseconds(float seconds) {
    // A typed value is not range-checked; keep it within an int.
    const double ms = std::trunc(static_cast<double>(seconds) * 1000.0);
    // NaN or infinite input is stored as 0, and values beyond int range are held at INT_MAX.
    if (!std::isfinite(ms)) return 0;
    return static_cast<int>(std::clamp(ms, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

GeneralPageValues GeneralPageValues::Load(const ConfigSettingsTable& t) {
    GeneralPageValues v;
    v.continuePlaying = t.GetSettingInt(2) != 0;
    v.recentTunesAtStart = t.GetSettingInt(3);
    v.scrollWhilePlaying = t.GetSettingInt(4) != 0;
    v.americanNames = t.GetSettingInt(6) != 0;
    // Setting 7 has no print flag and keeps only its colour bits.
    v.bouncingNote = static_cast<std::uint32_t>(t.GetSettingInt(7)) & kColourMask;
    const auto beat = static_cast<std::uint32_t>(t.GetSettingInt(8));
    v.highlightBeat = beat & kColourMask;
    v.printHighlightBeat = (beat & kPrintBit) != 0;
    const auto modified = static_cast<std::uint32_t>(t.GetSettingInt(9));
    v.modifiedPosition = modified & kColourMask;
    v.printModifiedPosition = (modified & kPrintBit) != 0;
    v.abcWarning = t.GetSettingInt(10) != 0;
    v.autoAdvance = t.GetSettingInt(11) != 0;
    v.embellishmentGroup = t.GetSettingInt(12) != 0;
    v.rememberShapeModifier = t.GetSettingInt(100) != 0;
    v.option105 = t.GetSettingInt(105);
    // Milliseconds to seconds, so 500 is shown as 0.5.
    v.tooltipDelaySeconds = static_cast<float>(t.GetSettingInt(129)) / 1000.0f;
    v.menuStyle = t.GetSettingInt(131);
    v.loadLastProject = t.GetSettingInt(266) != 0;
    v.secondKeyDelaySeconds = static_cast<float>(t.GetSettingInt(299)) / 1000.0f;
    return v;
}

void GeneralPageValues::Apply(ConfigSettingsTable& t) const {
    t.SetSettingInt(2, continuePlaying, 0);
    t.SetSettingInt(3, recentTunesAtStart, 0);
    t.SetSettingInt(266, loadLastProject, 0);
    t.SetSettingInt(4, scrollWhilePlaying, 0);
    t.SetSettingInt(10, abcWarning, 0);
    t.SetSettingInt(11, autoAdvance, 0);
    t.SetSettingInt(12, embellishmentGroup, 0);
    t.SetSettingInt(100, rememberShapeModifier, 0);
    t.SetSettingInt(105, option105, 0);
    t.SetSettingInt(129, SecondsToMilliseconds(tooltipDelaySeconds), 0);
    t.SetSettingInt(299, SecondsToMilliseconds(secondKeyDelaySeconds), 0);
    t.SetSettingInt(131, menuStyle, 0);
    // Only the colour is written here; unlike settings 8 and 9, setting 7 never gets the print
    // bit.
    t.SetSettingInt(7, static_cast<int>(bouncingNote & kColourMask), 0);
    t.SetSettingInt(8, PackColour(highlightBeat, printHighlightBeat), 0);
    t.SetSettingInt(9, PackColour(modifiedPosition, printModifiedPosition), 0);
    t.SetSettingInt(6, americanNames, 0);
}

}  // namespace vantra

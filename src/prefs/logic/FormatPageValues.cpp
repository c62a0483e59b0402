/*
 * Maps the Format page's fields to and from the numbered settings of a ConfigSettingsTable and
 * turns typed scale and time-signature text into stored form. Load builds a FormatPageValues from
 * the table, the page edits it, and Apply writes every field back with flag 0. The scale field is
 * shown as text, and its two special entries stand for bit flags in setting 88. Spacing settings
 * 93 and 265 are stored in tenths of a millimetre and divided by ten for display.
 */
#include "prefs/logic/FormatPageValues.h"

#include <algorithm>
#include <cmath>

#include "controls/logic/TimeSignatureList.h"
#include "platform/Text.h"
#include "score/model/KeySignatureNames.h"
#include "score/model/TextHelpers.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {

namespace {

// The fixed scale choices in list order, ending with the two special entries that
// ScaleSettingFromText turns into flag values.
constexpr const char* kScaleEntries[] = {"500%", "400%", "300%", "200%",    "150%",
                                         "100%", "75%",  "50%",  "Page Width", "Whole Page"};

// True only for a non-empty run of ASCII digits, so "", "+4" and "4 " all fail.
bool IsAllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string FormatPageValues::ScaleTextFromSetting(const ConfigSettingsTable& table) {
    const int value = table.GetSettingInt(88);
    // The flag bits are tested before the text is read, and Page Width wins when both bits are
    // set.
    if (value & kPageWidthBit) return kPageWidth;
    if (value & kWholePageBit) return kWholePage;
    return table.GetSettingString(88);
}

std::string FormatPageValues::ScaleSettingFromText(std::string_view shown) {
    // Only the two special entries are turned into flag values; any other text, such as "75%", is
    // stored as it is.
    if (shown == kPageWidth) return kPageWidthSetting;
    if (shown == kWholePage) return kWholePageSetting;
    return std::string(shown);
}

std::vector<std::string> FormatPageValues::ScaleEntries(std::string_view current) {
    std::vector<std::string> entries(std::begin(kScaleEntries), std::end(kScaleEntries));
    // An empty current text is never appended, and neither is one already in the list, so "120%"
    // becomes an eleventh entry but "75%" adds nothing.
    if (!current.empty() && std::find(entries.begin(), entries.end(), current) == entries.end()) {
        entries.emplace_back(current);
    }
    return entries;
}

// Keeps the digits up to the first non-digit: "12a5" gives "12" and "a12" gives "".
std::string FormatPageValues::LeadingDigits(std::string_view typed) {
    size_t n = 0;
    while (n < typed.size() && typed[n] >= '0' && typed[n] <= '9') ++n;
    return std::string(typed.substr(0, n));
}

std::string FormatPageValues::FinishScaleText(std::string_view typed) {
    std::string text(typed);
    // "120" becomes "120%", while "120%" and the two special entries stay unchanged.
    if (text != kPageWidth && text != kWholePage && text.find('%') == std::string::npos) text += "%";
    return text;
}

// Only values above 100 are taken as tenths: 125 is shown as 12.5, and 8 is shown as 8.
float FormatPageValues::LineSpaceFromSetting(float stored) { return stored > 100.0f ? stored / 10.0f : stored; }

FormatPageValues FormatPageValues::Load(const ConfigSettingsTable& t) {
    FormatPageValues v;
    v.scale = ScaleTextFromSetting(t);
    v.top = t.GetSettingInt(89);
    v.inside = t.GetSettingInt(90);
    v.bottom = t.GetSettingInt(91);
    v.outside = t.GetSettingInt(92);
    v.mirror = t.GetSettingInt(14) != 0;
    v.lineSpace = LineSpaceFromSetting(t.GetSettingFloat(93));
    // Stored in tenths, so 25 is shown as 2.5 mm; Apply multiplies by ten again.
    v.minSpaceAbove = static_cast<float>(t.GetSettingInt(265)) / 10.0f;
    v.barsPerNewLine = t.GetSettingInt(94);
    v.variationAlign = t.GetSettingInt(95);
    v.keyIndex = t.GetSettingInt(96);
    v.timeSignature = t.GetSettingString(103);
    v.timeSignatureList = t.GetSettingString(104);
    v.userChipText = t.GetSettingString(78);
    return v;
}

void FormatPageValues::Apply(ConfigSettingsTable& t) const {
    t.SetSettingString(88, ScaleSettingFromText(scale), 0);
    t.SetSettingInt(89, top, 0);
    t.SetSettingInt(90, inside, 0);
    t.SetSettingInt(91, bottom, 0);
    t.SetSettingInt(92, outside, 0);
    // The bool is written as 1 or 0.
    t.SetSettingInt(14, mirror, 0);
    t.SetSettingFloat(93, static_cast<double>(lineSpace) * 10.0, 0);
    t.SetSettingFloat(265, static_cast<double>(minSpaceAbove) * 10.0, 0);
    t.SetSettingInt(94, barsPerNewLine, 0);
    t.SetSettingInt(95, variationAlign, 0);
    t.SetSettingInt(96, keyIndex, 0);
    t.SetSettingString(103, timeSignature, 0);
    t.SetSettingString(104, timeSignatureList, 0);
    t.SetSettingString(78, userChipText, 0);
}

std::vector<std::string> FormatPageValues::KeyNames(bool drums) { return KeySignatureNames(drums); }

bool FormatPageValues::AddTimeSignature(std::string_view signature) {
    // When the list refuses the text, neither the list nor the default signature changes.
    if (!TimeSignatureList::Add(timeSignatureList, signature)) return false;
    timeSignature = text::Trim(signature);
    return true;
}

std::optional<std::string> MakeNewTimeSignature(std::string_view beats, std::string_view noteValue,
                                                std::string* problem) {
    const std::string b = text::Trim(beats);
    const std::string u = text::Trim(noteValue);
    // Text that is not all digits or is longer than three digits becomes 0 and fails the range
    // check, so atoi never sees a value above 999.
    const int beatCount = IsAllDigits(b) && b.size() <= 3 ? std::atoi(b.c_str()) : 0;
    if (beatCount < 1 || beatCount > kMaxTimeSigBeats) {
        if (problem) *problem = "The number of beats must be a whole number from 1 to 99.";
        return std::nullopt;
    }
    const int unit = IsAllDigits(u) && u.size() <= 3 ? std::atoi(u.c_str()) : 0;
    // unit & (unit - 1) is zero only for powers of two: 16 & 15 is 0 and passes, while 12 & 11 is
    // 8 and is rejected.
    if (unit < 1 || unit > 64 || (unit & (unit - 1)) != 0) {
        if (problem) *problem = "The note value must be 1, 2, 4, 8, 16, 32 or 64.";
        return std::nullopt;
    }
    return text::FormatInt(beatCount) + "/" + text::FormatInt(unit);
}

}  // namespace vantra

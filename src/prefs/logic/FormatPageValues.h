#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

class ConfigSettingsTable;

// The Format page: default margins, display scale, time and key signature,
// line spacing, bars per new line, variation line offset and the user chip
// text of new documents.
struct FormatPageValues {
    static constexpr const char* kPageWidth = "Page Width";
    static constexpr const char* kWholePage = "Whole Page";
    static constexpr int kPageWidthBit = 0x4000;
    static constexpr int kWholePageBit = 0x2000;
    static constexpr const char* kPageWidthSetting = "16484";  // 0x4000 + 100
    static constexpr const char* kWholePageSetting = "8292";   // 0x2000 + 100

    int top = 0;          // 89, mm
    int inside = 0;       // 90
    int bottom = 0;       // 91
    int outside = 0;      // 92
    bool mirror = false;  // 14
    std::string scale;    // 88 as shown
    std::string timeSignature;      // 103
    std::string timeSignatureList;  // 104: entries separated by U+00B8, "Add new" last
    int keyIndex = 0;               // 96
    float lineSpace = 0;            // 93, mm (tenths stored)
    float minSpaceAbove = 0;        // 265, mm (tenths stored)
    int barsPerNewLine = 0;         // 94
    int variationAlign = 0;         // 95
    std::string userChipText;       // 78

    static FormatPageValues Load(const ConfigSettingsTable& table);
    void Apply(ConfigSettingsTable& table) const;

    static std::string ScaleTextFromSetting(const ConfigSettingsTable& table);
    static std::string ScaleSettingFromText(std::string_view shown);
    // The scale list's entries, with current added when the list lacks it.
    static std::vector<std::string> ScaleEntries(std::string_view current);
    // A scale typed into the field: only its leading digits are kept.
    static std::string LeadingDigits(std::string_view typed);
    // When the field is left: a percentage gets its "%".
    static std::string FinishScaleText(std::string_view typed);
    // Line space as shown: tenths above 100, older files' millimetres else.
    static float LineSpaceFromSetting(float stored);

    // The key names of the list; drums show "None" first.
    static std::vector<std::string> KeyNames(bool drums);
    // Puts signature into the offered list in order (an equal entry is
    // kept) and makes it the default; false for a text that is no time
    // signature.
    bool AddTimeSignature(std::string_view signature);
    // Side-margin labels follow the mirror option.
    const char* InsideLabel() const { return mirror ? " Inside" : " Left"; }
    const char* OutsideLabel() const { return mirror ? "Outside" : "Right"; }
};

// The "Add New Time Signature" dialog's check: beats 1 to 99 and a note
// value that is a power of two from 1 to 64. Returns "beats/value", or
// nothing with the reason in problem.
std::optional<std::string> MakeNewTimeSignature(std::string_view beats, std::string_view noteValue,
                                                std::string* problem = nullptr);

}  // namespace vantra

/*
 * Carries the Format Options page between the settings table and its controls. Load reads setting
 * 99 as fourteen boxes plus the separate boolean and text settings, and Apply writes them back.
 * Pack and Unpack map bits to boxes by kFlagBoxes order and drop the retired bit. For a staff
 * sheet, FlagEnabledFor and FollowScoreType disable and clear boxes by score type. The notations
 * helpers convert line breaks between the edit and the stored "<br>" form.
 */
#include "prefs/logic/FormatOptionsValues.h"

#include "platform/Text.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {
namespace {

// The score types as the header numbers them: 0 pipes, 1 drums, anything else counts as other.
constexpr int kPipes = 0;
constexpr int kDrums = 1;
constexpr std::uint32_t kDrumAccents = 0x2;
constexpr std::uint32_t kFiveLineDrums = 0x4;
constexpr std::uint32_t kPercussionClef = 0x80;
constexpr std::uint32_t kSlurs = 0x100;
constexpr std::uint32_t kLevelBeams = 0x400;
constexpr std::string_view kBreak = "<br>";

}  // namespace

// These are the last three boxes in kFlagBoxes.
bool FormatOptionsValues::IsApplicationFlag(std::uint32_t bit) { return bit == 0x800 || bit == 0x1000 || bit == 0x2000; }

bool FormatOptionsValues::FlagEnabledFor(std::uint32_t bit, int scoreType) {
    switch (bit) {
    case kRetiredBit: return false;
    case kDrumAccents:
    case kFiveLineDrums:
    case kPercussionClef: return scoreType == kDrums;
    case kLevelBeams: return scoreType == kPipes;
    case kSlurs: return scoreType != kPipes && scoreType != kDrums;
    default: return true;
    }
}

bool FormatOptionsValues::Flag(std::uint32_t bit) const {
    for (size_t i = 0; i < kFlagBoxes.size(); ++i) {
        // A bit with no box reads as false.
        if (kFlagBoxes[i].bit == bit) return flags[i];
    }
    return false;
}

void FormatOptionsValues::SetFlag(std::uint32_t bit, bool on) {
    for (size_t i = 0; i < kFlagBoxes.size(); ++i) {
        // Every box with this bit is set; the retired bit is always stored false.
        if (kFlagBoxes[i].bit == bit) flags[i] = on && bit != kRetiredBit;
    }
}

void FormatOptionsValues::FollowScoreType(int scoreType) {
    // These rules run only when the type differs from the last one followed, so a box the user
    // changes afterwards keeps the user's choice.
    if (scoreType != lastScoreType) {
        lastScoreType = scoreType;
        if (scoreType == kPipes) {
            SetFlag(kDrumAccents, false);
            SetFlag(kFiveLineDrums, false);
        } else if (scoreType == kDrums) {
            showKeySignature = false;
            showCAndFSharp = false;
        } else {
            showKeySignature = true;
            showCAndFSharp = false;
            SetFlag(kFiveLineDrums, false);
        }
    }
    // Runs on every call: on pipe and drum staffs slurs are cleared.
    if (!FlagEnabledFor(kSlurs, scoreType)) SetFlag(kSlurs, false);
}

std::string FormatOptionsValues::NotationsToEdit(std::string_view stored) {
    return text::Replace(std::string(stored), kBreak, "\n");
}

std::string FormatOptionsValues::NotationsFromEdit(std::string_view edited) {
    // A typed backslash-n is replaced before real newlines, so "a\nb" and "a" + newline + "b" are
    // both stored as "a<br>b".
    std::string stored = text::Replace(std::string(edited), "\\n", kBreak);
    return text::Replace(stored, "\n", kBreak);
}

// The long form keeps printf-style %c and %d placeholders for the user to replace by hand.
std::string FormatOptionsValues::TempoCode(bool longForm) {
    return longForm ? "&[Tempo+<font face=VTSymbols size=6pt>%c</font> = %d]" : "&[Tempo]";
}

std::string FormatOptionsValues::BarNumberCode(bool longForm) {
    return longForm ? "&[Barno+<font color=pink>%d</font>]" : "&[Barno]";
}

std::array<bool, 14> FormatOptionsValues::Unpack(std::uint32_t word) {
    std::array<bool, 14> flags{};
    for (size_t i = 0; i < kFlagBoxes.size(); ++i) {
        // Boxes map to bits by index in kFlagBoxes.
        flags[i] = kFlagBoxes[i].bit != kRetiredBit && (word & kFlagBoxes[i].bit) != 0;
    }
    return flags;
}

std::uint32_t FormatOptionsValues::Pack(const std::array<bool, 14>& flags) {
    std::uint32_t word = 0;
    for (size_t i = 0; i < kFlagBoxes.size(); ++i) {
        // Only the fourteen box bits can be written. Any other bit set in setting 99 is lost when
        // Load and Apply are chained.
        if (flags[i] && kFlagBoxes[i].bit != kRetiredBit) word |= kFlagBoxes[i].bit;
    }
    return word;
}

FormatOptionsValues FormatOptionsValues::Load(const ConfigSettingsTable& t) {
    FormatOptionsValues v;
    // Setting 99 is read as an int and reinterpreted as the flags word.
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
    // The final argument 0 is passed identically to every setter here.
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

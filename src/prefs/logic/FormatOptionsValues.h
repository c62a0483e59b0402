#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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
    // In a staff sheet: the score type (0 pipes, 1 drums, 2 other) the page
    // followed last; a drum staff opens with 0 so that its rules run once.
    int lastScoreType = 0;

    static FormatOptionsValues Load(const ConfigSettingsTable& table);
    void Apply(ConfigSettingsTable& table) const;

    static std::array<bool, 14> Unpack(std::uint32_t word);
    static std::uint32_t Pack(const std::array<bool, 14>& flags);

    // ---- the staff sheet's layout of the page
    // The flag boxes that are the application's own and stay hidden in a
    // staff sheet (MusicXML import defaults, page view, embedding).
    static bool IsApplicationFlag(std::uint32_t bit);
    // Whether a flag box can be changed on a staff of a score type: the drum
    // boxes only on drums, the level beams only on pipes, slurs only on other
    // staffs; the retired alternate beaming never.
    static bool FlagEnabledFor(std::uint32_t bit, int scoreType);
    // "Show key signature" and "Show C & F sharp" belong to pipe staffs; the
    // sharps are a choice only while the key signature is hidden.
    static bool ShowKeyEnabledFor(int scoreType) { return scoreType == 0; }
    static bool SharpsEnabledFor(int scoreType, bool showKey) { return scoreType == 0 && !showKey; }
    // What the page does when it shows: when the score type changed since
    // it last showed, the options the new type has no use for are cleared
    // (other staffs always show their key). Slurs are cleared on pipe and
    // drum staffs whenever the page shows.
    void FollowScoreType(int scoreType);
    bool Flag(std::uint32_t bit) const;
    void SetFlag(std::uint32_t bit, bool on);

    // The notations text as its edit shows it (a stored "<br>" as a line
    // break) and as it is stored (line breaks and a typed backslash-n as "<br>").
    static std::string NotationsToEdit(std::string_view stored);
    static std::string NotationsFromEdit(std::string_view edited);
    // What the Tempo and Bar number buttons insert; with Alt held, the long
    // form with its placeholders, to be changed by hand.
    static std::string TempoCode(bool longForm);
    static std::string BarNumberCode(bool longForm);
};

}  // namespace vantra

#pragma once

#include <cstdint>

namespace vantra {

class ConfigSettingsTable;

// The General page: playback and start-up options, the two delays (shown
// in seconds, stored in milliseconds), the menu theme, three highlight
// colours (two with a "print" bit 24) and the naming of note values.
struct GeneralPageValues {
    static constexpr std::uint32_t kPrintBit = 0x1000000;
    static constexpr std::uint32_t kColourMask = 0xFFFFFF;

    bool continuePlaying = false;   // 2
    int recentTunesAtStart = 0;     // 3
    bool scrollWhilePlaying = false;// 4
    bool americanNames = false;     // 6
    std::uint32_t bouncingNote = 0; // 7
    std::uint32_t highlightBeat = 0;
    bool printHighlightBeat = false;// 8
    std::uint32_t modifiedPosition = 0;
    bool printModifiedPosition = false;  // 9
    bool abcWarning = false;        // 10
    bool autoAdvance = false;       // 11
    bool embellishmentGroup = false;// 12
    bool rememberShapeModifier = false;  // 100
    int option105 = 0;              // 105, kept as it was
    float tooltipDelaySeconds = 5.0f;    // 129
    int menuStyle = 0;              // 131
    bool loadLastProject = false;   // 266
    float secondKeyDelaySeconds = 0.5f;  // 299

    static GeneralPageValues Load(const ConfigSettingsTable& table);
    void Apply(ConfigSettingsTable& table) const;

    // A colour setting with its print flag: flag x 0x1000000 + colour.
    static int PackColour(std::uint32_t colour, bool print);
    // Seconds shown to milliseconds stored, truncated toward zero.
    static int SecondsToMilliseconds(float seconds);
};

}  // namespace vantra

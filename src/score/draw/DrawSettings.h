#pragma once

#include <array>
#include <cstdint>

namespace vantra {

// What the score drawing reads from the application's configuration: the
// print bits of the two note colours, the integrity view and the gracenote
// table the bar layout uses. The application installs its own values;
// without them the drawing sees the defaults below.
struct DrawSettings {
    static constexpr uint32_t kColourPrinted = 0x1000000;
    static constexpr int kGraceTableSize = 15;

    // Numbered settings 8 and 9: the highlighted-beat and modified-position
    // colours; only bit 24 (print this colour too) is read here, the colours
    // themselves come from the document.
    uint32_t highlightBeatSetting = 0;
    uint32_t modifiedPositionSetting = 0;
    // Setting 189: 0 off, 1 bar integrity, 2 parts.
    int integrityMode = 0;
    // Play length of each gracenote shape, passed to the bar layout: the
    // default value, the nine shapes, then the instrument's own set (here the
    // default again), as the default settings give them.
    std::array<int, kGraceTableSize> graceTable{40, 30, 35, 40, 45, 50, 55, 60, 80, 100, 40, 40, 40, 40, 40};

    // The lengths of gracenote shapes 0 to 9, as the lists of note shapes
    // show them beside each shape.
    std::array<int, 10> ShapeGraceLengths() const;

    bool PrintsHighlightBeat() const { return (highlightBeatSetting & kColourPrinted) != 0; }
    bool PrintsModifiedPosition() const { return (modifiedPositionSetting & kColourPrinted) != 0; }

    // The settings in force; SetCurrent(nullptr) puts the defaults back. The
    // caller keeps ownership of what it installs.
    static const DrawSettings& Current();
    static void SetCurrent(const DrawSettings* settings);
};

}  // namespace vantra

#pragma once

#include <cstdint>
#include <string_view>

namespace vantra {

// The staff settings an ABC export has already given, key by key, so that
// each settings line carries only what changed (see AbcSettingsLine).
struct AbcWriterState {
    bool extensions = false;      // the program's own ABC extensions are written
    bool versionWritten = false;  // "V=2013" has been written
    float lineSpace = 0.0f;       // LP, unscaled 0.1 mm
    bool pageBreak = false;       // PB
    int16_t musicFontSize = 0;    // SP, absolute font height
    int tempo = 0;                // TO, the tempo word
    bool equalWidthBars = false;  // FW
    bool alignBars = false;       // AL
    bool legendOnly = false;      // LG
    int gracing = 0;              // OG
    int pointing = 0;             // PO
    int beating = 0;              // BE, in its stored form (written minus 50)
    int instrument = 0;           // SA
    int key = 0;                  // KY, the staff's key word
};

// What a new staff of the application has: the starting values of the
// writer state, and the page header and footer that need no "S:"/"N:" line.
struct AbcExportDefaults {
    int lineSpace = 0;  // unscaled 0.1 mm
    int musicFontSize = 0;
    int gracing = 0;
    int pointing = 0;
    int beating = 50;
    int instrument = 0;
    int key = 0;  // key word: sharps, shown 0x10, C and F sharps shown 0x20
    std::string_view defaultHeader;
    std::string_view defaultFooter;
};

}  // namespace vantra

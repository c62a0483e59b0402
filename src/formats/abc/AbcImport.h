#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/common/ImportResult.h"
#include "formats/common/ImportedScore.h"

namespace vantra {

// The staff settings a file gave (settings lines, "Q:", "K:"), as they stood
// when a staff was made. Unset values take the document's defaults.
struct AbcStaffSettings {
    std::optional<int> lineSpace;      // unscaled 0.1 mm
    std::optional<int> musicFontHeight;  // negative, like a font height
    std::optional<int> gracing;
    std::optional<int> pointing;
    std::optional<int> beating;        // stored form
    std::optional<int> instrument;
    std::optional<int> key;            // sharps only (a drum staff's none)
    std::optional<int> keyWord;        // the whole key word the settings line gives
    int kind = 0;  // 0 pipes, 1 drums, 2 other

    bool operator==(const AbcStaffSettings&) const = default;
};

// What an ABC file carries beyond the shared import records: per staff its
// settings and part group, per note its chord text, and the document fields.
struct AbcStaffExtras {
    AbcStaffSettings settings;
    int partGroupHead = -1;  // index of the staff heading its part group, or -1
};

struct AbcImport {
    ImportedScore score;
    std::vector<AbcStaffExtras> extras;  // one per staff of score, same order
    std::map<int, std::string> chordTexts;  // by note id
    std::optional<std::string> pageHeader;
    std::optional<std::string> pageFooter;
    std::optional<int> scaleWord;
    bool legacyLayout = false;
    bool settingsLineRead = false;
    // The document's defaults as the file left them.
    AbcStaffSettings finalSettings;
    uint16_t finalStaffFlags = 0;
    // What the reader clamped or skipped, with its line and column.
    std::vector<ImportProblem> notices;
};

// What the reader takes from the application.
struct AbcReadOptions {
    ImportDefaults defaults;
    // Play lengths of the gracenote shapes 0 to 9.
    std::array<uint16_t, 10> gracenoteLengths{};
};

}  // namespace vantra

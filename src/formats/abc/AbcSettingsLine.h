#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/abc/AbcWriterState.h"

namespace vantra {

class CStaff;

// The values one settings line gives; a key that is missing stays unset.
struct AbcSettingsItems {
    std::optional<int> version;        // V
    std::optional<int> scaleWord;      // SC
    std::optional<int> musicFontSize;  // SP
    std::optional<int> lineSpace;      // LP, unscaled
    std::optional<int> tempo;          // TO
    std::optional<int> staffKind;      // ST
    std::optional<bool> pageBreak;     // PB
    std::optional<bool> equalWidthBars;  // FW
    std::optional<bool> alignBars;     // AL
    std::optional<bool> legendOnly;    // LG
    std::optional<int> beating;        // BE, as written (the stored value minus 50)
    std::optional<int> gracing;        // OG
    std::optional<int> pointing;       // PO
    std::optional<int> instrument;     // SA
    std::optional<int> key;            // KY, the whole key word
};

// The program's own comment line of per-staff settings in ABC files:
// "%%Vantra[" key "=" value items separated by "," "]". Other ABC programs
// read it as a comment.
class AbcSettingsLine {
public:
    static constexpr std::string_view kMarker = "Vantra[";
    static constexpr int kVersion = 2013;

    // The writer state at the start of an export.
    static AbcWriterState StartState(const AbcExportDefaults& defaults, bool extensions);

    // The line for the staff (without its line end), or empty when the
    // extensions are off or nothing changed since the last line. Records in
    // state every value it compares. zoom is the document's, by which the
    // staff's line space is scaled.
    static std::string Build(const CStaff& staff, float zoom, AbcWriterState& state);

    // The items found anywhere in a line's text, in any order. For the flag
    // keys the "Y" form is looked for first and then the "N" form.
    static AbcSettingsItems Parse(std::string_view text);
};

}  // namespace vantra

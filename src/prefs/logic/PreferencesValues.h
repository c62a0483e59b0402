#pragma once

#include <array>

#include "prefs/logic/FontPageValues.h"
#include "prefs/logic/FormatOptionsValues.h"
#include "prefs/logic/FormatPageValues.h"
#include "prefs/logic/GeneralPageValues.h"
#include "prefs/logic/GracenotePageValues.h"
#include "prefs/logic/HeadingsPageValues.h"
#include "prefs/logic/SoundPageValues.h"

namespace vantra {

class ConfigSettingsTable;

// Everything the Preferences sheet edits, filled from the numbered settings
// before the sheet shows and written back on OK and Apply.
struct PreferencesValues {
    struct FontCategory {
        const char* name;
        int firstSetting;
    };
    // The font pages in the sheet's order; each record takes eight settings.
    static constexpr std::array<FontCategory, 8> kFontCategories = {{{"Title", 16},
                                                                      {"Category", 25},
                                                                      {"Composer", 34},
                                                                      {"Annotation", 43},
                                                                      {"Chord", 52},
                                                                      {"Header", 61},
                                                                      {"Footer", 70},
                                                                      {"Staff", 79}}};
    static constexpr int kTitleFont = 0;
    static constexpr int kCategoryFont = 1;
    static constexpr int kComposerFont = 2;
    static constexpr int kAnnotationFont = 3;
    static constexpr int kChordFont = 4;
    static constexpr int kHeaderFont = 5;
    static constexpr int kFooterFont = 6;
    static constexpr int kStaffFont = 7;
    static constexpr int kFontPreviewSetting = 13;

    GeneralPageValues general;
    std::array<FontSpec, 8> fonts{};
    FormatPageValues format;
    FormatOptionsValues options;
    SoundPageValues sound;
    GracenotePageValues gracenotes;
    HeadingsPageValues headings;

    static PreferencesValues Load(const ConfigSettingsTable& table);
    void Apply(ConfigSettingsTable& table) const;

    // The application's colour of a font category (one of the indexes
    // above), which a font page offers as its default colour.
    static std::uint32_t CategoryColour(const ConfigSettingsTable& table, int category);
};

// Where a property sheet opens and how wide its page tree is: each sheet
// remembers its last page in a setting of its own; the tree width (setting
// 315) is shared by all sheets.
struct SheetMemory {
    static constexpr int kPreferencesPage = 314;
    static constexpr int kHeaderFooterPage = 167;
    static constexpr int kTreeWidth = 315;
    static constexpr int kMinTreeWidth = 20;
    static constexpr int kDefaultTreeWidth = 150;

    // The stored page, or 0 when the sheet has no such page.
    static int StartPage(const ConfigSettingsTable& table, int pageSetting, int pageCount);
    static int TreeWidth(const ConfigSettingsTable& table);
    static void Store(ConfigSettingsTable& table, int pageSetting, int page, int treeWidth);
};

}  // namespace vantra

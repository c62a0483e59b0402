#pragma once

#include <cstdint>
#include <string>

#include "platform/Rect.h"
#include "score/model/DefaultStaffFormat.h"
#include "score/model/FontRecord.h"

namespace vantra {

class SettingsReader;

// What a score document takes from the application's configuration when it
// is made or when the configuration is applied again: page defaults, the
// default staff format, fonts and heading texts. Lengths are 0.1 mm and not
// yet multiplied by any zoom.
struct DefaultFonts {
    FontSpec title, category, composer;
    FontSpec annotation, chord, staff;
    FontSpec header, footer;
};

struct DocumentDefaults {
    // Setting numbers read by FromSettings.
    static constexpr int kSettingOption5 = 5;
    static constexpr int kSettingBouncingNote = 7;
    static constexpr int kSettingHighlightBeat = 8;
    static constexpr int kSettingModifiedPosition = 9;
    static constexpr int kSettingMirrorMargins = 14;
    static constexpr int kSettingDefaultScale = 88;
    static constexpr int kSettingTopMargin = 89;
    static constexpr int kSettingInsideMargin = 90;
    static constexpr int kSettingBottomMargin = 91;
    static constexpr int kSettingOutsideMargin = 92;
    static constexpr int kSettingLineSpace = 93;
    static constexpr int kSettingBarsPerLine = 94;
    static constexpr int kSettingKey = 96;
    static constexpr int kSettingKeyShown = 97;
    static constexpr int kSettingKeySharpsCF = 98;
    static constexpr int kSettingFormatFlags = 99;
    static constexpr int kSettingTimeSignature = 103;
    static constexpr int kSettingGracing = 108;
    static constexpr int kSettingPointing = 109;
    static constexpr int kSettingBeating = 110;
    static constexpr int kSettingDefaultSample = 111;
    static constexpr int kSettingTempo = 112;
    static constexpr int kSettingRepeatTempo = 113;
    static constexpr int kSettingHeaderText = 183;
    static constexpr int kSettingFooterText = 184;
    static constexpr int kSettingNotationsText = 188;
    static constexpr int kSettingMinSpaceAbove = 265;
    static constexpr int kFontGroupTitle = 16, kFontGroupCategory = 25, kFontGroupComposer = 34;
    static constexpr int kFontGroupAnnotation = 43, kFontGroupChord = 52, kFontGroupHeader = 61;
    static constexpr int kFontGroupFooter = 70, kFontGroupStaff = 79;

    // FormatFlags bit: a MusicXML import keeps the program's own page and
    // text settings instead of the file's.
    static constexpr uint32_t kFormatXmlImportDefaults = 0x800;
    // FormatFlags bit: new scores open in the page view.
    static constexpr uint32_t kFormatPageViewForNew = 0x1000;

    int pageBorder = 50;
    Rect margins = {200, 100, 200, 100};  // left, top, right, bottom
    bool mirrorMargins = false;
    uint16_t scaleWord = 0;               // the zoom word of new scores
    uint32_t formatFlags = 0;
    // The staff format of new staffs; lineSpace and minSpaceAbove unscaled.
    DefaultStaffFormat staffFormat;
    // Setting 111: the default instrument as a 0-based index of the library.
    int defaultSampleIndex = 0;
    float minSpaceAbove = 0.0f;           // setting 265, for old files too
    DefaultFonts fonts;
    std::string headerText;
    std::string footerText;
    std::string notationsText;

    // The defaults from the numbered settings, converted as the application
    // converts them. staffKind is the kind of the default sample (0 pipes,
    // 1 drums, 2 other), which comes from the sample library, not a setting.
    static DocumentDefaults FromSettings(const SettingsReader& settings, uint8_t staffKind = 0);

    // The zoom word of setting 88: the percent in bits 0-11 times 1.34
    // (single precision, truncated, at most 4095); the view bits stay.
    static uint16_t ScaleWordFromSetting(int value);
};

}  // namespace vantra

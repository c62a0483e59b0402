/*
 * Builds the configured defaults of a score from the settings: page margins, mirror flag, zoom
 * word, format flags, the default staff format, the fonts and the header, footer and notations
 * texts. FromSettings is the entry point; each anonymous helper reads one group of values through
 * the same SettingsReader and packs it into the fields the document expects.
 */
#include "score/document/DocumentDefaults.h"

#include <algorithm>

#include "platform/Text.h"
#include "score/document/CheckedMath.h"
#include "score/document/SettingsReader.h"
#include "score/model/TextHelpers.h"

namespace vantra {

namespace {

constexpr uint32_t kColourMask = 0xFFFFFF;

Rect ReadMargins(const SettingsReader& s) {
    // Margins are read as decimal strings and stored in tenths, truncated and saturated (a setting
    // parsing as 1.25 gives 12; NaN gives 0).
    auto tenths = [&](int n) { return CheckedMath::SaturateTruncate(text::Atof(s.GetString(n)) * 10.0); };
    return {tenths(DocumentDefaults::kSettingInsideMargin), tenths(DocumentDefaults::kSettingTopMargin),
            tenths(DocumentDefaults::kSettingOutsideMargin), tenths(DocumentDefaults::kSettingBottomMargin)};
}

DefaultFonts ReadFonts(const SettingsReader& s) {
    DefaultFonts f;
    f.title = s.GetFont(DocumentDefaults::kFontGroupTitle);
    f.category = s.GetFont(DocumentDefaults::kFontGroupCategory);
    f.composer = s.GetFont(DocumentDefaults::kFontGroupComposer);
    f.annotation = s.GetFont(DocumentDefaults::kFontGroupAnnotation);
    f.chord = s.GetFont(DocumentDefaults::kFontGroupChord);
    f.header = s.GetFont(DocumentDefaults::kFontGroupHeader);
    f.footer = s.GetFont(DocumentDefaults::kFontGroupFooter);
    f.staff = s.GetFont(DocumentDefaults::kFontGroupStaff);
    return f;
}

DefaultStaffFormat ReadStaffFormat(const SettingsReader& s, uint8_t staffKind) {
    using D = DocumentDefaults;
    DefaultStaffFormat f;
    ParseTimeSignature(s.GetString(D::kSettingTimeSignature), f.timeSigKind, f.beats, f.beatUnit);
    // Tempo is packed with the tempo in the low byte and the repeat tempo in the high byte: 120
    // and 100 give 100 << 8 | 120 = 25720.
    f.tempo = static_cast<uint16_t>((s.GetInt(D::kSettingTempo) & 0xFF) | ((s.GetInt(D::kSettingRepeatTempo) & 0xFF) << 8));
    float lineSpace = static_cast<float>(text::Atof(s.GetString(D::kSettingLineSpace)));
    // Values below 200 are multiplied by ten (18 gives 180); values from 200 up are kept as they
    // stand (250 stays 250).
    f.lineSpace = lineSpace < 200.0f ? lineSpace * 10.0f : lineSpace;
    f.minSpaceAbove = static_cast<float>(text::Atof(s.GetString(D::kSettingMinSpaceAbove)));
    // The low byte of the sample index plus one; index 255 wraps to 0 in the uint8_t.
    f.instrument = static_cast<uint8_t>((s.GetInt(D::kSettingDefaultSample) & 0xFF) + 1);
    f.gracing = s.GetInt(D::kSettingGracing);
    f.pointing = s.GetInt(D::kSettingPointing);
    f.beating = s.GetInt(D::kSettingBeating);
    f.kind = staffKind;
    // Key in bits 0 to 3, key-shown in bit 4, sharps flag in bit 5: key 3, shown 1, flag 0 give
    // 0x13.
    f.key = static_cast<uint8_t>((s.GetInt(D::kSettingKey) & 0x0F) | ((s.GetInt(D::kSettingKeyShown) & 1) << 4) |
                                 ((s.GetInt(D::kSettingKeySharpsCF) & 1) << 5));
    f.barsPerStaff = static_cast<uint8_t>(s.GetInt(D::kSettingBarsPerLine) & 0xFF);
    f.staffsPerInsert = 1;
    f.staffFlags = 0;
    f.optionWords = {s.GetInt(D::kSettingOption5), s.GetInt(D::kSettingBouncingNote),
                     static_cast<int32_t>(static_cast<uint32_t>(s.GetInt(D::kSettingHighlightBeat)) & kColourMask),
                     static_cast<int32_t>(static_cast<uint32_t>(s.GetInt(D::kSettingModifiedPosition)) & kColourMask)};
    return f;
}

}  // namespace

uint16_t DocumentDefaults::ScaleWordFromSetting(int value) {
    int percent = value & 0x0FFF;
    // The low 12 bits are scaled by 1.34 and capped at 0x0FFF, while the top four bits pass
    // through: 0x1064 (100) gives 134, so 0x1086.
    int scaled = std::min(static_cast<int>(static_cast<float>(percent) * 1.34f), 0x0FFF);
    return static_cast<uint16_t>((value & 0xF000) | scaled);
}

DocumentDefaults DocumentDefaults::FromSettings(const SettingsReader& s, uint8_t staffKind) {
    DocumentDefaults d;
    d.margins = ReadMargins(s);
    d.mirrorMargins = s.GetInt(kSettingMirrorMargins) != 0;
    d.scaleWord = ScaleWordFromSetting(s.GetInt(kSettingDefaultScale));
    d.formatFlags = static_cast<uint32_t>(s.GetInt(kSettingFormatFlags));
    d.staffFormat = ReadStaffFormat(s, staffKind);
    d.defaultSampleIndex = s.GetInt(kSettingDefaultSample) & 0xFF;
    d.minSpaceAbove = d.staffFormat.minSpaceAbove;
    d.fonts = ReadFonts(s);
    d.headerText = s.GetString(kSettingHeaderText);
    d.footerText = s.GetString(kSettingFooterText);
    d.notationsText = s.GetString(kSettingNotationsText);
    return d;
}

}  // namespace vantra

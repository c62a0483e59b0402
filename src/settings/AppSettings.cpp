/*
 * Holds the program's settings: a table of numbered settings loaded from a configuration file, the
 * defaults behind it, and the typed AppFields copied out of them. InitPaths must run first, since
 * it fixes the defaults and the paths of the configuration file and sample library.
 * ApplyConfiguration then loads the file and runs its Apply steps in a fixed order; the locale
 * follows setting 6, read just before, and is passed on to the sample library load.
 * SaveConfiguration writes only when the settings differ from what was last written. Notices reach
 * the user only when a user interface is attached.
 */
#include "settings/AppSettings.h"

#include <algorithm>
#include <clocale>
#include <exception>
#include <limits>

#include "settings/DefaultSettings.h"
#include "settings/SampleKind.h"
#include "settings/CfgFile.h"
#include "settings/SampleDesc.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/UiServices.h"
#include "score/model/TextHelpers.h"

namespace vantra {

namespace {

// Setting 88 keeps a percentage in its low twelve bits, with other bits above them. Only the
// percentage is scaled.
constexpr int kScalePercentMask = 0xFFF;
constexpr float kScreenScaleFactor = 1.34f;

// The font groups in the order they are read, with their first setting.
struct FontGroup {
    int first;
    FontSpec AppFields::*field;
};
// Pairs the first setting number of each font group with the AppFields member it fills. Loading
// and clearing fonts both loop over this one table.
constexpr FontGroup kFontGroups[] = {
    {16, &AppFields::m_fontTitle},      {25, &AppFields::m_fontCategory}, {34, &AppFields::m_fontComposer},
    {43, &AppFields::m_fontAnnotation}, {52, &AppFields::m_fontChord},    {61, &AppFields::m_fontHeader},
    {70, &AppFields::m_fontFooter},     {79, &AppFields::m_fontStaff},
};

// v truncated toward zero and limited to the int range (the settings' texts
// may hold any number).
int TruncateToInt(double v) {
    // Clamping while still a double keeps the cast within int range: 1e12 becomes 2147483647, and
    // -2.7 truncates to -2.
    constexpr double kLow = std::numeric_limits<int>::min();
    constexpr double kHigh = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, kLow, kHigh));
}

// Chooses how dates and times are written: American or English (British)
// conventions. Only LC_TIME changes; numbers stay in the C locale. Returns
// the name the run time reports, or "C" when neither locale is installed.
std::string SetDateLocale(bool american) {
    // Names are tried from most to least specific: two common spellings of the chosen country's
    // UTF-8 locale, then C.UTF-8, then C. setlocale returns null for a locale it cannot set. On
    // success its name is copied into the returned string before a later setlocale call can
    // overwrite it.
    const char* wanted[] = {american ? "en_US.UTF-8" : "en_GB.UTF-8", american ? "en_US.utf8" : "en_GB.utf8",
                            "C.UTF-8", "C"};
    for (const char* name : wanted) {
        if (const char* set = std::setlocale(LC_TIME, name)) {
            return set;
        }
    }
    return "C";
}

}  // namespace

// Fills an empty table with the built-in defaults, so settings can be read before InitPaths loads
// the defaults file.
AppSettings::AppSettings() : m_defaults(ConfigSettingsTable::WithoutDefaults()) {
    m_defaults.ReplaceEntries(BuiltInDefaultSettings());
}

void AppSettings::InitPaths(const std::filesystem::path& installFolder,
                            const std::filesystem::path& userDataFolder) {
    // LoadDefaultSettings reports trouble through problem. Its result is installed either way, and
    // the notice is shown at most once in a row.
    std::string problem;
    SetDefaults(LoadDefaultSettings(installFolder, &problem, userDataFolder));
    if (!problem.empty()) {
        TellOnce(problem + "\nThe built-in default settings are used instead.");
    }
    m_userDataFolder = userDataFolder;
    m_strConfigFile = userDataFolder / kConfigFileName;
    m_strSampleFile = installFolder / kSampleFileName;
    // Paths kept in the settings store replace the default ones. A missing or empty stored path is
    // ignored.
    if (m_store) {
        if (auto path = m_store->GetString(kRegistrySection, "ConfigFile"); path && !path->empty()) {
            m_strConfigFile = *path;
        }
        if (auto path = m_store->GetString(kRegistrySection, "SampleFile"); path && !path->empty()) {
            m_strSampleFile = *path;
        }
    }
    // The program's library stays as shipped: the user's changes to it are
    // saved as a copy in the user's folder, which is read where it exists.
    m_strSampleFile = Paths::PreferUserCopy(m_strSampleFile, installFolder, userDataFolder);
}

void AppSettings::InitPathsFromSystem() { InitPaths(Paths::InstallFolder(), Paths::UserDataFolder()); }

// With no user interface attached, notices are dropped.
void AppSettings::Tell(const std::string& text) {
    if (m_ui) {
        m_ui->MessageBox(text, MB_OK | MB_ICONWARNING);
    }
}

// Skips empty text and text equal to the last notice, so a failure repeated on every
// ApplyConfiguration is shown once. A different notice in between lets it show again.
void AppSettings::TellOnce(const std::string& text) {
    if (text.empty() || text == m_lastToldNotice) {
        return;
    }
    m_lastToldNotice = text;
    Tell(text);
}

// Fonts and grace sets are reset before each load, so a load starts from empty fonts and no
// instrument grace sets.
void AppSettings::ClearFontsAndGraceSets() {
    m_fields.m_instrumentGraceSets.clear();
    for (const auto& group : kFontGroups) {
        m_fields.*group.field = FontSpec{};
    }
}

void AppSettings::ApplyConfiguration() {
    ClearFontsAndGraceSets();
    const CfgFileResult loaded = PromptCfgFile(m_strConfigFile, m_settings, CfgFileMode::Load, m_defaults);
    // A first start goes on with the defaults, quietly: the per-user file is
    // written once a setting is changed.
    const bool firstStart = loaded.missing && m_strConfigFile == m_userDataFolder / kConfigFileName;
    if (!firstStart) TellOnce(loaded.message);
    // On a failed load the fields keep what they held, except the fonts and grace sets cleared
    // above.
    if (!loaded.ok) {
        return;
    }
    // m_written is the copy IsWritten compares against. If the load fell back to defaults other
    // than at a first start, m_writtenKnown stays false so the next save writes.
    m_written = m_settings;
    m_writtenKnown = firstStart || !loaded.usedDefaults;
    // ApplyStartupOptions must come before ApplyLocale, which reads m_bAmericanNames. ApplyLocale
    // must come before LoadSampleDescriptions, which is given the locale name.
    ApplyStartupOptions();
    ApplyLocale();
    ApplyColoursAndFonts();
    ApplyPageFormat();
    ApplyFormatOptions();
    ApplyTimeSignature();
    ApplyInterfaceOptions();
    ApplyPlaybackOptions();
    LoadSampleDescriptions();
    ApplyTempoAndModes();
    ApplyGraceTable();
}

void AppSettings::ApplyStartupOptions() {
    m_fields.m_bPlayWhileComposing = Int(1);
    m_fields.m_bContinuePlaying = Int(2);
    m_fields.m_nRecentTunesAtStart = Int(3);
    m_fields.m_bLoadLastProject = Int(266);
    m_fields.m_bNoBeamHandles = Int(186);
    m_fields.m_bNoStaffBarHandles = Int(187);
    // The playback mode is not a setting, and every load resets it to 0.
    m_fields.m_nPlaybackMode = 0;
    m_fields.m_bScrollWhilePlaying = Int(4);
    m_fields.m_nOption5 = Int(5);
    m_fields.m_bAmericanNames = Int(6);
}

void AppSettings::ApplyLocale() { m_fields.m_strLocaleName = SetDateLocale(m_fields.m_bAmericanNames != 0); }

void AppSettings::ApplyColoursAndFonts() {
    m_fields.m_crBouncingNote = static_cast<std::uint32_t>(Int(7));
    m_fields.m_crHighlightBeat = static_cast<std::uint32_t>(Int(8));
    m_fields.m_crModifiedPosition = static_cast<std::uint32_t>(Int(9));
    m_fields.m_bAbcWarning = Int(10);
    m_fields.m_bAutoAdvance = Int(11);
    m_fields.m_bEmbellishmentGroup = Int(12);
    for (const auto& group : kFontGroups) {
        int index = group.first;
        m_settings.GetSettingFont(index, m_fields.*group.field);
    }
}

// Negative values become 0. The percentage in the low 12 bits is multiplied by 1.34 and capped at
// 0xFFF, so it cannot spill into the bits above, which are kept. For 0x1000 | 100 the result is
// 0x1000 | 134.
int AppSettings::DefaultScaleFromSetting(int value) {
    if (value < 0) {
        value = 0;
    }
    const int percent = value & kScalePercentMask;
    const int scaled = TruncateToInt(static_cast<float>(percent) * kScreenScaleFactor);
    return (value & ~kScalePercentMask) | std::min(scaled, kScalePercentMask);
}

void AppSettings::ApplyPageFormat() {
    m_fields.m_nDefaultScale = DefaultScaleFromSetting(Int(88));
    // Margin texts are read with Atof and multiplied by 10 into the field's 0.1 mm, then
    // truncated: "12.5" becomes 125.
    const auto tenths = [this](int n) { return TruncateToInt(text::Atof(m_settings.GetSettingString(n)) * 10.0); };
    m_fields.m_rcMargins = Rect(tenths(90), tenths(89), tenths(92), tenths(91));
    m_fields.m_bMirrorMargins = Int(14);
    m_fields.m_nStaffsPerInsert = 1;
    const float lineSpace = m_settings.GetSettingFloat(93);
    // Values below 200 are multiplied by 10 to reach 0.1 mm, and larger ones are kept: 25 gives
    // 250, and 250 stays 250.
    m_fields.m_fLineSpace = lineSpace < 200.0f ? lineSpace * 10.0f : lineSpace;
    m_fields.m_fMinSpaceAbove = m_settings.GetSettingFloat(265);
    m_fields.m_nBarsPerNewLine = static_cast<std::uint8_t>(Int(94));
    m_fields.m_nVariationAlign = static_cast<std::uint8_t>(Int(95));
    // Packs three settings into one byte: the low four bits of 96 go in bits 0-3, the low bit of
    // 97 in bit 4, and that of 98 in bit 5. 96 = 3, 97 = 1 and 98 = 0 give 0x13.
    m_fields.m_keySignature =
        static_cast<std::uint8_t>((Int(96) & 0x0F) | (Int(97) & 1) << 4 | (Int(98) & 1) << 5);
}

void AppSettings::ApplyFormatOptions() {
    m_fields.m_formatFlags = static_cast<std::uint32_t>(Int(99));
    m_fields.m_bRememberShapeModifier = Int(100);
    // -1 means not yet known. A load only turns it into 0 and never overwrites a state already
    // found.
    if (m_fields.m_nOleServerState == -1) {
        m_fields.m_nOleServerState = 0;
    }
}

void AppSettings::ApplyTimeSignature() {
    m_fields.m_strTimeSignature = m_settings.GetSettingString(103);
    // Text the parser cannot read gives 2/4, so an odd setting still leaves a usable signature.
    ParseTimeSignature(m_fields.m_strTimeSignature, m_fields.m_timeSigKind, m_fields.m_timeSigBeats,
                       m_fields.m_timeSigUnit);
    m_fields.m_strTimeSignatureList = m_settings.GetSettingString(104);
}

void AppSettings::ApplyInterfaceOptions() {
    m_fields.m_bOption105 = Int(105);
    m_fields.m_nTooltipDelay = Int(129);
    m_fields.m_nSecondKeyDelay = Int(299);
    m_fields.m_bClassicTooltips = Int(130);
    m_fields.m_bAltSelection = Int(101);
    m_fields.m_bShadeSelection = Int(298);
    m_fields.m_nMenuStyle = Int(131);
    m_fields.m_strHeaderText = m_settings.GetSettingString(183);
    m_fields.m_strFooterText = m_settings.GetSettingString(184);
}

void AppSettings::ApplyPlaybackOptions() {
    m_fields.m_bPlayGroupsAsParts = Int(106);
    m_fields.m_nOutputDevice = Int(107);
    m_fields.m_nGraceOpenness = Int(108);
    m_fields.m_nPointingEmphasis = Int(109);
    m_fields.m_nBeatEmphasis = Int(110);
    m_fields.m_nDefaultSample = static_cast<std::uint8_t>(Int(111));
}

void AppSettings::LoadSampleDescriptions() {
    auto& f = m_fields;
    // The names vector is sized from the count left by the previous load before LoadSampleDesc
    // fills it. A negative count gives an empty vector.
    f.m_sampleNames.resize(static_cast<std::size_t>(std::max(f.m_nSampleCount, 0)));
    std::string error;
    const bool loaded = LoadSampleDesc(m_strSampleFile, f.m_strLocaleName, f.m_nSampleCount, f.m_sampleNames, 0,
                                       f.m_instrumentGraceSets, &error);
    // The sample kind is reset first, so a failed load leaves 0. It is looked up only when setting
    // 111 indexes an existing name.
    f.m_nSampleKind = 0;
    if (!loaded) {
        TellOnce(error + "\nNotes cannot be played until a sample library is chosen on the Samples page.");
        return;
    }
    if (f.m_nDefaultSample < f.m_sampleNames.size()) {
        f.m_nSampleKind = static_cast<std::uint8_t>(SampleKindOf(f.m_sampleNames[f.m_nDefaultSample]));
    }
}

void AppSettings::ApplyTempoAndModes() {
    // Tempo spans two settings, 112 the low byte and 113 the high: 0x2C and 0x01 give 0x012C,
    // which is 300.
    m_fields.m_wTempo = static_cast<std::uint16_t>((Int(112) & 0xFF) | (Int(113) & 0xFF) << 8);
    m_fields.m_nLeadInBeats = Int(115);
    m_fields.m_bGraceByTempo = Int(116);
    m_fields.m_bStrictTempo = Int(117);
    m_fields.m_nIntegrityMode = Int(189);
    // Integrity modes below 2 select the form command, and 2 or more select the parts command.
    m_fields.m_nIntegrityCommand =
        m_fields.m_nIntegrityMode < 2 ? AppFields::kIntegrityCommandForm : AppFields::kIntegrityCommandParts;
    m_fields.m_bMetronome = Int(296);
    m_fields.m_nMetronomeSample = Int(297);
    m_fields.m_dwUpdateCheck = static_cast<std::uint32_t>(Int(318));
}

void AppSettings::ApplyGraceTable() {
    auto& table = m_fields.m_graceTable;
    // Entries 0 to 9 come from settings 118 to 127. Entries 10 to 14 start as copies of entry 0
    // until SelectStyleSet overwrites them.
    for (int k = 0; k < 10; ++k) {
        table[k] = Int(118 + k);
    }
    std::fill(table.begin() + 10, table.end(), table[0]);
}

// Instrument n, counted from 1, uses the n-th group of kGraceValuesPerSet values, copied into
// grace table entries 10 onward. Asking for the current instrument again does nothing. Instrument
// 0 or less, or a group beyond the loaded list, is recorded but leaves the table unchanged. For
// instrument 2, needed is twice kGraceValuesPerSet, so the second group is copied.
void AppSettings::SelectStyleSet(int instrument) {
    auto& f = m_fields;
    if (instrument == f.m_nCurrentStyleSet) {
        return;
    }
    f.m_nCurrentStyleSet = instrument;
    const auto needed = static_cast<std::size_t>(kGraceValuesPerSet) * static_cast<std::size_t>(std::max(instrument, 0));
    if (instrument < 1 || f.m_instrumentGraceSets.size() < needed) {
        return;
    }
    const auto first = f.m_instrumentGraceSets.begin() + static_cast<std::ptrdiff_t>(needed - kGraceValuesPerSet);
    std::copy(first, first + kGraceValuesPerSet, f.m_graceTable.begin() + 10);
}

// Returns true without writing when IsWritten holds. Otherwise it saves to the per-user file even
// if another file was loaded, creating the folder first; if the folder cannot be made, it says so
// and saves nothing. On success the saved settings become m_written, and reapply rebuilds the
// fields and calls the refresh hook. The path is then put in the settings store even after a
// failed save.
bool AppSettings::SaveConfiguration(bool reapply) {
    if (IsWritten()) return true;
    m_strConfigFile = m_userDataFolder / kConfigFileName;
    try {
        Paths::EnsureFolderExists(m_userDataFolder);
    } catch (const std::exception& e) {
        Tell("The settings could not be saved.\n" + std::string(e.what()));
        return false;
    }
    const CfgFileResult saved = PromptCfgFile(m_strConfigFile, m_settings, CfgFileMode::Save, m_defaults);
    if (saved.ok) {
        m_written = m_settings;
        m_writtenKnown = true;
    }
    if (!saved.ok) {
        Tell(saved.message);
    } else if (reapply) {
        ApplyConfiguration();
        RefreshScoreDocuments(true);
    }
    if (m_store) {
        m_store->SetString(kRegistrySection, "ConfigFile", m_strConfigFile.string());
    }
    return saved.ok;
}

// Whether the per-user file already holds every setting as it stands (or,
// at a first start, no setting differs from the defaults it would hold):
// closing the program or a panel then writes nothing.
bool AppSettings::IsWritten() const {
    // Having loaded a file other than the per-user one makes this false, so the next save copies
    // the settings into the per-user file.
    return m_writtenKnown && m_strConfigFile == m_userDataFolder / kConfigFileName && m_settings == m_written;
}

// Does nothing until a refresh hook is set.
void AppSettings::RefreshScoreDocuments(bool pageFlag) {
    if (m_refreshHook) {
        m_refreshHook(pageFlag);
    }
}

}  // namespace vantra

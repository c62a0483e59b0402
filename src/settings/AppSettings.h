#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "settings/AppFields.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {

class SettingsStore;
class UiServices;

// The numbered settings of the application, the configuration file they
// live in and the typed fields taken from them. The application object owns
// one; the Preferences sheet and every subsystem read and write the table.
class AppSettings {
public:
    static constexpr const char* kConfigFileName = "Vantra3.cfg";
    static constexpr const char* kSampleFileName = "Vantra3.mpl";
    static constexpr const char* kRegistrySection = "Settings";

    AppSettings();

    // Collaborators (not owned; each may stay unset): where the user is told
    // things, where "Settings"/"ConfigFile" is recorded, and the redraw of the
    // open score documents after a re-applied save.
    void SetUiServices(UiServices* ui) { m_ui = ui; }
    void SetSettingsStore(SettingsStore* store) { m_store = store; }
    void SetRefreshHook(std::function<void(bool pageFlag)> hook) { m_refreshHook = std::move(hook); }

    // Start-up paths: the defaults come from the install folder's resource
    // file; the configuration file and sample library are the paths the
    // store records, else the per-user configuration file and the sample
    // library of the install folder.
    void InitPaths(const std::filesystem::path& installFolder, const std::filesystem::path& userDataFolder);
    // InitPaths with the system's install and per-user data folders.
    void InitPathsFromSystem();

    // Loads the configuration file into the table and copies the settings
    // into the fields. A missing or unreadable file gives the defaults. On a
    // first start (no per-user file yet) the file is written from the
    // defaults without a word; a file that cannot be read, or a configured
    // file that is gone, is reported once.
    void ApplyConfiguration();

    // Saves the table to the per-user configuration file (which becomes the
    // configuration file in use); with reapply set, loads it back and
    // refreshes the open scores. Records the path in the store even when the
    // save failed. Returns whether the file was written. Nothing is written
    // (and true returned) while the per-user file holds the settings as they
    // stand, or at a first start while none differs from the defaults.
    bool SaveConfiguration(bool reapply);

    // Makes the gracenote set of instrument n (1-based) current: entries 10 to
    // 14 of the gracenote table. The same instrument twice copies nothing.
    void SelectStyleSet(int instrument);

    // Redraws the open score documents (through the refresh hook).
    void RefreshScoreDocuments(bool pageFlag);

    // The mended conversion of setting 88: only the percent in bits 0 to 11 is
    // scaled by 1.34 (limited to 4095); the view bits above stay as they are.
    static int DefaultScaleFromSetting(int value);

    ConfigSettingsTable& Settings() { return m_settings; }
    const ConfigSettingsTable& Settings() const { return m_settings; }
    const ConfigSettingsTable& Defaults() const { return m_defaults; }
    void SetDefaults(const ConfigSettingsTable& defaults) { m_defaults.ReplaceEntries(defaults); }

    AppFields& Fields() { return m_fields; }
    const AppFields& Fields() const { return m_fields; }

    std::filesystem::path m_strConfigFile;
    std::filesystem::path m_strSampleFile;
    std::filesystem::path m_userDataFolder;

private:
    void ClearFontsAndGraceSets();
    bool IsWritten() const;
    void TellOnce(const std::string& text);
    void Tell(const std::string& text);
    void ApplyStartupOptions();
    void ApplyLocale();
    void ApplyColoursAndFonts();
    void ApplyPageFormat();
    void ApplyFormatOptions();
    void ApplyTimeSignature();
    void ApplyInterfaceOptions();
    void ApplyPlaybackOptions();
    void LoadSampleDescriptions();
    void ApplyTempoAndModes();
    void ApplyGraceTable();

    int Int(int n) const { return m_settings.GetSettingInt(n); }

    ConfigSettingsTable m_settings;
    ConfigSettingsTable m_defaults;
    // The settings as the per-user file holds them, when that is known.
    ConfigSettingsTable m_written;
    bool m_writtenKnown = false;
    AppFields m_fields;
    UiServices* m_ui = nullptr;
    SettingsStore* m_store = nullptr;
    std::function<void(bool)> m_refreshHook;
    std::string m_lastToldNotice;
};

}  // namespace vantra

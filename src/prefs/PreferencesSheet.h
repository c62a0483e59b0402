#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "prefs/logic/PreferencesValues.h"

class QWidget;

namespace vantra {

class AppSettings;
class FontPage;
class PropertyPage;
class TreePropertySheet;

// Edit > Preferences: the application's settings on pages in a tree sheet.
// The values are read from the numbered settings when the sheet is built;
// OK and Apply write every page back, save the configuration file and
// apply it again (what the program reads at start-up only, such as the
// tooltip delay, takes effect at the next start). Whatever the result, the
// page last shown and the tree width are remembered.
class PreferencesSheet {
public:
    struct Options {
        // The output devices offered after the default device.
        std::vector<std::string> devices;
        // Runs after every write-back, once the configuration is applied.
        std::function<void()> applied;
        // A menu display format chosen on the General page, before it is
        // applied (the window shows it at once).
        std::function<void(int style)> menuStyleChosen;
        // Pages of other parts of the program (the Samples and keyboard
        // pages) added after the built-in ones.
        std::vector<PropertyPage*> extraPages;
        // The sample descriptions as the sheet's Samples page holds them
        // now; the Sound page lists them each time it is shown.
        std::function<std::vector<std::string>()> sampleNames;
    };

    PreferencesSheet(AppSettings& settings, Options options, QWidget* parent = nullptr);
    ~PreferencesSheet();

    TreePropertySheet& Sheet() { return *m_sheet; }
    // Shows the sheet modally; true when it ended with OK.
    bool Run();
    // Writes every page back and saves and applies the configuration.
    void Apply();
    const PreferencesValues& Values() const { return m_values; }
    // Another page chose the default sample: the Sound page shows it.
    void SetDefaultSample(int index);
    // The samples were renumbered (numbers: each old number's new one, 0
    // for a deleted sample, which gives way to fallback): the Sound page's
    // default and metronome samples stay on the samples they named.
    void RenumberSamples(const std::vector<int>& numbers, int fallback);

private:
    void BuildPages();

    AppSettings& m_settings;
    Options m_options;
    PreferencesValues m_values;
    int m_scoreKind = 0;
    std::unique_ptr<TreePropertySheet> m_sheet;
};

}  // namespace vantra

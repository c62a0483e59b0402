/*
 * Supplies the default settings. The compiled-in text is parsed once into a table that has no
 * defaults behind it. A loader overlays the resource file, or the user's copy of it chosen by
 * Paths::PreferUserCopy, on the built-in entries. Any read error or ignored line throws away the
 * file's table and returns the built-in one instead, writing the reason to problem when the caller
 * passes a string.
 */
#include "settings/DefaultSettings.h"

#include <exception>

#include "settings/ConfigFile.h"
#include "platform/Paths.h"
#include "platform/ReadFile.h"

namespace vantra {

namespace {

ConfigSettingsTable ParseBuiltIn() {
    ConfigSettingsTable table = ConfigSettingsTable::WithoutDefaults();
    // Any problems in the compiled-in text are dropped here and never reported.
    ConfigFile::Parse(BuiltInDefaultSettingsText(), table);
    return table;
}

std::string JoinProblems(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& p : problems) {
        text += (text.empty() ? "" : "; ") + p;
    }
    return text;
}

}  // namespace

const ConfigSettingsTable& BuiltInDefaultSettings() {
    // As a function-local static the table is built on the first call, with initialisation the
    // language makes thread-safe, and the returned reference stays valid for the rest of the
    // program.
    static const ConfigSettingsTable table = ParseBuiltIn();
    return table;
}

ConfigSettingsTable LoadDefaultSettings(const std::filesystem::path& installFolder, std::string* problem,
                                        const std::filesystem::path& userFolder) {
    const auto path = Paths::PreferUserCopy(installFolder / kDefaultSettingsFileName, installFolder, userFolder);
    std::string why;
    try {
        const std::string text = ReadWholeFile(path);
        // Settings the file lacks keep their built-in default.
        ConfigSettingsTable table = ConfigSettingsTable::WithoutDefaults();
        table.ReplaceEntries(BuiltInDefaultSettings());
        const auto problems = ConfigFile::Parse(text, table);
        if (problems.empty()) {
            return table;
        }
        why = "The default settings file \"" + path.string() + "\" is damaged (" +
              JoinProblems(problems) + ").";
    } catch (const std::exception& e) {
        why = e.what();
    }
    // On success problem is left untouched.
    if (problem) {
        *problem = why;
    }
    // The returned copy carries the built-in table's null defaults pointer.
    return BuiltInDefaultSettings();
}

}  // namespace vantra

#pragma once

#include <filesystem>
#include <string>

#include "settings/ConfigSettingsTable.h"

namespace vantra {

enum class CfgFileMode { Save = 0, Load = 1 };

// What became of a load or save of the configuration file.
struct CfgFileResult {
    bool ok = false;
    // Load only: the file could not be read, so the table holds the defaults.
    bool usedDefaults = false;
    // Load only: there was no file at all (a first start), as against one
    // that could not be read.
    bool missing = false;
    // A sentence for the user when something went wrong (empty otherwise):
    // why the defaults are in use, which lines were ignored, why a save failed.
    std::string message;
};

// Loads the configuration file at path into table, or saves table to it.
//
// Load: the table becomes the defaults overlaid with every setting line of
// the file, so settings the file lacks keep their default. A missing,
// unreadable or empty file leaves the table holding the defaults alone; the
// result is still ok, with usedDefaults set and the reason in message (the
// caller tells the user). Lines that cannot be read are skipped and listed in
// message.
//
// Save: writes the whole table through the safe-save file; on failure the
// old file is untouched and the result is not ok, with the reason in message.
//
// Nothing is shown to the user here; the caller decides when to.
CfgFileResult PromptCfgFile(const std::filesystem::path& path, ConfigSettingsTable& table, CfgFileMode mode,
                            const ConfigSettingsTable& defaults);

}  // namespace vantra

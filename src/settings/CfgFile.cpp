/*
 * Loads the configuration file into a settings table, or saves a table to it, and reports the
 * outcome. PromptCfgFile picks LoadInto or SaveFrom by mode. A load starts from a copy of the
 * defaults, reads the whole file and parses it over that copy through ConfigFile::Parse. Only then
 * does it put the result into the caller's table, so the table is replaced as a whole even when
 * the file cannot be read. A save formats the whole table and hands it to WriteFileAtomically.
 * Each path reports through a CfgFileResult whose message is built here.
 */
#include "settings/CfgFile.h"

#include <exception>

#include "settings/ConfigFile.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/ReadFile.h"

namespace vantra {

namespace {

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

std::string DefaultsNotice(const std::filesystem::path& path, const std::string& reason) {
    return reason + "\nVantra starts with the default settings and will write the configuration file " +
           Quoted(path) + " the next time the settings are saved.";
}

std::string IgnoredLinesNotice(const std::filesystem::path& path, const std::vector<std::string>& problems) {
    std::string text = "Some lines of the configuration file " + Quoted(path) +
                       " could not be read and were ignored; those settings keep their default:";
    for (const auto& p : problems) {
        text += "\n" + p;
    }
    return text;
}

CfgFileResult LoadInto(const std::filesystem::path& path, ConfigSettingsTable& table,
                       const ConfigSettingsTable& defaults) {
    CfgFileResult result;
    result.ok = true;
    // Copying table keeps table's own defaults pointer in the working copy; ReplaceEntries then
    // swaps in only the default entries.
    ConfigSettingsTable loaded = table;
    loaded.ReplaceEntries(defaults);
    std::string text;
    try {
        text = ReadWholeFile(path);
    } catch (const FileError& e) {
        // Only kFileNotFound counts as missing, which callers treat as a first start; any other
        // read error uses the exception's text as the reason.
        const bool missing = e.Cause() == FileError::kFileNotFound;
        result.usedDefaults = true;
        result.missing = missing;
        result.message = DefaultsNotice(
            path, missing ? "No configuration file was found at " + Quoted(path) + "." : std::string(e.what()));
        // The table still gets the default entries, so readers see the defaults rather than what
        // the table held before.
        table.ReplaceEntries(loaded);
        return result;
    }
    const auto problems = ConfigFile::Parse(text, loaded);
    // Ignored lines neither clear ok nor set usedDefaults; the lines that parsed still override
    // the defaults.
    if (!problems.empty()) {
        result.message = IgnoredLinesNotice(path, problems);
    }
    table.ReplaceEntries(loaded);
    return result;
}

CfgFileResult SaveFrom(const std::filesystem::path& path, const ConfigSettingsTable& table) {
    CfgFileResult result;
    try {
        // Any std::exception, FileError included, gives a result that is not ok; ok is set only
        // after the write returns.
        WriteFileAtomically(path, ConfigFile::Format(table));
        result.ok = true;
    } catch (const std::exception& e) {
        result.message = "The settings could not be saved.\n" + std::string(e.what());
    }
    return result;
}

}  // namespace

CfgFileResult PromptCfgFile(const std::filesystem::path& path, ConfigSettingsTable& table, CfgFileMode mode,
                            const ConfigSettingsTable& defaults) {
    return mode == CfgFileMode::Load ? LoadInto(path, table, defaults) : SaveFrom(path, table);
}

}  // namespace vantra

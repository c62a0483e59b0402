#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/ConfigSettingsTable.h"

namespace vantra {

// The text form of the configuration file (docs/configuration-file.md):
// UTF-8, one setting a line as number, name, flag word and value separated
// by tabs; '#' starts a comment line. In names and values a backslash escapes
// a backslash (\\), a tab (\t), a line feed (\n) or a carriage return (\r).
class ConfigFile {
public:
    // Every entry from 1 to the table's count minus 1, empty ones included, so
    // that reading the text back gives the same count.
    static std::string Format(const ConfigSettingsTable& table);

    // Stores every setting line of text into table (which grows as needed) and
    // returns one readable text per line that had to be ignored. A line that
    // is not valid UTF-8 is taken as Windows-1252.
    static std::vector<std::string> Parse(std::string_view text, ConfigSettingsTable& table);

    static std::string Escape(std::string_view raw);
    // Unknown escapes (a backslash before any other character) are kept as
    // they are, so a hand-written "C:\music" survives.
    static std::string Unescape(std::string_view escaped);
};

}  // namespace vantra

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "settings/ConfigSettingsTable.h"

namespace vantra {

// The default numbered settings ship as a resource text file in the
// configuration-file format, resources/default-settings.cfg. That file is the
// source of truth: a new user's settings start from it, and an administrator
// may adjust it in the install folder. The library also carries a
// byte-identical copy, compiled in, which serves when the install folder lacks
// the file (a broken install) and gives the value behind every setting number
// a table does not hold. A unit test keeps the two copies equal.
inline constexpr std::string_view kDefaultSettingsFileName = "default-settings.cfg";

// The compiled-in copy of the resource file's text.
std::string_view BuiltInDefaultSettingsText();

// The compiled-in defaults, parsed once.
const ConfigSettingsTable& BuiltInDefaultSettings();

// The defaults from the resource file in installFolder, or from the user's
// copy of it in userFolder where one exists; settings the file lacks keep
// their built-in default. When the file is missing, unreadable or holds
// lines that had to be ignored, the built-in defaults are returned and
// problem (when given) says why.
ConfigSettingsTable LoadDefaultSettings(const std::filesystem::path& installFolder,
                                        std::string* problem = nullptr,
                                        const std::filesystem::path& userFolder = {});

}  // namespace vantra

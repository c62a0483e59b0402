// libFuzzer target for the configuration file: the bytes are parsed into a
// settings table (over the built-in defaults), written out again and parsed once more;
// the second reading must report nothing the first did not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/ConfigFile.h"
#include "settings/ConfigSettingsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vantra::ConfigSettingsTable table;
    (void)vantra::ConfigFile::Parse(text, table);
    const std::string written = vantra::ConfigFile::Format(table);
    vantra::ConfigSettingsTable again;
    if (!vantra::ConfigFile::Parse(written, again).empty()) __builtin_trap();
    if (vantra::ConfigFile::Format(again) != written) __builtin_trap();
    return 0;
}

#pragma once

// The keyboard-map file: plain UTF-8 text, one binding a line (see
// docs/keyboard-map.md). Reading checks every line and the map as a whole
// and reports the first fault with its line; nothing is half loaded.

#include "input/KeyBinding.h"
#include "input/KeyBindingTable.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

inline constexpr const char* kKeyboardMapSignature = "VantraKeyboardMap 1";

struct KeyboardMapReadResult {
    std::vector<KeyBinding> bindings;
    // Empty on success; otherwise a message a user can read.
    std::string error;

    bool Ok() const { return error.empty(); }
};

// A binding the file format cannot hold (a name with blanks, a line break in
// a command, ...).
class KeyboardMapFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One row of the keyboard-map report.
struct KeyboardMapReportRow {
    std::string category;
    std::string context;  // "(Pipes)", "(Drums)", "(Other)", or empty
    std::string command;  // underscores as blanks
    std::string shortcut;
    std::string definition;  // the command string; empty for a command id
};

class KeyboardMapFile {
public:
    static KeyboardMapReadResult Parse(std::string_view text);
    // Throws KeyboardMapFormatError for a binding the format cannot hold.
    static std::string Format(const std::vector<KeyBinding>& bindings);

    static KeyboardMapReadResult Load(const std::filesystem::path& path);
    // Through an atomic replace: a failed save leaves the old file whole.
    // Throws FileError or KeyboardMapFormatError.
    static void Save(const std::filesystem::path& path, const std::vector<KeyBinding>& bindings);

    static std::vector<KeyboardMapReportRow> ReportRows(const std::vector<KeyBinding>& bindings);
    // The report as text: a heading line and one tab-separated line a row.
    static std::string ReportText(const std::vector<KeyBinding>& bindings);
};

// Loads the map file into the table; on failure the table keeps what it
// held and the message is returned.
std::optional<std::string> LoadKeyboardMap(KeyBindingTable& table, const std::filesystem::path& path);

}  // namespace vantra

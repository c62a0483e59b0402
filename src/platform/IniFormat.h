#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantra {

class SettingsStore;

// The text form of a settings file:
//
//   ; comment
//   [Section]
//   entry=value
//
// Names and values are UTF-8. Escapes keep every string intact: "\\" for a
// backslash, "\n" "\r" "\t" for line feed, carriage return and tab, "\xHH"
// for other control bytes, and "\s" for each blank at either end of a value
// (raw blanks there are trimmed on reading, so hand-edited "a = b" works).
// Names also escape '=', '[', ']', ';' and '#' as "\xHH".
class IniFormat {
public:
    static std::string Write(const SettingsStore& store);
    // Adds what text holds to store. A line that is not a comment, a section
    // header or an entry, or that holds a bad escape, is skipped; entries
    // under a header that could not be read are skipped with it.
    static void Read(std::string_view text, SettingsStore& store);

    static std::string EscapeValue(std::string_view value);
    static std::string EscapeName(std::string_view name);
    // nullopt for an unknown or incomplete escape.
    static std::optional<std::string> Unescape(std::string_view text);

private:
    static std::string Escape(std::string_view text, std::string_view alsoHex);
    static void ReadLine(std::string_view line, std::optional<std::string>& section, SettingsStore& store);
    static std::optional<std::string> ReadHeader(std::string_view line);
};

}  // namespace vantra

#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// The tab-delimited text that collections export and import: one row per
// line. Written as UTF-8 with LF line ends; read as UTF-8 (a byte-order mark
// is skipped) or, when the bytes are not valid UTF-8, as Windows-1252, with
// CR LF, LF or CR line ends. Blank lines carry no row and are dropped.
class TabTextFile {
public:
    static std::string Encode(const std::vector<std::string>& lines);
    static std::vector<std::string> Decode(std::string_view bytes);

    // Throw FileError; Write replaces the old file only when the new one is
    // complete.
    static std::vector<std::string> Read(const std::filesystem::path& path);
    static void Write(const std::filesystem::path& path, const std::vector<std::string>& lines);

    static bool IsValidUtf8(std::string_view bytes);
};

}  // namespace vantra

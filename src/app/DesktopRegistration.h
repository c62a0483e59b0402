#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// Registers the program's file types with the desktop: a desktop entry
// ($XDG_DATA_HOME/applications/vantra3.desktop) that opens them, and a
// shared-mime-info package ($XDG_DATA_HOME/mime/packages/vantra3.xml) that
// names them. Run by "/Regserver".
class DesktopRegistration {
public:
    struct FileType {
        std::string mimeType;
        std::string comment;
        std::string pattern;
    };

    static const std::vector<FileType>& FileTypes();
    static std::string DesktopEntryText(const std::filesystem::path& executable);
    static std::string MimePackageText();
    // Quotes a path for the Exec key of a desktop entry.
    static std::string QuoteExecArgument(std::string_view argument);

    static std::filesystem::path DesktopEntryPath(const std::filesystem::path& dataHome);
    static std::filesystem::path MimePackagePath(const std::filesystem::path& dataHome);

    // Writes both files under dataHome (each replaced whole, folders made as
    // needed). Throws FileError when a file cannot be written.
    static void Register(const std::filesystem::path& dataHome, const std::filesystem::path& executable);
};

}  // namespace vantra

/*
 * Builds and writes the two files that tell a freedesktop desktop about the program: a desktop
 * entry whose Exec line starts this executable on the chosen files, and a shared-mime-info package
 * naming each file type. Both texts are generated from the one FileTypes table, so the entry's
 * MimeType list and the package's mime-type elements name the same types. Register puts both under
 * the given data home, making their folders first.
 */
#include "app/DesktopRegistration.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace vantra {

const std::vector<DesktopRegistration::FileType>& DesktopRegistration::FileTypes() {
    static const std::vector<FileType> types = {
        {"application/x-vantra3-score", "Vantra3 Document", "*.vt3"},
        {"application/x-vantra2-score", "Vantra Document", "*.vtm"},
        {"application/x-vantra-collection", "Collection Document", "*.col"},
        {"application/x-vantra-project", "Vantra Project", "*.vtj"},
    };
    return types;
}

// Quotes in two layers. First the Exec rule: inside double quotes, a backslash goes before each ",
// `, $ and \. Then every backslash is doubled for the entry's own string escapes. For example, a"b
// becomes "a\"b" after the first pass and "a\\"b" after the second.
std::string DesktopRegistration::QuoteExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // The desktop entry's string escapes apply on top of the Exec quoting.
    std::string escaped;
    for (char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string DesktopRegistration::DesktopEntryText(const std::filesystem::path& executable) {
    std::string mimeTypes;
    // Each type ends in a semicolon, the last one included, as a desktop entry's list values are
    // written.
    for (const FileType& type : FileTypes()) mimeTypes += type.mimeType + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vantra3\n"
           "Comment=Bagpipe music and drum score editor\n"
           "Exec=" + QuoteExecArgument(executable.string()) + " %F\n"
           "Icon=vantra3\n"
           "Terminal=false\n"
           "Categories=AudioVideo;Audio;Music;\n"
           "MimeType=" + mimeTypes + "\n";
}

std::string DesktopRegistration::MimePackageText() {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const FileType& type : FileTypes()) {
        xml += "  <mime-type type=\"" + text::XmlEscape(type.mimeType) + "\">\n";
        xml += "    <comment>" + text::XmlEscape(type.comment) + "</comment>\n";
        xml += "    <glob pattern=\"" + text::XmlEscape(type.pattern) + "\"/>\n";
        xml += "  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    return xml;
}

std::filesystem::path DesktopRegistration::DesktopEntryPath(const std::filesystem::path& dataHome) {
    return dataHome / "applications" / "vantra3.desktop";
}

std::filesystem::path DesktopRegistration::MimePackagePath(const std::filesystem::path& dataHome) {
    return dataHome / "mime" / "packages" / "vantra3.xml";
}

void DesktopRegistration::Register(const std::filesystem::path& dataHome, const std::filesystem::path& executable) {
    const std::filesystem::path entry = DesktopEntryPath(dataHome);
    const std::filesystem::path package = MimePackagePath(dataHome);
    Paths::EnsureFolderExists(entry.parent_path());
    Paths::EnsureFolderExists(package.parent_path());
    // The package is written before the entry, so if the package write throws, no entry naming its
    // types is written.
    WriteFileAtomically(package, MimePackageText());
    WriteFileAtomically(entry, DesktopEntryText(executable));
}

}  // namespace vantra

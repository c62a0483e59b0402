/*
 * Builds the path a save dialog proposes from the document's path, its title and the fallback
 * folders; ForDocument uses the other helpers. Folders are found by '/' alone.
 */
#include "app/SaveProposal.h"

#include <filesystem>

#include "platform/Text.h"

namespace vantra {

std::string SaveProposal::CleanTitle(std::string_view title) {
    // Every "* " is removed, then the ends are trimmed: "* Tune" gives "Tune".
    return std::string(text::Trim(text::Replace(title, "* ", "")));
}

std::string SaveProposal::FolderOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    // A slash at position 0 keeps the root: "/tune.abc" gives "/", and "a/b/c.abc" gives "a/b".
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string SaveProposal::Folder(std::string_view documentPath, std::string_view lastFolder, std::string_view home) {
    const std::string own = FolderOf(documentPath);
    if (!own.empty()) return own;
    if (!lastFolder.empty()) return std::string(lastFolder);
    return std::string(home);
}

std::string SaveProposal::InFolder(std::string_view proposed, std::string_view folder) {
    if (proposed.find('/') != std::string_view::npos || folder.empty()) return std::string(proposed);
    std::string path(folder);
    // A folder of "/" gives "/Tune.abc" with no doubled slash.
    if (path.back() != '/') path += '/';
    return path + std::string(proposed);
}

std::string SaveProposal::ForDocument(std::string_view documentPath, std::string_view title,
                                      std::string_view extension, std::string_view lastFolder, std::string_view home) {
    if (FolderOf(documentPath).empty()) {
        std::string name = CleanTitle(title);
        // A title that is empty once cleaned, such as "* ", becomes "Untitled" plus the extension.
        if (name.empty()) name = "Untitled";
        return InFolder(name + std::string(extension), Folder(documentPath, lastFolder, home));
    }
    return std::filesystem::path(documentPath).replace_extension(extension).string();
}

}  // namespace vantra

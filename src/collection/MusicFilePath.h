#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantra {

// Rules for the Musicfile value of a collection row. A value is either
// absolute ("/home/me/Tunes/Jig.vt3", or a drive path "C:\Tunes\Jig.vt3" from
// a file made on another system) or relative to the collection folder, the
// folder of the collection file's current path. Values are read with "\" or
// "/" as separator and written with "/".
class MusicFilePath {
public:
    // The value with every "\" turned into "/".
    static std::string Normalized(std::string_view value);

    // True for "/...", "\\..." and drive paths ("C:\...", "C:/...").
    static bool IsAbsolute(std::string_view value);

    // The folder of a file path, ending in "/"; empty for an empty path or a
    // bare file name.
    static std::string FolderOf(const std::filesystem::path& file);

    // path made relative to baseFolder where both share a root ("../New/Jig.vt3");
    // a path on another root, or any path when baseFolder is empty, stays
    // absolute. An empty path gives an empty value. No length limit.
    static std::string RelativePath(std::string_view baseFolder, std::string_view path);

    // The value to write into a file in newFolder for a value that was
    // relative to oldFolder: relative values are resolved against oldFolder
    // first, then everything is made relative to newFolder. An empty
    // newFolder (transfer data) leaves the value unchanged; a relative value
    // with no oldFolder cannot be resolved and is only normalised.
    static std::string Rebase(std::string_view value, std::string_view oldFolder, std::string_view newFolder);

    // A value read from a file in oldFolder (imported text), for a
    // collection in newFolder: a relative value is resolved against
    // oldFolder and kept relative to newFolder, or absolute while the
    // collection has no folder. Empty and absolute values stay as they are.
    static std::string Adopted(std::string_view value, std::string_view oldFolder, std::string_view newFolder);

    // The score file a value names, seen from the collection folder; nullopt
    // for an empty value, or a relative one when the collection has no folder.
    static std::optional<std::filesystem::path> Resolve(std::string_view folder, std::string_view value);

    // A plain line with its Musicfile field (the sixth) rebased from the
    // folder of documentPath to the folder of writtenPath; the rest of the
    // line is unchanged. An empty writtenPath leaves the line as it is.
    static std::string RelativeLine(const std::filesystem::path& documentPath,
                                    const std::filesystem::path& writtenPath, std::string_view line);

    // Two values naming the same path text, compared without regard to case
    // or separator style.
    static bool SameValueNoCase(std::string_view a, std::string_view b);
};

}  // namespace vantra

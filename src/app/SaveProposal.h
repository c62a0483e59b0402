#pragma once

#include <string>
#include <string_view>

namespace vantra {

// What the save dialogs propose: a name made from the document's title
// without the window's modified mark, in the document's own folder, else
// in the folder used last, else in the user's home folder. A dialog never
// opens wherever the process happens to run (the root folder, say).
struct SaveProposal {
    // The title as a file name: the "* " marks of a modified document gone.
    static std::string CleanTitle(std::string_view title);
    // The folder of a path ("" for a bare name).
    static std::string FolderOf(std::string_view path);
    // The first of the document's folder, the folder used last and home
    // that is not empty.
    static std::string Folder(std::string_view documentPath, std::string_view lastFolder, std::string_view home);
    // A proposed name with a folder of its own stays as it is; a bare name
    // goes into folder.
    static std::string InFolder(std::string_view proposed, std::string_view folder);
    // The name proposed for a new file of a document: its own path with the
    // extension in place of its own when it has a path, else its clean
    // title with the extension in Folder().
    static std::string ForDocument(std::string_view documentPath, std::string_view title, std::string_view extension,
                                   std::string_view lastFolder, std::string_view home);
};

}  // namespace vantra

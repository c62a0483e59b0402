#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantra {

class CCollectionDoc;

// What PromptColDoSave is asked to do.
enum ColSaveMode : int {
    kColSaveToPath = 0,  // write the collection file at the given path
    kColSaveAs = 2,      // ask for a path (proposing the given name), then write there
    kColExport = 6,      // ask for a path, write the lines as tab-delimited text
    kColImport = 7,      // ask for a tab-delimited text file, append its lines
};

// Asks the user for a file for a mode, proposing a name (empty for import);
// returns the chosen path, or nullopt when the user cancels. The window
// supplies the dialog; tests supply the answer.
using ColFileChooser =
    std::function<std::optional<std::filesystem::path>(ColSaveMode mode, const std::string& proposed)>;

// Saves, imports and exports a collection's lines. path is the given or
// proposed path on entry and the path used on success; lines are the plain
// lines to save (rewritten as stored), the lines to export, or receive the
// imported lines. Returns false when the user cancelled (error left empty)
// or when the file could not be read or written (error says why); nothing
// else changes then.
bool PromptColDoSave(CCollectionDoc& document, std::string& path, std::vector<std::string>& lines,
                     ColSaveMode mode, const ColFileChooser& choose, std::string* error = nullptr);

}  // namespace vantra

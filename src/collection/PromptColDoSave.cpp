/*
 * Picks the target file for a save mode, asking the chooser where the mode needs it, then carries
 * out that mode's file work on the target. A missing chooser, a cancel or an empty chosen path all
 * end in false before any file is touched. Errors derived from std::runtime_error become the error
 * text, and path is updated only after Carry finishes without throwing.
 */
#include "collection/PromptColDoSave.h"

#include "collection/CCollectionDoc.h"
#include "collection/TabTextFile.h"

#include <stdexcept>

namespace vantra {

namespace {

std::optional<std::filesystem::path> Choose(const ColFileChooser& choose, ColSaveMode mode,
                                            const std::string& proposed) {
    // No chooser behaves like a cancel.
    if (!choose) return std::nullopt;
    return choose(mode, proposed);
}

// A collection saved under a name without an extension gets ".col".
std::filesystem::path WithCollectionExtension(std::filesystem::path path) {
    // "/T/Mine" becomes "/T/Mine.col"; a name that already has any extension keeps it.
    if (!path.has_extension()) path += ".col";
    return path;
}

std::optional<std::filesystem::path> TargetFor(ColSaveMode mode, const std::string& path,
                                               const ColFileChooser& choose) {
    switch (mode) {
        case kColSaveToPath:
            // No dialog: the given path is used even when empty, and PromptColDoSave then rejects
            // an empty one.
            return std::filesystem::path(path);
        case kColSaveAs: {
            auto chosen = Choose(choose, mode, path);
            return chosen ? std::optional(WithCollectionExtension(*chosen)) : std::nullopt;
        }
        case kColExport:
            return Choose(choose, mode, path);
        case kColImport:
            return Choose(choose, mode, std::string());
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

void Carry(CCollectionDoc& document, const std::filesystem::path& target, std::vector<std::string>& lines,
           ColSaveMode mode) {
    switch (mode) {
        case kColSaveToPath:
        case kColSaveAs:
            document.StoreCollectionFile(target, lines);
            break;
        case kColExport:
            // The document builds the lines for this target, and they replace the caller's lines
            // before the text is written.
            lines = document.ExportLines(target);
            TabTextFile::Write(target, lines);
            break;
        case kColImport: {
            // Read throws before anything is appended, so a failed import leaves lines as they
            // were.
            std::vector<std::string> read = TabTextFile::Read(target);
            lines.insert(lines.end(), read.begin(), read.end());
            break;
        }
    }
}

}  // namespace

bool PromptColDoSave(CCollectionDoc& document, std::string& path, std::vector<std::string>& lines,
                     ColSaveMode mode, const ColFileChooser& choose, std::string* error) {
    if (error) error->clear();
    const std::optional<std::filesystem::path> target = TargetFor(mode, path, choose);
    if (!target || target->empty()) return false;
    try {
        Carry(document, *target, lines, mode);
    } catch (const std::runtime_error& e) {  // FileError, ArchiveError, CollectionFileError
        if (error) *error = e.what();
        return false;
    }
    path = target->string();
    return true;
}

}  // namespace vantra

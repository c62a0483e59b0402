#pragma once

#include "collection/CollectionModel.h"
#include "collection/KeyboardMapTable.h"
#include "collection/PromptColDoSave.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantra {

class KeyBindingTable;
class SettingsStore;
class UiServices;

// A music collection document: its file path and title, the modified state
// and its "* " title mark, the rows (the model), and the lines that carry
// rows to and from files. The collection folder, against which relative
// music-file values resolve, is always that of the current path, so links
// follow a Save As.
class CCollectionDoc {
public:
    CCollectionDoc();

    // Where saves, save-as and exports record the path chosen ("Settings",
    // "MusicFile"); may stay null.
    void SetSettingsStore(SettingsStore* settings) { m_settings = settings; }

    const std::filesystem::path& GetPathName() const { return m_path; }
    // Sets the path and the title to its file name (keeping a modified mark).
    void SetPathName(const std::filesystem::path& path);
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }

    // The folder of the current path, ending in "/"; empty without a path.
    std::string Folder() const;

    bool IsModified() const { return m_modified; }
    // Sets the modified state and the "* " mark in front of the title; does
    // nothing while the title is empty or the window shows the keyboard map.
    void SetModifiedFlag(bool modified = true);

    bool IsCollectionMode() const { return m_bCollectionMode; }
    // The window shows the keyboard map from now on: no saving, no mark.
    void LeaveCollectionMode() { m_bCollectionMode = false; }
    // Turns this (new) collection into the keyboard-map display: titled
    // "Keyboard Map", out of collection mode, one row per binding under the
    // display's five columns. The rows are a copy; the map is not changed.
    void ShowKeyboardMap(const KeyBindingTable& table);
    // The rows of the keyboard-map display (empty for a collection). Rows
    // may be taken off the display; the map itself stays as it is.
    const std::vector<KeyboardMapRow>& KeyboardMap() const { return m_keyboardMap; }
    void RemoveKeyboardMapRows(std::vector<size_t> rows);

    CollectionModel& Model() { return m_model; }
    const CollectionModel& Model() const { return m_model; }

    // The exchange buffer of the last save, import or export.
    const std::vector<std::string>& Lines() const { return m_astrLines; }

    // Reads a collection file (gzip or plain). On failure error says why and
    // the document is left exactly as it was.
    bool OnOpenDocument(const std::filesystem::path& path, std::string* error = nullptr);

    // Writes lines as the collection file at target, their music-file values
    // rebased from this document's folder to the target's; on success lines
    // hold what was written. Throws FileError or ArchiveError; a failed write
    // leaves the old file and lines untouched.
    void StoreCollectionFile(const std::filesystem::path& target, std::vector<std::string>& lines);

    // Saves to path, or asks for one when path is empty (Save As). With
    // replace the document takes the new path and its rows are made again
    // from the lines written. False when cancelled or failed (error says why
    // when it failed); nothing changes then.
    bool DoSave(const std::string& path, bool replace, const ColFileChooser& choose,
                std::string* error = nullptr);

    // Save: to the current path when it names an existing writable file,
    // otherwise as Save As.
    bool DoFileSave(const ColFileChooser& choose, std::string* error = nullptr);

    // The close-time question; false when the close must stop (Cancel, or a
    // save that failed).
    bool SaveModified(UiServices& ui, const ColFileChooser& choose);

    // Adds the rows of a tab-delimited text file and selects those made from
    // plain lines; marks the collection modified.
    bool Import(const ColFileChooser& choose, std::string* error = nullptr);

    // Writes a header line and every row as tab-delimited text (the five
    // columns of the keyboard-map display when it shows one). The modified
    // state and the document's path stay as they are.
    bool Export(const ColFileChooser& choose, std::string* error = nullptr);
    // The text Export writes to a file at target: a header line and the rows'
    // fields in display order, music files named from target's folder, so
    // that the text finds its tunes wherever it is imported (the keyboard
    // map's five columns when the window shows one).
    std::vector<std::string> ExportLines(const std::filesystem::path& target) const;

    // The score file a record names; nullopt when it names none. The caller
    // opens it through the normal score open path.
    std::optional<std::filesystem::path> ScorePathOf(const CCollectionRecord& record) const;
    // Why a record's tune cannot be opened, naming the file looked for;
    // empty when its file is there.
    std::string MissingTuneText(const CCollectionRecord& record) const;

    // Transfer data (clipboard, drag) of records: their plain lines with
    // music-file values made absolute.
    std::string TransferData(const std::vector<const CCollectionRecord*>& records) const;

    static constexpr const char* kUntitledName = "Untitled";

private:
    std::string ProposedName() const;
    std::string NameInQuestion() const;
    void RememberPath(const std::string& path);
    void MakeRowsFromLines();
    void AdoptMusicFiles(size_t from, const std::string& textFolder);

    std::filesystem::path m_path;
    std::string m_title;
    bool m_modified = false;
    bool m_bTitleMarked = false;
    bool m_bCollectionMode = true;
    std::vector<std::string> m_astrLines;
    CollectionModel m_model;
    std::vector<KeyboardMapRow> m_keyboardMap;
    SettingsStore* m_settings = nullptr;
};

}  // namespace vantra

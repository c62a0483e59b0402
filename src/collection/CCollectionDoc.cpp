/*
 * Keeps a collection's path, title, modified mark and rows, and moves rows between the model and
 * line lists for opening, saving, import, export and transfer. Opening reads the whole file before
 * it replaces anything. Saving turns the rows into lines and hands them to PromptColDoSave with a
 * mode; on success it records the path and clears the mark. Music-file values resolve against
 * Folder(), which follows m_path. The keyboard-map display reuses the document out of collection
 * mode, where saving and marking are off.
 */
#include "collection/CCollectionDoc.h"

#include "collection/CollectionFile.h"
#include "collection/CollectionLines.h"
#include "collection/MusicFilePath.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <stdexcept>

#include <unistd.h>

namespace vantra {

namespace {

// Prefix shown before the title while the collection has unsaved changes.
constexpr std::string_view kTitleMark = "* ";

// Strips the mark from the title, so that a file name proposed from it does not carry it.
std::string WithoutMarks(std::string_view title) {
    return text::Replace(title, kTitleMark, "");
}

// A save may overwrite m_path only when it names an existing regular file that the process may
// write and IsWriteProtected does not refuse; an empty path fails at once.
bool IsWritableFile(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), W_OK) == 0 &&
           !IsWriteProtected(path);
}

std::string OpenFailure(const std::filesystem::path& path, const std::string& reason) {
    return "Cannot open the collection \"" + path.string() + "\".\n" + reason;
}

}  // namespace

CCollectionDoc::CCollectionDoc() = default;

// The mark is put back when it is already set, so renaming a modified collection keeps its "* ".
void CCollectionDoc::SetPathName(const std::filesystem::path& path) {
    m_path = path;
    m_title = path.filename().string();
    if (m_bTitleMarked) m_title = std::string(kTitleMark) + m_title;
}

std::string CCollectionDoc::Folder() const {
    return MusicFilePath::FolderOf(m_path);
}

void CCollectionDoc::SetModifiedFlag(bool modified) {
    // Without a title there is nothing to mark, and the keyboard map is never saved, so neither
    // tracks changes.
    if (m_title.empty() || !m_bCollectionMode) return;
    m_modified = modified;
    if (modified && !m_bTitleMarked) {
        m_title = std::string(kTitleMark) + m_title;
        m_bTitleMarked = true;
    } else if (!modified && m_bTitleMarked) {
        // The prefix is removed only if the title still starts with it, since SetTitle may have
        // replaced the title in the meantime.
        if (m_title.rfind(kTitleMark, 0) == 0) m_title.erase(0, kTitleMark.size());
        m_bTitleMarked = false;
    }
}

bool CCollectionDoc::OnOpenDocument(const std::filesystem::path& path, std::string* error) {
    CollectionFileContents contents;
    try {
        contents = CollectionFile::Read(path);
    } catch (const std::runtime_error& e) {  // FileError, ArchiveError, CollectionFileError
        if (error) *error = OpenFailure(path, e.what());
        return false;
    }
    // The model is replaced only after Read has succeeded, which is what leaves the document
    // untouched on failure.
    m_model = CollectionModel();
    m_model.SetLayout(std::move(contents.m_layout));
    m_astrLines = std::move(contents.m_lines);
    MakeRowsFromLines();
    m_modified = false;
    m_bTitleMarked = false;
    SetPathName(path);
    return true;
}

void CCollectionDoc::StoreCollectionFile(const std::filesystem::path& target,
                                         std::vector<std::string>& lines) {
    std::vector<std::string> stored;
    stored.reserve(lines.size());
    // Line ends are dropped, and each music-file value is rebased from m_path's folder to the
    // target's folder before writing.
    for (const std::string& line : lines)
        stored.push_back(
            MusicFilePath::RelativeLine(m_path, target, text::Remove(text::Remove(line, '\r'), '\n')));
    CollectionFile::Write(target, m_model.Layout(), stored);
    // lines is replaced only after Write returns; if it throws, the caller's lines stay as they
    // were.
    lines = std::move(stored);
}

bool CCollectionDoc::DoSave(const std::string& path, bool replace, const ColFileChooser& choose,
                            std::string* error) {
    if (!m_bCollectionMode) return false;
    // Only a name made from the title loses the "* " marks; a given path is
    // used exactly as given.
    // Save As proposes the file in hand, in its folder.
    std::string name = !path.empty() ? path : !m_path.empty() ? m_path.string() : ProposedName();
    // The rows are made into lines before the prompt, which gets them together with the name and
    // mode.
    m_astrLines = m_model.RecordsToLines(false);
    const ColSaveMode mode = path.empty() ? kColSaveAs : kColSaveToPath;
    if (!PromptColDoSave(*this, name, m_astrLines, mode, choose, error)) return false;
    RememberPath(name);
    SetModifiedFlag(false);
    // With replace, the rows are rebuilt from the lines as the save left them, so the model
    // matches the file just written.
    if (replace) {
        SetPathName(name);
        m_model.RemoveAllRecords();
        m_model.LinesToRecords(m_astrLines, false, false);
    }
    return true;
}

bool CCollectionDoc::DoFileSave(const ColFileChooser& choose, std::string* error) {
    // Example: a new collection has an empty m_path, so IsWritableFile fails and Save As asks for
    // a name.
    if (IsWritableFile(m_path)) return DoSave(m_path.string(), true, choose, error);
    return DoSave(std::string(), true, choose, error);
}

bool CCollectionDoc::SaveModified(UiServices& ui, const ColFileChooser& choose) {
    if (!m_modified) return true;
    const int answer =
        ui.MessageBox("Save changes to " + NameInQuestion() + "?", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
        std::string error;
        if (!DoFileSave(choose, &error)) {
            // A failure that carries no text shows no box but still stops the close.
            if (!error.empty()) ui.MessageBox(error, MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    return true;
}

bool CCollectionDoc::Import(const ColFileChooser& choose, std::string* error) {
    std::vector<std::string> lines;
    std::string path;
    if (!PromptColDoSave(*this, path, lines, kColImport, choose, error)) return false;
    m_astrLines = std::move(lines);
    // Counting the rows first lets AdoptMusicFiles touch only the rows this import appended.
    const size_t before = m_model.RecordCount();
    m_model.LinesToRecords(m_astrLines, true);
    AdoptMusicFiles(before, MusicFilePath::FolderOf(path));
    SetModifiedFlag(true);
    return true;
}

// Text exported from a collection names its tunes as that collection did:
// relative to its folder, where the text was written. The text's folder
// stands for it, so imported rows find their tunes from any collection.
void CCollectionDoc::AdoptMusicFiles(size_t from, const std::string& textFolder) {
    const auto& records = m_model.Records();
    for (size_t i = from; i < records.size(); ++i) {
        std::string& file = records[i]->m_musicFile;
        file = MusicFilePath::Adopted(file, textFolder, Folder());
    }
}

void CCollectionDoc::ShowKeyboardMap(const KeyBindingTable& table) {
    m_title = "Keyboard Map";
    m_bCollectionMode = false;
    m_model = CollectionModel();
    m_model.SetLayout(KeyboardMapTable::Layout());
    m_keyboardMap = KeyboardMapTable::RowsOf(table);
}

void CCollectionDoc::RemoveKeyboardMapRows(std::vector<size_t> rows) {
    // Sorting from high to low keeps each later index valid after an erase; unique then drops
    // repeats, and rows out of range are skipped.
    std::sort(rows.rbegin(), rows.rend());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (size_t row : rows)
        if (row < m_keyboardMap.size()) m_keyboardMap.erase(m_keyboardMap.begin() + static_cast<std::ptrdiff_t>(row));
}

std::vector<std::string> CCollectionDoc::ExportLines(const std::filesystem::path& target) const {
    // The keyboard map exports its own rows under the layout that ShowKeyboardMap set.
    if (!m_bCollectionMode) return KeyboardMapTable(m_keyboardMap).Lines(m_model.Layout());
    return m_model.RecordsToLines(true, Folder(), MusicFilePath::FolderOf(target));
}

bool CCollectionDoc::Export(const ColFileChooser& choose, std::string* error) {
    std::vector<std::string> lines;
    // Example: m_path /tunes/set.col proposes /tunes/set.txt; without a path, a title "* Reels"
    // proposes "Reels.txt", and an empty proposal stays empty.
    std::string path =
        m_path.empty() ? ProposedName() : std::filesystem::path(m_path).replace_extension(".txt").string();
    if (m_path.empty() && !path.empty()) path += ".txt";
    if (!PromptColDoSave(*this, path, lines, kColExport, choose, error)) return false;
    m_astrLines = std::move(lines);
    RememberPath(path);
    return true;
}

std::optional<std::filesystem::path> CCollectionDoc::ScorePathOf(const CCollectionRecord& record) const {
    return MusicFilePath::Resolve(Folder(), record.m_musicFile);
}

std::string CCollectionDoc::MissingTuneText(const CCollectionRecord& record) const {
    const std::string tune =
        record.m_title.empty() ? std::string("The row") : text::QuotedExcerpt(record.m_title, 80);
    if (record.m_musicFile.empty()) return tune + " names no music file.";
    // The message treats nullopt as a relative name in a collection that has no path yet.
    const std::optional<std::filesystem::path> path = ScorePathOf(record);
    if (!path) {
        return tune + " names its music file " + record.m_musicFile +
               " from the collection's folder, and this collection has not been saved yet: save it in the "
               "folder its tunes are named from, or give the file's full path.";
    }
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path as false instead of throwing,
    // so an existing file yields empty text.
    if (std::filesystem::is_regular_file(*path, ec)) return {};
    return tune + " cannot be opened: its music file " + path->string() + " was not found.";
}

std::string CCollectionDoc::TransferData(const std::vector<const CCollectionRecord*>& records) const {
    std::vector<std::string> lines;
    const std::string folder = Folder();
    for (const CCollectionRecord* record : records)
        lines.push_back(CollectionLines::RecordToLine(*record, CollectionLines::PlainOrder(), folder));
    return CollectionFile::EncodeTransfer(lines);
}

std::string CCollectionDoc::ProposedName() const {
    return WithoutMarks(m_title);
}

std::string CCollectionDoc::NameInQuestion() const {
    // A saved collection is named by its file name, otherwise by its unmarked title, and
    // "Untitled" when that is empty.
    if (!m_path.empty()) return m_path.filename().string();
    const std::string name = WithoutMarks(m_title);
    return name.empty() ? std::string(kUntitledName) : name;
}

void CCollectionDoc::RememberPath(const std::string& path) {
    if (m_settings) m_settings->SetString("Settings", "MusicFile", path);
}

void CCollectionDoc::MakeRowsFromLines() {
    m_model.LinesToRecords(m_astrLines, true, false);
    m_model.ClearSelection();
}

}  // namespace vantra

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantra {

class SettingsStore;

// A most-recently-used list of file paths kept in the settings store, one
// entry a line ("File1" ... in section "Recent File List", "Project-1" ...
// in "Recent Project List"). Entry 0 is the most recent. Paths are kept
// exactly as given: a bare file name stays a bare file name.
class RecentFileList {
public:
    static constexpr int kRecentFiles = 15;

    // entryFormat holds one "%d", replaced by the 1-based entry number.
    RecentFileList(std::string section, std::string entryFormat, int size);

    // The program's two lists.
    static RecentFileList Files() { return {"Recent File List", "File%d", kRecentFiles}; }
    static RecentFileList Projects() { return {"Recent Project List", "Project-%d", kRecentFiles}; }

    int Size() const { return m_size; }
    // The non-empty entries, most recent first.
    const std::vector<std::string>& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    // The entry at index, or an empty text past the end.
    std::string Entry(int index) const;

    // Puts path first; an entry of the same path moves up instead of being
    // repeated. The oldest entry falls off when the list is full.
    void Add(std::string_view path);
    void Remove(int index);
    // Replaces the whole list (empty texts are dropped; at most Size() kept).
    void SetEntries(const std::vector<std::string>& entries);

    void ReadList(const SettingsStore& store);
    // Rewrites the list's section: the old entries go, the current ones are
    // written in order.
    void WriteList(SettingsStore& store) const;

    // The text a menu shows for entry index: the file name alone when the
    // file lies in currentDir, else the path shortened to maxLength
    // characters with "..." in place of the middle folders.
    std::string DisplayName(int index, std::string_view currentDir, int maxLength) const;
    // The numbered menu caption of entry number n (1-based) for a display
    // name: "&1 name" to "&9 name", "1&0 name", then "11 name" ...; the
    // ampersands of the name are doubled so that they show as themselves.
    static std::string MenuCaption(int n, std::string_view displayName);

private:
    std::string EntryName(int n) const;

    std::string m_section;
    std::string m_entryFormat;
    int m_size;
    std::vector<std::string> m_entries;
};

}  // namespace vantra

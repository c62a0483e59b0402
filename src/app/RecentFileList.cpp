/*
 * Keeps one most-recently-used list in m_entries, newest at index 0, and moves it to and from a
 * settings section under numbered value names made from m_entryFormat. Add, Remove and SetEntries
 * change only the list in memory. ReadList replaces the list from the store, and WriteList
 * rewrites the whole section, so a change lasts only once WriteList runs.
 */
#include "app/RecentFileList.h"

#include <algorithm>
#include <filesystem>

#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace vantra {
namespace {

// Gives "<root>.../<tail>" with as many trailing folders as fit, or the bare name when even
// "<root>.../name" is too long. For "/home/u/music/scores/tune.abc" and 20: "/" and ".../" take 5
// and "scores/tune.abc" takes 15, which makes 20 and fits. Adding "music/" would make 26, so the
// result is "/.../scores/tune.abc".
std::string ShortenPath(const std::string& path, size_t maxLength) {
    if (path.size() <= maxLength) return path;
    const std::filesystem::path p(path);
    const std::string name = p.filename().string();
    const std::string root = p.has_root_path() ? p.root_path().string() : std::string();
    std::string shortened = root + ".../" + name;
    if (shortened.size() > maxLength) return name;
    // Keep as many trailing folders as fit.
    std::string tail = name;
    for (std::filesystem::path folder = p.parent_path(); folder.has_relative_path();
         folder = folder.parent_path()) {
        const std::string candidate = folder.filename().string() + "/" + tail;
        if (root.size() + 4 + candidate.size() > maxLength) break;
        tail = candidate;
    }
    return root + ".../" + tail;
}

}  // namespace

// A size below 1 becomes 1, so the list always has room for one entry.
RecentFileList::RecentFileList(std::string section, std::string entryFormat, int size)
    : m_section(std::move(section)), m_entryFormat(std::move(entryFormat)), m_size(std::max(size, 1)) {}

std::string RecentFileList::Entry(int index) const {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return {};
    return m_entries[static_cast<size_t>(index)];
}

// Paths compare as exact text, so two spellings of one file stay separate entries.
void RecentFileList::Add(std::string_view path) {
    if (path.empty()) return;
    auto same = std::find(m_entries.begin(), m_entries.end(), path);
    if (same != m_entries.end()) m_entries.erase(same);
    m_entries.insert(m_entries.begin(), std::string(path));
    if (static_cast<int>(m_entries.size()) > m_size) m_entries.resize(static_cast<size_t>(m_size));
}

void RecentFileList::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
    m_entries.erase(m_entries.begin() + index);
}

void RecentFileList::SetEntries(const std::vector<std::string>& entries) {
    m_entries.clear();
    for (const std::string& entry : entries) {
        if (entry.empty()) continue;
        // The count is taken after empty texts are skipped, so up to Size() non-empty entries are
        // kept; repeated paths are not merged here.
        if (static_cast<int>(m_entries.size()) == m_size) break;
        m_entries.push_back(entry);
    }
}

std::string RecentFileList::EntryName(int n) const {
    return text::Replace(m_entryFormat, "%d", std::to_string(n));
}

void RecentFileList::ReadList(const SettingsStore& store) {
    std::vector<std::string> entries;
    // Gaps in the stored numbering close up: with only File1 and File3 stored, the list holds two
    // entries, which are written back later as File1 and File2.
    for (int n = 1; n <= m_size; ++n) {
        std::optional<std::string> value = store.GetString(m_section, EntryName(n));
        if (value && !value->empty()) entries.push_back(*value);
    }
    SetEntries(entries);
}

void RecentFileList::WriteList(SettingsStore& store) const {
    // Deleting the section first removes the higher numbers left by a longer earlier list.
    store.DeleteSection(m_section);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        store.SetString(m_section, EntryName(static_cast<int>(i) + 1), m_entries[i]);
    }
}

std::string RecentFileList::DisplayName(int index, std::string_view currentDir, int maxLength) const {
    const std::string entry = Entry(index);
    if (entry.empty()) return {};
    const std::filesystem::path p(entry);
    if (!currentDir.empty() && p.has_parent_path() &&
        p.parent_path().lexically_normal() == std::filesystem::path(currentDir).lexically_normal()) {
        return p.filename().string();
    }
    // At least 4 characters are asked for, since the shortened form always holds ".../".
    return ShortenPath(entry, static_cast<size_t>(std::max(maxLength, 4)));
}

std::string RecentFileList::MenuCaption(int n, std::string_view displayName) {
    const std::string name = text::Replace(displayName, "&", "&&");
    if (n >= 1 && n <= 9) return "&" + std::to_string(n) + " " + name;
    if (n == 10) return "1&0 " + name;
    return std::to_string(n) + " " + name;
}

}  // namespace vantra

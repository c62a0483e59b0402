/*
 * Holds settings in memory as sections, each an ordered list of entries, both kept in insertion
 * order. Names are matched without regard to case, and the spelling of the first SetString is the
 * one kept and listed. The const FindSection does the search and the non-const one reuses it;
 * FindEntry works the other way round. SetString creates sections on demand, and DeleteEntry
 * removes a section once its last entry is gone. Every lookup is a linear scan.
 */
#include <algorithm>
#include <utility>

#include "platform/SettingsStore.h"

#include "platform/Text.h"

namespace vantra {

const MemorySettingsStore::Section* MemorySettingsStore::FindSection(std::string_view name) const {
    auto it = std::find_if(m_sections.begin(), m_sections.end(),
                           [&](const Section& s) { return text::EqualsNoCase(s.name, name); });
    return it == m_sections.end() ? nullptr : &*it;
}

MemorySettingsStore::Section* MemorySettingsStore::FindSection(std::string_view name) {
    // Reuses the const search; the section found belongs to this non-const store.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

MemorySettingsStore::Entry* MemorySettingsStore::FindEntry(Section& section, std::string_view name) {
    auto it = std::find_if(section.entries.begin(), section.entries.end(),
                           [&](const Entry& e) { return text::EqualsNoCase(e.name, name); });
    return it == section.entries.end() ? nullptr : &*it;
}

const MemorySettingsStore::Entry* MemorySettingsStore::FindEntry(const Section& section,
                                                                 std::string_view name) {
    // The mutable search only looks, so the const overload reuses it.
    return FindEntry(const_cast<Section&>(section), name);
}

std::optional<std::string> MemorySettingsStore::GetString(std::string_view section,
                                                          std::string_view entry) const {
    const Section* found = FindSection(section);
    const Entry* item = found ? FindEntry(*found, entry) : nullptr;
    if (!item) return std::nullopt;
    return item->value;
}

void MemorySettingsStore::SetString(std::string_view section, std::string_view entry,
                                    std::string_view value) {
    Section* found = FindSection(section);
    // A new section goes at the end under the spelling passed here.
    if (!found) found = &m_sections.emplace_back(Section{std::string(section), {}});
    if (Entry* item = FindEntry(*found, entry)) {
        // The entry keeps its first spelling; only the value is replaced.
        item->value = value;
        return;
    }
    found->entries.push_back(Entry{std::string(entry), std::string(value)});
}

void MemorySettingsStore::DeleteSection(std::string_view section) {
    // Removes every section whose name matches; SetString never creates two.
    std::erase_if(m_sections, [&](const Section& s) { return text::EqualsNoCase(s.name, section); });
}

void MemorySettingsStore::DeleteEntry(std::string_view section, std::string_view entry) {
    Section* found = FindSection(section);
    if (!found) return;
    std::erase_if(found->entries, [&](const Entry& e) { return text::EqualsNoCase(e.name, entry); });
    // Looked up again by name, which still matches the section found above.
    if (found->entries.empty()) DeleteSection(section);
}

std::vector<std::string> MemorySettingsStore::Entries(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* found = FindSection(section)) {
        // An unknown section yields an empty list.
        for (const Entry& e : found->entries) names.push_back(e.name);
    }
    return names;
}

std::vector<std::string> MemorySettingsStore::Sections() const {
    std::vector<std::string> names;
    for (const Section& s : m_sections) names.push_back(s.name);
    return names;
}

}  // namespace vantra

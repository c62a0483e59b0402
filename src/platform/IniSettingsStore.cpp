/*
 * Keeps an in-memory settings store tied to a file. The constructor loads the file through
 * IniFormat and records a Content fingerprint of what it held. The overriding setters mark the
 * store dirty only when they really change something. Flush rewrites the file atomically only when
 * the store is dirty and the fingerprint differs from the file's last one. The destructor flushes
 * and writes any exception to standard error instead of letting it escape.
 */
#include <algorithm>
#include <cerrno>
#include <iostream>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/IniFormat.h"
#include "platform/Paths.h"
#include "platform/ReadFile.h"
#include "platform/SettingsStore.h"

namespace vantra {

IniSettingsStore::IniSettingsStore(std::filesystem::path path) : m_path(std::move(path)) {
    Load();
}

IniSettingsStore::~IniSettingsStore() {
    // An exception leaving a destructor would call std::terminate.
    try {
        Flush();
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
    }
}

// A file that is not there yet (nor can be, below a non-folder) is an empty
// store; any other failure is thrown.
void IniSettingsStore::Load() {
    std::string text;
    try {
        text = ReadWholeFile(m_path);
    } catch (const FileError& e) {
        // ENOTDIR covers a path whose parent is a file rather than a folder.
        if (e.SystemError() == ENOENT || e.SystemError() == ENOTDIR) return;
        throw;
    }
    IniFormat::Read(text, *this);
    // The fingerprint of the file as read, so a Flush that would write the same settings back is
    // skipped.
    m_fileContent = Content();
    // Read's SetString calls went through the override and set m_dirty, although nothing differs
    // from the file yet.
    m_dirty = false;
}

std::string IniSettingsStore::Content() const {
    std::vector<std::string> sections = Sections();
    // Sections are compared in sorted order, so reordering the sections alone is not a change;
    // entries keep store order.
    std::sort(sections.begin(), sections.end());
    // Every name and value goes in with its length, so that no two contents
    // run together alike.
    std::string content;
    // Length-prefixed, e.g. section "a" with b=c gives "1:a1:b1:c;". Without lengths, "ab"+"c" and
    // "a"+"bc" would match.
    const auto add = [&content](const std::string& text) { content += std::to_string(text.size()) + ":" + text; };
    for (const std::string& section : sections) {
        add(section);
        for (const std::string& entry : Entries(section)) {
            add(entry);
            add(GetString(section, entry).value_or(""));
        }
        content += ';';
    }
    return content;
}

void IniSettingsStore::SetString(std::string_view section, std::string_view entry, std::string_view value) {
    // Setting an equal value leaves the store clean.
    if (GetString(section, entry) == value) return;
    MemorySettingsStore::SetString(section, entry, value);
    m_dirty = true;
}

void IniSettingsStore::DeleteSection(std::string_view section) {
    // A missing section has no entries, so deleting it changes nothing.
    if (Entries(section).empty()) return;
    MemorySettingsStore::DeleteSection(section);
    m_dirty = true;
}

void IniSettingsStore::DeleteEntry(std::string_view section, std::string_view entry) {
    if (!GetString(section, entry)) return;
    MemorySettingsStore::DeleteEntry(section, entry);
    m_dirty = true;
}

void IniSettingsStore::Flush() {
    if (!m_dirty) return;
    std::string content = Content();
    // Changes that were undone give equal content, and no write happens.
    if (content != m_fileContent) {
        if (m_path.has_parent_path()) Paths::EnsureFolderExists(m_path.parent_path());
        WriteFileAtomically(m_path, IniFormat::Write(*this));
        // Updated only after the write succeeds; if it throws, m_dirty stays set and the next
        // Flush tries again.
        m_fileContent = std::move(content);
    }
    m_dirty = false;
}

std::filesystem::path IniSettingsStore::DefaultPath() {
    return Paths::ConfigFolder() / "Vantra3.conf";
}

}  // namespace vantra

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// The program's persistent settings: named sections holding named entries
// with string values (numbers are stored as their decimal text). Section and
// entry names compare without regard to ASCII case, and the first spelling
// used is kept. The store and its two implementations share this header so
// that callers need one include.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<std::string> GetString(std::string_view section, std::string_view entry) const = 0;
    virtual void SetString(std::string_view section, std::string_view entry, std::string_view value) = 0;

    // The entry's value as a decimal integer (blanks around it allowed), or
    // def when the entry is missing or holds anything else.
    int GetInt(std::string_view section, std::string_view entry, int def) const;
    void SetInt(std::string_view section, std::string_view entry, int value);

    // Removes the section with all its entries.
    virtual void DeleteSection(std::string_view section) = 0;
    virtual void DeleteEntry(std::string_view section, std::string_view entry) = 0;

    // Entry names of a section, in the order they were first set.
    virtual std::vector<std::string> Entries(std::string_view section) const = 0;
    // Section names, in the order they were first set. A section exists while
    // it holds an entry.
    virtual std::vector<std::string> Sections() const = 0;

    // Makes the settings persistent; throws FileError when that fails.
    virtual void Flush() = 0;
};

// Settings held in memory only; tests use it, and IniSettingsStore keeps its
// content in one.
class MemorySettingsStore : public SettingsStore {
public:
    std::optional<std::string> GetString(std::string_view section, std::string_view entry) const override;
    void SetString(std::string_view section, std::string_view entry, std::string_view value) override;
    void DeleteSection(std::string_view section) override;
    void DeleteEntry(std::string_view section, std::string_view entry) override;
    std::vector<std::string> Entries(std::string_view section) const override;
    std::vector<std::string> Sections() const override;
    void Flush() override {}

private:
    struct Entry {
        std::string name;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    static Entry* FindEntry(Section& section, std::string_view name);
    static const Entry* FindEntry(const Section& section, std::string_view name);

    std::vector<Section> m_sections;
};

// Settings kept in an INI file: "[Section]" lines, then "entry=value" lines.
// Every string survives the file: backslashes, line breaks, control
// characters and blanks at either end of a value are escaped (IniFormat).
// A missing file is an empty store; a line that cannot be read is skipped.
// Changes are saved, through a safe save, by Flush and when a changed store
// is destroyed.
class IniSettingsStore : public MemorySettingsStore {
public:
    // Loads path. Throws FileError when the file exists but cannot be read, so
    // that settings that could not be read are never overwritten.
    explicit IniSettingsStore(std::filesystem::path path);
    // Saves a changed store; a failure there can only be written to stderr,
    // so call Flush to learn of it.
    ~IniSettingsStore() override;

    void SetString(std::string_view section, std::string_view entry, std::string_view value) override;
    void DeleteSection(std::string_view section) override;
    void DeleteEntry(std::string_view section, std::string_view entry) override;
    // Saves when something changed since the last load or save (a list
    // written again as it was is no change); creates the folder when needed.
    void Flush() override;

    bool IsDirty() const { return m_dirty; }
    const std::filesystem::path& GetPath() const { return m_path; }

    // The program's settings file: <config folder>/Vantra3.conf.
    static std::filesystem::path DefaultPath();

private:
    void Load();
    // The sections in the order of their names, each with its entries: the
    // same for two stores that hold the same settings, whatever order the
    // sections were cleared and filled again in.
    std::string Content() const;

    std::filesystem::path m_path;
    bool m_dirty = false;
    // The content of the file as last read or written; none before that.
    std::optional<std::string> m_fileContent;
};

}  // namespace vantra

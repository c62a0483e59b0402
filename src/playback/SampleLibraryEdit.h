#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "playback/SampleLibraryWriter.h"
#include "playback/WaveFormat.h"

namespace vantra {

// The Samples page's work on a sample library: the list of samples (type
// word and description, in library order) the user reorders, describes,
// deletes and extends, the default sample, and reading and writing the
// library file. The list changes only in memory until Save; a save writes a
// whole new file through a temporary one, taking each kept sample's blocks
// from the library it was loaded from, so a failed save harms nothing.
// The program's own default library is never written: the first change
// saves a copy in the user's folder and goes on with that.
class SampleLibraryEdit {
public:
    struct Item {
        std::string type;         // "Pipes", "Drums" or "Other"
        std::string description;  // the text after the tab
        int source = 0;           // 1-based number in the loaded file; -(i + 1): the i-th sample added since
    };

    // folders: where the program's default library lies, and the user's
    // folder that receives the copy of it.
    SampleLibraryEdit(std::filesystem::path programFolder, std::filesystem::path userFolder);

    // Reads the library's list; false with a reason, leaving the list as it
    // was, when the file is not a sample library.
    bool Load(const std::filesystem::path& path, std::string* error);
    // Writes the list to the library in use (a copy in the user's folder
    // when that is the program's default library); SaveAs to another file.
    bool Save(std::string* error);
    bool SaveAs(const std::filesystem::path& path, std::string* error);

    // List edits; each returns false and changes nothing when the position
    // cannot take it (moving the first item up, say).
    bool MoveUp(int index);
    bool MoveDown(int index);
    bool Remove(int index);
    bool SetText(int index, const std::string& type, const std::string& description);
    bool SetDefault(int index);
    // A new last sample of the given type made from a wave file in the
    // library's format: every note of it plays that sound.
    bool AddFromWave(const std::string& type, const std::string& description, const std::filesystem::path& wave,
                     std::string* error);

    const std::vector<Item>& Items() const { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }
    int DefaultSample() const { return m_default; }
    bool Unsaved() const { return m_unsaved; }
    const std::filesystem::path& Path() const { return m_path; }
    // The numbers the last save gave the samples of the file the list came
    // from: for each sample number n of that file (1-based), its number in
    // the file saved, 0 when it was deleted (index 0 is unused). Empty
    // before a save.
    const std::vector<int>& Renumbered() const { return m_renumbered; }
    // Whether the last save moved or deleted a sample of that file.
    bool Renumbers() const;
    // For each sample of an earlier state of the list (1-based, the list
    // since neither loaded nor saved), its number in the list now, 0 when
    // it was deleted (index 0 is unused).
    std::vector<int> NumbersSince(const std::vector<Item>& before) const;
    const WaveFormat& Format() const { return m_format; }
    // "22050Hz · 16-Bit · Mono"; empty for an empty list.
    std::string FormatLine() const;
    // The descriptions as the application keeps them: type, tab, text.
    std::vector<std::string> Descriptions() const;
    // Whether path is one of the program's own libraries, in its resources
    // folder (any letter case): never written, a save goes to the user's
    // copy.
    bool IsProgramDefault(const std::filesystem::path& path) const;

    // The type word of a description's kind: 0 Pipes, 1 Drums, 2 Other.
    static std::string TypeName(int kind);

private:
    // The number (1-based) of the item that came from source; 0 when none did.
    int NumberOf(int source) const;
    bool Write(const std::filesystem::path& path, std::string* error);
    bool ReadRecords(std::vector<SampleRecord>& records, std::string* error) const;

    std::filesystem::path m_programFolder;
    std::filesystem::path m_userFolder;
    std::filesystem::path m_path;
    WaveFormat m_format;
    std::vector<Item> m_items;
    std::vector<SampleRecord> m_added;  // the samples added since the load
    int m_default = 0;
    int m_fileCount = 0;  // samples in the file the list describes
    std::vector<int> m_renumbered;
    bool m_unsaved = false;
};

}  // namespace vantra

#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Point.h"

namespace vantra {

struct ProjectReadResult;

// One tab group of a project: its size, its files in tab order, which tab
// was selected and which file's view was the active one. The indexes count
// the stored paths only.
struct ProjectWorkspace {
    double size = 0.0;      // pixels: a height when the groups stand one above another, else a width; 0 none
    int selected = -1;
    int currentView = -1;
    std::vector<std::string> files;

    bool operator==(const ProjectWorkspace&) const = default;
};

// A project file (.vtj): the open documents as the tab groups show them,
// the recent files with their cursor points, the three companion files and
// the main window's pane layout. On disk it is one gzip stream of an XML
// document whose root "DockingPaneLayouts" holds the section "ProjectList"
// and the pane layout "ShortcutLayout". Every text is escaped as the
// configuration file escapes its values (backslashes doubled, line breaks
// and tabs as "\n", "\r", "\t").
struct ProjectLayout {
    static constexpr const char* kRoot = "DockingPaneLayouts";
    static constexpr const char* kSection = "ProjectList";
    static constexpr const char* kPaneLayout = "ShortcutLayout";
    static constexpr const char* kVersion = "3.1.8.4";
    static constexpr int kMruCount = 15;
    // What a read accepts at most: decompressed bytes, groups, and paths of
    // one group. A file beyond them is refused rather than half read.
    static constexpr size_t kMaxBytes = size_t{16} << 20;
    static constexpr size_t kMaxWorkspaces = 256;
    static constexpr size_t kMaxFilesPerWorkspace = 4096;
    static constexpr double kMaxGroupSize = 100000.0;

    std::vector<ProjectWorkspace> workspaces;
    bool horizontal = false;
    std::string configFile;
    std::string sampleFile;
    std::string mapFile;
    std::vector<std::string> mruFiles;      // most recent first; at most kMruCount are written and read
    std::map<std::string, Point> positions;  // cursor point of a recent file
    std::string paneLayout;                  // the main window's layout, opaque here

    bool operator==(const ProjectLayout&) const = default;

    // The XML text of the file (no compression).
    std::string ToXml() const;

    // Parses the XML text; refuses a text that is not the project document.
    static ProjectReadResult FromXml(std::string_view xml);

    // Writes the file gzip-compressed through the safe-save file: the old
    // project stays whole unless the new one was written completely.
    // Throws FileError.
    void SaveToFile(const std::filesystem::path& path) const;
    // Reads a compressed or plain project file from memory; no file is
    // written beside it.
    static ProjectReadResult LoadFromFile(const std::filesystem::path& path);
};

// A project read from a file or a text, or why it was refused.
struct ProjectReadResult {
    std::optional<ProjectLayout> layout;
    std::string error;  // for the user
};

}  // namespace vantra

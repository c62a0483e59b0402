#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/ProjectLayout.h"

namespace vantra {

// The decisions of the project commands that do not need a window: the
// path New Project names, what a project records of the open tabs, where a
// stored entry is found, and which companion files an opened project
// brings along.
struct ProjectRules {
    static constexpr const char* kExtension = "vtj";
    static constexpr const char* kMissingFile = "File %s does not exist. This file will be ignored.";

    // The project path New Project names: the folder, the name cut before
    // its last "." and the extension. Empty when the folder or the name is
    // empty (or the name is only an extension).
    static std::string NewProjectPath(const std::string& folder, const std::string& name);

    // One tab of a group as the project records it.
    struct Tab {
        std::string path;         // empty: a document without a file
        bool selected = false;    // the group's current tab
        bool activeView = false;  // the application's active window
    };
    // A group of the project: every tab whose document has a file, in tab
    // order, with the selected and active indexes counted among them.
    static ProjectWorkspace CaptureGroup(const std::vector<Tab>& tabs, double size);

    // The path a stored entry opens: an absolute path as it stands, else the
    // entry taken in the project's folder.
    static std::string ResolveEntry(const std::filesystem::path& projectPath, const std::string& entry);

    // The companion files an opened project brings along. A configuration
    // and a sample library are taken only as a pair (both named); the
    // keyboard map on its own. A bare name is taken in the install folder.
    struct Companions {
        std::string configFile;   // the paths to use from now on
        std::string sampleFile;
        std::string mapFile;
        bool reapplyConfiguration = false;
        bool reloadKeyboardMap = false;
    };
    static Companions DecideCompanions(const ProjectLayout& layout, const Companions& current,
                                       const std::filesystem::path& installFolder);

    // The main window's title: the application's name, "Project [name]" while
    // a project is open, then " - " and the active document's title.
    static std::string FrameTitle(const std::string& appName, const std::string& projectPath,
                                  const std::string& documentTitle);
};

}  // namespace vantra

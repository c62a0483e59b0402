/*
 * Stateless decisions behind the project commands: the name of a new project file, the record of a
 * tab group, the path a stored entry opens, the companion files a project brings along, and the
 * window title. CaptureGroup produces the ProjectWorkspace that ProjectLayout writes, and
 * DecideCompanions compares a loaded ProjectLayout with the files in use.
 */
#include "app/ProjectRules.h"

#include "platform/Text.h"

namespace vantra {
namespace {

// Companion names are compared ignoring case, so "Main.cfg" against "main.cfg" counts as no
// change.
bool SameNoCase(const std::string& a, const std::string& b) { return text::EqualsNoCase(a, b); }

std::string InInstallFolder(const std::string& name, const std::filesystem::path& installFolder) {
    // A name containing either kind of slash is used as it stands, and only a bare name is joined
    // to the install folder.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return name;
    return (installFolder / name).string();
}

}  // namespace

std::string ProjectRules::NewProjectPath(const std::string& folder, const std::string& name) {
    std::string stem = name;
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.erase(dot);
    // Trimming comes after the cut: "  Song.v2 " loses ".v2 " and then its spaces, giving
    // folder/Song.vtj, while ".vtj" alone leaves an empty stem and an empty result.
    stem = text::Trim(stem);
    if (folder.empty() || stem.empty()) return {};
    return (std::filesystem::path(folder) / (stem + "." + kExtension)).lexically_normal().string();
}

ProjectWorkspace ProjectRules::CaptureGroup(const std::vector<Tab>& tabs, double size) {
    ProjectWorkspace group;
    group.size = size;
    for (const Tab& tab : tabs) {
        // Tabs without a file are skipped before their index is taken; when several tabs are
        // flagged, the last one wins.
        if (tab.path.empty()) continue;
        const int index = static_cast<int>(group.files.size());
        if (tab.selected) group.selected = index;
        if (tab.activeView) group.currentView = index;
        group.files.push_back(tab.path);
    }
    return group;
}

std::string ProjectRules::ResolveEntry(const std::filesystem::path& projectPath, const std::string& entry) {
    // Backslashes become slashes first, so an entry "sub\a.mus" in /p/x.vtj resolves to
    // /p/sub/a.mus.
    const std::filesystem::path path(text::Replace(entry, "\\", "/"));
    if (path.is_absolute()) return path.lexically_normal().string();
    return (projectPath.parent_path() / path).lexically_normal().string();
}

ProjectRules::Companions ProjectRules::DecideCompanions(const ProjectLayout& layout, const Companions& current,
                                                        const std::filesystem::path& installFolder) {
    Companions result = current;
    // The flags are reset because only a change found here should trigger reapplying or reloading.
    result.reapplyConfiguration = false;
    result.reloadKeyboardMap = false;
    // Unless both names are set, neither the configuration nor the sample library changes.
    if (!layout.configFile.empty() && !layout.sampleFile.empty()) {
        if (!SameNoCase(layout.configFile, current.configFile)) {
            result.configFile = InInstallFolder(layout.configFile, installFolder);
            result.reapplyConfiguration = true;
        }
        if (!SameNoCase(layout.sampleFile, current.sampleFile)) {
            result.sampleFile = InInstallFolder(layout.sampleFile, installFolder);
            result.reapplyConfiguration = true;
        }
    }
    if (!layout.mapFile.empty() && !SameNoCase(layout.mapFile, current.mapFile)) {
        result.mapFile = InInstallFolder(layout.mapFile, installFolder);
        result.reloadKeyboardMap = true;
    }
    return result;
}

std::string ProjectRules::FrameTitle(const std::string& appName, const std::string& projectPath,
                                     const std::string& documentTitle) {
    std::string title = appName;
    // For example, "Vantra Project [x.vtj] - Song"; with no project and no document, only the name
    // is returned.
    if (!projectPath.empty()) {
        title += " Project [" + std::filesystem::path(projectPath).filename().string() + "]";
    }
    if (!documentTitle.empty()) title += " - " + documentTitle;
    return title;
}

}  // namespace vantra

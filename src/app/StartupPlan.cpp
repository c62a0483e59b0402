/*
 * Turns the start-up inputs into the ordered paths to open. Decide applies the last-project rule
 * through EffectiveCommand first and the recent-files rule after it. A held Shift therefore skips
 * the recent files but not the last project.
 */
#include "app/StartupPlan.h"

#include <algorithm>

namespace vantra {
namespace {

using Action = CommandLine::Action;

// The command after the last-project rule: "new file" becomes "open file"
// with the first recent project when setting 266 asks for it.
CommandLine EffectiveCommand(const StartupPlan::Inputs& in) {
    CommandLine command = in.commandLine;
    // An empty first project path leaves the command unchanged.
    if (command.action == Action::NewFile && in.loadLastProject && !in.recentProjects.empty() &&
        !in.recentProjects.front().empty()) {
        command.action = Action::OpenFile;
        command.files = {in.recentProjects.front()};
    }
    return command;
}

std::vector<std::string> RecentFilesOldestFirst(const StartupPlan::Inputs& in) {
    // Empty entries still count toward recentToLoad, so fewer files may open. With recentToLoad 3
    // and A, B, C, D the loop yields C, B, A.
    const int count = std::min(in.recentToLoad, static_cast<int>(in.recentFiles.size()));
    std::vector<std::string> files;
    for (int i = count - 1; i >= 0; --i) {
        const std::string& path = in.recentFiles[static_cast<size_t>(i)];
        if (!path.empty()) files.push_back(path);
    }
    return files;
}

}  // namespace

StartupPlan StartupPlan::Decide(const Inputs& inputs) {
    StartupPlan plan;
    // The list is copied even when nothing opens, so it is put back in every case.
    plan.restoreRecentFiles = inputs.recentFiles;
    if (inputs.commandLine.action == Action::OpenNothing || inputs.commandLine.action == Action::Register) {
        return plan;
    }
    const CommandLine command = EffectiveCommand(inputs);
    if (command.action == Action::OpenFile) {
        plan.filesToOpen = command.files;
    } else if (command.action == Action::NewFile && inputs.recentToLoad > 0 && !inputs.shiftHeld) {
        plan.filesToOpen = RecentFilesOldestFirst(inputs);
    }
    return plan;
}

}  // namespace vantra

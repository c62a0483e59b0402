#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace vantra {

// Which documents the program opens when it starts, decided from the command
// line, the settings and the recent lists before any window exists.
struct StartupPlan {
    static constexpr int kSettingRecentToLoad = 3;     // recent tunes to load, 0 to 15
    static constexpr int kSettingLoadLastProject = 266;

    struct Inputs {
        CommandLine commandLine;
        bool shiftHeld = false;
        bool loadLastProject = false;  // setting 266
        int recentToLoad = 0;          // setting 3
        std::vector<std::string> recentFiles;     // most recent first
        std::vector<std::string> recentProjects;  // most recent first
    };

    // The paths to open, in order: the files named on the command line or
    // the last project; else, when nothing was named and Shift was not held, the
    // first recentToLoad recent files, oldest first, so that the most recent
    // ends up active. "/f" or "-f" alone opens nothing.
    std::vector<std::string> filesToOpen;
    // The recent-file list to put back after the files were opened (opening
    // reorders it): the list as it was read at start-up.
    std::vector<std::string> restoreRecentFiles;

    static StartupPlan Decide(const Inputs& inputs);
};

}  // namespace vantra

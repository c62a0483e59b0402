/*
 * Tests CommandLine::Parse, which reduces the program's arguments to an action, a list of files
 * and a splash flag. It also tests StartupPlan::Decide, which combines that result with the recent
 * files, recent projects and settings into the list of files to open at start.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/StartupPlan.h"

namespace vantra {
namespace {

using Action = CommandLine::Action;

struct CommandLineCase {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> files;
};

// Switches start with "-" or "/" and match without regard to case. "/f" or "-F" alone opens
// nothing, while any file name makes the action OpenFile whatever switches surround it. An unknown
// switch such as "/x" or "-nosplash" is ignored, leaving NewFile when no file follows.
TEST(CommandLineTest, ReadsTheWholeLine) {
    const CommandLineCase cases[] = {
        {{}, Action::NewFile, {}},
        {{"-F"}, Action::OpenNothing, {}},
        {{"/f"}, Action::OpenNothing, {}},
        {{"/f", "tune.vt3"}, Action::OpenFile, {"tune.vt3"}},
        {{"/Regserver"}, Action::Register, {}},
        {{"/REGSERVER"}, Action::Register, {}},
        {{"/Regserver", "x.vt3"}, Action::OpenFile, {"x.vt3"}},
        {{"/home/me/Reel.vt3"}, Action::OpenFile, {"/home/me/Reel.vt3"}},
        // A file manager's "Open with" names every file chosen.
        {{"-nosplash", "a.vt3", "/f", "b tune.bww", "c.col"}, Action::OpenFile, {"a.vt3", "b tune.bww", "c.col"}},
        {{"/x"}, Action::NewFile, {}},
    };
    for (const CommandLineCase& c : cases) {
        const CommandLine line = CommandLine::Parse(c.args);
        EXPECT_EQ(line.action, c.action) << CommandLine::Join(c.args);
        EXPECT_EQ(line.files, c.files) << CommandLine::Join(c.args);
    }
}

TEST(CommandLineTest, RegisteringShowsNoSplash) {
    EXPECT_FALSE(CommandLine::Parse({"/regserver"}).showSplash);
    EXPECT_TRUE(CommandLine::Parse({"tune.vt3"}).showSplash);
}

class StartupPlanTest : public ::testing::Test {
protected:
    // Fills a three-entry recent list, most recent first, and one recent project, so that each
    // test sets only what it varies.
    StartupPlan::Inputs Inputs(std::vector<std::string> args) {
        StartupPlan::Inputs in;
        in.commandLine = CommandLine::Parse(args);
        in.recentFiles = {"A.vt3", "B.vt3", "C.vt3"};
        in.recentProjects = {"P.vtj"};
        return in;
    }
};

// The first recentToLoad entries are taken and then reversed, so "B" then "A" opens and the most
// recent file is opened last. restoreRecentFiles carries the original list unchanged.
TEST_F(StartupPlanTest, RecentFilesOpenOldestFirstAndTheListIsRestored) {
    StartupPlan::Inputs in = Inputs({});
    in.recentToLoad = 2;
    const StartupPlan plan = StartupPlan::Decide(in);
    EXPECT_EQ(plan.filesToOpen, (std::vector<std::string>{"B.vt3", "A.vt3"}));
    EXPECT_EQ(plan.restoreRecentFiles, in.recentFiles);
}

TEST_F(StartupPlanTest, MoreRecentFilesAskedForThanListedOpensAllOfThem) {
    StartupPlan::Inputs in = Inputs({});
    in.recentToLoad = 15;
    EXPECT_EQ(StartupPlan::Decide(in).filesToOpen, (std::vector<std::string>{"C.vt3", "B.vt3", "A.vt3"}));
}

// Holding Shift empties the recent files to open. The last project is still opened, and then
// alone.
TEST_F(StartupPlanTest, ShiftSkipsRecentFilesButNotTheLastProject) {
    StartupPlan::Inputs in = Inputs({});
    in.recentToLoad = 3;
    in.shiftHeld = true;
    EXPECT_TRUE(StartupPlan::Decide(in).filesToOpen.empty());
    in.loadLastProject = true;
    EXPECT_EQ(StartupPlan::Decide(in).filesToOpen, (std::vector<std::string>{"P.vtj"}));
}

TEST_F(StartupPlanTest, OpenNothingOpensNotEvenTheLastProject) {
    StartupPlan::Inputs in = Inputs({"-F"});
    in.recentToLoad = 3;
    in.loadLastProject = true;
    EXPECT_TRUE(StartupPlan::Decide(in).filesToOpen.empty());
}

// Any file on the command line replaces both the recent files and the last project, in the order
// given.
TEST_F(StartupPlanTest, FilesOnTheCommandLineWinOverRecentFilesAndProject) {
    StartupPlan::Inputs in = Inputs({"/f", "tune.vt3"});
    in.recentToLoad = 3;
    in.loadLastProject = true;
    EXPECT_EQ(StartupPlan::Decide(in).filesToOpen, (std::vector<std::string>{"tune.vt3"}));
    in.commandLine = CommandLine::Parse({"reel.bww", "tune.vt3"});
    EXPECT_EQ(StartupPlan::Decide(in).filesToOpen, (std::vector<std::string>{"reel.bww", "tune.vt3"}));
}

TEST_F(StartupPlanTest, LastProjectNeedsAProjectAndTheSetting) {
    StartupPlan::Inputs in = Inputs({});
    in.recentProjects.clear();
    in.loadLastProject = true;
    EXPECT_TRUE(StartupPlan::Decide(in).filesToOpen.empty());
    in.recentProjects = {"P.vtj"};
    in.loadLastProject = false;
    EXPECT_TRUE(StartupPlan::Decide(in).filesToOpen.empty());
}

TEST_F(StartupPlanTest, FirstRunWithNoRecentFilesOpensNothing) {
    StartupPlan::Inputs in;
    in.recentToLoad = 4;
    EXPECT_TRUE(StartupPlan::Decide(in).filesToOpen.empty());
}

}  // namespace
}  // namespace vantra

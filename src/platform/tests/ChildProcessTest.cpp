#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/tests/FileTestSupport.h"

namespace vantra {
namespace {

using testing::ReadPlain;
using testing::TempFolder;

// The program's exit code comes back, and its arguments reach it as they
// stand, with no shell splitting or expanding them.
TEST(ChildProcessTest, TheExitCodeComesBackAndTheArgumentsArriveWhole) {
    TempFolder folder;
    const std::string out = (folder / "args").string();
    struct Case {
        std::string script;
        int code;
    } cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"printf '%s|%s' \"$1\" \"$2\" > \"$3\"; exit 7", 7},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<int> code =
            RunProgram("/bin/sh", {"-c", c.script, "sh", "it's a $HOME", "*; two words", out}, error);
        ASSERT_TRUE(code.has_value()) << c.script << ": " << error;
        EXPECT_EQ(*code, c.code) << c.script;
    }
    EXPECT_EQ(ReadPlain(out), "it's a $HOME|*; two words");
}

// A program that cannot be started, or that a signal ends, gives no exit
// code but a sentence naming the program and the cause.
TEST(ChildProcessTest, AProgramNotStartedOrKilledSaysWhy) {
    TempFolder folder;
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {(folder / "missing-tool").string(), {}, "could not be started: No such file or directory"},
        {folder.Path().string(), {}, "could not be started: Permission denied"},
        {"/bin/sh", {"-c", "kill -TERM $$"}, "was ended by signal 15"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RunProgram(c.program, c.args, error).has_value()) << c.program;
        EXPECT_NE(error.find(c.program), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vantra

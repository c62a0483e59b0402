#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vantra {

// Starts a desktop helper (xdg-email for Send) and tells its exit code once
// it ends. The helper runs detached, under a shell that writes the exit
// code to a status file, which is read on a timer: a helper that stays
// with a mail program the user is still writing in is never ended when the
// program exits, and the program never waits for it.
class ProgramLauncher {
public:
    using Finished = std::function<void(int exitCode)>;

    // False when the shell could not be started; otherwise finished is
    // called on the GUI thread when the helper ends (127 when it was not
    // found), unless that takes longer than an hour.
    static bool Start(const std::string& program, const std::vector<std::string>& args, Finished finished);
};

}  // namespace vantra

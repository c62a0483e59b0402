/*
 * Starts a program directly with posix_spawn, passing this process's environment, then blocks in
 * waitpid until it ends and turns its wait status into an exit code or an error sentence.
 */
#include "platform/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vantra {

std::optional<int> RunProgram(const std::string& path, const std::vector<std::string>& args, std::string& error) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn reports failure through its return value, not errno, so that number goes to
    // strerror.
    const int spawned = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        error = path + " could not be started: " + std::strerror(spawned);
        return std::nullopt;
    }
    int status = 0;
    // A signal arriving during the wait interrupts waitpid with EINTR, which is retried.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = path + " was started, but its end could not be awaited: " + std::strerror(errno);
            return std::nullopt;
        }
    }
    // Without WUNTRACED, waitpid returns only for a child that ended, so any status that is not a
    // normal exit is a death by signal.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    error = path + " was ended by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
    return std::nullopt;
}

}  // namespace vantra

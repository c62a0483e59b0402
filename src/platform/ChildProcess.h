#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantra {

// Runs the program at path with the given arguments (no shell, the
// program's own name as its first argument), its standard streams and
// environment this process's, and waits for it to end. Returns its exit
// code; nullopt when it could not be started or was ended by a signal, with
// why in error.
//
// The child is started with posix_spawn: it runs none of this process's
// code between its start and the program's, so nothing another thread held
// at that moment (the allocator, a lock, the sanitizer's own state in its
// build) is touched in it, and the caller may hold other threads.
std::optional<int> RunProgram(const std::string& path, const std::vector<std::string>& args, std::string& error);

}  // namespace vantra

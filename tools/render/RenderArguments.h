#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantra::render {

// What vantra3-render was asked to do.
struct Arguments {
    // The first form: one input, its outputs.
    std::filesystem::path input;
    std::vector<std::filesystem::path> outputs;
    // The second form (batch true): many inputs, one output type.
    bool batch = false;
    std::string to;
    std::filesystem::path outDir;
    std::vector<std::filesystem::path> inputs;
    int zoom = 100;
};

// The command's usage text.
const char* Usage();

// The arguments, or nothing with a message in error (an empty error: help
// was asked for).
std::optional<Arguments> ParseArguments(int argc, char** argv, std::string& error);

// A path's extension in lower case, without its dot.
std::string Extension(const std::filesystem::path& path);

// Whether every output the arguments ask for is of type ext.
bool OnlyOutputsOf(const Arguments& args, const std::string& ext);

// The programs of the command, installed together in one folder: the page
// renderer (everything that needs fonts) and the WAV player (no GUI
// libraries).
inline constexpr const char* kPageRenderer = "vantra3-render-qt";
inline constexpr const char* kWavPlayer = "vantra3-render-wav";

// Runs program, from the folder of the running one, in this process's place
// with the same arguments; returns only when that failed, after saying why
// on stderr, with the exit status.
int RunBeside(const char* program, char** argv);

}  // namespace vantra::render

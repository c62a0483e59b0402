// vantra3-render: opens a score and writes each output by its extension:
// .pdf (all pages), .png and .svg (one file a page, numbered), .vt3 and .vtm
// (the native formats), .abc and .xml, and .wav (a playback). Runs without a
// display.
//
// Playing scores to WAV needs no fonts and no drawing: this command does it
// alone, without loading the GUI libraries. Everything else is done by its
// page renderer, vantra3-render-qt beside it, which it runs in its place
// with the same arguments.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "PlaybackRender.h"
#include "RenderCommandLine.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPageRenderer = "vantra3-render-qt";

// Runs the page renderer beside this program in this process's place;
// returns only when that failed.
int RunPageRenderer(char** argv) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path renderer = (ec ? fs::path(argv[0]).parent_path() : self.parent_path()) / kPageRenderer;
    ::execv(renderer.c_str(), argv);
    std::cerr << "vantra3-render: cannot run " << renderer.string() << ": " << std::strerror(errno) << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vantra::render;
    std::string error;
    const std::optional<Arguments> args = ParseArguments(argc, argv, error);
    if (!args || !OnlyOutputsOf(*args, "wav")) return RunPageRenderer(argv);
    if (args->batch) {
        return RunBatch(*args, [](const fs::path& input, const fs::path& output, int& pages) {
            pages = 0;
            return CheckInput(input) && CheckWritable({output}) && vantra::WriteWavReporting(input, output);
        });
    }
    if (!CheckInput(args->input) || !CheckWritable(args->outputs)) return 1;
    bool ok = true;
    for (const fs::path& output : args->outputs) ok = vantra::WriteWavReporting(args->input, output) && ok;
    return ok ? 0 : 1;
}

// vantra3-render-wav: the part of vantra3-render that plays scores to WAV.
// Playing needs no fonts and no drawing, so this program loads no GUI
// library. Asked for anything else (run by hand with other outputs), it
// runs the page renderer, vantra3-render-qt beside it, in its place with the
// same arguments.

#include <filesystem>
#include <optional>
#include <string>

#include "PlaybackRender.h"
#include "RenderCommandLine.h"
#include "platform/AtomicFile.h"

int main(int argc, char** argv) {
    using namespace vantra::render;
    namespace fs = std::filesystem;
    vantra::LetWritesFailPastTheSizeLimit();
    std::string error;
    const std::optional<Arguments> args = ParseArguments(argc, argv, error);
    if (!args || !OnlyOutputsOf(*args, "wav")) return RunBeside(kPageRenderer, argv);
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

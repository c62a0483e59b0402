// vantra3-render: opens a score and writes each output by its extension:
// .pdf (all pages), .png and .svg (one file a page, numbered), .vt3 and .vtm
// (the native formats), .abc and .xml, and .wav (a playback). Runs without a
// display.
//
// This command only chooses the program that does the work and runs it in
// its place with the same arguments: vantra3-render-wav when every output is
// a WAV playback (no GUI library is loaded), vantra3-render-qt for
// everything else. It is linked statically where the system allows, so that
// choosing costs next to nothing of a run: loading shared libraries is most
// of what starting a small program costs.

#include <optional>
#include <string>

#include "RenderCommandLine.h"

int main(int argc, char** argv) {
    using namespace vantra::render;
    std::string error;
    const std::optional<Arguments> args = ParseArguments(argc, argv, error);
    return RunBeside(args && OnlyOutputsOf(*args, "wav") ? kWavPlayer : kPageRenderer, argv);
}

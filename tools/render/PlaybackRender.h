#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "playback/SoundControls.h"

namespace vantra {

struct RenderOptions {
    std::filesystem::path sampleLibrary;  // empty: resources/Vantra3.mpl of the source tree
    SoundControlValues controls;
    bool strictTempo = true;              // the default settings' "maintain strict tempo"
    std::filesystem::path keepRecordings; // when set, the per-stream recordings are copied there
};

struct RenderResult {
    double seconds = 0;        // length of the mixed recording
    double renderSeconds = 0;  // time the rendering took
    int streams = 0;           // recordings mixed (voices and drones)
};

// Plays a score file (any format the program reads) headless, as Save play
// does on a machine without a sound card, and mixes the recordings of its
// voices and drones into one WAV file. False with a readable reason in
// error when the file cannot be read or played.
bool RenderScoreToWav(const std::filesystem::path& score, const std::filesystem::path& wav,
                      const RenderOptions& options, std::string* error, RenderResult* result = nullptr);

// Sums 16-bit PCM WAV files of one format, sample by sample (clipped), into
// one file, as long as the longest less all but half a second of the
// silence at the end.
bool MixWavFiles(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output,
                 std::string* error);

}  // namespace vantra

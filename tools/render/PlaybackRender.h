#pragma once

#include <filesystem>
#include <string>

#include "playback/SoundControls.h"
#include "playback/WaveFormat.h"

namespace vantra {

class CVantraDoc;

struct RenderOptions {
    std::filesystem::path sampleLibrary;  // empty: resources/Vantra3.mpl of the source tree
    SoundControlValues controls;          // the sound panel; the command gives the program's defaults
    bool strictTempo = true;              // "maintain strict tempo"; the command reads the default settings
    std::filesystem::path keepRecordings; // when set, each stream is also recorded there
};

struct RenderResult {
    double seconds = 0;        // length of the mixed recording
    double renderSeconds = 0;  // time the rendering took
    int streams = 0;           // outputs mixed (voices and drones)
};

// Plays a score file (any format the program reads) headless, as Save play
// does on a machine without a sound card, and mixes what its voices and
// drones played into one WAV file, the only file written. False with a readable reason in
// error when the file cannot be read or played.
bool RenderScoreToWav(const std::filesystem::path& score, const std::filesystem::path& wav,
                      const RenderOptions& options, std::string* error, RenderResult* result = nullptr);
// The same for a score already open.
bool RenderDocumentToWav(const CVantraDoc& doc, const std::filesystem::path& wav, const RenderOptions& options,
                         std::string* error, RenderResult* result = nullptr);

// RenderScoreToWav with the default sample library of the install folder,
// as the renderer command runs it: "wrote PATH" on stdout, or the reason on
// stderr.
bool WriteWavReporting(const std::filesystem::path& score, const std::filesystem::path& wav);
// The same for a score already open.
bool WriteWavReporting(const CVantraDoc& doc, const std::filesystem::path& wav);

}  // namespace vantra

#pragma once

#include <filesystem>
#include <string>

#include "playback/PcmMix.h"
#include "playback/SoundControls.h"
#include "playback/WaveFormat.h"

namespace vantra {

class CVantraDoc;

struct RenderOptions {
    std::filesystem::path sampleLibrary;  // empty: resources/Vantra3.mpl of the source tree
    SoundControlValues controls;          // the sound panel; the command gives the program's defaults
    bool strictTempo = true;              // "maintain strict tempo"; the command reads the default settings
    std::filesystem::path keepRecordings; // when set, each stream is also recorded there
    // The most the wave file may hold: what its 32-bit sizes count (tests
    // ask for less).
    std::uint64_t maxWaveBytes = MixedRecording::kMaxWaveBytes;
};

struct RenderResult {
    double seconds = 0;        // length of the mixed recording
    double renderSeconds = 0;  // time the rendering took
    int streams = 0;           // outputs mixed (voices and drones)
    // The score plays longer than a wave file holds: the file holds its
    // first part, and cut says so in a sentence (empty when whole).
    std::string cut;
};

// Plays a score file (any format the program reads) headless, as Save play
// does on a machine without a sound card, and mixes what its voices and
// drones played into one WAV file, the only file written. False with a readable reason in
// error when the file cannot be read or played. A score that plays longer
// than a wave file holds fills the file, and result->cut says where it ends.
bool RenderScoreToWav(const std::filesystem::path& score, const std::filesystem::path& wav,
                      const RenderOptions& options, std::string* error, RenderResult* result = nullptr);
// The same for a score already open.
bool RenderDocumentToWav(const CVantraDoc& doc, const std::filesystem::path& wav, const RenderOptions& options,
                         std::string* error, RenderResult* result = nullptr);

// RenderScoreToWav with the default sample library of the install folder,
// as the renderer command runs it: "wrote PATH" on stdout, or the reason on
// stderr. A file that holds only the first part of the score is written and
// said on stderr, and the answer is false: the score was not written whole.
bool WriteWavReporting(const std::filesystem::path& score, const std::filesystem::path& wav);
// The same for a score already open.
bool WriteWavReporting(const CVantraDoc& doc, const std::filesystem::path& wav);

}  // namespace vantra

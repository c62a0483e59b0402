#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "playback/SoundControls.h"
#include "playback/WaveFormat.h"

namespace vantra {

struct RenderOptions {
    std::filesystem::path sampleLibrary;  // empty: resources/Vantra3.mpl of the source tree
    SoundControlValues controls;
    bool strictTempo = true;              // the default settings' "maintain strict tempo"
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

// Sums 16-bit PCM tracks of one format, sample by sample. Each track's
// pieces are appended to it in order; all tracks start together.
class PcmMix {
public:
    void Add(int track, const WaveFormat& format, const unsigned char* data, std::size_t bytes);

    int Tracks() const { return static_cast<int>(m_tracks.size()); }
    const WaveFormat& Format() const { return m_format; }
    // A piece came in another format than the first (or not 16-bit); it was left out.
    bool FormatsDiffer() const { return m_formatsDiffer; }
    // The sum clipped to 16 bits, as long as the longest track less all but
    // half a second of the silence at its end.
    std::vector<unsigned char> Pcm() const;

private:
    WaveFormat m_format;
    std::vector<std::size_t> m_tracks;  // samples each track has so far
    std::vector<int> m_sum;
    bool m_formatsDiffer = false;
};

// Writes PCM as a WAV file, once, through the safe-save file in large blocks.
// Throws FileError; the target then keeps its old content.
void WriteWavFile(const std::filesystem::path& path, const WaveFormat& format, const std::vector<unsigned char>& pcm);

}  // namespace vantra

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "playback/WavWriter.h"
#include "playback/WaveFormat.h"

namespace vantra {

class AudioOutput;

// Sums 16-bit PCM tracks of one format, sample by sample. Each track's
// pieces are appended to it in order; all tracks start together.
class PcmMix {
public:
    void Add(int track, const WaveFormat& format, const unsigned char* data, std::size_t bytes);

    int Tracks() const { return static_cast<int>(m_tracks.size()); }
    const WaveFormat& Format() const { return m_format; }
    // A piece came in another format than the first (or not 16-bit); it was left out.
    bool FormatsDiffer() const { return m_formatsDiffer; }
    // The sum, as long as its sound and half a second of silence after it.
    // Where voices add up past the ceiling, a limiter lowers the mix around
    // those peaks: no sample reaches full scale, and everywhere else the mix
    // is the sum, sample for sample.
    std::vector<unsigned char> Pcm() const;
    // The highest level a sample of the mix reaches (about -0.2 dB).
    static constexpr int kCeiling = 32000;
    // How many samples Pcm holds.
    std::size_t Samples() const;
    // How many samples the tracks have added up to so far.
    std::size_t SummedSamples() const { return m_size; }
    // Writes Pcm, or its first maxSamples, as a WAV file through the
    // safe-save file, a block at a time (straight from the sum where the
    // limiter has nothing to do). Throws FileError; the target then keeps
    // its old content.
    void WriteWav(const std::filesystem::path& path, std::size_t maxSamples = SIZE_MAX) const;

private:
    // The sum is kept in chunks of this many samples that never move: a
    // recording grows without copying what it holds. A chunk holds the sums
    // clipped to 16 bits, so the first track is copied in, the others added,
    // and a file without peaks written straight from it. The few sums past
    // 16 bits are kept exactly beside it, so that a further track adds to
    // the true sum and the limiter lowers the true peak.
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    struct FreeMemory {
        void operator()(std::int16_t* memory) const;
    };
    struct Chunk {
        std::unique_ptr<std::int16_t[], FreeMemory> pcm;
        std::map<std::size_t, int> clipped;  // offset in the chunk: the exact sum
    };

    void AddToChunk(Chunk& chunk, std::size_t offset, std::size_t filled, const unsigned char* data,
                    std::size_t n);
    static void AddClipping(Chunk& chunk, std::size_t offset, const unsigned char* data, std::size_t n);
    // The exact sum at sample i (0 past the end).
    int ExactAt(std::size_t i) const;
    // A run of samples the limiter lowers: the gain of each from start on.
    // Everywhere else the gain is 1.
    struct GainRun {
        std::size_t start = 0;
        std::vector<float> gains;
        std::size_t End() const { return start + gains.size(); }
    };
    // The gain the limiter asks of each sum past the ceiling, in order.
    std::vector<std::pair<std::size_t, float>> Peaks(std::size_t count) const;
    std::vector<GainRun> LimiterGains(std::size_t count) const;
    // The first of the runs that ends after sample i.
    static std::vector<GainRun>::const_iterator RunAfter(const std::vector<GainRun>& runs, std::size_t i);
    // The samples from `from`, each the sum, or the exact sum times its
    // gain where the limiter lowers it.
    void CopyPcm(std::size_t from, std::size_t count, unsigned char* out,
                 const std::vector<GainRun>& runs) const;

    // The limiter reaches a peak's gain within 5 ms and rises from no sound
    // to full gain in half a second (from a peak a tenth too loud in 50 ms).
    static constexpr double kAttackSeconds = 0.005;
    static constexpr double kReleaseSeconds = 0.5;

    WaveFormat m_format;
    std::vector<std::size_t> m_tracks;  // samples each track has so far
    std::vector<Chunk> m_chunks;
    std::size_t m_size = 0;  // samples summed so far
    bool m_formatsDiffer = false;
};

// What a playback's outputs played, mixed into one recording: every output
// device is a track, numbered in the order the devices were made. Buffers
// come in on the outputs' own threads; Save runs once the playback has ended.
class MixedRecording {
public:
    void Add(int track, const WaveFormat& format, const unsigned char* data, std::size_t bytes);

    // Wraps an output so that every buffer it has played is added to this
    // recording as the next track. The recording must outlive the output.
    std::unique_ptr<AudioOutput> Record(std::unique_ptr<AudioOutput> output);

    // Writes the mix as one WAV file through the safe-save file, and the
    // files kept beside it at its length. False with a readable reason when
    // nothing was recorded, the outputs played in different formats or a
    // file cannot be written (a mix already there then keeps its content).
    // A mix longer than maxBytes (what a wave file holds) is cut there, in
    // whole frames. seconds gets the length written.
    bool Save(const std::filesystem::path& path, std::string* error, double* seconds = nullptr,
              std::uint64_t maxBytes = kMaxWaveBytes) const;

    int Tracks() const;
    // The bytes recorded so far, silence at the end included (0 before the
    // first buffer), and their format.
    std::uint64_t Bytes() const;
    WaveFormat Format() const;
    // What a wave file holds.
    static constexpr std::uint64_t kMaxWaveBytes = WavWriter::kMaxDataBytes;

    // Files of single voices and drones recorded beside the mix: Save makes
    // each as long as the mix (the silence after a voice's end added or cut),
    // Discard removes them.
    void KeepBeside(const std::vector<std::filesystem::path>& files);
    void Discard();

private:
    mutable std::mutex m_mutex;
    PcmMix m_mix;
    std::vector<std::filesystem::path> m_beside;
    int m_outputs = 0;
};

}  // namespace vantra

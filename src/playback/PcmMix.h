#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
    // The sum clipped to 16 bits, as long as the longest track less all but
    // half a second of the silence at its end.
    std::vector<unsigned char> Pcm() const;
    // How many samples Pcm holds.
    std::size_t Samples() const;
    // Writes Pcm as a WAV file through the safe-save file, a block at a time
    // straight from the sum. Throws FileError; the target then keeps its old
    // content.
    void WriteWav(const std::filesystem::path& path) const;

private:
    // The sum is kept in chunks of this many samples that never move: a
    // recording grows without copying what it holds. A chunk holds the sums
    // clipped to 16 bits, as the file stores them, so the first track is
    // copied in, the others added, and the file written straight from it.
    // The few sums past 16 bits are kept exactly beside it, so that a
    // further track adds to the true sum.
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    struct FreeMemory {
        void operator()(std::int16_t* memory) const;
    };
    struct Chunk {
        std::unique_ptr<std::int16_t[], FreeMemory> pcm;
        std::map<std::size_t, int> clipped;  // offset in the chunk: the exact sum
    };

    void AddToChunk(Chunk& chunk, std::size_t offset, std::size_t filled, const unsigned char* data, std::size_t n);
    static void AddClipping(Chunk& chunk, std::size_t offset, const unsigned char* data, std::size_t n);
    void CopyPcm(std::size_t from, std::size_t count, unsigned char* out) const;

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

    // Writes the mix as one WAV file through the safe-save file. False with
    // a readable reason when nothing was recorded, the outputs played in
    // different formats or the file cannot be written (a file already there
    // then keeps its content). seconds gets the recording's length.
    bool Save(const std::filesystem::path& path, std::string* error, double* seconds = nullptr) const;

    int Tracks() const;

private:
    mutable std::mutex m_mutex;
    PcmMix m_mix;
    int m_outputs = 0;
};

}  // namespace vantra

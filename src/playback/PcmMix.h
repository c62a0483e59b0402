#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "playback/WavWriter.h"
#include "playback/WaveFormat.h"

namespace vantra {

class AudioOutput;
class AtomicFile;

// Sums 16-bit PCM tracks of one format, sample by sample, and hands the
// sum on as it is made: memory holds only the stretch the tracks have not
// all passed yet, whatever the length of the recording. Each track's pieces
// are appended to it in order; all tracks start together.
class PcmMix {
public:
    // Where the finished mix goes, in order.
    class Output {
    public:
        virtual ~Output() = default;
        // The next n samples, as little-endian 16-bit PCM.
        virtual void Append(const unsigned char* pcm, std::size_t n) = 0;
        // Adds n samples (little-endian 16-bit PCM) to those from sample at
        // on, which were appended already: a track that came in far behind
        // the others.
        virtual void AddAt(std::size_t at, const unsigned char* pcm, std::size_t n) = 0;
    };

    explicit PcmMix(Output& out);
    // At most maxSamples go to the output.
    void LimitTo(std::size_t maxSamples) { m_max = maxSamples; }

    // A track that plays from the start: the mix waits for it before it
    // hands a sample on.
    void AddTrack(int track);
    void Add(int track, const WaveFormat& format, const unsigned char* data, std::size_t bytes);
    // Hands on the rest of the sum and half a second of silence after the
    // sound (what a recording stopped early did not reach is silence), the
    // silence after that left out. Where voices add up past the ceiling, a
    // limiter lowers the mix around those peaks: no sample reaches full
    // scale, and everywhere else the mix is the sum, sample for sample.
    void Finish();

    // The tracks that brought a piece.
    int Tracks() const;
    const WaveFormat& Format() const { return m_format; }
    // A piece came in another format than the first (or not 16-bit); it was left out.
    bool FormatsDiffer() const { return m_formatsDiffer; }
    // The highest level a sample of the mix reaches (about -0.2 dB).
    static constexpr int kCeiling = 32000;
    // How many samples the tracks have added up to so far.
    std::size_t SummedSamples() const { return m_size; }
    // How many samples went to the output.
    std::size_t Written() const { return m_given; }
    // How many samples memory holds now (the stretch not handed on).
    std::size_t Held() const { return m_sums.size() - m_head; }

private:
    struct Track {
        std::size_t at = 0;  // samples the track has so far
        bool played = false;
    };

    void Configure(const WaveFormat& format);
    void AddToWindow(std::size_t from, const unsigned char* data, std::size_t n);
    void AddLate(std::size_t at, const unsigned char* data, std::size_t n);
    std::size_t SlowestTrack() const;
    void Advance(std::size_t finalUpTo, std::size_t emitUpTo);
    void ComputeForwardGains(std::size_t upTo);
    void Emit(std::size_t upTo);
    std::vector<float> BackwardGains(std::size_t from, std::size_t count) const;
    void Give(const unsigned char* pcm, std::size_t n);
    void GiveZeros(std::size_t n);
    void DropEmitted();

    std::int32_t SumAt(std::size_t i) const { return m_sums[m_head + (i - m_base)]; }
    float ForwardAt(std::size_t i) const { return m_forward[m_head + (i - m_base)]; }

    // The limiter reaches a peak's gain within 5 ms and rises from no sound
    // to full gain in half a second (from a peak a tenth too loud in 50 ms).
    static constexpr double kAttackSeconds = 0.005;
    static constexpr double kReleaseSeconds = 0.5;
    // A track further behind the leading one than this is taken to have
    // ended: the mix goes on without waiting for it, and what it still
    // brings is added to the samples handed on already.
    static constexpr double kMostLagSeconds = 20;

    Output& m_out;
    std::size_t m_max = SIZE_MAX;
    WaveFormat m_format;
    bool m_formatKnown = false;
    bool m_formatsDiffer = false;
    float m_attack = 1, m_release = 1;
    std::size_t m_lookahead = 0;  // samples past one that can lower its gain
    std::size_t m_mostLag = 0;
    std::vector<Track> m_tracks;

    // The sums not handed on yet, [m_base, m_size), from m_head of the
    // vectors; the limiter's gain going forward is known up to m_final.
    std::vector<std::int32_t> m_sums;
    std::vector<float> m_forward;
    std::size_t m_head = 0;
    std::size_t m_base = 0;
    std::size_t m_final = 0;
    std::size_t m_size = 0;
    float m_gainBeforeFinal = 1;   // the forward gain of sample m_final - 1
    float m_gainBeforeBase = 1;    // the forward gain of sample m_base - 1
    std::size_t m_lowered = 0;     // one past the last sample whose forward gain is below 1

    // Silence after the last sound handed on is held back as a count, so
    // that the mix can end half a second after its sound.
    std::vector<unsigned char> m_block;  // the samples being handed on
    std::size_t m_given = 0;
    std::size_t m_zeros = 0;
    bool m_sound = false;
};

// What a playback's outputs played, mixed into one recording: every output
// device is a track, numbered in the order the devices were made. Buffers
// come in on the outputs' own threads and the mix goes to a temporary file
// beside the target as it is made; Save, once the playback has ended,
// completes the file and puts it in place of the target.
class MixedRecording {
public:
    // A mix longer than maxBytes (what a wave file holds) is cut there, in
    // whole frames.
    explicit MixedRecording(std::filesystem::path target, std::uint64_t maxBytes = kMaxWaveBytes);
    ~MixedRecording();
    MixedRecording(const MixedRecording&) = delete;
    MixedRecording& operator=(const MixedRecording&) = delete;

    void Add(int track, const WaveFormat& format, const unsigned char* data, std::size_t bytes);

    // Wraps an output so that every buffer it has played is added to this
    // recording as the next track. The recording must outlive the output.
    std::unique_ptr<AudioOutput> Record(std::unique_ptr<AudioOutput> output);

    // Completes the mix as one WAV file in place of the target, and makes
    // the files kept beside it as long. False with a readable reason when
    // nothing was recorded, the outputs played in different formats or a
    // file cannot be written (a file already at the target then keeps its
    // content). seconds gets the length written.
    bool Save(std::string* error, double* seconds = nullptr);

    int Tracks() const;
    // The bytes recorded so far, silence at the end included (0 before the
    // first buffer), and their format.
    std::uint64_t Bytes() const;
    WaveFormat Format() const;
    // The bytes of sound memory holds now: the stretch not yet written.
    std::uint64_t HeldBytes() const;
    const std::filesystem::path& Target() const { return m_target; }
    // What a wave file holds.
    static constexpr std::uint64_t kMaxWaveBytes = WavWriter::kMaxDataBytes;

    // Files of single voices and drones recorded beside the mix: Save makes
    // each as long as the mix (the silence after a voice's end added or cut),
    // Discard removes them, and the mix's temporary file too.
    void KeepBeside(const std::vector<std::filesystem::path>& files);
    void Discard();

private:
    class FileOutput;

    mutable std::mutex m_mutex;
    std::filesystem::path m_target;
    std::uint64_t m_maxBytes;
    std::unique_ptr<FileOutput> m_file;
    std::unique_ptr<PcmMix> m_mix;
    bool m_begun = false;
    std::vector<std::filesystem::path> m_beside;
    int m_outputs = 0;
};

}  // namespace vantra

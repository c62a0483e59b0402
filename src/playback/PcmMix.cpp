#include "playback/PcmMix.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "playback/AudioOutput.h"
#include "playback/WavWriter.h"

namespace vantra {
namespace {

// An output that hands every buffer it has played to a recording as well.
// Buffers a reset or close dropped unplayed are neither heard nor recorded.
class RecordingOutput : public AudioOutput {
public:
    RecordingOutput(std::unique_ptr<AudioOutput> inner, MixedRecording& recording, int track)
        : m_inner(std::move(inner)), m_recording(recording), m_track(track) {}

    bool Open(int device, const WaveFormat& format, DoneHandler onDone, std::string* error) override {
        return m_inner->Open(
            device, format,
            [this, format, onDone = std::move(onDone)](Done done) {
                if (done.played) m_recording.Add(m_track, format, done.data.data(), done.data.size());
                if (onDone) onDone(std::move(done));
            },
            error);
    }
    bool IsOpen() const override { return m_inner->IsOpen(); }
    bool Queue(std::uint64_t tag, std::vector<unsigned char> data) override {
        return m_inner->Queue(tag, std::move(data));
    }
    void Reset() override { m_inner->Reset(); }
    void Close() override { m_inner->Close(); }
    bool SetVolume(std::uint32_t volume) override { return m_inner->SetVolume(volume); }
    std::optional<std::uint32_t> GetVolume() const override { return m_inner->GetVolume(); }
    std::vector<AudioDeviceInfo> ListDevices() const override { return m_inner->ListDevices(); }
    bool QueryFormat(int device, const WaveFormat& format) const override {
        return m_inner->QueryFormat(device, format);
    }

private:
    std::unique_ptr<AudioOutput> m_inner;
    MixedRecording& m_recording;
    int m_track;
};

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::int16_t SampleAt(const unsigned char* data, std::size_t i) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(data[2 * i] | data[2 * i + 1] << 8));
}

void PutSample(unsigned char* out, std::size_t i, int value) {
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out[2 * i] = static_cast<unsigned char>(v);
    out[2 * i + 1] = static_cast<unsigned char>(v >> 8);
}

bool AllSilent(const unsigned char* data, std::size_t samples) {
    return std::all_of(data, data + 2 * samples, [](unsigned char b) { return b == 0; });
}

// Pieces of a file are read, copied and written this many bytes at a time.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Makes a recorded file of ours (the 44-byte header WavWriter writes)
// `samples` long, a block at a time: silence added after its end, or what
// it holds past that cut. Throws FileError; the file then stays as it was.
void FitLength(const std::filesystem::path& file, std::size_t samples) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError::FromErrno(errno, file, "read");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    std::array<unsigned char, WavWriter::kHeaderSize> header{};
    if (::pread(fd, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()) ||
        std::memcmp(header.data(), "RIFF", 4) != 0 || std::memcmp(&header[36], "data", 4) != 0) {
        throw FileError(FileError::kInvalidFile, 0, file, "read");
    }
    const std::uint64_t had = header[40] | header[41] << 8 | header[42] << 16 | std::uint64_t{header[43]} << 24;
    const std::uint64_t wanted = 2 * static_cast<std::uint64_t>(samples);
    AtomicFile fitted(file);
    fitted.Write(header.data(), header.size());
    std::vector<unsigned char> block(kBlockBytes);
    for (std::uint64_t at = 0; at < wanted;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, wanted - at));
        std::size_t got = 0;
        while (at + got < had && got < n) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(n - got, had - at - got));
            const ssize_t r =
                ::pread(fd, block.data() + got, want, static_cast<off_t>(WavWriter::kHeaderSize + at + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        std::memset(block.data() + got, 0, n - got);
        fitted.Write(block.data(), n);
        at += n;
    }
    const auto sized = WavWriter::WithSizes(header, wanted);
    fitted.WriteAt(0, sized.data(), sized.size());
    fitted.Commit();
}

}  // namespace

PcmMix::PcmMix(Output& out) : m_out(out) {}

void PcmMix::AddTrack(int track) {
    if (track < 0) return;
    if (static_cast<std::size_t>(track) >= m_tracks.size()) m_tracks.resize(static_cast<std::size_t>(track) + 1);
}

void PcmMix::Configure(const WaveFormat& format) {
    m_format = format;
    m_formatKnown = true;
    const double rate = std::max<double>(1.0, m_format.samplesPerSec * std::max<std::size_t>(1, m_format.channels));
    m_attack = static_cast<float>(1.0 / (kAttackSeconds * rate));
    m_release = static_cast<float>(1.0 / (kReleaseSeconds * rate));
    // Past this many samples a peak's fall has reached 1: a sample's gain
    // depends on no sum further on.
    m_lookahead = static_cast<std::size_t>(std::ceil(1.0 / m_attack)) + 2;
    m_mostLag = static_cast<std::size_t>(kMostLagSeconds * rate);
}

void PcmMix::Add(int track, const WaveFormat& format, const unsigned char* data, std::size_t bytes) {
    if (!m_formatKnown) Configure(format);
    if (format.bitsPerSample != 16 || format.channels != m_format.channels ||
        format.samplesPerSec != m_format.samplesPerSec || format.bitsPerSample != m_format.bitsPerSample) {
        m_formatsDiffer = true;
        return;
    }
    if (track < 0) return;
    AddTrack(track);
    Track& added = m_tracks[static_cast<std::size_t>(track)];
    added.played = true;
    const std::size_t samples = bytes / 2;
    const std::size_t late = added.at < m_base ? std::min(samples, m_base - added.at) : 0;
    if (late > 0) AddLate(added.at, data, late);
    if (samples > late) AddToWindow(added.at + late, data + 2 * late, samples - late);
    added.at += samples;
    m_size = std::max(m_size, added.at);
    const std::size_t slowest = SlowestTrack();
    Advance(slowest, slowest > m_lookahead ? slowest - m_lookahead : 0);
}

int PcmMix::Tracks() const {
    return static_cast<int>(std::count_if(m_tracks.begin(), m_tracks.end(), [](const Track& t) { return t.played; }));
}

// The samples from `from` on are still held: the piece is added to their
// sums. A piece reaching back before the samples whose forward gains are
// known makes those be worked out again from there.
void PcmMix::AddToWindow(std::size_t from, const unsigned char* data, std::size_t n) {
    const std::size_t end = m_head + (from + n - m_base);
    if (end > m_sums.size()) {
        m_sums.resize(end, 0);
        m_forward.resize(end, 1.0f);
    }
    std::int32_t* sums = m_sums.data() + m_head + (from - m_base);
    for (std::size_t k = 0; k < n; ++k) sums[k] += SampleAt(data, k);
    if (from < m_final) {
        m_final = from;
        m_gainBeforeFinal = from > m_base ? ForwardAt(from - 1) : m_gainBeforeBase;
    }
}

// A track far behind the others brings samples that were handed on
// already: the silence held back is handed on first, then the piece is
// added to what the output holds.
void PcmMix::AddLate(std::size_t at, const unsigned char* data, std::size_t n) {
    if (AllSilent(data, n)) return;
    GiveZeros(std::exchange(m_zeros, 0));
    m_sound = true;
    if (at >= m_given) return;
    m_out.AddAt(at, data, std::min(n, m_given - at));
}

// Where every track has come to: the sums before it are final. A track
// further behind than the longest lag is no longer waited for.
std::size_t PcmMix::SlowestTrack() const {
    std::size_t slowest = m_size;
    for (const Track& track : m_tracks) slowest = std::min(slowest, track.at);
    if (m_size > m_mostLag) slowest = std::max(slowest, m_size - m_mostLag);
    return slowest;
}

void PcmMix::Advance(std::size_t finalUpTo, std::size_t emitUpTo) {
    if (finalUpTo > m_final) ComputeForwardGains(finalUpTo);
    emitUpTo = std::min(emitUpTo, m_final);
    if (emitUpTo > m_base) Emit(emitUpTo);
}

// Going forward, each sum past the ceiling asks for the gain that brings it
// there, and each sample's gain is at most the one before plus the release
// step.
void PcmMix::ComputeForwardGains(std::size_t upTo) {
    float gain = m_gainBeforeFinal;
    for (std::size_t i = m_final; i < upTo; ++i) {
        const int level = std::abs(SumAt(i));
        const float asked = level > kCeiling ? static_cast<float>(kCeiling) / static_cast<float>(level) : 1.0f;
        gain = std::min(asked, gain + m_release);
        if (gain >= 1.0f) {
            gain = 1.0f;
        } else {
            m_lowered = i + 1;
        }
        m_forward[m_head + (i - m_base)] = gain;
    }
    m_gainBeforeFinal = gain;
    m_final = upTo;
}

// Going back, each sample's gain is at most the one after plus the attack
// step: worked out from the lookahead past the samples wanted, beyond which
// no peak can lower them.
std::vector<float> PcmMix::BackwardGains(std::size_t from, std::size_t count) const {
    const std::size_t end = std::min(m_final, from + count + m_lookahead);
    std::vector<float> gains(end - from);
    float after = 1.0f;
    for (std::size_t i = end; i-- > from;) {
        after = std::min(ForwardAt(i), after + m_attack);
        gains[i - from] = after;
    }
    gains.resize(count);
    return gains;
}

// The samples up to upTo, each the sum (clipped to 16 bits) or the sum
// times its gain where the limiter lowers it, go to the output; the
// silence after the last sound is held back as a count.
void PcmMix::Emit(std::size_t upTo) {
    const std::size_t count = upTo - m_base;
    const std::vector<float> gains = m_lowered > m_base ? BackwardGains(m_base, count) : std::vector<float>{};
    m_block.resize(2 * count);
    std::size_t sounding = 0;  // one past the last sample with sound
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t sum = SumAt(m_base + k);
        const bool lowered = !gains.empty() && gains[k] < 1.0f;
        PutSample(m_block.data(), k,
                  lowered ? static_cast<int>(std::lround(static_cast<float>(sum) * gains[k]))
                          : std::clamp<std::int32_t>(sum, -32768, 32767));
        if (sum != 0) sounding = k + 1;
    }
    if (sounding > 0) {
        GiveZeros(std::exchange(m_zeros, 0));
        Give(m_block.data(), sounding);
        m_sound = true;
    }
    m_zeros += count - sounding;
    m_gainBeforeBase = ForwardAt(upTo - 1);
    m_head += count;
    m_base = upTo;
    DropEmitted();
}

// The vectors keep what is held at their start once the stretch handed on
// outweighs it.
void PcmMix::DropEmitted() {
    if (m_head < (std::size_t{1} << 16) || 2 * m_head < m_sums.size()) return;
    m_sums.erase(m_sums.begin(), m_sums.begin() + static_cast<std::ptrdiff_t>(m_head));
    m_forward.erase(m_forward.begin(), m_forward.begin() + static_cast<std::ptrdiff_t>(m_head));
    m_head = 0;
}

void PcmMix::Give(const unsigned char* pcm, std::size_t n) {
    const std::size_t room = m_max > m_given ? m_max - m_given : 0;
    n = std::min(n, room);
    if (n == 0) return;
    m_out.Append(pcm, n);
    m_given += n;
}

void PcmMix::GiveZeros(std::size_t n) {
    static const std::vector<unsigned char> kSilence(kBlockBytes, 0);
    while (n > 0 && m_given < m_max) {
        const std::size_t piece = std::min(n, kSilence.size() / 2);
        Give(kSilence.data(), piece);
        n -= piece;
    }
}

// A playback ends with the silence its streams wrote while they ran out,
// as much as there was time for before it stopped: the recording ends half
// a second after its sound, whatever was written after that.
void PcmMix::Finish() {
    Advance(m_size, m_size);
    const std::size_t half = m_format.samplesPerSec / 2 * std::max<std::size_t>(1, m_format.channels);
    GiveZeros(m_sound ? half : std::min(m_size, half));
    m_zeros = 0;
}

// The mix's temporary file: a header whose sizes are filled in at the end,
// then the samples as the mix hands them on. A failed write ends it; the
// error is said when the recording is saved.
class MixedRecording::FileOutput : public PcmMix::Output {
public:
    explicit FileOutput(std::filesystem::path target) : m_target(std::move(target)) {}

    void Begin(const WaveFormat& format) {
        if (m_file || m_error) return;
        m_format = format;
        Try([&] {
            m_file = std::make_unique<AtomicFile>(m_target);
            const auto header = WavWriter::Header(format, 0);
            m_file->Write(header.data(), header.size());
        });
    }

    void Append(const unsigned char* pcm, std::size_t n) override {
        if (m_file) Try([&] { m_file->Write(pcm, 2 * n); });
        m_samples += n;
    }

    // Read back, added and written again a block at a time; the sums are
    // kept within the mix's ceiling.
    void AddAt(std::size_t at, const unsigned char* pcm, std::size_t n) override {
        if (!m_file) return;
        Try([&] {
            std::vector<unsigned char> block;
            for (std::size_t done = 0; done < n;) {
                const std::size_t piece = std::min(n - done, kBlockBytes / 2);
                const std::uint64_t offset = WavWriter::kHeaderSize + 2 * static_cast<std::uint64_t>(at + done);
                block.resize(2 * piece);
                m_file->ReadAt(offset, block.data(), block.size());
                for (std::size_t k = 0; k < piece; ++k) {
                    const int sum = SampleAt(block.data(), k) + SampleAt(pcm, done + k);
                    PutSample(block.data(), k, std::clamp(sum, -PcmMix::kCeiling, PcmMix::kCeiling));
                }
                m_file->WriteAt(offset, block.data(), block.size());
                done += piece;
            }
        });
    }

    // Fills in the sizes and puts the file in place of the target. Throws
    // FileError; the target then keeps its content.
    void Commit() {
        if (m_error) throw *m_error;
        if (!m_file) throw FileError(FileError::kInvalidFile, EBADF, m_target, "save");
        const auto header = WavWriter::Header(m_format, 2 * static_cast<std::uint64_t>(m_samples));
        m_file->WriteAt(0, header.data(), header.size());
        m_file->Commit();
        m_file.reset();
    }

    void Abort() noexcept {
        if (m_file) m_file->Abort();
        m_file.reset();
    }

private:
    template <typename Step>
    void Try(Step step) {
        try {
            step();
        } catch (const FileError& e) {
            m_error = e;
            m_file.reset();
        }
    }

    std::filesystem::path m_target;
    WaveFormat m_format;
    std::unique_ptr<AtomicFile> m_file;
    std::optional<FileError> m_error;
    std::size_t m_samples = 0;
};

MixedRecording::MixedRecording(std::filesystem::path target, std::uint64_t maxBytes)
    : m_target(std::move(target)),
      m_maxBytes(std::min(maxBytes, kMaxWaveBytes)),
      m_file(std::make_unique<FileOutput>(m_target)),
      m_mix(std::make_unique<PcmMix>(*m_file)) {}

MixedRecording::~MixedRecording() = default;

void MixedRecording::Add(int track, const WaveFormat& format, const unsigned char* data, std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    if (!m_begun) {
        m_begun = true;
        // The first piece sets the format: the file is begun, and the mix
        // is cut at what a wave file holds, in whole frames.
        const std::uint64_t frame = std::max<std::uint64_t>(2, format.blockAlign);
        m_mix->LimitTo(static_cast<std::size_t>(m_maxBytes / frame * frame / 2));
        m_file->Begin(format);
    }
    m_mix->Add(track, format, data, bytes);
}

std::unique_ptr<AudioOutput> MixedRecording::Record(std::unique_ptr<AudioOutput> output) {
    if (!output) return output;
    std::lock_guard lock(m_mutex);
    m_mix->AddTrack(m_outputs);
    return std::make_unique<RecordingOutput>(std::move(output), *this, m_outputs++);
}

void MixedRecording::KeepBeside(const std::vector<std::filesystem::path>& files) {
    std::lock_guard lock(m_mutex);
    m_beside.insert(m_beside.end(), files.begin(), files.end());
}

void MixedRecording::Discard() {
    std::lock_guard lock(m_mutex);
    m_file->Abort();
    for (const auto& file : m_beside) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    m_beside.clear();
}

int MixedRecording::Tracks() const {
    std::lock_guard lock(m_mutex);
    return m_mix->Tracks();
}

bool MixedRecording::Save(std::string* error, double* seconds) {
    std::lock_guard lock(m_mutex);
    std::string refused;
    if (m_mix->Tracks() == 0) refused = "Nothing was recorded.";
    if (m_mix->FormatsDiffer()) refused = "The voices were played in different sample formats.";
    if (!refused.empty()) {
        m_file->Abort();
        return Fail(error, refused);
    }
    m_mix->Finish();
    const std::size_t samples = m_mix->Written();
    try {
        m_file->Commit();
        for (const auto& file : m_beside) FitLength(file, samples);
    } catch (const FileError& e) {
        m_file->Abort();
        return Fail(error, e.what());
    }
    if (seconds) {
        const double bytes = 2.0 * static_cast<double>(samples);
        *seconds = m_mix->Format().avgBytesPerSec > 0 ? bytes / m_mix->Format().avgBytesPerSec : 0;
    }
    return true;
}

std::uint64_t MixedRecording::Bytes() const {
    std::lock_guard lock(m_mutex);
    return 2 * static_cast<std::uint64_t>(m_mix->SummedSamples());
}

std::uint64_t MixedRecording::HeldBytes() const {
    std::lock_guard lock(m_mutex);
    return 2 * static_cast<std::uint64_t>(m_mix->Held());
}

WaveFormat MixedRecording::Format() const {
    std::lock_guard lock(m_mutex);
    return m_mix->Format();
}

}  // namespace vantra

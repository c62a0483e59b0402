#include "playback/PcmMix.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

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

}  // namespace

void PcmMix::Add(int track, const WaveFormat& format, const unsigned char* data, std::size_t bytes) {
    if (m_tracks.empty()) m_format = format;
    if (format.bitsPerSample != 16 || format.channels != m_format.channels ||
        format.samplesPerSec != m_format.samplesPerSec || format.bitsPerSample != m_format.bitsPerSample) {
        m_formatsDiffer = true;
        return;
    }
    if (track < 0) return;
    if (static_cast<std::size_t>(track) >= m_tracks.size()) m_tracks.resize(static_cast<std::size_t>(track) + 1, 0);
    std::size_t& at = m_tracks[static_cast<std::size_t>(track)];
    const std::size_t samples = bytes / 2;
    for (std::size_t i = 0; i < samples;) {
        const std::size_t chunk = (at + i) / kChunk, offset = (at + i) % kChunk;
        if (chunk == m_chunks.size()) {
            m_chunks.emplace_back(static_cast<int*>(std::calloc(kChunk, sizeof(int))));
            if (!m_chunks.back()) throw std::bad_alloc();
        }
        const std::size_t n = std::min(samples - i, kChunk - offset);
        int* sum = m_chunks[chunk].get() + offset;
        for (std::size_t k = 0; k < n; ++k) sum[k] += SampleAt(data, i + k);
        i += n;
    }
    at += samples;
    m_size = std::max(m_size, at);
}

void PcmMix::FreeChunk::operator()(int* chunk) const {
    std::free(chunk);
}

std::size_t PcmMix::Samples() const {
    // A playback ends with the silence its streams wrote while they ran out;
    // half a second of it is enough.
    std::size_t end = m_size;
    while (end > 0 && SumAt(end - 1) == 0) --end;
    return std::min(m_size, end + m_format.samplesPerSec / 2 * std::max<std::size_t>(1, m_format.channels));
}

void PcmMix::CopyPcm(std::size_t from, std::size_t count, unsigned char* out) const {
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(SumAt(from + i), -32768, 32767)));
        out[2 * i] = static_cast<unsigned char>(v);
        out[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
}

std::vector<unsigned char> PcmMix::Pcm() const {
    const std::size_t keep = Samples();
    std::vector<unsigned char> bytes(keep * 2);
    CopyPcm(0, keep, bytes.data());
    return bytes;
}

void PcmMix::WriteWav(const std::filesystem::path& path) const {
    constexpr std::size_t kBlockSamples = 1 << 19;
    const std::size_t keep = Samples();
    AtomicFile file(path);
    const auto header = WavWriter::Header(m_format, keep * 2);
    file.Write(header.data(), header.size());
    std::vector<unsigned char> block(2 * std::min(keep, kBlockSamples));
    for (std::size_t at = 0; at < keep; at += kBlockSamples) {
        const std::size_t count = std::min(kBlockSamples, keep - at);
        CopyPcm(at, count, block.data());
        file.Write(block.data(), count * 2);
    }
    file.Commit();
}

void MixedRecording::Add(int track, const WaveFormat& format, const unsigned char* data, std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    m_mix.Add(track, format, data, bytes);
}

std::unique_ptr<AudioOutput> MixedRecording::Record(std::unique_ptr<AudioOutput> output) {
    if (!output) return output;
    std::lock_guard lock(m_mutex);
    return std::make_unique<RecordingOutput>(std::move(output), *this, m_outputs++);
}

int MixedRecording::Tracks() const {
    std::lock_guard lock(m_mutex);
    return m_mix.Tracks();
}

bool MixedRecording::Save(const std::filesystem::path& path, std::string* error, double* seconds) const {
    std::lock_guard lock(m_mutex);
    if (m_mix.Tracks() == 0) return Fail(error, "Nothing was recorded.");
    if (m_mix.FormatsDiffer()) return Fail(error, "The voices were played in different sample formats.");
    try {
        m_mix.WriteWav(path);
    } catch (const FileError& e) {
        return Fail(error, e.what());
    }
    if (seconds) {
        const double bytes = 2.0 * static_cast<double>(m_mix.Samples());
        *seconds = m_mix.Format().avgBytesPerSec > 0 ? bytes / m_mix.Format().avgBytesPerSec : 0;
    }
    return true;
}

}  // namespace vantra

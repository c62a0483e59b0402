#include "playback/PcmMix.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "playback/AudioOutput.h"
#include "playback/WavReader.h"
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

// Makes a recorded file `samples` long: silence added after its end, or
// what it holds past that cut. Throws FileError.
void FitLength(const std::filesystem::path& file, std::size_t samples) {
    std::optional<WavData> wav = ReadWavFile(file);
    if (!wav) throw FileError(FileError::kInvalidFile, 0, file, "read");
    wav->data.resize(samples * 2, 0);
    AtomicFile fitted(file);
    const auto header = WavWriter::Header(wav->format, wav->data.size());
    fitted.Write(header.data(), header.size());
    fitted.Write(wav->data.data(), wav->data.size());
    fitted.Commit();
}

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Memory for the chunks of mixes. A page the process touches for the first
// time costs a fault, and in a virtual machine a costly one, so chunks come
// in whole huge pages where the system gives them, and the chunks of a
// finished mix, up to a few, are kept for the next one (a batch of files,
// or the same tune saved again).
class ChunkMemory {
public:
    static ChunkMemory& Instance() {
        static ChunkMemory* memory = new ChunkMemory;  // outlives every mix, even static ones
        return *memory;
    }

    void* Take(std::size_t bytes) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_kept.empty() && bytes == m_bytes) {
                void* memory = m_kept.back();
                m_kept.pop_back();
                return memory;
            }
        }
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* memory = std::aligned_alloc(kHugePage, rounded);
        if (!memory) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(memory, rounded, MADV_HUGEPAGE);
#endif
        return memory;
    }

    void Give(void* memory, std::size_t bytes) {
        {
            std::lock_guard lock(m_mutex);
            if (m_kept.size() < kKept && (m_kept.empty() || bytes == m_bytes)) {
                m_bytes = bytes;
                m_kept.push_back(memory);
                return;
            }
        }
        std::free(memory);
    }

private:
    static constexpr std::size_t kKept = 16;
    std::mutex m_mutex;
    std::vector<void*> m_kept;
    std::size_t m_bytes = 0;
};

std::int16_t SampleAt(const unsigned char* data, std::size_t i) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(data[2 * i] | data[2 * i + 1] << 8));
}

void CopyShorts(std::int16_t* out, const unsigned char* data, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, data, n * 2);
    } else {
        for (std::size_t k = 0; k < n; ++k) out[k] = SampleAt(data, k);
    }
}

// Writes n samples as little-endian 16-bit PCM.
void PutShorts(unsigned char* out, const std::int16_t* pcm, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, pcm, n * 2);
    } else {
        for (std::size_t k = 0; k < n; ++k) {
            const auto v = static_cast<std::uint16_t>(pcm[k]);
            out[2 * k] = static_cast<unsigned char>(v);
            out[2 * k + 1] = static_cast<unsigned char>(v >> 8);
        }
    }
}

// Adds n samples to 16-bit sums; false when a sum left the 16-bit range,
// and then the sums are as they were (the arithmetic wraps, so taking the
// piece back out restores every one).
bool AddShorts(std::int16_t* sum, const unsigned char* data, std::size_t n) {
    unsigned outside = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const int s = sum[k] + SampleAt(data, k);
        sum[k] = static_cast<std::int16_t>(s);
        outside |= static_cast<unsigned>(s + 32768) >> 16;
    }
    if (outside == 0) return true;
    for (std::size_t k = 0; k < n; ++k) sum[k] = static_cast<std::int16_t>(sum[k] - SampleAt(data, k));
    return false;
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
    if (static_cast<std::size_t>(track) >= m_tracks.size())
        m_tracks.resize(static_cast<std::size_t>(track) + 1, 0);
    std::size_t& at = m_tracks[static_cast<std::size_t>(track)];
    const std::size_t samples = bytes / 2;
    for (std::size_t i = 0; i < samples;) {
        const std::size_t chunk = (at + i) / kChunk, offset = (at + i) % kChunk;
        if (chunk == m_chunks.size()) {
            m_chunks.emplace_back();
            m_chunks.back().pcm.reset(
                static_cast<std::int16_t*>(ChunkMemory::Instance().Take(kChunk * sizeof(std::int16_t))));
        }
        const std::size_t start = chunk * kChunk;
        const std::size_t filled = m_size > start ? std::min(kChunk, m_size - start) : 0;
        const std::size_t n = std::min(samples - i, kChunk - offset);
        AddToChunk(m_chunks[chunk], offset, filled, data + 2 * i, n);
        i += n;
    }
    at += samples;
    m_size = std::max(m_size, at);
}

// Tracks are summed from their start without gaps, so a piece lies over
// sums up to filled and over samples no track has reached beyond it.
void PcmMix::AddToChunk(Chunk& chunk, std::size_t offset, std::size_t filled, const unsigned char* data,
                        std::size_t n) {
    const std::size_t over = offset < filled ? std::min(n, filled - offset) : 0;
    const bool clippedThere = chunk.clipped.lower_bound(offset) != chunk.clipped.lower_bound(offset + over);
    if (clippedThere || !AddShorts(chunk.pcm.get() + offset, data, over))
        AddClipping(chunk, offset, data, over);
    CopyShorts(chunk.pcm.get() + offset + over, data + 2 * over, n - over);
}

// Adds sample by sample to the exact sums: those that stay past 16 bits are
// kept beside the clipped ones.
void PcmMix::AddClipping(Chunk& chunk, std::size_t offset, const unsigned char* data, std::size_t n) {
    auto exact = chunk.clipped.lower_bound(offset);  // the first sum kept exactly from here on
    for (std::size_t k = 0; k < n; ++k) {
        std::int16_t& stored = chunk.pcm[offset + k];
        const bool kept = exact != chunk.clipped.end() && exact->first == offset + k;
        const int sum = (kept ? exact->second : stored) + SampleAt(data, k);
        stored = static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
        if (sum == stored) {
            if (kept) exact = chunk.clipped.erase(exact);
        } else if (kept) {
            exact++->second = sum;
        } else {
            chunk.clipped.emplace_hint(exact, offset + k, sum);
        }
    }
}

void PcmMix::FreeMemory::operator()(std::int16_t* memory) const {
    ChunkMemory::Instance().Give(memory, kChunk * sizeof(std::int16_t));
}

std::size_t PcmMix::Samples() const {
    // A playback ends with the silence its streams wrote while they ran out,
    // as much as there was time for before it stopped: the recording ends
    // half a second after its sound, whatever was written after that.
    std::size_t end = m_size;
    while (end > 0 && m_chunks[(end - 1) / kChunk].pcm[(end - 1) % kChunk] == 0) --end;
    const std::size_t half = m_format.samplesPerSec / 2 * std::max<std::size_t>(1, m_format.channels);
    return end == 0 ? std::min(m_size, half) : end + half;
}

int PcmMix::ExactAt(std::size_t i) const {
    if (i >= m_size) return 0;
    const Chunk& chunk = m_chunks[i / kChunk];
    const auto exact = chunk.clipped.find(i % kChunk);
    return exact != chunk.clipped.end() ? exact->second : chunk.pcm[i % kChunk];
}

namespace {

// Whether any of n samples lies past the ceiling either way: one pass the
// compiler turns into vector instructions, so a mix without peaks costs
// next to nothing to look through.
bool AnyPast(const std::int16_t* pcm, std::size_t n, int ceiling) {
    int past = 0;
    for (std::size_t k = 0; k < n; ++k)
        past |= static_cast<int>(pcm[k] > ceiling) | static_cast<int>(pcm[k] < -ceiling);
    return past != 0;
}

}  // namespace

std::vector<PcmMix::GainRun>::const_iterator PcmMix::RunAfter(const std::vector<GainRun>& runs,
                                                              std::size_t i) {
    return std::upper_bound(runs.begin(), runs.end(), i,
                            [](std::size_t at, const GainRun& run) { return at < run.End(); });
}

std::vector<std::pair<std::size_t, float>> PcmMix::Peaks(std::size_t count) const {
    constexpr std::size_t kBlock = 4096;
    std::vector<std::pair<std::size_t, float>> peaks;
    const std::size_t end = std::min(count, m_size);
    for (std::size_t at = 0; at < end;) {
        const std::int16_t* pcm = m_chunks[at / kChunk].pcm.get() + at % kChunk;
        const std::size_t n = std::min({kBlock, end - at, kChunk - at % kChunk});
        // A sum stored clipped lies past the ceiling, and so does its exact value.
        for (std::size_t k = 0, past = AnyPast(pcm, n, kCeiling) ? n : 0; k < past; ++k) {
            if (std::abs(pcm[k]) <= kCeiling) continue;
            const int sum = ExactAt(at + k);
            peaks.emplace_back(at + k, static_cast<float>(kCeiling) / static_cast<float>(std::abs(sum)));
        }
        at += n;
    }
    return peaks;
}

// The limiter's gain of the samples up to count, as the runs where it is
// below 1; none when every sum stays below the ceiling (the mix is then
// written as summed). Each sum past the ceiling asks for the gain that
// brings it there; the gain falls to it over the attack before and rises
// back over the release after, so that the wave keeps its shape and its
// peaks are lowered, not cut. Going forward, each sample's gain is at most
// the one before plus the release step; going back, at most the one after
// plus the attack step: computed only around the peaks, sample by sample
// as over the whole mix.
std::vector<PcmMix::GainRun> PcmMix::LimiterGains(std::size_t count) const {
    const auto peaks = Peaks(count);
    if (peaks.empty()) return {};
    const double rate =
        std::max<double>(1.0, m_format.samplesPerSec * std::max<std::size_t>(1, m_format.channels));
    const auto attack = static_cast<float>(1.0 / (kAttackSeconds * rate));
    const auto release = static_cast<float>(1.0 / (kReleaseSeconds * rate));
    std::vector<GainRun> rising;
    for (std::size_t p = 0; p < peaks.size();) {
        GainRun run{peaks[p].first, {peaks[p].second}};
        ++p;
        for (std::size_t i = run.End(); i < count; ++i) {
            const float asked = p < peaks.size() && peaks[p].first == i ? peaks[p++].second : 1.0f;
            const float gain = std::min(asked, run.gains.back() + release);
            if (gain >= 1.0f) break;
            run.gains.push_back(gain);
        }
        rising.push_back(std::move(run));
    }
    std::vector<GainRun> runs;  // the last first, until reversed
    for (std::size_t r = rising.size(); r-- > 0;) {
        GainRun run = std::move(rising[r]);
        std::size_t settled = run.gains.size() - 1;             // the gain after it is 1
        if (!runs.empty() && runs.back().start == run.End()) {  // the fall of the run after reaches this one
            settled = run.gains.size();
            run.gains.insert(run.gains.end(), runs.back().gains.begin(), runs.back().gains.end());
            runs.pop_back();
        }
        for (std::size_t i = settled; i-- > 0;)
            run.gains[i] = std::min(run.gains[i], run.gains[i + 1] + attack);
        const std::size_t floor = r > 0 ? rising[r - 1].End() : 0;
        std::vector<float> fall;  // before the run, the nearest first
        for (float gain = run.gains.front(); run.start - fall.size() > floor;) {
            gain += attack;
            if (gain >= 1.0f) break;
            fall.push_back(gain);
        }
        run.gains.insert(run.gains.begin(), fall.rbegin(), fall.rend());
        run.start -= fall.size();
        runs.push_back(std::move(run));
    }
    std::reverse(runs.begin(), runs.end());
    return runs;
}

void PcmMix::CopyPcm(std::size_t from, std::size_t count, unsigned char* out,
                     const std::vector<GainRun>& runs) const {
    for (std::size_t i = 0; i < count;) {
        const std::size_t at = from + i;
        if (at >= m_size) {
            std::memset(out + 2 * i, 0, 2 * (count - i));
            break;
        }
        const std::size_t n = std::min({count - i, kChunk - at % kChunk, m_size - at});
        PutShorts(out + 2 * i, m_chunks[at / kChunk].pcm.get() + at % kChunk, n);
        i += n;
    }
    for (auto run = RunAfter(runs, from); run != runs.end() && run->start < from + count; ++run) {
        const std::size_t end = std::min(from + count, run->End());
        for (std::size_t i = std::max(from, run->start); i < end; ++i) {
            const float gain = run->gains[i - run->start];
            if (gain >= 1.0f) continue;
            const auto lowered =
                static_cast<std::int16_t>(std::lround(static_cast<float>(ExactAt(i)) * gain));
            PutShorts(out + 2 * (i - from), &lowered, 1);
        }
    }
}

std::vector<unsigned char> PcmMix::Pcm() const {
    const std::size_t keep = Samples();
    std::vector<unsigned char> bytes(keep * 2);
    CopyPcm(0, keep, bytes.data(), LimiterGains(keep));
    return bytes;
}

void PcmMix::WriteWav(const std::filesystem::path& path, std::size_t maxSamples) const {
    const std::size_t keep = std::min(Samples(), maxSamples);
    AtomicFile file(path);
    const auto header = WavWriter::Header(m_format, keep * 2);
    file.Write(header.data(), header.size());
    const std::vector<GainRun> runs = LimiterGains(keep);
    std::vector<unsigned char> block;
    for (std::size_t at = 0; at < keep;) {
        const Chunk& chunk = m_chunks[std::min(at, m_size - 1) / kChunk];
        const std::size_t offset = at % kChunk, count = std::min(kChunk - offset, keep - at);
        const auto run = RunAfter(runs, at);
        const bool lowered = run != runs.end() && run->start < at + count;
        if (std::endian::native == std::endian::little && !lowered && at + count <= m_size) {
            file.Write(chunk.pcm.get() + offset, count * 2);
        } else {
            block.resize(count * 2);
            CopyPcm(at, count, block.data(), runs);
            file.Write(block.data(), count * 2);
        }
        at += count;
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

void MixedRecording::KeepBeside(const std::vector<std::filesystem::path>& files) {
    std::lock_guard lock(m_mutex);
    m_beside.insert(m_beside.end(), files.begin(), files.end());
}

void MixedRecording::Discard() {
    std::lock_guard lock(m_mutex);
    for (const auto& file : m_beside) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    m_beside.clear();
}

int MixedRecording::Tracks() const {
    std::lock_guard lock(m_mutex);
    return m_mix.Tracks();
}

bool MixedRecording::Save(const std::filesystem::path& path, std::string* error, double* seconds,
                          std::uint64_t maxBytes) const {
    std::lock_guard lock(m_mutex);
    if (m_mix.Tracks() == 0) return Fail(error, "Nothing was recorded.");
    if (m_mix.FormatsDiffer()) return Fail(error, "The voices were played in different sample formats.");
    // Whole frames of 16-bit samples.
    const std::uint64_t frame = std::max<std::uint64_t>(2, m_mix.Format().blockAlign);
    const std::uint64_t most = std::min(maxBytes, kMaxWaveBytes) / frame * frame / 2;
    const std::size_t samples = static_cast<std::size_t>(std::min<std::uint64_t>(m_mix.Samples(), most));
    try {
        m_mix.WriteWav(path, samples);
        for (const auto& file : m_beside) FitLength(file, samples);
    } catch (const FileError& e) {
        return Fail(error, e.what());
    }
    if (seconds) {
        const double bytes = 2.0 * static_cast<double>(samples);
        *seconds = m_mix.Format().avgBytesPerSec > 0 ? bytes / m_mix.Format().avgBytesPerSec : 0;
    }
    return true;
}

std::uint64_t MixedRecording::Bytes() const {
    std::lock_guard lock(m_mutex);
    return 2 * static_cast<std::uint64_t>(m_mix.SummedSamples());
}

WaveFormat MixedRecording::Format() const {
    std::lock_guard lock(m_mutex);
    return m_mix.Format();
}

}  // namespace vantra

#include "PlaybackRender.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>

#include "formats/common/BagpipeDocumentImport.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/ReadFile.h"
#include "playback/SteppedPlayback.h"
#include "playback/WavWriter.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"

namespace vantra {
namespace {

// The default gracenote values of the numbered settings 118 to 127.
constexpr std::array<std::uint16_t, 10> kGracenoteLengths{40, 30, 35, 40, 45, 50, 55, 60, 80, 100};

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool ReadScore(const std::filesystem::path& path, CVantraDoc& doc, std::string* error) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".vt3" || extension == ".vtm") {
        RegisterScoreClasses();
        if (!doc.OnOpenDocument(path)) return Fail(error, doc.LastError());
        if (doc.m_staffs.IsEmpty()) return Fail(error, "The file holds no music.");
        return true;
    }
    std::string bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const FileError& e) {
        return Fail(error, e.what());
    }
    const ImportResult result = BagpipeDocumentImport::Import(doc, path.extension().string(), bytes, kGracenoteLengths);
    if (!result.Ok()) return Fail(error, result.Message());
    if (doc.m_staffs.IsEmpty()) return Fail(error, "The file holds no music.");
    return true;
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
    if (m_sum.size() < at + samples) m_sum.resize(at + samples, 0);
    for (std::size_t i = 0; i < samples; ++i) {
        m_sum[at + i] += static_cast<std::int16_t>(static_cast<std::uint16_t>(data[2 * i] | data[2 * i + 1] << 8));
    }
    at += samples;
}

std::vector<unsigned char> PcmMix::Pcm() const {
    // A playback ends with the silence its streams wrote while they ran out;
    // half a second of it is enough.
    std::size_t end = m_sum.size();
    while (end > 0 && m_sum[end - 1] == 0) --end;
    const std::size_t keep =
        std::min(m_sum.size(), end + m_format.samplesPerSec / 2 * std::max<std::size_t>(1, m_format.channels));
    std::vector<unsigned char> bytes(keep * 2);
    for (std::size_t i = 0; i < keep; ++i) {
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(m_sum[i], -32768, 32767)));
        bytes[2 * i] = static_cast<unsigned char>(v);
        bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    return bytes;
}

void WriteWavFile(const std::filesystem::path& path, const WaveFormat& format, const std::vector<unsigned char>& pcm) {
    constexpr std::size_t kBlock = 1 << 20;
    AtomicFile file(path);
    const auto header = WavWriter::Header(format, pcm.size());
    file.Write(header.data(), header.size());
    for (std::size_t at = 0; at < pcm.size(); at += kBlock) file.Write(pcm.data() + at, std::min(kBlock, pcm.size() - at));
    if (pcm.size() & 1) file.Write("", 1);  // the data chunk's pad byte
    file.Commit();
}

bool RenderScoreToWav(const std::filesystem::path& score, const std::filesystem::path& wav,
                      const RenderOptions& options, std::string* error, RenderResult* result) {
    const auto started = std::chrono::steady_clock::now();
    CVantraDoc doc;
    if (!ReadScore(score, doc, error)) return false;
    std::vector<const CStaff*> staffs;
    for (auto& staff : doc.m_staffs) staffs.push_back(staff.get());
    PlaybackRequest request;
    request.scores.push_back(std::make_unique<PlayScore>(staffs, nullptr));
    if (!options.keepRecordings.empty()) {
        std::filesystem::create_directories(options.keepRecordings);
        request.recordToWave = true;
        request.wavePath = {(options.keepRecordings / "stream").string(), ".wav"};
    }
    request.options.strictTempo = options.strictTempo;
    PlaybackEnvironment environment;
    environment.sampleLibrary = options.sampleLibrary;
    FixedSoundControls controls(options.controls);
    // Every output's played buffers are summed in memory as they finish, so
    // the only file written is the result.
    PcmMix mix;
    bool ended = false;
    {
        SteppedPlayback playback(environment, std::move(request), controls,
                                 [&mix](int output, const WaveFormat& format, const std::vector<unsigned char>& data) {
                                     mix.Add(output, format, data.data(), data.size());
                                 });
        ended = playback.Start() && playback.RunToEnd(std::chrono::hours(4));
    }
    if (!ended) return Fail(error, "The score could not be played (no playable note, or a sample is missing).");
    if (mix.Tracks() == 0) return Fail(error, "Nothing was recorded.");
    if (mix.FormatsDiffer()) return Fail(error, "The voices were played in different sample formats.");
    const std::vector<unsigned char> pcm = mix.Pcm();
    try {
        WriteWavFile(wav, mix.Format(), pcm);
    } catch (const FileError& e) {
        return Fail(error, e.what());
    }
    if (result) {
        result->seconds = mix.Format().avgBytesPerSec > 0
                              ? static_cast<double>(pcm.size()) / mix.Format().avgBytesPerSec
                              : 0;
        result->renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        result->streams = mix.Tracks();
    }
    return true;
}

}  // namespace vantra

#include "PlaybackRender.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <random>

#include "formats/common/BagpipeDocumentImport.h"
#include "platform/FileError.h"
#include "platform/ReadFile.h"
#include "playback/SteppedPlayback.h"
#include "playback/WavReader.h"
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

std::filesystem::path ScratchFolder() {
    std::random_device random;
    auto folder = std::filesystem::temp_directory_path() / ("vantra3-render-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder;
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

bool MixWavFiles(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output,
                 std::string* error) {
    std::vector<int> sum;
    WaveFormat format;
    for (const auto& input : inputs) {
        std::string why;
        const auto wav = ReadWavFile(input, &why);
        if (!wav) return Fail(error, input.string() + ": " + why);
        if (wav->format.bitsPerSample != 16) return Fail(error, input.string() + ": not 16-bit PCM");
        format = wav->format;
        const std::size_t samples = wav->data.size() / 2;
        if (sum.size() < samples) sum.resize(samples, 0);
        for (std::size_t i = 0; i < samples; ++i) {
            sum[i] += static_cast<std::int16_t>(static_cast<std::uint16_t>(wav->data[2 * i] | wav->data[2 * i + 1] << 8));
        }
    }
    // A playback ends with the silence its streams wrote while they ran out;
    // half a second of it is enough.
    std::size_t end = sum.size();
    while (end > 0 && sum[end - 1] == 0) --end;
    sum.resize(std::min(sum.size(), end + format.samplesPerSec / 2 * std::max<std::size_t>(1, format.channels)));
    std::vector<unsigned char> bytes(sum.size() * 2);
    for (std::size_t i = 0; i < sum.size(); ++i) {
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767)));
        bytes[2 * i] = static_cast<unsigned char>(v);
        bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    try {
        WavWriter writer(output, format);
        writer.Write(bytes.data(), bytes.size());
        writer.Close();
    } catch (const FileError& e) {
        return Fail(error, e.what());
    }
    return true;
}

bool RenderScoreToWav(const std::filesystem::path& score, const std::filesystem::path& wav,
                      const RenderOptions& options, std::string* error, RenderResult* result) {
    const auto started = std::chrono::steady_clock::now();
    CVantraDoc doc;
    if (!ReadScore(score, doc, error)) return false;
    std::vector<const CStaff*> staffs;
    for (auto& staff : doc.m_staffs) staffs.push_back(staff.get());
    const std::filesystem::path scratch = ScratchFolder();
    PlaybackRequest request;
    request.scores.push_back(std::make_unique<PlayScore>(staffs, nullptr));
    request.recordToWave = true;
    request.wavePathPattern = (scratch / "stream_%s.wav").string();
    request.options.strictTempo = options.strictTempo;
    PlaybackEnvironment environment;
    environment.sampleLibrary = options.sampleLibrary;
    FixedSoundControls controls(options.controls);
    bool ended = false;
    {
        SteppedPlayback playback(environment, std::move(request), controls);
        ended = playback.Start() && playback.RunToEnd(std::chrono::hours(4));
    }
    std::vector<std::filesystem::path> recordings;
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
        if (entry.path().extension() == ".wav") recordings.push_back(entry.path());
    }
    std::sort(recordings.begin(), recordings.end());
    const bool mixed = ended && !recordings.empty() && MixWavFiles(recordings, wav, error);
    if (!options.keepRecordings.empty()) {
        std::filesystem::create_directories(options.keepRecordings);
        for (const auto& recording : recordings) {
            std::filesystem::copy_file(recording, options.keepRecordings / recording.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (!ended) return Fail(error, "The score could not be played (no playable note, or a sample is missing).");
    if (!mixed) return recordings.empty() ? Fail(error, "Nothing was recorded.") : false;
    if (result) {
        const auto out = ReadWavFile(wav);
        result->seconds = out ? static_cast<double>(out->data.size()) / out->format.avgBytesPerSec : 0;
        result->renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        result->streams = static_cast<int>(recordings.size());
    }
    return true;
}

}  // namespace vantra

#include "PlaybackRender.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <iostream>

#include "formats/common/BagpipeDocumentImport.h"
#include "formats/common/FormatRegistry.h"
#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/ReadFile.h"
#include "playback/SteppedPlayback.h"
#include "playback/PcmMix.h"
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
        const FormatEntry* format = FormatRegistry::FindForPath(path);
        bytes = ReadWholeFile(path, format ? format->maxBytes : kDefaultReadLimit);
    } catch (const FileError& e) {
        return Fail(error, e.what());
    }
    const ImportResult result = BagpipeDocumentImport::Import(doc, path.extension().string(), bytes, kGracenoteLengths);
    if (!result.Ok()) return Fail(error, result.Message());
    if (doc.m_staffs.IsEmpty()) return Fail(error, "The file holds no music.");
    return true;
}

}  // namespace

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
    auto recording = std::make_shared<MixedRecording>();
    request.recording = recording;
    bool ended = false;
    {
        SteppedPlayback playback(environment, std::move(request), controls);
        ended = playback.Start() && playback.RunToEnd(std::chrono::hours(4));
    }
    if (!ended) return Fail(error, "The score could not be played (no playable note, or a sample is missing).");
    double seconds = 0;
    if (!recording->Save(wav, error, &seconds)) return false;
    if (result) {
        result->seconds = seconds;
        result->renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        result->streams = recording->Tracks();
    }
    return true;
}

bool WriteWavReporting(const std::filesystem::path& score, const std::filesystem::path& wav) {
    RenderOptions options;
    options.sampleLibrary = Paths::InstallFolder() / "Vantra3.mpl";
    std::string error;
    if (!RenderScoreToWav(score, wav, options, &error)) {
        std::cerr << "vantra3-render: " << error << "\n";
        return false;
    }
    std::cout << "wrote " << wav.string() << "\n";
    return true;
}

}  // namespace vantra

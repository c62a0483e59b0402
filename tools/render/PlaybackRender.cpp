#include "PlaybackRender.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>

#include "formats/common/ForeignFormatDispatcher.h"
#include "platform/Paths.h"
#include "playback/SteppedPlayback.h"
#include "playback/PcmMix.h"
#include "playback/SoundPanelState.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"
#include "settings/ConfigSettingsTable.h"
#include "settings/TableSettingsReader.h"

namespace vantra {
namespace {

// The default gracenote values of the numbered settings 118 to 127.
constexpr std::array<std::uint16_t, 10> kGracenoteLengths{40, 30, 35, 40, 45, 50, 55, 60, 80, 100};

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Opens the score as the program does, by its extension: the native formats
// and every foreign format the program reads.
bool ReadScore(const std::filesystem::path& path, CVantraDoc& doc, std::string* error) {
    RegisterScoreClasses();
    if (!doc.OnOpenDocument(path)) return Fail(error, doc.LastError());
    if (doc.m_staffs.IsEmpty()) return Fail(error, "The file " + path.string() + " holds no music.");
    return true;
}

}  // namespace

bool RenderScoreToWav(const std::filesystem::path& score, const std::filesystem::path& wav,
                      const RenderOptions& options, std::string* error, RenderResult* result) {
    ForeignFormatDispatcher formats(kGracenoteLengths);
    // The score is read with the defaults of the program's settings, as the
    // program and the page renderer read it: a tune without a tempo or a
    // time of its own takes theirs.
    static const ConfigSettingsTable settings;
    static const DocumentDefaults defaults = DocumentDefaults::FromSettings(TableSettingsReader(settings));
    DocumentServices services;
    services.foreignFormats = &formats;
    services.defaults = &defaults;
    CVantraDoc doc(services);
    if (!ReadScore(score, doc, error)) return false;
    return RenderDocumentToWav(doc, wav, options, error, result);
}

bool RenderDocumentToWav(const CVantraDoc& doc, const std::filesystem::path& wav, const RenderOptions& options,
                         std::string* error, RenderResult* result) {
    const auto started = std::chrono::steady_clock::now();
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
    // Each message names the score played, as every line of a batch does.
    const std::string path = doc.GetPathName();
    if (!ended) {
        return Fail(error, (path.empty() ? "The score" : path) +
                               " could not be played (no playable note, or a sample is missing).");
    }
    if (recording->Tracks() == 0) {
        return Fail(error, "Nothing was recorded from " + (path.empty() ? "the score" : path) +
                               ": it has no note to play.");
    }
    double seconds = 0;
    if (!recording->Save(wav, error, &seconds)) return false;
    if (result) {
        result->seconds = seconds;
        result->renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        result->streams = recording->Tracks();
    }
    return true;
}

namespace {

// The numbered setting "maintain strict tempo".
constexpr int kSettingStrictTempo = 117;

// Runs render as the program plays a tune with its default settings: the
// default sample library of the install folder, the sound panel's volumes
// (the drones and seconds below the melody) and the tempo setting; and
// reports as the renderer command does.
template <typename Render>
bool Report(const std::filesystem::path& wav, Render render) {
    RenderOptions options;
    options.sampleLibrary = Paths::InstallFolder() / "Vantra3.mpl";
    const ConfigSettingsTable defaults;
    SoundPanelState panel;
    panel.LoadVolumes(defaults);
    options.controls = panel.Snapshot();
    options.strictTempo = defaults.GetSettingInt(kSettingStrictTempo) != 0;
    std::string error;
    if (!render(options, error)) {
        std::cerr << "vantra3-render: " << error << "\n";
        return false;
    }
    std::cout << "wrote " << wav.string() << "\n";
    return true;
}

}  // namespace

bool WriteWavReporting(const std::filesystem::path& score, const std::filesystem::path& wav) {
    return Report(wav, [&](const RenderOptions& options, std::string& error) {
        return RenderScoreToWav(score, wav, options, &error);
    });
}

bool WriteWavReporting(const CVantraDoc& doc, const std::filesystem::path& wav) {
    return Report(wav, [&](const RenderOptions& options, std::string& error) {
        return RenderDocumentToWav(doc, wav, options, &error);
    });
}

}  // namespace vantra

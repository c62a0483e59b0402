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

// How a playback for the wave file came to its end.
enum class PlayEnd { Ended, Full, Endless };

// The slowest sound a mix can be: 16-bit samples, one channel at 8000 a
// second. A playback that plays longer than a full file of it would last
// does not end.
constexpr double kSlowestBytesPerSecond = 16000;

// Plays to the end, or until the mix holds what a wave file holds.
PlayEnd PlayToEnd(SteppedPlayback& playback, const MixedRecording& recording, std::uint64_t maxBytes) {
    const auto endless = std::chrono::duration_cast<Clock::Duration>(
        std::chrono::duration<double>(static_cast<double>(maxBytes) / kSlowestBytesPerSecond + 60));
    while (playback.Step()) {
        if (recording.Bytes() > maxBytes) return PlayEnd::Full;
        if (playback.GetClock().Now() > endless) return PlayEnd::Endless;
    }
    return PlayEnd::Ended;
}

// "2 hours 5 minutes", "3 minutes 20 seconds", "12 seconds".
std::string Duration(double seconds) {
    const auto whole = static_cast<long long>(seconds);
    const long long hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    auto unit = [](long long n, const char* name) { return std::to_string(n) + " " + name + (n == 1 ? "" : "s"); };
    if (hours > 0) return unit(hours, "hour") + " " + unit(minutes, "minute");
    if (minutes > 0) return unit(minutes, "minute") + " " + unit(rest, "second");
    return unit(rest, "second");
}

// "4 GiB" for a wave file's own limit, else the bytes.
std::string Size(std::uint64_t bytes) {
    return bytes >= MixedRecording::kMaxWaveBytes ? std::string("4 GiB") : std::to_string(bytes) + " bytes";
}

std::string CutSentence(const std::string& score, const std::filesystem::path& wav, double seconds,
                        std::uint64_t maxBytes) {
    return score + " plays longer than a wave file holds: " + wav.string() + " holds its first " + Duration(seconds) +
           " (a wave file holds at most " + Size(maxBytes) + " of sound).";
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
    // Every output's played buffers are summed as they finish and the sum
    // goes to the wave file's temporary as it is made, so that memory stays
    // flat whatever the score's length and the only file written is the
    // result.
    auto recording = std::make_shared<MixedRecording>(wav, options.maxWaveBytes);
    request.recording = recording;
    bool startedPlaying = false;
    PlayEnd end = PlayEnd::Ended;
    {
        SteppedPlayback playback(environment, std::move(request), controls);
        startedPlaying = playback.Start();
        if (startedPlaying) end = PlayToEnd(playback, *recording, options.maxWaveBytes);
    }
    // Each message names the score played, as every line of a batch does.
    const std::string path = doc.GetPathName();
    const std::string name = path.empty() ? "The score" : path;
    if (!startedPlaying) return Fail(error, name + " could not be played (no playable note, or a sample is missing).");
    if (end == PlayEnd::Endless) {
        return Fail(error, name + " did not come to an end within the time a wave file holds; nothing was written.");
    }
    if (recording->Tracks() == 0) {
        return Fail(error, "Nothing was recorded from " + (path.empty() ? "the score" : path) +
                               ": it has no note to play.");
    }
    double seconds = 0;
    if (!recording->Save(error, &seconds)) return false;
    if (result) {
        result->seconds = seconds;
        result->renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        result->streams = recording->Tracks();
        result->cut = end == PlayEnd::Full ? CutSentence(name, wav, seconds, options.maxWaveBytes) : std::string();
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
    RenderResult result;
    if (!render(options, error, result)) {
        std::cerr << "vantra3-render: " << error << "\n";
        return false;
    }
    std::cout << "wrote " << wav.string() << "\n";
    if (result.cut.empty()) return true;
    std::cerr << "vantra3-render: " << result.cut << "\n";
    return false;
}

}  // namespace

bool WriteWavReporting(const std::filesystem::path& score, const std::filesystem::path& wav) {
    return Report(wav, [&](const RenderOptions& options, std::string& error, RenderResult& result) {
        return RenderScoreToWav(score, wav, options, &error, &result);
    });
}

bool WriteWavReporting(const CVantraDoc& doc, const std::filesystem::path& wav) {
    return Report(wav, [&](const RenderOptions& options, std::string& error, RenderResult& result) {
        return RenderDocumentToWav(doc, wav, options, &error, &result);
    });
}

}  // namespace vantra

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "PlaybackRender.h"
#include "formats/common/BagpipeDocumentImport.h"
#include "platform/ReadFile.h"
#include "playback/PlayScore.h"
#include "playback/ScoreScanner.h"
#include "playback/SoundPanelState.h"
#include "playback/WavReader.h"
#include "playback/tests/PitchAnalysis.h"
#include "score/document/CVantraDoc.h"
#include "score/layout/BarTiming.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {
namespace {

const std::filesystem::path kMarch =
    std::filesystem::path(VANTRA_CORPORA_DIR) / "bww" / "pipescore-fixtures" / "Scotland_the_Brave.bww";
const std::filesystem::path kSamples = std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "Vantra3.mpl";

// Frequencies of the pipe pitches 4 (low G) to 12 (high A).
double PipeHz(int pitch) {
    static const double kRatios[] = {7.0 / 8, 1, 9.0 / 8, 5.0 / 4, 4.0 / 3, 3.0 / 2, 5.0 / 3, 7.0 / 4, 2};
    return 480.0 * kRatios[pitch - 4];
}

struct PlayedNote {
    int pitch;
    long long startByte;
    long long bytes;
};

// The notes of the march in playing order with their place in the voice's
// recording: milliseconds by the play lengths the bars' timing gives them
// (no strict tempo; a melody note's in thousandths of a beat, a
// gracenote's the default gracenote value of its shape), bytes at 22050 a
// second in whole frames.
std::vector<PlayedNote> NotesInPlayingOrder(int& tempo) {
    CVantraDoc doc;
    const std::array<std::uint16_t, 10> grace{40, 30, 35, 40, 45, 50, 55, 60, 80, 100};
    EXPECT_TRUE(BagpipeDocumentImport::Import(doc, "bww", ReadWholeFile(kMarch), grace).Ok());
    std::vector<const CStaff*> staffs;
    for (auto& staff : doc.m_staffs) staffs.push_back(staff.get());
    PlayScore score(staffs, nullptr);
    const std::vector<int> graceTable{40, 30, 35, 40, 45, 50, 55, 60, 80, 100, 40, 40, 40, 40, 40};
    for (auto& staff : score.Staffs()) BarTiming::TimeStaff(*staff, graceTable);
    ScoreScanner scanner(score.Staffs(), score.NumberBars(), nullptr);
    std::vector<PlayedNote> notes;
    long long at = 0;
    tempo = 0;
    while (!scanner.Ended()) {
        const CNote* note = scanner.ScanNext(false);
        if (!note || note->IsNonNote() || note->HasAbbreviation() || note->m_duration == 0) continue;
        if (!tempo) tempo = note->GetStaff()->m_tempo & 0xFF;
        const int playLength = note->m_playLength;
        const int ms = note->IsGraceNote() ? playLength
                                           : static_cast<int>(static_cast<float>(playLength) * 60.0f / static_cast<float>(tempo));
        long long bytes = 22050LL * ms / 1000;
        bytes += bytes % 2;
        notes.push_back({note->m_pitch, at, bytes});
        at += bytes;
    }
    return notes;
}

TEST(RenderTest, AMarchPlaysToWaveAtItsTempoWithDronesAndTheRightChanterNotes) {
    if (!std::filesystem::exists(kMarch)) GTEST_SKIP() << "corpus not present";
    const auto folder = std::filesystem::temp_directory_path() / ("vantra-render-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    RenderOptions options;
    options.sampleLibrary = kSamples;
    options.strictTempo = false;
    options.keepRecordings = folder / "streams";
    std::string error;
    RenderResult result;
    ASSERT_TRUE(RenderScoreToWav(kMarch, folder / "march.wav", options, &error, &result)) << error;
    EXPECT_EQ(result.streams, 2) << "the chanter and its drones";

    int tempo = 0;
    const auto notes = NotesInPlayingOrder(tempo);
    ASSERT_GT(notes.size(), 20u);
    const auto chanter = ReadWavFile(options.keepRecordings / "stream_0.wav");
    const auto drones = ReadWavFile(options.keepRecordings / "stream_0_drones.wav");
    ASSERT_TRUE(chanter && drones);
    const auto voice = test::Pcm16ToDoubles(chanter->data.data(), chanter->data.size());
    const auto droneSamples = test::Pcm16ToDoubles(drones->data.data(), drones->data.size());

    // The music ends within what the play lengths of its notes say: no later
    // than all of them one after the other, no earlier than its melody notes
    // alone (the expression the bars ask for, and gracenotes that take their
    // time from their beat, shorten the sum).
    const long long musicBytes = notes.back().startByte + notes.back().bytes;
    long long graceBytes = 0;
    for (const PlayedNote& note : notes) graceBytes += note.bytes < 22050 / 8 ? note.bytes : 0;
    std::size_t last = voice.size();
    while (last > 0 && voice[last - 1] == 0) --last;
    EXPECT_LE(static_cast<double>(last) * 2, static_cast<double>(musicBytes) + 22.0);
    EXPECT_GE(static_cast<double>(last) * 2, static_cast<double>(musicBytes - graceBytes) - 22.0);

    // The drones sound under the whole tune.
    double droneEnergy = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(musicBytes / 2) && i < droneSamples.size(); ++i)
        droneEnergy += droneSamples[i] * droneSamples[i];
    EXPECT_GT(droneEnergy / static_cast<double>(musicBytes / 2), 1e-3);

    // The melody notes of the first bars sound at their pitches.
    int checked = 0;
    for (const auto& note : notes) {
        if (checked == 10) break;
        if (note.bytes < 22050 / 8 || note.pitch < 4 || note.pitch > 12) continue;  // gracenotes, rests
        const std::size_t from = static_cast<std::size_t>(note.startByte / 2 + note.bytes / 10);
        const std::size_t to = static_cast<std::size_t>((note.startByte + note.bytes) / 2 - note.bytes / 10);
        const std::vector<double> window(voice.begin() + static_cast<std::ptrdiff_t>(from),
                                         voice.begin() + static_cast<std::ptrdiff_t>(to));
        const double pitch = test::EstimatePitch(window, 11025, 300, 1100);
        EXPECT_NEAR(test::CentsBetween(pitch, PipeHz(note.pitch)), 0.0, 25.0)
            << "note " << checked << " pitch byte " << note.pitch << " measured " << pitch;
        ++checked;
    }
    EXPECT_EQ(checked, 10);
    std::filesystem::remove_all(folder);
}

// The mix is made in memory from what each output played; it must be the
// sample-by-sample sum of the streams' own recordings.
TEST(RenderTest, TheWaveIsTheSumOfWhatEachStreamPlayed) {
    if (!std::filesystem::exists(kMarch)) GTEST_SKIP() << "corpus not present";
    const auto folder = std::filesystem::temp_directory_path() / ("vantra-render-mix-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    RenderOptions options;
    options.sampleLibrary = kSamples;
    options.keepRecordings = folder / "streams";
    std::string error;
    ASSERT_TRUE(RenderScoreToWav(kMarch, folder / "march.wav", options, &error)) << error;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2)
        << "the wave and the streams' folder, nothing else";
    const auto mixed = ReadWavFile(folder / "march.wav");
    const auto chanter = ReadWavFile(options.keepRecordings / "stream_0.wav");
    const auto drones = ReadWavFile(options.keepRecordings / "stream_0_drones.wav");
    ASSERT_TRUE(mixed && chanter && drones);
    EXPECT_EQ(mixed->format.samplesPerSec, chanter->format.samplesPerSec);
    const auto sum = test::Pcm16ToDoubles(mixed->data.data(), mixed->data.size());
    const auto a = test::Pcm16ToDoubles(chanter->data.data(), chanter->data.size());
    const auto b = test::Pcm16ToDoubles(drones->data.data(), drones->data.size());
    ASSERT_GT(sum.size(), 22050u);
    std::size_t sounding = sum.size();
    while (sounding > 0 && sum[sounding - 1] == 0) --sounding;
    EXPECT_EQ(sum.size(), sounding + mixed->format.samplesPerSec / 2) << "half a second after the sound";
    EXPECT_EQ(test::SamplesOffTheLimitedSum(sum, a, b, mixed->format.samplesPerSec), 0u);
    std::filesystem::remove_all(folder);
}

// The level of a recording in dB of full scale over the time it sounds
// (from its first to its last sample above a hundredth of full scale): its
// RMS, and the RMS of its loudest 50 ms windows (the 95th percentile).
struct Loudness {
    double rms = -200;
    double loudest = -200;
};

Loudness LoudnessOf(const std::filesystem::path& wav) {
    const auto read = ReadWavFile(wav);
    EXPECT_TRUE(read) << wav;
    if (!read) return {};
    const std::vector<double> samples = test::Pcm16ToDoubles(read->data.data(), read->data.size());
    const auto sounds = [](double v) { return std::abs(v) > 0.01; };
    const auto first = std::find_if(samples.begin(), samples.end(), sounds);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), sounds).base();
    if (first >= last) return {};
    const auto db = [](double sumOfSquares, std::ptrdiff_t n) {
        return 10.0 * std::log10(std::max(sumOfSquares / static_cast<double>(n), 1e-20));
    };
    const std::ptrdiff_t window = read->format.samplesPerSec / 20;
    std::vector<double> windows;
    double sum = 0;
    for (auto at = first; at < last; ++at) sum += *at * *at;
    for (auto at = first; last - at >= window; at += window) {
        double part = 0;
        for (auto v = at; v < at + window; ++v) part += *v * *v;
        windows.push_back(db(part, window));
    }
    std::sort(windows.begin(), windows.end());
    return {db(sum, last - first), windows.empty() ? -200 : windows[windows.size() * 95 / 100]};
}

// A band's snare is clearly heard beside the pipes. The fixture is the
// march of the drawing fixtures with Insert > Drum Staffs under the Pipes
// and its drum bars filled with plain taps typed in the program (R and L in
// turn, none accented), as a drummer types them; played at the sound
// panel's default volumes (the drums at the Seconds volume), the taps rise
// above the chanter's level and the drum voice as a whole stays within a
// few dB of the chanter.
// Before, the snare stood 15.6 dB under the chanter, its loudest moments
// 8 dB under the chanter's RMS (now 4 dB over it).
TEST(RenderTest, ASnareIsClearlyHeardBesideTheChanter) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("vantra-render-band-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    RenderOptions options;
    options.sampleLibrary = kSamples;
    SoundPanelState panel;
    panel.LoadVolumes(ConfigSettingsTable());
    options.controls = panel.Snapshot();
    options.keepRecordings = folder;
    std::string error;
    const auto band = std::filesystem::path(VANTRA_SOURCE_DIR) / "tools/render/tests/data/band-march-2-4.vt3";
    ASSERT_TRUE(RenderScoreToWav(band, folder / "band.wav", options, &error)) << error;
    const Loudness chanter = LoudnessOf(folder / "stream_0.wav");
    const Loudness snare = LoudnessOf(folder / "stream_1.wav");
    EXPECT_GT(snare.loudest, chanter.rms + 2) << "the taps stand above the pipes";
    EXPECT_GT(snare.rms, chanter.rms - 6)
        << "the snare " << chanter.rms - snare.rms << " dB under the chanter";
    EXPECT_LT(snare.rms, chanter.rms) << "and under the melody";
    std::filesystem::remove_all(folder);
}

// A score that plays longer than a wave file holds fills the file, in whole
// frames, and says so, instead of "could not be played". The test's wave
// file holds two seconds (and a byte, which a frame cannot use).
TEST(RenderTest, AScoreLongerThanAWaveFileHoldsFillsItAndSaysSo) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("vantra-render-long-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto band = std::filesystem::path(VANTRA_SOURCE_DIR) / "tools/render/tests/data/band-march-2-4.vt3";
    RenderOptions options;
    options.sampleLibrary = kSamples;
    std::string error;
    RenderResult whole;
    ASSERT_TRUE(RenderScoreToWav(band, folder / "whole.wav", options, &error, &whole)) << error;
    EXPECT_EQ(whole.cut, "") << "the march fits a wave file";
    ASSERT_GT(whole.seconds, 4.0);

    // The library's sound: 11025 samples of 16 bits a second.
    options.maxWaveBytes = 2 * 22050 + 1;
    RenderResult cut;
    ASSERT_TRUE(RenderScoreToWav(band, folder / "cut.wav", options, &error, &cut)) << error;
    EXPECT_NE(cut.cut.find("band-march-2-4.vt3 plays longer than a wave file holds: "), std::string::npos) << cut.cut;
    EXPECT_NE(cut.cut.find("cut.wav holds its first 2 seconds (a wave file holds at most 44101 bytes of sound)."),
              std::string::npos)
        << cut.cut;
    EXPECT_DOUBLE_EQ(cut.seconds, 2.0);
    const auto wav = ReadWavFile(folder / "cut.wav");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->data.size(), 2u * 22050);
    const auto first = ReadWavFile(folder / "whole.wav");
    ASSERT_TRUE(first);
    // (The limiter may lower the last moments for a peak that follows them.)
    const auto compared = static_cast<std::ptrdiff_t>(wav->data.size() - 22050 / 5);
    EXPECT_TRUE(std::equal(wav->data.begin(), wav->data.begin() + compared, first->data.begin()))
        << "the file holds the score's first two seconds as a whole rendering has them";
    std::filesystem::remove_all(folder);
}

TEST(RenderTest, AFileThatCannotBeReadIsReported) {
    RenderOptions options;
    options.sampleLibrary = kSamples;
    std::string error;
    EXPECT_FALSE(RenderScoreToWav("/nonexistent/tune.bww", "/tmp/never.wav", options, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vantra

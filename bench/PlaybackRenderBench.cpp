// Rendering a three-minute pipe tune to WAV with the default sample library,
// in process: as Save play does without a sound card (a file a stream), and
// as vantra3-render does (the streams mixed in memory, one file written at
// the end). The "x_real_time" counter is the length of the music divided by
// the time the rendering took.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "playback/PcmMix.h"
#include "playback/SteppedPlayback.h"

namespace {

using namespace vantra;

// 120 bars of 2/4 at 80 beats a minute (three minutes), each beat a
// gracenote and two eighths over the chanter's range.
std::vector<std::unique_ptr<CStaff>> ThreeMinuteTune() {
    // The score is one staff in 2/4 at 80 beats a minute.
    std::vector<std::unique_ptr<CStaff>> staffs;
    auto staff = std::make_unique<CStaff>();
    staff->m_tempo = 80;
    staff->m_beats = 2;
    staff->m_beatUnit = 4;
    // 120 bars of 2 beats gives 240 beats, which at 80 a minute lasts 180 s.
    for (int b = 0; b < 120; ++b) {
        auto bar = std::make_unique<CBar>();
        bar->SetTimeSignature(2, 4);
        bar->SetBarLineType(CBar::kBarLineSingle);
        bar->m_tempo = 80;
        bar->m_instrument = 1;
        // The raw pointer is taken before the move, so the notes can name their bar once the staff
        // owns it.
        CBar* owner = bar.get();
        staff->AddBar(std::move(bar));
        for (int beat = 0; beat < 2; ++beat) {
            // Pitches walk from 4 to 12 and repeat. For b=4 and beat 0 the pitch is 12; the second
            // note would be 13, so the check below turns it into 5.
            const int pitch = 4 + (b * 2 + beat) % 9;
            // Each beat adds a grace note and then two notes, 720 notes in all.
            auto grace = std::make_unique<CNote>(static_cast<std::uint8_t>(11), static_cast<std::uint16_t>(1), owner);
            grace->m_playLength = 40;
            owner->AddNote(std::move(grace));
            for (int half = 0; half < 2; ++half) {
                auto note = std::make_unique<CNote>(static_cast<std::uint8_t>(pitch + half > 12 ? 5 : pitch + half),
                                                    static_cast<std::uint16_t>(8), owner);
                note->m_flags = 0;
                if (half == 0) note->SetMarked();
                owner->AddNote(std::move(note));
            }
        }
    }
    staffs.push_back(std::move(staff));
    return staffs;
}

// The tune is built once, outside the timed loop. Each iteration builds its own request, because
// the request is moved into the playback.
void RenderThreeMinutes(benchmark::State& state) {
    const auto tune = ThreeMinuteTune();
    std::vector<const CStaff*> staffs;
    for (const auto& staff : tune) staffs.push_back(staff.get());
    const auto folder = std::filesystem::temp_directory_path() / "vantra-playback-bench";
    std::filesystem::create_directories(folder);
    double music = 0, spent = 0;
    for (auto _ : state) {
        PlaybackRequest request;
        request.scores.push_back(std::make_unique<PlayScore>(staffs, nullptr));
        request.recordToWave = true;
        request.wavePath = WaveCapturePath::FromChosen((folder / "bench.wav").string());
        PlaybackEnvironment environment;
        environment.sampleLibrary = VANTRA_DEFAULT_SAMPLES;
        FixedSoundControls controls;
        // The timed span runs from constructing the playback to the end of RunToEnd. The music's
        // length is read from the playback's own clock afterwards.
        const auto start = std::chrono::steady_clock::now();
        SteppedPlayback playback(environment, std::move(request), controls);
        playback.Start();
        playback.RunToEnd(std::chrono::hours(1));
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        music += std::chrono::duration<double>(playback.GetClock().Now()).count();
    }
    // The total music is divided by the total time spent. For example, 540 s of music rendered in
    // 18 s gives 30.
    state.counters["x_real_time"] = music / spent;
    std::filesystem::remove_all(folder);
}

// The iteration count is fixed at three, so every run is three full renders.
BENCHMARK(RenderThreeMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

void MixThreeMinutesToOneWav(benchmark::State& state) {
    const auto tune = ThreeMinuteTune();
    std::vector<const CStaff*> staffs;
    for (const auto& staff : tune) staffs.push_back(staff.get());
    const auto folder = std::filesystem::temp_directory_path() / "vantra-playback-mix-bench";
    std::filesystem::create_directories(folder);
    double music = 0, spent = 0;
    for (auto _ : state) {
        PlaybackRequest request;
        request.scores.push_back(std::make_unique<PlayScore>(staffs, nullptr));
        // The recording is shared and kept outside the request, so it can still be saved after the
        // playback that fed it is gone.
        auto recording = std::make_shared<MixedRecording>(folder / "mix.wav");
        request.recording = recording;
        PlaybackEnvironment environment;
        environment.sampleLibrary = VANTRA_DEFAULT_SAMPLES;
        FixedSoundControls controls;
        const auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        {
            // The block ends the playback before Save. Save is still inside the timed span, since
            // writing the one file is part of this path.
            SteppedPlayback playback(environment, std::move(request), controls);
            playback.Start();
            playback.RunToEnd(std::chrono::hours(1));
        }
        // When Save fails, the iteration is marked as an error and its music adds 0 seconds.
        if (!recording->Save(nullptr, &seconds)) state.SkipWithError("the mix was not saved");
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        music += seconds;
    }
    state.counters["x_real_time"] = music / spent;
    std::filesystem::remove_all(folder);
}

// The iteration count is fixed at five.
BENCHMARK(MixThreeMinutesToOneWav)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

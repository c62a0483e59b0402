#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/MessageBus.h"
#include "platform/MessageQueue.h"
#include "platform/RegisteredMessages.h"
#include "platform/ScriptedUiServices.h"
#include "playback/PlaybackProgress.h"
#include "playback/PcmMix.h"
#include "playback/SteppedPlayback.h"
#include "playback/WavReader.h"
#include "playback/tests/PitchAnalysis.h"
#include "playback/tests/TestLibrary.h"
#include "playback/tests/TestScore.h"

namespace vantra {
namespace {

using namespace std::chrono_literals;

class PlaybackTest : public ::testing::Test {
protected:
    PlaybackTest() {
        m_env.sampleLibrary = test::WriteSmallLibrary(m_folder);
        m_env.ui = &m_ui;
    }

    PlaybackRequest Request(const test::TestScore& score) {
        PlaybackRequest request;
        request.scores.push_back(score.Copy());
        return request;
    }

    // Runs until the streams have started (the state is Feed).
    void RunToFeed(SteppedPlayback& playback) {
        ASSERT_TRUE(playback.Start());
        for (int i = 0; i < 100 && playback.Thread().GetState() != kPlayFeed; ++i) ASSERT_TRUE(playback.Step());
        ASSERT_EQ(playback.Thread().GetState(), kPlayFeed);
    }

    test::TempFolder m_folder;
    ScriptedUiServices m_ui;
    PlaybackEnvironment m_env;
};

TEST_F(PlaybackTest, TwoPipeVoicesAndTheMetronomeEachHaveTheirStreams) {
    test::TestScore score;
    CStaff& first = score.AddStaff();
    first.m_flags |= CStaff::kFlagContinuedByNext;
    score.AddBars(2);
    CStaff& second = score.AddStaff();
    second.m_flags |= CStaff::kFlagContinuesGroup;
    second.SetPartIndex(1);
    score.AddBars(2, 7);
    PlaybackRequest request = Request(score);
    request.options.metronome = true;
    request.options.metronomeSample = 3;
    request.options.leadInBeats = 1;
    FixedSoundControls controls({1.0f, 50, 20, 30, 100, 100, 100, 100, 0});
    SteppedPlayback playback(m_env, std::move(request), controls);
    RunToFeed(playback);
    CAudioStreamServices& services = playback.Thread().Services();
    ASSERT_EQ(services.GetStreamCount(), 3);
    // Stream 0 clicks without drones; streams 1 and 2 are the voices.
    EXPECT_EQ(services.GetStream(0)->GetDronesDevice(), nullptr);
    ASSERT_NE(services.GetStream(1)->GetDronesDevice(), nullptr);
    ASSERT_NE(services.GetStream(2)->GetDronesDevice(), nullptr);
    EXPECT_FLOAT_EQ(services.GetStream(1)->GetDevice()->GetVolumeFactor(), 0.5f);   // melody
    EXPECT_FLOAT_EQ(services.GetStream(0)->GetDevice()->GetVolumeFactor(), 0.3f);   // seconds
    EXPECT_FLOAT_EQ(services.GetStream(2)->GetDevice()->GetVolumeFactor(), 0.3f);   // seconds
    EXPECT_FLOAT_EQ(services.GetStream(1)->GetDronesDevice()->GetVolumeFactor(), 0.2f);
    EXPECT_FLOAT_EQ(services.GetStream(2)->GetDronesDevice()->GetVolumeFactor(), 0.2f);
    // Both voices fall into the same blocks: block n of each is the same beat.
    for (int n = 0; n < 4; ++n) {
        ASSERT_NE(services.GetBeatBlock(0, n), nullptr) << n;
        ASSERT_NE(services.GetBeatBlock(1, n), nullptr) << n;
        EXPECT_EQ(services.GetBeatBlock(1, n)->GetFirstNoteBeat()->m_note->m_pitch, 7);
    }
}

// Two parts, the first in semiquavers and the second in quavers, both
// starting together, two bars of two beats at 80. A step of the progress
// timer that comes late (a busy machine let its thread run seconds of
// music later) retires notes of both parts at once: they reach the
// program in the order they sound, each part's in its own order, not part
// by part. Before, every note of the first part that had begun came before
// the second part's first: the highlight showed the pipes before the
// drums' roll-in.
TEST_F(PlaybackTest, NoticesOfALateProgressStepComeInTheOrderTheNotesSound) {
    test::TestScore score;
    score.AddStaff().m_flags |= CStaff::kFlagContinuedByNext;
    for (int bar = 0; bar < 2; ++bar) {
        score.AddBar();
        for (int n = 0; n < 8; ++n) score.AddNote(5, 4, n % 4 == 0);
    }
    CStaff& second = score.AddStaff();
    second.m_flags |= CStaff::kFlagContinuesGroup;
    second.SetPartIndex(1);
    for (int bar = 0; bar < 2; ++bar) {
        score.AddBar();
        for (int n = 0; n < 4; ++n) score.AddNote(7, 8, n % 2 == 0);
    }
    // When a note begins: its part's note length times its place in the bar
    // (bars are numbered through the score: the second part's are 3 and 4).
    const auto soundsAt = [&](const CNote* note) {
        const std::string label = test::Label(note);
        const int bar = (std::stoi(label.substr(0, label.find('.'))) - 1) % 2;
        const int place = std::stoi(label.substr(label.find('.') + 1)) - 1;
        return bar * 1.5 + place * (note->GetStaff() == &second ? 0.375 : 0.1875);
    };
    MessageBus bus;
    MessageQueue gui;
    m_env.bus = &bus;
    m_env.guiThread = &gui;
    std::vector<const CNote*> shown;
    const MessageBus::Subscription progress = bus.Subscribe(messages::UWM_PLAY_PROGRESS(), [&](const Message& message) {
        const auto* notice = message.PayloadAs<PlaybackProgress>();
        if (notice && notice->note && !notice->isFinal) shown.push_back(notice->note);
        return 0;
    });
    PlaybackRequest request;
    request.scores.push_back(score.Copy(reinterpret_cast<CVantraView*>(0x1000)));
    FixedSoundControls controls;
    SteppedPlayback playback(m_env, std::move(request), controls);
    RunToFeed(playback);
    ASSERT_EQ(playback.Thread().Services().GetStreamCount(), 2);
    // On time for a while, each output's queue filling to half a second of
    // music; then the timer thread runs late by that much, so that its step
    // finds the outputs have played all of it.
    while (!playback.HasEnded() && playback.GetClock().NowMs().count() < 60000) {
        playback.RunUntil(playback.GetClock().Now() + 300ms);
        playback.GetClock().Advance(600ms);
        playback.Step();
    }
    ASSERT_TRUE(playback.HasEnded());
    gui.ProcessPending();
    ASSERT_EQ(shown.size(), 24u) << "every note once";
    std::string order;
    for (const CNote* note : shown) order += test::Label(note) + (note->GetStaff() == &second ? "b " : "a ");
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_LE(soundsAt(shown[i - 1]), soundsAt(shown[i])) << "notice " << i << " of " << order;
    }
}

TEST_F(PlaybackTest, CountInClicksFillTheFirstBlocksOnceAndALoopReturnsToTheMusic) {
    test::TestScore score;
    score.AddStaff();
    score.AddBars(2);
    score.Staff(0).GetLastBar()->m_notes.GetTail()->SetHighlight(true, 1);  // the loop mark
    PlaybackRequest request = Request(score);
    request.loopMode = 1;
    request.options.metronome = true;
    request.options.metronomeSample = 3;
    request.options.leadInBeats = 3;
    FixedSoundControls controls;
    SteppedPlayback playback(m_env, std::move(request), controls);
    RunToFeed(playback);
    CAudioStreamServices& services = playback.Thread().Services();
    CAudioStream* clicks = services.GetStream(0);
    CAudioStream* music = services.GetStream(1);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetBlock(0), nullptr);
    EXPECT_EQ(music->GetBlock(1), nullptr);
    ASSERT_NE(music->GetBlock(2), nullptr);
    EXPECT_EQ(services.GetLoopStartBlock(), 2);
    for (int n = 0; n <= 2; ++n) EXPECT_TRUE(clicks->GetBlock(n)->GetFirstNoteBeat()->m_oneShot) << n;
    EXPECT_FALSE(clicks->GetBlock(3)->GetFirstNoteBeat()->m_oneShot);
    // Play on: the loop comes round again, and the count-in stays silent.
    playback.RunUntil(playback.GetClock().Now() + 8s);
    EXPECT_EQ(playback.Thread().GetState(), kPlayFeed) << "a loop never drains";
    EXPECT_EQ(clicks->GetBlock(0)->GetFirstNoteBeat()->m_note->m_duration, 0);
    EXPECT_EQ(clicks->GetBlock(1)->GetFirstNoteBeat()->m_note->m_duration, 0);
    EXPECT_GE(services.GetCurrentBlock(), 2);
    playback.Thread().SetState(kPlayStop);
    EXPECT_TRUE(playback.RunToEnd(playback.GetClock().Now() + 1s));
}

TEST_F(PlaybackTest, AWholeNoteBecomesFourBeatsAndOnDrumsTheContinuationsAreRests) {
    for (const int kind : {CStaff::kKindPipe, CStaff::kKindDrum}) {
        test::TestScore score;
        score.AddStaff(kind, 80, kind == CStaff::kKindDrum ? 2 : 1, 4, 4);
        score.AddBar();
        score.AddNote(6, 64);
        FixedSoundControls controls;
        SteppedPlayback playback(m_env, Request(score), controls);
        RunToFeed(playback);
        CAudioStreamServices& services = playback.Thread().Services();
        const CNote* first = services.GetBeatBlock(0, 0)->GetFirstNoteBeat()->m_note;
        EXPECT_EQ(first->m_duration, 16);
        EXPECT_TRUE(first->IsTied());
        for (int n = 1; n <= 3; ++n) {
            const CNote* rest = services.GetBeatBlock(0, n)->GetFirstNoteBeat()->m_note;
            EXPECT_EQ(rest->m_duration, 16);
            EXPECT_EQ(rest->IsRest(), kind == CStaff::kKindDrum) << n;
        }
        EXPECT_EQ(services.GetBeatBlock(0, 4), nullptr);
    }
}

TEST_F(PlaybackTest, ATripletOfThreeEighthsFillsOneBeat) {
    test::TestScore score;
    score.AddStaff();
    score.AddBar();
    CNote& a = score.AddNote(5, 8);
    a.SetTuplet(3, 2, 3, 0);
    score.AddNote(6, 8, false);
    score.AddNote(7, 8, false);
    score.AddNote(8, 16);
    FixedSoundControls controls;
    SteppedPlayback playback(m_env, Request(score), controls);
    RunToFeed(playback);
    CAudioStreamServices& services = playback.Thread().Services();
    EXPECT_EQ(services.GetBeatBlock(0, 0)->GetNoteBeatCount(), 3);
    EXPECT_EQ(services.GetBeatBlock(0, 1)->GetNoteBeatCount(), 1);
}

TEST_F(PlaybackTest, SaveToWaveWithoutASoundCardRecordsTheMusicAtItsTempo) {
    test::TestScore score;
    score.AddStaff(CStaff::kKindPipe, 80);
    score.AddBars(3);
    score.AddBar(CBar::kBarLineRightRepeat);
    score.AddNote(5);
    score.AddNote(5);
    PlaybackRequest request = Request(score);
    request.recordToWave = true;
    request.wavePath = {(m_folder.Path() / "take").string(), ".wav"};
    FixedSoundControls controls;
    SteppedPlayback playback(m_env, std::move(request), controls);
    ASSERT_TRUE(playback.Start());
    ASSERT_TRUE(playback.RunToEnd(60s));
    const auto wav = ReadWavFile(m_folder.File("take_0.wav"));
    ASSERT_TRUE(wav);
    // 4 bars of 2 beats, twice: 16 beats of 750 ms, then silence.
    const auto samples = test::Pcm16ToDoubles(wav->data.data(), wav->data.size());
    std::size_t last = samples.size();
    while (last > 0 && samples[last - 1] == 0) --last;
    EXPECT_NEAR(static_cast<double>(last) / 11025.0, 12.0, 0.01);
    EXPECT_TRUE(ReadWavFile(m_folder.File("take_0_drones.wav")));
}

// A recording mixes every output into one file: the same run also records
// each output to a file of its own, and the mix is their clipped sum.
TEST_F(PlaybackTest, AMixedRecordingIsTheSumOfWhatEveryOutputPlayed) {
    test::TestScore score;
    score.AddStaff(CStaff::kKindPipe, 80);
    score.AddBars(3);
    PlaybackRequest request = Request(score);
    request.recordToWave = true;
    request.wavePath = {(m_folder.Path() / "take").string(), ".wav"};
    auto recording = std::make_shared<MixedRecording>(m_folder.File("mix.wav"));
    request.recording = recording;
    FixedSoundControls controls;
    {
        SteppedPlayback playback(m_env, std::move(request), controls);
        ASSERT_TRUE(playback.Start());
        ASSERT_TRUE(playback.RunToEnd(60s));
    }
    EXPECT_EQ(recording->Tracks(), 2) << "the voice and its drones";
    std::string error;
    double seconds = 0;
    ASSERT_TRUE(recording->Save(&error, &seconds)) << error;
    const auto voice = ReadWavFile(m_folder.File("take_0.wav"));
    const auto drones = ReadWavFile(m_folder.File("take_0_drones.wav"));
    const auto mixed = ReadWavFile(m_folder.File("mix.wav"));
    ASSERT_TRUE(voice && drones && mixed);
    EXPECT_EQ(mixed->format.samplesPerSec, voice->format.samplesPerSec);
    const auto a = test::Pcm16ToDoubles(voice->data.data(), voice->data.size());
    const auto b = test::Pcm16ToDoubles(drones->data.data(), drones->data.size());
    const auto sum = test::Pcm16ToDoubles(mixed->data.data(), mixed->data.size());
    // 3 bars of 2 beats at 80: 4.5 s of music, half a second of the silence after it.
    std::size_t last = a.size();
    while (last > 0 && a[last - 1] == 0) --last;
    EXPECT_NEAR(static_cast<double>(last) / 11025.0, 4.5, 0.01);
    EXPECT_NEAR(seconds, static_cast<double>(sum.size()) / voice->format.samplesPerSec, 1e-9);
    // The mix ends half a second after its sound, however long the streams
    // ran on; it is their sum, lowered only around peaks past its ceiling.
    std::size_t sounding = sum.size();
    while (sounding > 0 && sum[sounding - 1] == 0) --sounding;
    EXPECT_EQ(sum.size(), sounding + voice->format.samplesPerSec / 2);
    EXPECT_EQ(test::SamplesOffTheLimitedSum(sum, a, b, voice->format.samplesPerSec), 0u);
}

TEST_F(PlaybackTest, AVoiceWhoseSampleIsMissingStopsThePlaybackWithAMessage) {
    test::TestScore score;
    score.AddStaff();
    score.AddBars(1);
    PlaybackRequest request = Request(score);
    request.scores.front()->Staffs().GetHead()->GetFirstBar()->m_instrument = 9;
    FixedSoundControls controls;
    SteppedPlayback playback(m_env, std::move(request), controls);
    ASSERT_TRUE(playback.Start());
    EXPECT_TRUE(playback.RunToEnd(1s));
    EXPECT_EQ(m_ui.LastText(),
              "Unable to allocate a sound buffer for voice 1, sample 9.\nInvalid Sample 9.\n"
              "Check all samples exist in sample file.\nThe problem could be on the next document.");
}

TEST_F(PlaybackTest, ABeatLongerThanTheRingIsWrittenInPartsAndPlaysWhole) {
    // At 10 beats a minute a beat lasts 6 s, more than the 5 s ring holds.
    test::TestScore score;
    score.AddStaff(CStaff::kKindPipe, 10);
    score.AddBars(1);
    PlaybackRequest request = Request(score);
    request.recordToWave = true;
    request.wavePath = {(m_folder.Path() / "slow").string(), ".wav"};
    FixedSoundControls controls;
    SteppedPlayback playback(m_env, std::move(request), controls);
    ASSERT_TRUE(playback.Start());
    ASSERT_TRUE(playback.RunToEnd(120s));
    const auto wav = ReadWavFile(m_folder.File("slow_0.wav"));
    ASSERT_TRUE(wav);
    const auto samples = test::Pcm16ToDoubles(wav->data.data(), wav->data.size());
    std::size_t last = samples.size();
    while (last > 0 && samples[last - 1] == 0) --last;
    EXPECT_NEAR(static_cast<double>(last) / 11025.0, 12.0, 0.01);
}

TEST_F(PlaybackTest, DrumStrokesStartWholeAndAreCutOrFollowedBySilence) {
    // The small library's drum blocks are 500 samples of 1000 + block.
    test::TestScore score;
    score.AddStaff(CStaff::kKindDrum, 80, 2);
    score.AddBar();
    CNote& flam = score.AddNote(6, 1, false);  // a flam gracenote: block 0, 20 ms
    flam.m_shape = CNote::kShapeFlam;
    flam.m_playLength = 20;  // given by hand: the gracenote table's value does not apply
    flam.m_flags |= CNote::kFlagManualPlayLength;
    score.AddNote(6, 16);                       // a tap: block 6, a whole beat
    score.AddNote(6, 16);
    PlaybackRequest request = Request(score);
    request.recordToWave = true;
    request.wavePath = {(m_folder.Path() / "drums").string(), ".wav"};
    FixedSoundControls controls;
    SteppedPlayback playback(m_env, std::move(request), controls);
    ASSERT_TRUE(playback.Start());
    ASSERT_TRUE(playback.RunToEnd(30s));
    const auto wav = ReadWavFile(m_folder.File("drums_0.wav"));
    ASSERT_TRUE(wav);
    const auto at = [&](std::size_t sample) {
        return static_cast<int>(static_cast<std::int16_t>(wav->data[2 * sample] | wav->data[2 * sample + 1] << 8));
    };
    // 20 ms of the flam block (221 samples), cut there.
    EXPECT_EQ(at(0), 1000);
    EXPECT_EQ(at(220), 1000);
    // The tap: its 500 samples whole, then silence to the end of the beat.
    EXPECT_EQ(at(221), 1006);
    EXPECT_EQ(at(221 + 499), 1006);
    EXPECT_EQ(at(221 + 500), 0);
    EXPECT_EQ(at(221 + 8000), 0);
    // The second tap starts its stroke from the beginning again.
    EXPECT_EQ(at(221 + 8269), 1006);
}

// Message boxes that stop the playback while they are shown, as a user
// pressing Stop during scheduling would.
class StoppingUi : public ScriptedUiServices {
public:
    int MessageBox(std::string_view text, int type) override {
        if (m_thread) m_thread->SetState(kPlayStop);
        return ScriptedUiServices::MessageBox(text, type);
    }
    CSoundThread* m_thread = nullptr;
};

TEST_F(PlaybackTest, AStopDuringSchedulingIsNeverLost) {
    test::TestScore score;
    score.AddStaff();
    score.AddBars(1);
    score.AddBar(CBar::kBarLineThinThick, CBar::kFlagDaCapo);  // runs away: reported while scheduling
    score.AddNote(5);
    StoppingUi ui;
    m_env.ui = &ui;
    FixedSoundControls controls;
    SteppedPlayback playback(m_env, Request(score), controls);
    ui.m_thread = &playback.Thread();
    ASSERT_TRUE(playback.Start());
    ASSERT_TRUE(playback.Step());  // the Schedule tick
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(playback.Thread().GetState(), kPlayStop) << "scheduling must not overwrite the Stop";
    EXPECT_TRUE(playback.RunToEnd(1s));
    EXPECT_EQ(playback.Thread().Services().GetStream(0)->GetDevice()->GetPlayedBytes(), 0);
}

TEST_F(PlaybackTest, PlayingStartsAtTheStartPositionReachedThroughTheRepeats) {
    test::TestScore score;
    score.AddStaff();
    score.AddBars(1);
    score.AddBar(CBar::kBarLineRightRepeat);
    score.AddNote(6);
    score.AddNote(7);
    score.AddBars(1, 8);
    PlaybackRequest request;
    request.scores.push_back(score.Copy());
    PlayScore& copy = *request.scores.front();
    // Start at the second note of bar 2: it plays, then the repeat takes the
    // music back to bar 1.
    CBar* bar2 = copy.Staffs().GetHead()->m_bars.GetAt(copy.Staffs().GetHead()->m_bars.FindIndex(1));
    request.startNote = bar2->m_notes.GetTail();
    request.startBar = bar2;
    request.startStaff = copy.Staffs().GetHead();
    FixedSoundControls controls;
    SteppedPlayback playback(m_env, std::move(request), controls);
    RunToFeed(playback);
    CAudioStreamServices& services = playback.Thread().Services();
    std::string order;
    for (int n = 0; services.GetBeatBlock(0, n); ++n) order += test::Label(services.GetBeatBlock(0, n)->GetFirstNoteBeat()->m_note) + " ";
    EXPECT_EQ(order, "2.2 1.1 1.2 2.1 2.2 3.1 3.2 ");
}

// Pipes and drums played together, two lines of two bars at 80: the drums
// of the second line stop after its first bar, the bar under the pipes'
// last bar left empty (as drums copied into the first bars of the last
// line leave it).
test::TestScore BandWhoseDrumsStopEarly() {
    test::TestScore score;
    for (int line = 0; line < 2; ++line) {
        score.AddStaff().m_flags |= CStaff::kFlagContinuedByNext;
        score.AddBars(2);
        CStaff& drums = score.AddStaff(CStaff::kKindDrum, 80, 2);
        drums.m_flags |= CStaff::kFlagContinuesGroup;
        drums.SetPartIndex(1);
        score.AddBars(line == 0 ? 2 : 1, 7);
        if (line == 1) score.AddBar();
    }
    return score;
}

// How long the recorded file sounds, in seconds.
double SoundingSeconds(const std::filesystem::path& file) {
    const auto wav = ReadWavFile(file);
    if (!wav) return -1.0;
    const auto samples = test::Pcm16ToDoubles(wav->data.data(), wav->data.size());
    std::size_t last = samples.size();
    while (last > 0 && samples[last - 1] == 0) --last;
    return static_cast<double>(last) / wav->format.samplesPerSec;
}

// A band whose drums have nothing to play in the last bars plays to the end
// of its pipes, whether the scheduler counted the beats of every part or
// stopped counting where the drums stop: the stream whose blocks run out
// first waits at the end for the others. It used to stop the count there,
// the other streams waiting for it without end; the bound on the played
// time is the watchdog.
TEST_F(PlaybackTest, ABandWhoseDrumsStopBeforeThePipesPlaysToThePipesEnd) {
    struct Case {
        const char* name;
        bool countShort;  // the block count cut back to where the drums stop
    };
    for (const Case c : {Case{"as scheduled", false}, Case{"counted to the drums' end", true}}) {
        SCOPED_TRACE(c.name);
        const test::TestScore score = BandWhoseDrumsStopEarly();
        PlaybackRequest request = Request(score);
        request.recordToWave = true;
        const std::string take = std::string("band ") + (c.countShort ? "short" : "scheduled");
        request.wavePath = {(m_folder.Path() / take).string(), ".wav"};
        FixedSoundControls controls;
        SteppedPlayback playback(m_env, std::move(request), controls);
        ASSERT_TRUE(playback.Start());
        for (int i = 0; i < 100 && playback.Thread().GetState() != kPlayStart; ++i) ASSERT_TRUE(playback.Step());
        ASSERT_EQ(playback.Thread().GetState(), kPlayStart);
        CAudioStreamServices& services = playback.Thread().Services();
        // 4 bars of 2 beats of the pipes.
        EXPECT_EQ(services.GetBlockCount(), 8);
        if (c.countShort) services.SetBlockCount(6);
        ASSERT_TRUE(playback.RunToEnd(60s)) << "the playback ends";
        // 8 beats of 750 ms; the drums' last stroke is struck in the sixth.
        EXPECT_NEAR(SoundingSeconds(m_folder.File(take + "_0.wav")), 6.0, 0.01) << "the pipes";
        const double drums = SoundingSeconds(m_folder.File(take + "_1.wav"));
        EXPECT_GT(drums, 3.75) << "the drums";
        EXPECT_LT(drums, 4.5) << "the drums";
    }
}

TEST(PlayClockTest, MinutesAndSecondsInTheClockFont) {
    EXPECT_EQ(FormatPlayClock(12 * 60 + 5), "RS[QV");
    EXPECT_EQ(FormatPlayClock(0), "QQ[QQ");
}

}  // namespace
}  // namespace vantra

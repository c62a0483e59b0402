/*
 * Tests how an audio stream turns the notes of a beat block into millisecond durations and byte
 * lengths. The fixture wires a PlaybackEnvironment to a manual clock, a small library written to a
 * temporary folder and stepped outputs. Each test builds notes in a test score and wraps them in a
 * CBeatBlock handed to CAudioStreamServices. It then takes the stream, adds a block to it and
 * computes that block's length. Expression and tempo settings are made on the services before
 * AddBeatBlock, and AddBlock comes before ComputeBlockLength.
 */
#include <gtest/gtest.h>

#include "platform/ManualClock.h"
#include "playback/CAudioStreamServices.h"
#include "playback/PlaybackEnvironment.h"
#include "playback/SteppedAudioOutput.h"
#include "playback/tests/TestLibrary.h"
#include "playback/tests/TestScore.h"

namespace vantra {
namespace {

// Note flag bits ORed into m_flags; in these tests kPointing lets bar pointing and gracing change
// a note's duration.
constexpr std::uint32_t kPointing = 0x40;
// With kBeating set, the bar's beating word lengthens an emphasised beat.
constexpr std::uint32_t kBeating = 0x80;

class DurationTest : public ::testing::Test {
protected:
    DurationTest() {
        // The environment keeps a pointer to the fixture's clock, and makeOutput captures this, so
        // services built from m_env must not outlive the fixture.
        m_env.clock = &m_clock;
        m_env.sampleLibrary = test::WriteSmallLibrary(m_folder);
        m_env.makeOutput = [this] { return std::make_unique<SteppedAudioOutput>(m_clock); };
    }

    // One block of the given notes (pitch, play length, flags), at tempo;
    // returns the durations the stream gives them.
    std::vector<int> Durations(int tempo, float factor, std::vector<std::tuple<int, int, std::uint32_t>> notes,
                               int barPointing = 0, int gracingTenths = 10, int gracingPercent = 100) {
        // m_score is shared by the fixture, so each call within one test adds another staff and
        // bar to the same score.
        CAudioStreamServices services(m_env);
        services.SetTempo(tempo);
        services.SetTempoFactor(factor);
        // The first argument is the gracing slider in percent; 100 leaves gracenotes as the bar
        // sets them, and 150 adds half again.
        services.SetExpression(gracingPercent, 100, 100, 0);
        m_score.AddStaff(CStaff::kKindPipe, tempo);
        CBar& bar = m_score.AddBar();
        bar.m_pointing = barPointing;
        bar.m_gracing = gracingTenths;
        auto block = std::make_unique<CBeatBlock>(1);
        // Sixteen ticks make a quarter note, one beat: at 80 beats a minute that is 60000 / 80 =
        // 750 ms.
        block->SetExpectedLength(16);
        block->SetTempoWord(static_cast<std::uint16_t>(tempo));
        for (const auto& [ticks, playLength, flags] : notes) {
            // Each tuple gives the note's length in ticks first, then its play length, then its
            // flags.
            CNote& note = m_score.AddNote(5, ticks);
            note.m_playLength = static_cast<std::uint16_t>(playLength);
            note.m_flags |= flags;
            block->AddNoteBeat(std::make_unique<CNoteBeat>(&note, 1, nullptr));
        }
        std::string error;
        EXPECT_TRUE(services.AddBeatBlock(1, 0, 0, std::move(block), error)) << error;
        CAudioStream* stream = services.GetStream(0);
        stream->AddBlock(1, nullptr);
        const int bytes = stream->ComputeBlockLength(0);
        std::vector<int> durations;
        int sum = 0;
        for (const auto& entry : stream->GetBlock(0)->Entries()) {
            durations.push_back(entry->m_duration);
            sum += entry->m_byteLength;
        }
        // The byte length ComputeBlockLength returns must equal the sum of the entries' byte
        // lengths, so no bytes are lost between entries.
        EXPECT_EQ(bytes, sum);
        return durations;
    }

    test::TempFolder m_folder;
    ManualClock m_clock;
    PlaybackEnvironment m_env;
    test::TestScore m_score;
};

TEST_F(DurationTest, QuarterNoteFollowsTempoAndTempoFactor) {
    EXPECT_EQ(Durations(80, 1.0f, {{16, 1000, 0}}), std::vector<int>{750});
    // A tempo factor of 1.25 shortens the beat: 750 / 1.25 = 600 ms.
    EXPECT_EQ(Durations(80, 1.25f, {{16, 1000, 0}}), std::vector<int>{600});
}

TEST_F(DurationTest, PointingMovesTimeFromTheShortNoteOfADottedPairToTheLongOne) {
    // At 60 beats a minute a beat is 1000 ms: 750 + 250 before pointing.
    const std::uint32_t dotted = CNote::kFlagDotted | kPointing;
    // Bar pointing 20 moves 100 ms of the 1000 ms beat: 750 + 100 = 850 and 250 - 100 = 150.
    EXPECT_EQ(Durations(60, 1.0f, {{12, 750, dotted}, {4, 250, kPointing}}, 20), (std::vector<int>{850, 150}));
    // A pointing of 120 would take the short note below zero: it gets 0 ms.
    EXPECT_EQ(Durations(60, 1.0f, {{12, 750, dotted}, {4, 250, kPointing}}, 120), (std::vector<int>{1350, 0}));
    // Without the pointing flag nothing moves.
    EXPECT_EQ(Durations(60, 1.0f, {{12, 750, CNote::kFlagDotted}, {4, 250, 0}}, 20), (std::vector<int>{750, 250}));
}

TEST_F(DurationTest, GracingStretchesGracenotesByTheBarAndTheSlider) {
    // A gracenote's play length is milliseconds; bar gracing 20 tenths
    // doubles it, a Gracing slider at 150 adds half again.
    EXPECT_EQ(Durations(80, 1.0f, {{1, 40, 0}}), std::vector<int>{40});
    // Bar gracing 20 tenths doubles the 40 ms gracenote to 80 ms; the slider at 150 then gives 80
    // × 1.5 = 120.
    EXPECT_EQ(Durations(80, 1.0f, {{1, 40, kPointing}}, 0, 20), std::vector<int>{80});
    EXPECT_EQ(Durations(80, 1.0f, {{1, 40, kPointing}}, 0, 20, 150), std::vector<int>{120});
    // kFlagManualPlayLength keeps the written 40 ms despite the bar's gracing.
    EXPECT_EQ(Durations(80, 1.0f, {{1, 40, kPointing | CNote::kFlagManualPlayLength}}, 0, 20), std::vector<int>{40});
}

TEST_F(DurationTest, BeatingLengthensEmphasisedBeats) {
    // Bar beating word 160 with beat 1 emphasised; the slider at 0: the two
    // add up to 10 over the neutral 150.
    CAudioStreamServices services(m_env);
    services.SetExpression(100, 100, 0, 0);
    m_score.AddStaff(CStaff::kKindPipe, 60);
    CBar& bar = m_score.AddBar();
    // The low bits hold the beating word 160, and 0x100 sets the emphasis bit for beat 1.
    bar.m_beating = 160 | 0x100;
    auto block = std::make_unique<CBeatBlock>(1);
    block->SetExpectedLength(16);
    block->SetTempoWord(60);
    CNote& note = m_score.AddNote(5, 16);
    note.m_playLength = 1000;
    note.m_flags |= kBeating;
    block->AddNoteBeat(std::make_unique<CNoteBeat>(&note, 1, nullptr));
    services.SetTempo(60);
    std::string error;
    ASSERT_TRUE(services.AddBeatBlock(1, 0, 0, std::move(block), error)) << error;
    CAudioStream* stream = services.GetStream(0);
    stream->AddBlock(1, nullptr);
    stream->ComputeBlockLength(0);
    // The beat bit of beat 1 is 1 << 8 = 0x100: emphasised, +10 %.
    EXPECT_EQ(stream->GetBlock(0)->Entries()[0]->m_duration, 1100);
}

TEST_F(DurationTest, MillisecondsToBytesKeepsWholeFrames) {
    CAudioStreamServices services(m_env);
    m_score.AddStaff();
    m_score.AddBar();
    CNote& note = m_score.AddNote(5);
    auto block = std::make_unique<CBeatBlock>(1);
    block->AddNoteBeat(std::make_unique<CNoteBeat>(&note, 1, nullptr));
    std::string error;
    ASSERT_TRUE(services.AddBeatBlock(1, 0, 0, std::move(block), error)) << error;
    const CAudioStream* stream = services.GetStream(0);
    // 22050 bytes a second, block align 2: 100 ms is 2205 bytes, made 2206.
    EXPECT_EQ(stream->MsToBytes(100), 2206);
    EXPECT_EQ(stream->MsToBytes(1000), 22050);
}

TEST_F(DurationTest, AMissingBlockIsASilentBeatAndTheEndIsMinusOne) {
    CAudioStreamServices services(m_env);
    services.SetTempo(80);
    m_score.AddStaff();
    m_score.AddBar();
    CNote& note = m_score.AddNote(5);
    auto block = std::make_unique<CBeatBlock>(1);
    block->AddNoteBeat(std::make_unique<CNoteBeat>(&note, 1, nullptr));
    std::string error;
    // At tempo 80 the stream's first block stands for a missing beat.
    ASSERT_TRUE(services.AddBeatBlock(1, 0, 2, std::move(block), error)) << error;
    CAudioStream* stream = services.GetStream(0);
    stream->AddBlock(3, nullptr);
    // A negative length marks a silent beat: it is minus the bytes of 750 ms, one beat at 80.
    EXPECT_EQ(stream->ComputeBlockLength(0), -stream->MsToBytes(750));
    // Index 3 lies past the stream's only block, so the end is reported as -1.
    EXPECT_EQ(stream->ComputeBlockLength(3), -1);
}

}  // namespace
}  // namespace vantra

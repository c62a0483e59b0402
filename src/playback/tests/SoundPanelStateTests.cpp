/*
 * Tests SoundPanelState, the model behind the sound panel. Slider values are clamped to per-slider
 * ranges, and a three-digit display shows the last touched slider, or the effective tempo while
 * playing. Beat toggles form a bit mask, volumes are loaded from and stored to
 * ConfigSettingsTable, and Snapshot copies the values the sound thread uses. Static rules decide
 * which play buttons are enabled.
 */
#include "playback/SoundPanelState.h"

#include <gtest/gtest.h>

#include "settings/ConfigSettingsTable.h"

namespace vantra {
namespace {

TEST(SoundPanelStateTest, KeypadStepsKeepTheTempoBetween50And150) {
    struct Case {
        int start;
        int delta;
        int expected;
    } cases[] = {{150, +1, 150}, {149, +1, 150}, {50, -1, 50}, {51, -1, 50}, {100, +1, 101}};
    for (const Case& c : cases) {
        SoundPanelState state;
        state.SetValue(SoundPanelState::kTempo, c.start);
        state.StepTempo(c.delta);
        EXPECT_EQ(state.Value(SoundPanelState::kTempo), c.expected) << c.start << " " << c.delta;
        // No slider was touched, so the display shows the tempo.
        EXPECT_EQ(state.DisplayedValue(), c.expected) << "the display follows the tempo slider";
    }
}

TEST(SoundPanelStateTest, SlidersStayInTheirRanges) {
    SoundPanelState state;
    // Out-of-range values are clamped: drones to their ceiling of 100, melody to its floor of 0,
    // gracing to its ceiling of 50.
    state.SetValue(SoundPanelState::kDrones, 130);
    state.SetValue(SoundPanelState::kMelody, -4);
    state.SetValue(SoundPanelState::kGracing, 20);
    EXPECT_EQ(state.Value(SoundPanelState::kDrones), 100);
    EXPECT_EQ(state.Value(SoundPanelState::kMelody), 0);
    EXPECT_EQ(state.Value(SoundPanelState::kGracing), 50);
}

TEST(SoundPanelStateTest, ResetMovesThePerformanceSlidersButTheDisplayWaitsForATouch) {
    SoundPanelState state;
    state.SetValue(SoundPanelState::kTempo, 120);
    state.Touch(SoundPanelState::kTempo);
    state.SetValue(SoundPanelState::kPointing, 70);
    state.SetValue(SoundPanelState::kDrones, 40);
    // Beat 0 gives 0x100 and beat 2 gives 0x400, so together they make 0x500.
    state.ToggleBeat(0);
    state.ToggleBeat(2);
    EXPECT_EQ(state.BeatMask(), 0x500);
    // Reset returns tempo and pointing to 100 and clears the beats, but leaves volume sliders and
    // the displayed number as they were.
    state.Reset();
    EXPECT_EQ(state.Value(SoundPanelState::kTempo), 100);
    EXPECT_EQ(state.Value(SoundPanelState::kPointing), 100);
    EXPECT_EQ(state.Value(SoundPanelState::kDrones), 40) << "volumes are not reset";
    EXPECT_EQ(state.BeatMask(), 0);
    EXPECT_EQ(state.DisplayText(), "120") << "the number changes when the slider is touched again";
    state.Touch(SoundPanelState::kTempo);
    EXPECT_EQ(state.DisplayText(), "100");
}

TEST(SoundPanelStateTest, DuringPlaybackTheTempoDisplayShowsTheEffectiveTempo) {
    SoundPanelState state;
    state.SetValue(SoundPanelState::kTempo, 125);
    state.Touch(SoundPanelState::kTempo);
    // 80 * 125 / 100 = 100, so the display shows 100 instead of the slider's 125; a playing tempo
    // of 0 returns it to the slider value.
    state.SetPlayingTempo(80 * 125 / 100);
    EXPECT_EQ(state.DisplayText(), "100");
    state.SetPlayingTempo(0);
    EXPECT_EQ(state.DisplayText(), "125");
    // Touching melody switches the display to that slider; its value 7 is shown padded to three
    // digits.
    state.Touch(SoundPanelState::kMelody);
    state.SetValue(SoundPanelState::kMelody, 7);
    EXPECT_EQ(state.DisplayText(), "007") << "three digits with leading zeros";
}

TEST(SoundPanelStateTest, VolumesComeFromTheSettingsAndCloseStoresThem) {
    ConfigSettingsTable settings;
    settings.SetSettingInt(SoundPanelState::kSettingDronesVolume, 30, 0);
    settings.SetSettingInt(SoundPanelState::kSettingSecondsVolume, 55, 0);
    SoundPanelState state;
    state.LoadVolumes(settings);
    EXPECT_EQ(state.Value(SoundPanelState::kDrones), 30);
    EXPECT_EQ(state.Value(SoundPanelState::kSeconds), 55);
    // Melody has no stored setting, so after loading it stays at full volume.
    EXPECT_EQ(state.Value(SoundPanelState::kMelody), 100) << "an empty setting gives full volume";
    state.SetValue(SoundPanelState::kMelody, 64);
    // StoreVolumes writes every volume back: drones keep the loaded 30, and melody now stores its
    // new 64.
    state.StoreVolumes(settings);
    EXPECT_EQ(settings.GetSettingInt(SoundPanelState::kSettingDronesVolume), 30);
    EXPECT_EQ(settings.GetSettingInt(SoundPanelState::kSettingMelodyVolume), 64);
}

TEST(SoundPanelStateTest, SnapshotCarriesEveryValueTheSoundThreadReads) {
    SoundPanelState state;
    state.SetValue(SoundPanelState::kTempo, 75);
    state.SetValue(SoundPanelState::kMelody, 60);
    state.SetValue(SoundPanelState::kDrones, 20);
    state.SetValue(SoundPanelState::kSeconds, 10);
    state.SetValue(SoundPanelState::kBeating, 140);
    state.ToggleBeat(3);
    const SoundControlValues values = state.Snapshot();
    // A tempo slider of 75 reaches the sound thread as a factor of 75 / 100 = 0.75.
    EXPECT_FLOAT_EQ(values.tempoFactor, 0.75f);
    EXPECT_EQ(values.melodyVolume, 60);
    EXPECT_EQ(values.dronesVolume, 20);
    EXPECT_EQ(values.secondsVolume, 10);
    EXPECT_EQ(values.beating, 140);
    // Beat 3 alone gives 0x800.
    EXPECT_EQ(values.beatMask, 0x800);
}

TEST(SoundPanelStateTest, PlayButtonsFollowLoopAndPlayingState) {
    struct Case {
        bool loop, playing, play, loopOn, stop;
    } cases[] = {{false, false, true, false, false},
                 {true, false, false, true, false},
                 {false, true, false, false, true},
                 {true, true, false, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(SoundPanelState::PlayEnabled(c.loop, c.playing), c.play);
        EXPECT_EQ(SoundPanelState::LoopEnabled(c.loop, c.playing), c.loopOn);
        EXPECT_EQ(SoundPanelState::StopEnabled(c.loop, c.playing), c.stop);
    }
    SoundPanelState state;
    // 125 read as seconds is 2 * 60 + 5, shown as "02:05" through the clock glyphs.
    state.SetClockGlyphs(FormatPlayClock(125));
    EXPECT_EQ(state.ClockText(), "02:05");
}

}  // namespace
}  // namespace vantra

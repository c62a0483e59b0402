/*
 * Checks that PlaybackOptionsFrom copies the sound-page flags, metronome sample, lead-in and voice
 * count from AppFields. It also checks that a gracenote entry of 0 keeps the built-in length, and
 * that OutputDeviceFrom gives -1 for default fields and one less than a stored device.
 */
#include <gtest/gtest.h>

#include "playback/PlaybackSettings.h"

namespace vantra {
namespace {

TEST(PlaybackSettingsTest, SoundPageOptionsAndOutputDeviceComeFromTheSettings) {
    AppFields fields;
    fields.m_bContinuePlaying = 1;
    fields.m_bPlayGroupsAsParts = 1;
    fields.m_bStrictTempo = 1;
    fields.m_bMetronome = 1;
    fields.m_nMetronomeSample = 3;  // the metronome is sample 3
    fields.m_nLeadInBeats = 2;
    fields.m_graceTable[0] = 45;
    fields.m_graceTable[9] = 0;  // unset: the built-in value stays
    const PlaybackOptions options = PlaybackOptionsFrom(fields, 12);
    EXPECT_TRUE(options.continuePlaying);
    EXPECT_TRUE(options.tabGroupsAsParts);
    EXPECT_TRUE(options.strictTempo);
    // No field sets it above, so it stays off.
    EXPECT_FALSE(options.graceFollowsTempo);
    EXPECT_TRUE(options.metronome);
    EXPECT_EQ(options.metronomeSample, 3);
    EXPECT_EQ(options.leadInBeats, 2);
    EXPECT_EQ(options.voiceCount, 12);
    EXPECT_EQ(options.gracenoteLengths[0], 45);
    EXPECT_EQ(options.gracenoteLengths[9], 100);
    EXPECT_EQ(OutputDeviceFrom(fields), -1);
    fields.m_nOutputDevice = 2;
    // A stored device of 2 comes back as 1.
    EXPECT_EQ(OutputDeviceFrom(fields), 1);
}

}  // namespace
}  // namespace vantra

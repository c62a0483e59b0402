/*
 * Checks how WaveCapturePath names the parts of a capture. For inserts an underscore and the part
 * name before the file name's extension, and ProposedName gives a score's path a .wav extension.
 */
#include "playback/WaveCapturePath.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

TEST(WaveCapturePathTest, TheExtensionIsTakenFromTheFileNameOnlyAndNothingIsAPlaceholder) {
    struct Case {
        std::string chosen;
        std::string part0;
    } cases[] = {
        {"/home/p/Tune.wav", "/home/p/Tune_0.wav"},
        {"/home/p/100% reels/Tune.wav", "/home/p/100% reels/Tune_0.wav"},
        {"/home/p/%s%d/Tune.wav", "/home/p/%s%d/Tune_0.wav"},
        {"/home/p/v1.2/Tune", "/home/p/v1.2/Tune_0"},
        {"/home/p/.wav", "/home/p/.wav_0"},
        {"Tune.take.wav", "Tune.take_0.wav"},
    };
    // A dot in a folder name adds no extension, and neither does a name that is all extension
    // (.wav). A % stays literal.
    for (const Case& c : cases) EXPECT_EQ(WaveCapturePath::FromChosen(c.chosen).For("0"), c.part0) << c.chosen;
    EXPECT_EQ(WaveCapturePath::FromChosen("/m/Tune.wav").For("1_drones"), "/m/Tune_1_drones.wav");
}

TEST(WaveCapturePathTest, TheProposedNameIsTheScoreWithAWaveExtension) {
    EXPECT_EQ(WaveCapturePath::ProposedName("/m/Tune.vt3"), "/m/Tune.wav");
    EXPECT_EQ(WaveCapturePath::ProposedName("/m/v2.0/Tune"), "/m/v2.0/Tune.wav");
    EXPECT_EQ(WaveCapturePath::ProposedName(""), "");
}

}  // namespace
}  // namespace vantra

/*
 * Checks that the default sample library in the source tree loads and that its blocks sound right.
 * Each test loads the library by itself, through CSample::Load or LoadSampleDesc. Blocks are
 * fetched by number and their 16-bit PCM is turned into doubles. The test pitch helpers then
 * measure those doubles at 11025 Hz against the expected frequencies.
 */
#include <gtest/gtest.h>

#include "settings/SampleDesc.h"
#include "playback/CSample.h"
#include "playback/tests/PitchAnalysis.h"

namespace vantra {
namespace {

// The path is built from VANTRA_SOURCE_DIR, so the tests read the library file in the resources
// folder of the source tree.
const std::filesystem::path kLibrary = std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "Vantra3.mpl";

// The default library's chanter notes, in the blocks their staff positions
// select, on the Highland pipe scale with low A at 480 Hz.
TEST(DefaultLibraryTest, ChanterNotesAreWithinTenCentsOfThePipeScale) {
    // Each row is a block number, its expected frequency and a name for failure messages; C sharp
    // and F sharp each appear in two blocks, 14 and 15, 20 and 21.
    const struct {
        int block;
        double hz;
        const char* note;
    } notes[] = {{8, 420, "low G"},  {10, 480, "low A"}, {12, 540, "B"},      {14, 600, "C sharp"},
                 {15, 600, "C sharp"}, {16, 640, "D"},    {18, 720, "E"},      {20, 800, "F sharp"},
                 {21, 800, "F sharp"}, {22, 840, "high G"}, {24, 960, "high A"}};
    CSample pipes(1);
    std::string error;
    int count = 0;
    ASSERT_TRUE(pipes.Load(kLibrary, 1, error, count)) << error;
    ASSERT_EQ(pipes.GetKind(), SampleKind::Pipes);
    for (const auto& n : notes) {
        const CSampleBlock* block = pipes.GetBlock(n.block);
        ASSERT_NE(block, nullptr) << n.note;
        const auto samples = test::Pcm16ToDoubles(block->GetData(), static_cast<std::size_t>(block->GetLength()));
        // The 200 to 1500 Hz search range brackets every expected note, from low G at 420 Hz to
        // high A at 960 Hz, with room either side.
        const double pitch = test::EstimatePitch(samples, 11025, 200, 1500);
        // Ten cents is about 0.58 % of the frequency; at low A, 480 Hz, that allows roughly 2.8 Hz
        // either way.
        EXPECT_NEAR(test::CentsBetween(pitch, n.hz), 0.0, 10.0) << n.note << " measured " << pitch << " Hz";
    }
}

TEST(DefaultLibraryTest, DronesSoundTheTenorAndBassA) {
    CSample pipes(1);
    std::string error;
    int count = 0;
    ASSERT_TRUE(pipes.Load(kLibrary, 1, error, count)) << error;
    const CSampleBlock* drones = pipes.GetDroneBlock();
    ASSERT_NE(drones, nullptr);
    // The 150 to 300 Hz pitch search below leaves out the bass drone's 120 Hz, so the estimate
    // settles on the tenor A at 240 Hz.
    const auto samples = test::Pcm16ToDoubles(drones->GetData(), static_cast<std::size_t>(drones->GetLength()));
    // The tenor drones' A dominates; the bass drone adds the A below.
    EXPECT_NEAR(test::CentsBetween(test::EstimatePitch(samples, 11025, 150, 300), 240.0), 0.0, 10.0);
    // 120 Hz is an octave below the tenor A; its level as measured by RelativeLevel must exceed
    // 0.05, showing the bass drone sounds.
    EXPECT_GT(test::RelativeLevel(samples, 11025, 120.0), 0.05);
}

TEST(DefaultLibraryTest, HoldsPipesDrumsAndMetronomeWithTheBlocksPlaybackPlays) {
    int count = 0;
    std::vector<std::string> descriptions;
    std::vector<unsigned> grace;
    std::string error;
    ASSERT_TRUE(LoadSampleDesc(kLibrary, "", count, descriptions, 0, grace, &error)) << error;
    // Three samples are expected in the library file: pipes, drums and a third of kind Other.
    ASSERT_EQ(count, 3);
    const struct {
        int number;
        SampleKind kind;
        std::vector<int> blocks;
    } samples[] = {{1, SampleKind::Pipes, {2, 8, 10, 12, 14, 15, 16, 18, 20, 21, 22, 24}},
                   {2, SampleKind::Drums, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                   {3, SampleKind::Other, {5, 8}}};
    for (const auto& s : samples) {
        CSample sample(s.number);
        ASSERT_TRUE(sample.Load(kLibrary, s.number, error, count)) << error;
        EXPECT_EQ(sample.GetKind(), s.kind) << s.number;
        // Every sample must be 11025 Hz, one channel, 16 bits, the rate the pitch measurements
        // above assume.
        EXPECT_EQ(sample.GetFormat(), WaveFormat::Pcm(11025, 1, 16));
        for (int b : s.blocks) EXPECT_NE(sample.GetBlock(b), nullptr) << "sample " << s.number << " block " << b;
    }
}

}  // namespace
}  // namespace vantra

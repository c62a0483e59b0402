/*
 * Tests reading libraries built by SampleLibraryWriter::Encode. CSample::Load picks one sample by
 * its number and exposes its blocks, its kind, its drone block and a silence block, and it reports
 * how many samples the library holds. LoadSampleDesc reads the same descriptions separately. The
 * fixture writes the bytes to a temporary file, and TestLibrary's word helpers read and patch
 * 32-bit values at byte offsets to find and break given spots.
 */
#include <gtest/gtest.h>

#include "settings/SampleDesc.h"
#include "playback/CSample.h"
#include "playback/SampleLibraryFile.h"
#include "playback/tests/TestLibrary.h"

namespace vantra {
namespace {

using test::MakeSample;

const WaveFormat kMono16 = WaveFormat::Pcm(11025, 1, 16);

class SampleLibraryTest : public ::testing::Test {
protected:
    // Three samples: pipes with a drone, drums, and a pipes sample whose
    // drone block is empty.
    std::string Library() const {
        // Each pair gives a block number and that block's length; blocks left out, such as block 1
        // of the chanter, load as null.
        return SampleLibraryWriter::Encode(
            kMono16, {MakeSample("Pipes\tChanter", {{0, 8}, {2, 6}, {5, 4}}),
                      MakeSample("Drums\tSide drum", {{2, 10}, {9, 2}}), MakeSample("Pipes\tNo drone", {{3, 4}})});
    }
    std::filesystem::path Save(const std::string& bytes) const {
        const auto path = m_folder.File("lib.mpl");
        test::WriteBytes(path, bytes);
        return path;
    }
    // Every call rewrites the same lib.mpl, so two loads from different bytes cannot both be kept.
    bool Load(const std::string& bytes, int number, CSample& sample, std::string& error, int& count) const {
        return sample.Load(Save(bytes), number, error, count);
    }

    test::TempFolder m_folder;
};

TEST_F(SampleLibraryTest, WrittenLibraryLoadsBackBlockForBlock) {
    CSample sample(0);
    std::string error;
    int count = -1;
    ASSERT_TRUE(Load(Library(), 1, sample, error, count)) << error;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(sample.GetKind(), SampleKind::Pipes);
    EXPECT_EQ(sample.GetFormat(), kMono16);
    ASSERT_NE(sample.GetBlock(0), nullptr);
    EXPECT_EQ(sample.GetBlock(0)->GetLength(), 8);
    EXPECT_EQ(sample.GetBlock(0)->GetData()[0], 1);
    EXPECT_EQ(sample.GetBlock(1), nullptr);
    EXPECT_EQ(sample.GetBlock(5)->GetData()[3], 6);
    // The drone is block 2 of a Pipes sample, and its size comes from the pair {2, 6}.
    EXPECT_EQ(sample.GetDroneBlock(), sample.GetBlock(2));
    EXPECT_EQ(sample.GetDroneBlockSize(), 6);
}

TEST_F(SampleLibraryTest, DronesOnlyForPipesWithABlockTwo) {
    const std::string bytes = Library();
    CSample drums(2), noDrone(3);
    std::string error;
    int count = 0;
    ASSERT_TRUE(Load(bytes, 2, drums, error, count)) << error;
    EXPECT_EQ(drums.GetKind(), SampleKind::Drums);
    // Side drum has a block 2 but is not Pipes; No drone is Pipes but lists only block 3, so
    // neither has a drone.
    EXPECT_EQ(drums.GetDroneBlock(), nullptr);
    EXPECT_EQ(drums.GetDroneBlockSize(), 0);
    ASSERT_TRUE(Load(bytes, 3, noDrone, error, count)) << error;
    EXPECT_EQ(noDrone.GetKind(), SampleKind::Pipes);
    EXPECT_EQ(noDrone.GetDroneBlock(), nullptr);
}

TEST_F(SampleLibraryTest, SilenceBlockIsOneSecondOfTheFormatsSilence) {
    const struct {
        WaveFormat format;
        unsigned char silence;
    } cases[] = {{kMono16, 0x00}, {WaveFormat::Pcm(8000, 1, 8), 0x80}};
    for (const auto& c : cases) {
        CSample sample(1);
        std::string error;
        int count = 0;
        ASSERT_TRUE(Load(SampleLibraryWriter::Encode(c.format, {MakeSample("P\tx", {})}), 1, sample, error, count));
        const CSampleBlock* silence = sample.GetBlock(41);
        ASSERT_NE(silence, nullptr);
        // One second of sound is avgBytesPerSec bytes, filled with the format's silent byte: 0x00
        // at 16 bits and 0x80 at 8 bits. Block numbers below and above those shown give back the
        // very same block as 41.
        ASSERT_EQ(silence->GetLength(), static_cast<int>(c.format.avgBytesPerSec));
        for (int i = 0; i < silence->GetLength(); ++i) ASSERT_EQ(silence->GetData()[i], c.silence);
        EXPECT_EQ(sample.GetBlock(-1), silence);
        EXPECT_EQ(sample.GetBlock(42), silence);
    }
}

// Only an exact, case-sensitive Pipes or Drums before a tab chooses a kind; a missing tab, lower
// case, an empty word or any other word gives Other.
TEST_F(SampleLibraryTest, KindComesFromTheTypeWordBeforeTheTab) {
    const struct {
        const char* description;
        SampleKind kind;
    } cases[] = {{"Pipes\tHighland", SampleKind::Pipes}, {"Drums\tSnare", SampleKind::Drums},
                 {"Pipes without tab", SampleKind::Other}, {"Drums without tab", SampleKind::Other},
                 {"drums\tlower case", SampleKind::Other}, {"\tempty type word", SampleKind::Other},
                 {"Metronome\tClick", SampleKind::Other}};
    for (const auto& c : cases) {
        CSample sample(1);
        std::string error;
        int count = 0;
        ASSERT_TRUE(Load(SampleLibraryWriter::Encode(kMono16, {MakeSample(c.description, {{2, 4}})}), 1, sample,
                         error, count));
        EXPECT_EQ(sample.GetKind(), c.kind) << c.description;
    }
}

TEST_F(SampleLibraryTest, SampleZeroIsSampleOne) {
    CSample sample(0);
    std::string error;
    int count = 0;
    ASSERT_TRUE(Load(Library(), 0, sample, error, count));
    EXPECT_EQ(sample.GetNumber(), 1);
    EXPECT_EQ(sample.GetBlock(0)->GetLength(), 8);
}

TEST_F(SampleLibraryTest, EmptyBlockLengthsZeroOrNegativeReadTheNextLengthAtOnce) {
    std::string bytes = SampleLibraryWriter::Encode(kMono16, {MakeSample("P\tx", {{1, 4}})});
    // Block 0 is empty (length 0); make its length -1 instead.
    const std::size_t record = test::WordAt(bytes, 26);
    const std::size_t block0 = record + 4 + 3 + 4;
    ASSERT_EQ(test::WordAt(bytes, block0), 0u);
    // Read as signed, this length is -1: block 0 stays null and block 1's length is read next with
    // no data skipped.
    test::PutWordAt(bytes, block0, 0xFFFFFFFFu);
    CSample sample(1);
    std::string error;
    int count = 0;
    ASSERT_TRUE(Load(bytes, 1, sample, error, count)) << error;
    EXPECT_EQ(sample.GetBlock(0), nullptr);
    ASSERT_NE(sample.GetBlock(1), nullptr);
    EXPECT_EQ(sample.GetBlock(1)->GetLength(), 4);
}

// Every damaged library fails with a message and without reading past the
// file; the spots are found in a good library and then broken.
TEST_F(SampleLibraryTest, DamagedLibrariesFailWithAMessage) {
    const std::string good = Library();
    // The offset table continues at 30 with the second record's offset; that record's block
    // lengths follow it four bytes apart, so firstBlock2 + 8 is block 2's length.
    const std::size_t record2 = test::WordAt(good, 30);
    const std::size_t firstBlock2 = record2 + 4 + 15 + 4;  // "Drums\tSide drum" is 15 bytes
    struct Case {
        const char* what;
        std::string bytes;
        int number;
        const char* message;
        int count;
    };
    auto with = [&](std::size_t offset, std::uint32_t value) {
        std::string b = good;
        test::PutWordAt(b, offset, value);
        return b;
    };
    // Count stays 0 while the header cannot be read and becomes 3 once it is, even when the
    // requested sample then fails; the starting value of -7 shows it is always overwritten.
    const Case cases[] = {
        {"empty file", "", 1, "Invalid Sample 1.", 0},
        {"mark below 65536", with(0, 65535), 1, "Invalid Sample 1.", 0},
        {"cut inside the header", good.substr(0, 20), 1, "Invalid Sample 1.", 0},
        {"one sample too many", good, 4, "Invalid Sample 4.", 3},
        {"offset table cut short", good.substr(0, 30), 2, "No Samples", 3},
        {"record offset past the end", with(30, 0x7FFFFFF0u), 2,
         "Bad Sample 2: its description lies beyond the end of the library.", 3},
        {"huge description length", with(record2, 0xFFFFFFF0u), 2,
         "Bad Sample 2: its description lies beyond the end of the library.", 3},
        {"block length past the end", with(firstBlock2 + 4 * 2, 0x10000000u), 2,
         "Bad Sample 2: block 2 runs past the end of the library.", 3},
        {"cut inside the blocks", good.substr(0, firstBlock2 + 20), 2,
         "Bad Sample 2: block 2 runs past the end of the library.", 3},
        {"cut before a block length", good.substr(0, firstBlock2 + 8), 2,
         "Bad Sample 2: the library ends before block 2.", 3},
        {"zero block alignment", with(16, 16u << 16), 1,
         "The sample library cannot be played: its block alignment does not match its channels and bits.", 3},
    };
    for (const auto& c : cases) {
        CSample sample(1);
        std::string error;
        int count = -7;
        EXPECT_FALSE(Load(c.bytes, c.number, sample, error, count)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
    }
}

TEST_F(SampleLibraryTest, MissingFileGivesTheFileErrorTextAndKeepsTheCount) {
    CSample sample(1);
    std::string error;
    // A file that cannot be opened leaves count at its caller's value, unlike the damaged files
    // above.
    int count = 42;
    EXPECT_FALSE(sample.Load(m_folder.File("absent.mpl"), 1, error, count));
    EXPECT_EQ(error, "File not found.");
    EXPECT_EQ(count, 42);
}

TEST_F(SampleLibraryTest, DescriptionsReadByTheCompanionMatchTheWriter) {
    const auto path = Save(SampleLibraryWriter::Encode(
        kMono16, {MakeSample("Pipes\tChanter \xC3\xA9", {{2, 4}}), MakeSample("Drums\tSnare", {})}));
    int count = 0;
    std::vector<std::string> descriptions;
    std::vector<unsigned> grace;
    std::string error;
    // The companion loader returns the descriptions byte for byte, tab and UTF-8 accent included,
    // and CSample reads the same text.
    ASSERT_TRUE(LoadSampleDesc(path, "", count, descriptions, 0, grace, &error)) << error;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Pipes\tChanter \xC3\xA9", "Drums\tSnare"}));
    CSample sample(1);
    ASSERT_TRUE(sample.Load(path, 1, error, count));
    EXPECT_EQ(sample.GetDescription(), "Pipes\tChanter \xC3\xA9");
}

TEST_F(SampleLibraryTest, EncodedLayoutFollowsTheFormat) {
    const std::string bytes = SampleLibraryWriter::Encode(kMono16, {MakeSample("P\tx", {{0, 3}})});
    // The file-wide words come first: the mark at 0, the sample count at 22 and the offset table
    // at 26, whose single entry points at 30.
    EXPECT_EQ(test::WordAt(bytes, 0), 65536u);
    EXPECT_EQ(test::WordAt(bytes, 22), 1u);
    EXPECT_EQ(test::WordAt(bytes, 26), 30u);
    // The record holds the description length, then the 3 description bytes, then at 37 a section
    // size made of 41 four-byte length words plus 3 data bytes, with block 0's length at 41.
    EXPECT_EQ(test::WordAt(bytes, 30), 3u);             // description length
    EXPECT_EQ(test::WordAt(bytes, 37), 41u * 4u + 3u);  // block section size
    EXPECT_EQ(test::WordAt(bytes, 41), 3u);             // block 0
    EXPECT_EQ(bytes.size(), 41u + 41u * 4u + 3u);
}

}  // namespace
}  // namespace vantra

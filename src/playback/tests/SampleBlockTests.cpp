/*
 * Tests a looping block of PCM samples. Read copies bytes from the read offset, wraps to the
 * block's start and keeps its place for the next call. Mix blends the block into a destination
 * buffer, copying it over silence and averaging it with sound, and leaves the read offset where it
 * was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "playback/CSampleBlock.h"

namespace vantra {
namespace {

const WaveFormat kMono16 = WaveFormat::Pcm(11025, 1, 16);
const WaveFormat kMono8 = WaveFormat::Pcm(11025, 1, 8);

// Packs each value low byte first, so 1000 becomes 0xE8, 0x03.
std::vector<unsigned char> Samples16(std::initializer_list<int> values) {
    std::vector<unsigned char> bytes;
    for (int v : values) {
        bytes.push_back(static_cast<unsigned char>(v & 0xFF));
        bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    }
    return bytes;
}

// Casting through uint16 to int16 brings the sign back, so 0x30, 0xF8 reads as -2000; an odd
// trailing byte is dropped.
std::vector<int> Values16(const std::vector<unsigned char>& bytes) {
    std::vector<int> values;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        values.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8)));
    return values;
}

TEST(SampleBlockTest, ReadLoopsOverTheBlockAndContinuesWhereItStopped) {
    CSampleBlock block({0, 1, 2, 3}, &kMono8);
    block.SetReadOffset(3);
    std::vector<unsigned char> out(10);
    // Starting at offset 3 of 4, ten bytes go round the block two and a half times and stop at
    // offset (3 + 10) % 4 = 1.
    EXPECT_EQ(block.Read(out.data(), 10), 10);
    EXPECT_EQ(out, (std::vector<unsigned char>{3, 0, 1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_EQ(block.GetReadOffset(), 1);
    std::vector<unsigned char> next(2);
    block.Read(next.data(), 2);
    EXPECT_EQ(next, (std::vector<unsigned char>{1, 2}));
}

TEST(SampleBlockTest, Mix16CopiesIntoSilenceAndAveragesOverSound) {
    CSampleBlock block(Samples16({1000, -2000, 3001}), &kMono16);
    // All zero, including the sample after the range: copied unchanged.
    auto silent = Samples16({0, 0, 0, 0});
    block.Mix(silent.data(), 6);
    EXPECT_EQ(Values16(silent), (std::vector<int>{1000, -2000, 3001, 0}));
    // No two neighbouring zeros: every sample is averaged (truncating).
    auto busy = Samples16({3000, 1, -1, 7});
    // Traced: (3000 + 1000) / 2 = 2000, (1 - 2000) / 2 = -999 truncated toward zero, and (-1 +
    // 3001) / 2 = 1500; the fourth sample lies past the 6 bytes and stays 7.
    block.Mix(busy.data(), 6);
    EXPECT_EQ(Values16(busy), (std::vector<int>{2000, -999, 1500, 7}));
    EXPECT_EQ(block.GetReadOffset(), 0) << "mixing leaves the read position";
}

TEST(SampleBlockTest, Mix16LooksAtTheNextDestinationSampleAndWrapsTheBlock) {
    CSampleBlock block(Samples16({100, 200}), &kMono16);
    block.SetReadOffset(2);
    // First sample is 0 but its neighbour is not: averaged; the second and
    // third are 0 followed by 0: taken whole.
    auto destination = Samples16({0, 50, 0, 0, 0});
    // Byte offset 2 starts at the second sample. So 0 with 200 averages to 100, then the block
    // wraps and 50 with 100 gives 75. The next two destination zeros each have a zero after them
    // and take 200 and 100 whole; the fifth sample lies past the 8 bytes.
    block.Mix(destination.data(), 8);
    EXPECT_EQ(Values16(destination), (std::vector<int>{100, 75, 0 + 200, 100, 0}));
}

TEST(SampleBlockTest, Mix8Averages) {
    const struct {
        unsigned char destination, block, result;
    } cases[] = {{0xFF, 0xFF, 0xFF}, {0x00, 0x01, 0x00}, {0x80, 0x00, 0x40}};
    for (const auto& c : cases) {
        CSampleBlock block({c.block}, &kMono8);
        unsigned char d = c.destination;
        block.Mix(&d, 1);
        EXPECT_EQ(d, c.result);
    }
}

}  // namespace
}  // namespace vantra

#include <gtest/gtest.h>

#include "playback/CSoundBuffer.h"

namespace vantra {
namespace {

TEST(SoundBufferTest, MixSampleFollowsTheSoftRule) {
    const struct {
        std::int16_t a, b;
        float volume;
        int expected;
    } cases[] = {
        {-32768, -32768, 1.0f, -32768},  // silence floor with silence floor
        {0, 0, 1.0f, 0},                 // both at the middle (not above it): 2 a' b'
        {32767, -32768, 1.0f, 32767},    // full scale wins
        {-16384, -16384, 1.0f, -24576},  // both below the middle: 2 a' b'
        {16384, 16384, 0.0f, 1},         // volume 0 makes b' the floor: 2 a' - 1
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(CSoundBuffer::MixSample(c.a, c.b, c.volume), c.expected, 1) << c.a << " " << c.b;
    }
}

TEST(SoundBufferTest, MixIntoUsesTheBufferedSamplesAcrossTwoPiecesAndMovesTheReadPosition) {
    CSoundBuffer buffer;
    ASSERT_EQ(buffer.Create(8), 0);
    const unsigned char data[6] = {0, 0x80, 0, 0x80, 0, 0x80};  // three samples of -32768
    EXPECT_EQ(buffer.Write(data, 6), 6);
    EXPECT_EQ(buffer.Write(data, 2), 1) << "one byte always stays free";
    unsigned char first[2] = {0, 0x80}, second[4] = {0, 0x80, 0, 0x80};
    buffer.MixInto(first, 2, second, 4);
    int read = -1;
    buffer.GetPositions(&read, nullptr);
    EXPECT_EQ(read, 6);
    EXPECT_EQ(first[1], 0x80);
    EXPECT_EQ(buffer.GetVolume(), 100);
    buffer.SetVolume(55);
    EXPECT_EQ(buffer.GetVolume(), 55);
}

}  // namespace
}  // namespace vantra

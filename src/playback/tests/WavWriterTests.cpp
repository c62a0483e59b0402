/*
 * Writes WAV files with WavWriter in a temporary folder, then checks the bytes on disk, the header
 * fields by offset, and that ReadWavFile returns the same format and data. It also checks that a
 * writer destroyed without Close leaves the old target untouched, that a missing folder throws
 * FileError, and that ParseWav rejects short or cut-off input.
 */
#include <gtest/gtest.h>

#include "platform/FileError.h"
#include "playback/WavReader.h"
#include "playback/WavWriter.h"
#include "playback/tests/TestLibrary.h"

namespace vantra {
namespace {

TEST(WavWriterTest, HeaderHoldsTheFormatAndTheSizesAfterClose) {
    test::TempFolder folder;
    const auto path = folder.File("take.wav");
    WavWriter writer(path, WaveFormat::Pcm(22050, 1, 16));
    const std::vector<unsigned char> data{1, 2, 3, 4, 5, 6};
    writer.Write(data.data(), 4);
    writer.Write(data.data() + 4, 2);
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing under the target name before Close";
    writer.Close();
    const std::string bytes = test::ReadBytes(path);
    // 44 header bytes plus the six data bytes, written in two pieces of 4 and 2.
    ASSERT_EQ(bytes.size(), 44u + 6u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size counts everything after its own eight bytes: 50 - 8 = 42.
    EXPECT_EQ(test::WordAt(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(test::WordAt(bytes, 16), 16u);
    // Each word read here packs two 16-bit fields, the first field in the low half, as the
    // expected values are built.
    EXPECT_EQ(test::WordAt(bytes, 20), 1u | 1u << 16);    // PCM, mono
    EXPECT_EQ(test::WordAt(bytes, 24), 22050u);
    // Byte rate: 22050 samples per second × 1 channel × 2 bytes = 44100.
    EXPECT_EQ(test::WordAt(bytes, 28), 44100u);
    EXPECT_EQ(test::WordAt(bytes, 32), 2u | 16u << 16);   // block align, bits
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(test::WordAt(bytes, 40), 6u);
    auto wav = ReadWavFile(path);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->data, data);
    EXPECT_EQ(wav->format, WaveFormat::Pcm(22050, 1, 16));
}

// Pieces of every size, small ones gathered and large ones past what is
// gathered, come back in order, byte for byte.
TEST(WavWriterTest, PiecesSmallAndLargeComeBackInOrder) {
    test::TempFolder folder;
    const auto path = folder.File("pieces.wav");
    WavWriter writer(path, WaveFormat::Pcm(44100, 2, 16));
    std::vector<unsigned char> expected;
    // Eight sizes cycled five times over 40 pieces make 5 × 1422681 = 7113405 bytes. The fill
    // pattern depends on the piece index, so pieces written out of order would not compare equal.
    const std::vector<std::size_t> sizes{2048, 1, 3, 300000, 2048, 70000, 1 << 20, 5};
    for (std::size_t i = 0; i < 40; ++i) {
        std::vector<unsigned char> piece(sizes[i % sizes.size()]);
        for (std::size_t k = 0; k < piece.size(); ++k) piece[k] = static_cast<unsigned char>(k * 7 + i);
        writer.Write(piece.data(), piece.size());
        expected.insert(expected.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(writer.DataBytes(), expected.size());
    writer.Close();
    const auto wav = ReadWavFile(path);
    ASSERT_TRUE(wav);
    ASSERT_EQ(wav->data.size(), expected.size());
    // EXPECT_TRUE on == keeps gtest from printing megabytes of vector contents on a mismatch.
    EXPECT_TRUE(wav->data == expected);
}

TEST(WavWriterTest, OddDataIsPaddedAndTheRiffSizeCountsThePad) {
    test::TempFolder folder;
    const auto path = folder.File("odd.wav");
    WavWriter writer(path, WaveFormat::Pcm(8000, 1, 8));
    const unsigned char data[3] = {0x80, 0x81, 0x82};
    writer.Write(data, 3);
    writer.Close();
    const std::string bytes = test::ReadBytes(path);
    // Three data bytes plus one pad byte keep the chunk even: 44 + 4 = 48.
    ASSERT_EQ(bytes.size(), 44u + 4u);
    EXPECT_EQ(test::WordAt(bytes, 40), 3u);
    // 48 - 8 = 40: the pad counts in the RIFF size, while the data chunk's size stays 3.
    EXPECT_EQ(test::WordAt(bytes, 4), 40u);
    // The reader hands back only the three real bytes, not the pad.
    EXPECT_EQ(ReadWavFile(path)->data.size(), 3u);
}

TEST(WavWriterTest, AbandonedRecordingLeavesTheOldFileAndNoTemporaryFile) {
    test::TempFolder folder;
    const auto path = folder.File("keep.wav");
    test::WriteBytes(path, "old recording");
    {
        WavWriter writer(path, WaveFormat::Pcm(8000, 1, 8));
        const unsigned char byte = 1;
        writer.Write(&byte, 1);
    }  // destroyed without Close
    EXPECT_EQ(test::ReadBytes(path), "old recording");
    // Exactly one entry remains in the folder: the old file, with no temporary file left by the
    // destroyed writer.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(WavWriterTest, FolderThatDoesNotExistThrowsAFileError) {
    test::TempFolder folder;
    EXPECT_THROW(WavWriter(folder.File("no/such/folder.wav"), WaveFormat::Pcm(8000, 1, 8)), FileError);
}

TEST(WavReaderTest, RejectsTruncatedAndForeignFiles) {
    std::string error;
    // Four bytes are too short for a RIFF header.
    EXPECT_FALSE(ParseWav({'R', 'I', 'F', 'F'}, &error));
    // The data chunk claims 100 bytes, but no bytes follow its header.
    std::vector<unsigned char> cut{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 100, 0, 0, 0};
    EXPECT_FALSE(ParseWav(cut, &error));
    EXPECT_EQ(error, "A chunk runs past the end of the file.");
}

}  // namespace
}  // namespace vantra

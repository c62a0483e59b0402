/*
 * Helpers for the playback tests: a temporary folder removed on destruction, whole-file byte reads
 * and writes, little-endian 32-bit word access, and sample records filled with constant bytes.
 * WriteSmallLibrary saves three small records as an 11025 Hz mono 16-bit PCM library.
 */
#include "playback/tests/TestLibrary.h"

#include <atomic>
#include <iterator>
#include <unistd.h>

namespace vantra::test {

TempFolder::TempFolder() {
    // The process id plus a process-wide atomic counter keeps folder names distinct between
    // folders in one process and between test processes running at once.
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("vantra-playback-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // trunc replaces any earlier contents of the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SampleRecord MakeSample(const std::string& description, const std::vector<std::pair<int, int>>& blockLengths) {
    SampleRecord record;
    record.description = description;
    for (const auto& [block, length] : blockLengths) {
        // Each listed block is filled with the byte block + 1; for example, block 2 with length 3
        // gives three bytes of 3. The index must be inside the blocks array.
        record.blocks[static_cast<std::size_t>(block)].assign(static_cast<std::size_t>(length),
                                                               static_cast<unsigned char>(block + 1));
    }
    return record;
}

std::uint32_t WordAt(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    // Little-endian read: the byte at offset + 3 is the most significant, so bytes 01 00 00 00
    // give 1. The string must hold offset + 4 bytes.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

void PutWordAt(std::string& bytes, std::size_t offset, std::uint32_t value) {
    // Inverse of WordAt, low byte first; the string must already hold offset + 4 bytes.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace vantra::test

namespace vantra::test {

namespace {

// Writes samples as 16-bit little-endian values: 7 becomes the byte pair 07 00, repeated once per
// sample.
std::vector<unsigned char> Constant16(int samples, int value) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < samples; ++i) {
        bytes.push_back(static_cast<unsigned char>(value & 0xFF));
        bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
    }
    return bytes;
}

}  // namespace

std::filesystem::path WriteSmallLibrary(const TempFolder& folder) {
    SampleRecord pipes;
    pipes.description = "Pipes\tTest chanter";
    pipes.blocks[2] = Constant16(1000, 7);
    // Each pipe block from 8 to 25 gets its own constant, 100 * b, for example 800 for block 8.
    for (int b = 8; b <= 25; ++b) pipes.blocks[static_cast<std::size_t>(b)] = Constant16(500, 100 * b);
    SampleRecord drums;
    drums.description = "Drums\tTest snare";
    // Drum blocks 0 to 11 hold 1000 + b, so no two drum blocks share a value.
    for (int b = 0; b <= 11; ++b) drums.blocks[static_cast<std::size_t>(b)] = Constant16(500, 1000 + b);
    SampleRecord metronome;
    metronome.description = "Metronome\tClick";
    metronome.blocks[5] = Constant16(200, 3000);
    const auto path = folder.File("small.mpl");
    // All three records are saved together in one library file in the temporary folder, whose path
    // is returned.
    SampleLibraryWriter::Save(path, WaveFormat::Pcm(11025, 1, 16), {pipes, drums, metronome});
    return path;
}

}  // namespace vantra::test

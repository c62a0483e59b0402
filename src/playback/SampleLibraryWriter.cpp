/*
 * Builds a whole sample library file in a string and hands it to an atomic write. Encode writes
 * the header and reserves a zeroed offset table. For each sample, it then patches the table entry
 * with the current string length before appending the record, so each entry holds the offset where
 * its record begins.
 */
#include "playback/SampleLibraryWriter.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "platform/AtomicFile.h"
#include "platform/Windows1252.h"

namespace vantra {
namespace {

void PutWord(std::string& out, std::uint64_t value) {
    // Every count, length and offset must fit a 32-bit word of the format; the bytes go out least
    // significant first.
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("The sample library is too large for its file format.");
    }
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PatchWord(std::string& out, std::size_t at, std::uint64_t value) {
    std::string word;
    PutWord(word, value);
    // Overwrites the four placeholder bytes in place, so the string's length stays the same.
    out.replace(at, 4, word);
}

void AppendRecord(std::string& out, const SampleRecord& sample) {
    const std::string text = Windows1252::FromUtf8(sample.description);
    PutWord(out, text.size());
    out += text;
    std::uint64_t section = 0;
    // Each block adds its 4-byte size word to the section total: 41 empty blocks give 164.
    for (const auto& block : sample.blocks) section += 4 + block.size();
    PutWord(out, section);
    for (const auto& block : sample.blocks) {
        PutWord(out, block.size());
        out.append(block.begin(), block.end());
    }
}

}  // namespace

std::string SampleLibraryWriter::Encode(const WaveFormat& format, const std::vector<SampleRecord>& samples) {
    std::string out;
    PutWord(out, mpl::kHeaderMark);
    const auto formatBytes = format.ToBytes();
    out.append(formatBytes.begin(), formatBytes.end());
    PutWord(out, samples.size());
    const std::size_t table = out.size();
    out.append(4 * samples.size(), '\0');
    for (std::size_t n = 0; n < samples.size(); ++n) {
        // Two samples reserve 8 table bytes, so the first record's offset is the table's start
        // plus 8.
        PatchWord(out, table + 4 * n, out.size());
        AppendRecord(out, samples[n]);
    }
    // The last record's end can pass 32 bits even when every offset written fit.
    if (out.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("The sample library is too large for its file format.");
    }
    return out;
}

void SampleLibraryWriter::Save(const std::filesystem::path& path, const WaveFormat& format,
                               const std::vector<SampleRecord>& samples) {
    WriteFileAtomically(path, Encode(format, samples));
}

}  // namespace vantra

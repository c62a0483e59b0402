/*
 * Parses a RIFF/WAVE image held in memory by walking its chunks for the PCM format and for the
 * first data chunk that follows it. ReadWavFile loads a file of up to kMaxWavBytes and hands its
 * bytes to the parser.
 */
#include "playback/WavReader.h"

#include <cstring>

#include "platform/FileError.h"
#include "platform/ReadFile.h"

namespace vantra {
namespace {

std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::optional<WavData> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<WavData> ParseWav(const std::vector<unsigned char>& bytes, std::string* error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0) {
        return Fail(error, "The file is not a wave file (RIFF/WAVE).");
    }
    WavData wav;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Le32(&bytes[at + 4]);
        const std::size_t body = at + 8;
        // Comparing with the bytes left avoids the overflow that body + size could reach.
        if (size > bytes.size() - body) return Fail(error, "A chunk runs past the end of the file.");
        // Only the 16 bytes of the PCM form are copied, so extraSize stays 0; a fmt chunk shorter
        // than 16 bytes is skipped.
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            std::array<unsigned char, WaveFormat::kStoredSize> raw{};
            std::memcpy(raw.data(), &bytes[body], 16);
            wav.format = WaveFormat::FromBytes(raw);
            haveFormat = true;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            if (!haveFormat) return Fail(error, "The data chunk comes before the format.");
            wav.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                            bytes.begin() + static_cast<std::ptrdiff_t>(body + size));
            return wav;
        }
        // An odd-sized chunk is followed by a pad byte: a chunk of size 5 at offset 12 has its
        // body at 20, and the next chunk starts at 26.
        at = body + size + (size & 1);
    }
    return Fail(error, "The file has no data chunk.");
}

std::optional<WavData> ReadWavFile(const std::filesystem::path& path, std::string* error) {
    std::string content;
    try {
        content = ReadWholeFile(path, kMaxWavBytes);
    } catch (const FileError& e) {
        // Fail copies the reason into error while e still holds it.
        return Fail(error, e.Reason().c_str());
    }
    const std::vector<unsigned char> bytes(content.begin(), content.end());
    return ParseWav(bytes, error);
}

}  // namespace vantra

/*
 * Builds, checks and converts the 18-byte little-endian wave format record. Pcm derives the block
 * alignment and byte rate, and FromBytes and ToBytes read and write the fields at offsets 0, 2, 4,
 * 8, 12, 14 and 16. Problem names the first field that playback cannot use.
 */
#include "playback/WaveFormat.h"

namespace vantra {
namespace {

// The bytes are promoted to int before the shift, so b[1] << 8 keeps its high bits.
std::uint16_t Word(const unsigned char* b) { return static_cast<std::uint16_t>(b[0] | b[1] << 8); }

std::uint32_t DWord(const unsigned char* b) {
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

void PutWord(unsigned char* b, std::uint16_t v) {
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}

void PutDWord(unsigned char* b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

// formatTag stays kPcm and extraSize stays 0. Pcm(44100, 2, 16) gives a blockAlign of 4 and an
// avgBytesPerSec of 176400; Pcm(11025, 1, 16) gives the defaults, 2 and 22050.
WaveFormat WaveFormat::Pcm(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits) {
    WaveFormat f;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    f.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

WaveFormat WaveFormat::FromBytes(const std::array<unsigned char, kStoredSize>& bytes) {
    const unsigned char* b = bytes.data();
    WaveFormat f;
    f.formatTag = Word(b);
    f.channels = Word(b + 2);
    f.samplesPerSec = DWord(b + 4);
    f.avgBytesPerSec = DWord(b + 8);
    f.blockAlign = Word(b + 12);
    f.bitsPerSample = Word(b + 14);
    f.extraSize = Word(b + 16);
    return f;
}

std::array<unsigned char, WaveFormat::kStoredSize> WaveFormat::ToBytes() const {
    std::array<unsigned char, kStoredSize> bytes{};
    unsigned char* b = bytes.data();
    PutWord(b, formatTag);
    PutWord(b + 2, channels);
    PutDWord(b + 4, samplesPerSec);
    PutDWord(b + 8, avgBytesPerSec);
    PutWord(b + 12, blockAlign);
    PutWord(b + 14, bitsPerSample);
    PutWord(b + 16, extraSize);
    return bytes;
}

// The checks run in order, and only the first failure is reported; extraSize is not checked.
std::string WaveFormat::Problem() const {
    if (formatTag != kPcm) return "its wave format is not PCM (format tag " + std::to_string(formatTag) + ")";
    if (bitsPerSample != 8 && bitsPerSample != 16)
        return "it has " + std::to_string(bitsPerSample) + " bits per sample (8 or 16 are supported)";
    if (channels != 1 && channels != 2) return "it has " + std::to_string(channels) + " channels (1 or 2 are supported)";
    if (samplesPerSec < 1000 || samplesPerSec > 192000)
        return "its sample rate of " + std::to_string(samplesPerSec) + " Hz is out of range";
    // For example, 2 channels of 16 bits need a blockAlign of 4, and at 22050 Hz that means a byte
    // rate of 88200.
    if (blockAlign != channels * bitsPerSample / 8) return "its block alignment does not match its channels and bits";
    if (avgBytesPerSec != samplesPerSec * blockAlign) return "its byte rate does not match its sample rate";
    return {};
}

}  // namespace vantra

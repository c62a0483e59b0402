#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vantra {

// The wave format of a sample library and of every output device: the
// 18-byte record of the classic multimedia interface (little-endian on disk).
struct WaveFormat {
    static constexpr std::size_t kStoredSize = 18;
    static constexpr std::uint16_t kPcm = 1;

    std::uint16_t formatTag = kPcm;
    std::uint16_t channels = 1;
    std::uint32_t samplesPerSec = 11025;
    std::uint32_t avgBytesPerSec = 22050;
    std::uint16_t blockAlign = 2;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t extraSize = 0;

    // Plain PCM with the given rate, channels and sample size (8 or 16 bits).
    static WaveFormat Pcm(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits);

    static WaveFormat FromBytes(const std::array<unsigned char, kStoredSize>& bytes);
    std::array<unsigned char, kStoredSize> ToBytes() const;

    // Empty when playback can use the format (8- or 16-bit PCM, 1 or 2
    // channels, 1000 to 192000 frames a second, consistent block alignment
    // and byte rate); otherwise a sentence saying what is wrong with it.
    std::string Problem() const;

    // The byte value of silence: 0 for 16-bit data, 0x80 for unsigned 8-bit.
    unsigned char SilenceByte() const { return bitsPerSample == 16 ? 0 : 0x80; }

    bool operator==(const WaveFormat&) const = default;
};

}  // namespace vantra

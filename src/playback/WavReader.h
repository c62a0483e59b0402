#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "playback/WaveFormat.h"

namespace vantra {

// A PCM wave file read whole: its format and the bytes of its data chunk.
struct WavData {
    WaveFormat format;
    std::vector<unsigned char> data;
};

// The largest wave file read (some six minutes of 48 kHz 24-bit stereo).
inline constexpr std::uintmax_t kMaxWavBytes = std::uintmax_t{256} << 20;

// Reads a RIFF/WAVE PCM file (any chunk order, odd chunks padded). Returns
// nullopt with a reason in error for anything else or a file cut short.
std::optional<WavData> ReadWavFile(const std::filesystem::path& path, std::string* error = nullptr);

// The same from bytes in memory.
std::optional<WavData> ParseWav(const std::vector<unsigned char>& bytes, std::string* error = nullptr);

}  // namespace vantra

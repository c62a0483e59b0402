#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "playback/SampleLibraryLayout.h"
#include "playback/WaveFormat.h"

namespace vantra {

// One sample to be written: its description (UTF-8: type word, tab, the
// text the pages show) and its 41 blocks of PCM in the library's format; an
// empty block is written as length 0.
struct SampleRecord {
    std::string description;
    std::array<std::vector<unsigned char>, mpl::kBlocksPerSample> blocks;
};

// Writes sample library files: format mark 65536, the wave format, the count
// and the offset table, then the records in sample order, each a description
// (Windows-1252), the summed size of its block records and the 41 blocks.
class SampleLibraryWriter {
public:
    // The whole file as bytes. Throws std::length_error when the library
    // would not fit the format's 32-bit offsets.
    static std::string Encode(const WaveFormat& format, const std::vector<SampleRecord>& samples);
    // Encodes and saves through a temporary file, so a failed save leaves an
    // existing library untouched. Throws FileError.
    static void Save(const std::filesystem::path& path, const WaveFormat& format,
                     const std::vector<SampleRecord>& samples);
};

}  // namespace vantra

#pragma once

#include <filesystem>
#include <string>

#include "settings/SampleKind.h"
#include "playback/CSampleBlockArray.h"
#include "playback/WaveFormat.h"

namespace vantra {

class SampleLibraryFile;

// One sample of the sample library: its kind, the library's wave format and
// 42 block entries (the file's 41 blocks, empty ones null, and one second of
// silence at entry 41).
class CSample {
public:
    explicit CSample(int number);

    // Reads sample `number` (0 is taken as 1) from the library at path,
    // replacing any blocks the sample had. sampleCount receives the
    // library's sample count (0 for a file without header); it is left alone
    // when the file cannot be opened. On failure returns false with a
    // sentence in error; the library is never trusted: every offset and
    // length is checked against the file.
    bool Load(const std::filesystem::path& path, int number, std::string& error, int& sampleCount);

    // Entry n; n below 0 or above 41 gives the silence. Null: an empty block.
    CSampleBlock* GetBlock(int n) const;
    // Puts every block's read position back at its start.
    void RewindBlocks();

    int GetNumber() const { return m_number; }
    SampleKind GetKind() const { return m_kind; }
    const WaveFormat& GetFormat() const { return m_format; }
    CSampleBlock* GetDroneBlock() const { return m_droneBlock; }
    int GetDroneBlockSize() const { return m_droneBlockSize; }
    const std::string& GetDescription() const { return m_description; }

private:
    bool ReadHeader(SampleLibraryFile& file, int number, std::string& error, int& sampleCount);
    bool ReadRecord(SampleLibraryFile& file, int number, std::string& error);
    bool ReadBlocks(SampleLibraryFile& file, std::uint64_t offset, std::string& error);
    void AddSilence();

    int m_number;
    WaveFormat m_format;
    SampleKind m_kind = SampleKind::Pipes;
    int m_droneBlockSize = 0;
    CSampleBlock* m_droneBlock = nullptr;
    std::string m_description;
    CSampleBlockArray m_blocks;
};

}  // namespace vantra

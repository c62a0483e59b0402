#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "playback/SampleLibraryWriter.h"

namespace vantra::test {

// A scratch folder removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path File(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& path);

// A sample whose block b (if listed) holds `length` bytes of value b + 1.
SampleRecord MakeSample(const std::string& description, const std::vector<std::pair<int, int>>& blockLengths);

// Little-endian word at offset of bytes.
std::uint32_t WordAt(const std::string& bytes, std::size_t offset);
void PutWordAt(std::string& bytes, std::size_t offset, std::uint32_t value);

}  // namespace vantra::test

namespace vantra::test {

// A small 11025 Hz mono 16-bit library: 1 pipes (every chanter block and a
// drone), 2 drums (strokes 0-11, 1000 bytes each), 3 metronome (click in
// block 5). Block b of the pipes holds samples of value 100 b.
std::filesystem::path WriteSmallLibrary(const TempFolder& folder);

}  // namespace vantra::test

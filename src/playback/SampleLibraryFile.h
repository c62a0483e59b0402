#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantra {

// Read access to a sample library file that never reads past its end: every
// offset and length is checked against the file's size before it is used, so
// a damaged library yields "nothing there" instead of wild reads or huge
// allocations.
class SampleLibraryFile {
public:
    // The largest library opened.
    static constexpr std::uintmax_t kMaxLibraryBytes = std::uintmax_t{4} << 30;

    // Opens the file; throws FileError when it cannot be opened or is not a
    // regular file.
    explicit SampleLibraryFile(const std::filesystem::path& path);
    ~SampleLibraryFile();
    SampleLibraryFile(const SampleLibraryFile&) = delete;
    SampleLibraryFile& operator=(const SampleLibraryFile&) = delete;

    std::uint64_t Size() const { return m_size; }
    const std::filesystem::path& Path() const { return m_path; }

    // Little-endian 32-bit word at offset; nullopt when the file ends first.
    std::optional<std::uint32_t> Word(std::uint64_t offset);
    // n bytes at offset; nullopt when the file ends first. Throws FileError
    // when the system reports a read error.
    std::optional<std::vector<unsigned char>> Bytes(std::uint64_t offset, std::uint64_t n);

private:
    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
};

}  // namespace vantra

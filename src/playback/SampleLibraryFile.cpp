/*
 * Opens a regular file through a descriptor wrapped in a stdio stream and measures it once. It
 * then serves bounds-checked reads: Bytes checks offset and length against that size before
 * seeking, and Word builds a little-endian value from four such bytes.
 */
#include "playback/SampleLibraryFile.h"

#include <cerrno>

#include "platform/FileError.h"
#include "platform/ReadFile.h"

#include <unistd.h>

namespace vantra {

SampleLibraryFile::SampleLibraryFile(const std::filesystem::path& path) : m_path(path) {
    // Only a regular file is opened: a FIFO or a device named as the library
    // would block or never end.
    const int fd = OpenRegularFile(path, kMaxLibraryBytes);
    // On failure the descriptor is closed here, because no stream owns it yet.
    m_file = ::fdopen(fd, "rb");
    if (!m_file) {
        const int err = errno;
        ::close(fd);
        throw FileError::FromErrno(err, path, "open");
    }
    if (std::fseek(m_file, 0, SEEK_END) != 0) {
        const int err = errno;
        std::fclose(m_file);
        throw FileError::FromErrno(err, path, "read");
    }
    // A negative ftell result leaves the size at 0, so every read with a nonzero length is
    // refused.
    const long size = std::ftell(m_file);
    m_size = size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

SampleLibraryFile::~SampleLibraryFile() {
    if (m_file) std::fclose(m_file);
}

std::optional<std::uint32_t> SampleLibraryFile::Word(std::uint64_t offset) {
    const auto bytes = Bytes(offset, 4);
    if (!bytes) return std::nullopt;
    const auto& b = *bytes;
    // The bytes 00 00 01 00 give 65536.
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

std::optional<std::vector<unsigned char>> SampleLibraryFile::Bytes(std::uint64_t offset, std::uint64_t n) {
    // The test is written as n > size - offset so that offset + n cannot overflow.
    if (offset > m_size || n > m_size - offset) return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(n));
    // A zero-length read needs no seek.
    if (n == 0) return bytes;
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) {
        throw FileError(FileError::kBadSeek, errno, m_path, "read");
    }
    if (std::fread(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        if (std::ferror(m_file)) throw FileError::FromErrno(errno ? errno : EIO, m_path, "read");
        // A short read with no stream error, such as from a file that shrank, counts as the file
        // ending.
        return std::nullopt;
    }
    return bytes;
}

}  // namespace vantra

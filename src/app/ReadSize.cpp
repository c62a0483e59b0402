/*
 * Estimates the bytes a file holds once read and unpacked: for gzip, the size stored in its
 * trailer; for zip, the largest entry the central directory declares; otherwise the file's own
 * size. The estimate is never below the file's size, and anything that is not a readable regular
 * file gives 0.
 */
#include "app/ReadSize.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace vantra {
namespace {

// Reads count bytes as little-endian: the bytes 0x34 0x12 give 0x1234.
std::uint64_t Le(const std::string& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string ReadAt(std::ifstream& in, std::uint64_t from, std::uint64_t count) {
    std::string bytes(count, '\0');
    in.seekg(static_cast<std::streamoff>(from));
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    // The result is shortened to what was actually read, so callers must check its length.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    // Reading past the end sets the stream's fail flags, and without clearing them the next seek
    // and read would fail.
    in.clear();
    return bytes;
}

// The largest uncompressed size the central directory of a zip file
// declares, found from the end-of-directory record in its last bytes.
std::uint64_t LargestZipEntry(std::ifstream& in, std::uint64_t fileSize) {
    constexpr std::uint64_t kEndRecord = 22, kLongestComment = 0xFFFF;
    // The end record sits within its fixed 22 bytes plus the longest possible comment before the
    // end; for a 1000-byte file, tailFrom is 0 and the whole file is read.
    const std::uint64_t tailFrom = fileSize - std::min(fileSize, kEndRecord + kLongestComment);
    const std::string tail = ReadAt(in, tailFrom, fileSize - tailFrom);
    // The last signature is taken because the end record comes after any other occurrence.
    const std::size_t end = tail.size() >= kEndRecord ? tail.rfind("PK\x05\x06") : std::string::npos;
    if (end == std::string::npos || end + kEndRecord > tail.size()) return 0;
    // The end record gives the entry count, the directory's size and its offset.
    const std::uint64_t entries = Le(tail, end + 10, 2), size = Le(tail, end + 12, 4),
                        at = Le(tail, end + 16, 4);
    // At most 1 MiB of the directory is read, and the loop stops where that read ends.
    const std::string directory = ReadAt(in, at, std::min<std::uint64_t>(size, 1 << 20));
    std::uint64_t largest = 0;
    std::size_t entry = 0;
    for (std::uint64_t n = 0; n < entries && entry + 46 <= directory.size(); ++n) {
        if (directory.compare(entry, 4, "PK\x01\x02") != 0) break;
        largest = std::max(largest, Le(directory, entry + 24, 4));
        // Each central entry is 46 bytes plus its name, extra field and comment lengths.
        entry +=
            46 + Le(directory, entry + 28, 2) + Le(directory, entry + 30, 2) + Le(directory, entry + 32, 2);
    }
    return largest;
}

}  // namespace

std::uint64_t ReadSize::Of(const std::filesystem::path& file) {
    // Only a regular file is looked into: opening a FIFO to read would wait
    // for a writer, and a device may never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return 0;
    const std::uint64_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    // A failed size lookup or open gives 0.
    if (error || !in) return 0;
    const std::string start = ReadAt(in, 0, 4);
    // 18 bytes is the smallest gzip file, a 10-byte header plus an 8-byte trailer. The trailer's
    // last four bytes hold the size modulo 2^32, so taking the larger value keeps the result from
    // dropping below the file's own size.
    if (size >= 18 && start.compare(0, 2, "\x1f\x8b") == 0)
        return std::max(size, Le(ReadAt(in, size - 4, 4), 0, 4));
    if (start == "PK\x03\x04") return std::max(size, LargestZipEntry(in, size));
    return size;
}

}  // namespace vantra

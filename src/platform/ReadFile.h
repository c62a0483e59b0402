#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantra {

// The most that is read of a file whose reader names no limit of its own.
inline constexpr std::uintmax_t kDefaultReadLimit = std::uintmax_t{64} << 20;

// Opens a file for reading the way every file a user names is opened: the
// path must lead to a regular file no larger than maxBytes. A folder, a FIFO,
// a device or a socket is refused from its kind alone, before anything is
// read, so /dev/zero behind a score's name is never read and a FIFO never
// blocks. Returns the open descriptor, which the caller closes. Throws
// FileError naming the file and the cause.
int OpenRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string_view action = "open");

// The whole content of a file, byte for byte, opened as OpenRegularFile
// does. Throws FileError naming the file when it cannot be opened or read,
// is not a regular file, or holds more than maxBytes (also when it grows
// past them while being read).
std::string ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes = kDefaultReadLimit);

}  // namespace vantra

#pragma once

#include <filesystem>
#include <string>

namespace vantra {

// The whole content of a file, byte for byte. Throws FileError naming the
// file when it cannot be opened or read (a folder counts as unreadable).
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace vantra

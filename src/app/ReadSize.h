#pragma once

#include <cstdint>
#include <filesystem>

namespace vantra {

// How many bytes a score file holds once read, known before it is read:
// what tells the program that opening it will take a while, so that its
// window stands and says so first.
class ReadSize {
public:
    // From this many bytes on, reading and laying out a score takes about a
    // second or more.
    static constexpr std::uint64_t kLarge = std::uint64_t{4} << 20;

    // The bytes the file holds once inflated: the count a gzip file ends
    // with, the largest entry a zip container declares, else the file's
    // size. 0 when it cannot be read or is no regular file.
    static std::uint64_t Of(const std::filesystem::path& file);
    static bool IsLarge(const std::filesystem::path& file) { return Of(file) >= kLarge; }
};

}  // namespace vantra

// libFuzzer target for the sample library (.mpl): the bytes are written to a
// file and the first samples are loaded from it, every block read through.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "playback/CSample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vantra-fuzz-library-" + std::to_string(getpid()) + ".mpl");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    int sampleCount = 0;
    for (int number = 1; number <= 3; ++number) {
        vantra::CSample sample(number);
        std::string error;
        if (!sample.Load(path, number, error, sampleCount)) continue;
        for (int block = 0; block <= 41; ++block) (void)sample.GetBlock(block);
        if (number >= sampleCount) break;
    }
    return 0;
}

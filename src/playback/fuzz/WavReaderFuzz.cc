// libFuzzer target for the wave files the Samples page adds to a sample
// library: the bytes are read as a RIFF/WAVE file and a sound that reads is
// made a sample as the page makes it (every block that sound), written as a
// library and played block by block from it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "playback/CSample.h"
#include "playback/CSampleBlock.h"
#include "playback/SampleLibraryWriter.h"
#include "playback/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto wav = vantra::ParseWav(std::vector<unsigned char>(data, data + size));
    if (!wav || wav->data.empty() || !wav->format.Problem().empty()) return 0;
    vantra::SampleRecord record;
    record.description = "Other\tfuzz";
    for (auto& block : record.blocks) block = wav->data;
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vantra-fuzz-wave-" + std::to_string(getpid()) + ".mpl");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << vantra::SampleLibraryWriter::Encode(wav->format, {record});
    }
    vantra::CSample sample(1);
    std::string error;
    int count = 0;
    if (!sample.Load(path, 1, error, count)) __builtin_trap();  // the library the page writes must load
    // A read and a mix that go round each block once and a half.
    for (int block = 0; block <= 41; ++block) {
        vantra::CSampleBlock* b = sample.GetBlock(block);
        if (b == nullptr) continue;
        const int align = wav->format.blockAlign;
        const int count = (b->GetLength() + b->GetLength() / 2) / align * align;
        std::vector<unsigned char> buffer(static_cast<std::size_t>(count) + 2);
        b->Read(buffer.data(), count);
        b->Mix(buffer.data(), count);
    }
    return 0;
}

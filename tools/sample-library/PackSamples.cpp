// vantra-pack-samples MANIFEST OUT.mpl
//
// Packs raw PCM files into a sample library. The manifest is UTF-8 text, one
// directive a line, fields separated by tabs:
//   format  RATE  CHANNELS  BITS        the library's wave format (first line)
//   sample  TYPE  DESCRIPTION           starts the next sample
//   block   INDEX  FILE                 block INDEX (0-40) of that sample: raw
//                                       PCM in the library's format; FILE is
//                                       relative to the manifest's folder
// Blocks not named stay empty. Lines starting with '#' are comments.

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/Text.h"
#include "playback/SampleLibraryWriter.h"

namespace {

using vantra::SampleRecord;
using vantra::WaveFormat;

std::vector<unsigned char> ReadPcm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Library {
    WaveFormat format = WaveFormat::Pcm(11025, 1, 16);
    std::vector<SampleRecord> samples;
};

void ApplyLine(Library& library, const std::vector<std::string>& fields, const std::filesystem::path& folder) {
    const std::string& word = fields[0];
    if (word == "format" && fields.size() == 4) {
        library.format = WaveFormat::Pcm(static_cast<std::uint32_t>(vantra::text::Atoi(fields[1])),
                                         static_cast<std::uint16_t>(vantra::text::Atoi(fields[2])),
                                         static_cast<std::uint16_t>(vantra::text::Atoi(fields[3])));
        if (const auto problem = library.format.Problem(); !problem.empty()) throw std::runtime_error(problem);
    } else if (word == "sample" && fields.size() == 3) {
        library.samples.emplace_back().description = fields[1] + "\t" + fields[2];
    } else if (word == "block" && fields.size() == 3 && !library.samples.empty()) {
        const int index = vantra::text::Atoi(fields[1]);
        if (index < 0 || index >= vantra::mpl::kBlocksPerSample) throw std::runtime_error("bad block " + fields[1]);
        auto data = ReadPcm(folder / fields[2]);
        if (data.size() % library.format.blockAlign != 0) throw std::runtime_error(fields[2] + ": partial frame");
        library.samples.back().blocks[static_cast<std::size_t>(index)] = std::move(data);
    } else {
        throw std::runtime_error("cannot understand the line starting \"" + word + "\"");
    }
}

Library ReadManifest(const std::filesystem::path& manifest) {
    std::ifstream in(manifest);
    if (!in) throw std::runtime_error("cannot read " + manifest.string());
    Library library;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        try {
            ApplyLine(library, vantra::text::Split(line, '\t'), manifest.parent_path());
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(manifest.string() + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    return library;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vantra-pack-samples MANIFEST OUT.mpl\n";
        return 2;
    }
    vantra::LetWritesFailPastTheSizeLimit();
    try {
        const Library library = ReadManifest(argv[1]);
        vantra::SampleLibraryWriter::Save(argv[2], library.format, library.samples);
        std::cout << "wrote " << library.samples.size() << " samples to " << argv[2] << "\n";
    } catch (const std::exception& e) {
        std::cerr << "vantra-pack-samples: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

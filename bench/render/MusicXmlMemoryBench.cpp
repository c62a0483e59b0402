// The peak memory of vantra3-render reading a large MusicXML score and
// writing it to PDF, as the kernel counts it, beside the size of the score:
// a plain .xml score of 32 MiB (one pipe part, bars of four crotchets) and
// an .mxl container whose score inflates to 62 MiB (bars of one note), both
// made here. The reader reads the score's text a measure at a time, from
// the file or as the container's entry inflates, and never holds the whole
// text or tree, so the whole process must peak at no more than four times
// the score's (inflated) size:
// the benchmark fails (exit 1) above that. The floor (the same command on a
// score of one bar: start-up, fonts, one page) is printed beside it.
//
//   vantra_bench_musicxml_memory [PLAIN_MIB] [MXL_MIB]     (32 and 62)

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "ProcessTiming.h"
#include "formats/musicxml/tests/MusicXmlOfBars.h"
#include "formats/musicxml/tests/ZipBomb.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kMostTimesTheScore = 4.0;

// A zip container of one deflated entry, as an .mxl without a container
// description holds its score.
std::string Mxl(const std::string& name, const std::string& score) {
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(score.data()), static_cast<uInt>(score.size()));
    return vantra::testing::ZipOfOneEntry(name, vantra::testing::Deflate(score, Z_BEST_COMPRESSION, -MAX_WBITS), crc,
                                          score.size());
}

bench::Timing Render(const fs::path& score, const fs::path& pdf) {
    std::fflush(stdout);  // the child would print what is buffered again
    const bench::Timing t = bench::Run({VANTRA_RENDER_BIN, score.string(), pdf.string()});
    if (t.status != 0 || !fs::exists(pdf)) {
        std::printf("%s was not rendered (exit %d)\n", score.c_str(), t.status);
    }
    fs::remove(pdf);
    return t;
}

// Prints the peak beside the score's size; false when it is above the target.
bool Report(const std::string& what, double scoreBytes, const bench::Timing& t, const bench::Timing& floor) {
    const double scoreMib = scoreBytes / kMiB;
    const double times = t.peakMb / scoreMib;
    const bool met = t.status == 0 && times <= kMostTimesTheScore;
    std::printf(
        "%s: score %.1f MiB, peak %.1f MiB (%.1f MiB above the floor), %.2f times the score "
        "(%.2f above the floor); %.1f s wall; target at most %.0f times: %s\n",
        what.c_str(), scoreMib, t.peakMb, t.peakMb - floor.peakMb, times,
        (t.peakMb - floor.peakMb) / scoreMib, t.wallMs / 1000, kMostTimesTheScore, met ? "met" : "MISSED");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    const double plainMib = argc > 1 ? std::atof(argv[1]) : 32;
    const double mxlMib = argc > 2 ? std::atof(argv[2]) : 62;
    const fs::path dir =
        fs::temp_directory_path() / ("vantra-bench-musicxml-memory-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("load %.1f\n", bench::Load());

    std::ofstream(dir / "floor.xml", std::ios::binary) << vantra::testing::MusicXmlOfBars(0, 4);
    const bench::Timing floor = Render(dir / "floor.xml", dir / "floor.pdf");
    std::printf("floor (a score of one bar): %.1f MiB peak\n", floor.peakMb);

    bool met = true;
    {
        const std::string score =
            vantra::testing::MusicXmlOfBars(static_cast<std::size_t>(plainMib * kMiB), 4);
        std::ofstream(dir / "plain.xml", std::ios::binary) << score;
        met &= Report("plain .xml", static_cast<double>(score.size()),
                      Render(dir / "plain.xml", dir / "plain.pdf"), floor);
    }
    {
        const std::string score = vantra::testing::MusicXmlOfBars(static_cast<std::size_t>(mxlMib * kMiB), 1);
        std::ofstream(dir / "packed.mxl", std::ios::binary) << Mxl("score.xml", score);
        const double size = static_cast<double>(score.size());
        met &= Report(".mxl of " + std::to_string(fs::file_size(dir / "packed.mxl") / 1024) + " KiB", size,
                      Render(dir / "packed.mxl", dir / "packed.pdf"), floor);
    }
    fs::remove_all(dir);
    return met ? 0 : 1;
}

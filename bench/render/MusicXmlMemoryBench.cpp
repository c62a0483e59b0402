// The peak memory of vantra3-render reading a large MusicXML score and
// writing it to PDF, as the kernel counts it, beside the size of the score:
// a plain .xml score of 32 MiB (one pipe part, bars of four crotchets) and
// an .mxl container whose score inflates to 62 MiB (bars of one note), both
// made here. The reader holds the score's text once, parses it where it
// lies and frees text and tree as soon as the score is built, so the whole
// process must peak at no more than four times the score's (inflated) size:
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

namespace {

namespace fs = std::filesystem;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kMostTimesTheScore = 4.0;

void Little(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A zip container of one deflated entry, as an .mxl without a container
// description holds its score.
std::string Mxl(const std::string& name, const std::string& score) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string deflated(deflateBound(&zs, static_cast<uLong>(score.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(score.data()));
    zs.avail_in = static_cast<uInt>(score.size());
    zs.next_out = reinterpret_cast<Bytef*>(deflated.data());
    zs.avail_out = static_cast<uInt>(deflated.size());
    deflate(&zs, Z_FINISH);
    deflated.resize(zs.total_out);
    deflateEnd(&zs);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(score.data()), static_cast<uInt>(score.size())));
    const auto header = [&](bool central) {
        std::string h;
        Little(h, central ? 0x02014B50 : 0x04034B50, 4);
        if (central) Little(h, 20, 2);  // made by
        Little(h, 20, 2);               // needed to extract
        Little(h, 0, 2);                // flags
        Little(h, 8, 2);                // deflated
        Little(h, 0, 4);                // time and date
        Little(h, crc, 4);
        Little(h, static_cast<std::uint32_t>(deflated.size()), 4);
        Little(h, static_cast<std::uint32_t>(score.size()), 4);
        Little(h, static_cast<std::uint32_t>(name.size()), 2);
        Little(h, 0, 2);  // extra
        if (central) {
            Little(h, 0, 2);  // comment
            Little(h, 0, 2);  // disk
            Little(h, 0, 2);  // internal attributes
            Little(h, 0, 4);  // external attributes
            Little(h, 0, 4);  // the local header's offset
        }
        return h + name;
    };
    std::string zip = header(false) + deflated;
    const auto centralAt = static_cast<std::uint32_t>(zip.size());
    const std::string central = header(true);
    zip += central;
    Little(zip, 0x06054B50, 4);
    Little(zip, 0, 4);  // disks
    Little(zip, 1, 2);
    Little(zip, 1, 2);
    Little(zip, static_cast<std::uint32_t>(central.size()), 4);
    Little(zip, centralAt, 4);
    Little(zip, 0, 2);
    return zip;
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

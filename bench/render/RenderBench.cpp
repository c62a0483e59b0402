// Times vantra3-render as a whole process (start-up, font registration,
// reading, layout, drawing, writing), the way users and scripts run it, each
// figure beside its peer or floor measured in the same run, interleaved:
//  - one tune, the drawing's 2/4 march fixture (one page), to PDF, beside
//    the toolkit's floor (a program that only starts the toolkit and
//    measures one string) and MuseScore 3 converting the same tune when
//    mscore3 is on the PATH; CPU, wall time and peak memory;
//  - the start-up of the command alone (its usage: the programs and their
//    shared libraries loaded, nothing read);
//  - a 20-page pipe score made from the fixture, its lines repeated until
//    the rendered score fills 20 pages (the repeats are found by rendering
//    before the timed runs);
//  - the same long score played to WAV, as a multiple of real time, beside
//    MuseScore 3 playing it to WAV when it can;
//  - a zip bomb named .mxl (one entry of zeros inflating to four times the
//    cap on a score, its header declaring 1 KB) refused, beside an empty
//    .mxl refused;
//  - a gzip bomb named .xml (1 GiB of zeros in about 1 MB) refused, beside
//    the same empty .mxl: it should cost no more than 0.5 s and 40 MB.
// Each figure is the median of the runs; the load is printed with them.
//
//   vantra_bench_render [RUNS]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "LongScore.h"
#include "ProcessTiming.h"
#include "formats/musicxml/tests/ZipBomb.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 20;

// An .mxl with no entry at all: the end of a zip's central directory alone.
std::string EmptyZip() {
    std::string zip = "PK\x05\x06";
    zip.append(18, '\0');
    return zip;
}

// Seconds of sound in a PCM WAV file; 0 when it is not one.
double WavSeconds(const fs::path& wav) {
    const std::string bytes = bench::ReadAll(wav);
    const auto le = [&](std::size_t at, int n) {
        std::uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return 0;
    std::uint64_t bytesPerSecond = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint64_t size = le(at + 4, 4);
        if (bytes.compare(at, 4, "fmt ") == 0 && at + 20 <= bytes.size()) bytesPerSecond = le(at + 16, 4);
        if (bytes.compare(at, 4, "data") == 0 && bytesPerSecond > 0) {
            return static_cast<double>(std::min<std::uint64_t>(size, bytes.size() - at - 8)) / bytesPerSecond;
        }
        at += 8 + size + (size & 1);
    }
    return 0;
}

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A run that must succeed (or, with refused, must fail) to be timed.
bool Expect(const bench::Timing& t, bool refused, const std::string& what) {
    if ((t.status == 0) != refused) return true;
    std::fprintf(stderr, "%s: exit status %d\n", what.c_str(), t.status);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double loadAtStart = bench::Load();
    const fs::path dir = fs::temp_directory_path() / ("vantra-bench-render-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fixture = fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/pipe-march-2-4.bww";
    const fs::path score = dir / "long-march.bww";
    const fs::path pdf = dir / "long-march.pdf";
    const fs::path wav = dir / "long-march.wav";
    if (!bench::MakeScoreOfPages(VANTRA_RENDER_BIN, fixture, score, kPages)) {
        std::fprintf(stderr, "no score of the fixture's lines fills %d pages\n", kPages);
        return 1;
    }
    const fs::path bomb = dir / "bomb.mxl", empty = dir / "empty.mxl";
    Write(bomb, vantra::testing::MakeBomb(1024, std::uint64_t{256} << 20));
    Write(empty, EmptyZip());
    const fs::path gzipBomb = dir / "bomb.xml";
    Write(gzipBomb, vantra::testing::MakeGzipBomb(std::uint64_t{1} << 30));

    const std::vector<std::string> peerEnv{"QT_QPA_PLATFORM=offscreen", "HOME=" + dir.string(),
                                           "XDG_RUNTIME_DIR=" + dir.string()};
    bool peer = bench::OnPath("mscore3");
    // MuseScore writes WAV only with a sound font; without one it fails and
    // is left out.
    bool peerWav = peer;
    bench::Series one, floor, peerOne, startUp, longScore, longWav, peerLongWav, bombRefused, emptyRefused,
        gzipBombRefused;
    for (int i = 0; i < runs; ++i) {
        const bench::Timing t =
            bench::Run({VANTRA_RENDER_BIN, fixture.string(), (dir / "tune.pdf").string()});
        if (!Expect(t, false, "vantra3-render on " + fixture.string())) return 1;
        one.Add(t);
        floor.Add(bench::Run({VANTRA_TOOLKIT_FLOOR_BIN}));
        if (peer) {
            const bench::Timing p =
                bench::Run({"mscore3", "-o", (dir / "tune-mscore.pdf").string(), fixture.string()}, peerEnv);
            peer = Expect(p, false, "mscore3 on " + fixture.string());
            if (peer) peerOne.Add(p);
        }
        startUp.Add(bench::Run({VANTRA_RENDER_BIN, "--help"}));
        const bench::Timing l = bench::Run({VANTRA_RENDER_BIN, score.string(), pdf.string()});
        if (!Expect(l, false, "vantra3-render on " + score.string())) return 1;
        longScore.Add(l);
        const bench::Timing w = bench::Run({VANTRA_RENDER_BIN, score.string(), wav.string()});
        if (!Expect(w, false, "vantra3-render to WAV")) return 1;
        longWav.Add(w);
        if (peerWav) {
            const bench::Timing p =
                bench::Run({"mscore3", "-o", (dir / "long-mscore.wav").string(), score.string()}, peerEnv);
            peerWav = Expect(p, false, "mscore3 to WAV");
            if (peerWav) peerLongWav.Add(p);
        }
        const bench::Timing b = bench::Run({VANTRA_RENDER_BIN, bomb.string(), (dir / "bomb.pdf").string()});
        if (!Expect(b, true, "vantra3-render on a zip bomb")) return 1;
        bombRefused.Add(b);
        const bench::Timing g = bench::Run({VANTRA_RENDER_BIN, gzipBomb.string(), (dir / "bomb.pdf").string()});
        if (!Expect(g, true, "vantra3-render on a gzip bomb")) return 1;
        gzipBombRefused.Add(g);
        emptyRefused.Add(bench::Run({VANTRA_RENDER_BIN, empty.string(), (dir / "empty.pdf").string()}));
    }
    std::printf("vantra3-render, whole process, runs %d\n", runs);
    bench::Report("one tune to PDF", one);
    bench::Report("  toolkit floor (start the toolkit, measure one string)", floor);
    bench::ReportRatio("the toolkit floor", one, floor);
    if (!peerOne.Empty()) {
        bench::Report("  MuseScore 3, the same tune to PDF", peerOne);
        bench::ReportRatio("MuseScore 3", one, peerOne);
        std::printf("  the toolkit floor to MuseScore 3: %.2f CPU\n", floor.CpuMs() / peerOne.CpuMs());
    } else {
        std::printf("  (no MuseScore 3: mscore3 is not on the PATH or failed)\n");
    }
    bench::Report("  start-up of the command alone (its usage)", startUp);
    bench::Report(std::to_string(bench::CountPdfPages(pdf)) + " pages of a long score to PDF", longScore);
    std::printf("  %.2f ms CPU a page\n", longScore.CpuMs() / std::max(1, bench::CountPdfPages(pdf)));
    const double seconds = WavSeconds(wav);
    bench::Report("the long score (" + std::to_string(static_cast<int>(seconds)) + " s of music) to WAV",
                  longWav);
    std::printf("  %.0f times real time (wall)\n", seconds * 1000.0 / longWav.WallMs());
    if (!peerLongWav.Empty()) {
        bench::Report("  MuseScore 3, the same score to WAV", peerLongWav);
        std::printf("  %.0f times real time (wall)\n", seconds * 1000.0 / peerLongWav.WallMs());
        bench::ReportRatio("MuseScore 3", longWav, peerLongWav);
    }
    bench::Report("a zip bomb (.mxl inflating to 256 MiB, declaring 1 KB) refused", bombRefused);
    bench::Report("  an empty .mxl refused", emptyRefused);
    bench::ReportRatio("the empty .mxl", bombRefused, emptyRefused);
    bench::Report("a gzip bomb (.xml inflating to 1 GiB from about 1 MB) refused", gzipBombRefused);
    bench::ReportRatio("the empty .mxl", gzipBombRefused, emptyRefused);
    bench::ReportLoad(loadAtStart);
    fs::remove_all(dir);
    return 0;
}

// Times vantra3-render writing PDF as a whole process (start-up, font
// registration, reading, layout, drawing, PDF), the way users and scripts
// run it:
//  - one tune, the drawing's 2/4 march fixture (one page), interleaved with
//    MuseScore 3 converting the same tune when mscore3 is on the PATH;
//  - the start-up floor: the command asked only for its usage, which loads
//    the programs and their shared libraries and reads nothing (what one
//    tune costs above it is the toolkit, the fonts and the work);
//  - a 20-page pipe score made from the fixture, its lines repeated until
//    the rendered score fills 20 pages (the repeats are found by rendering
//    before the timed runs).
// Each figure is the median of the runs, wall time and the CPU time of the
// process.
//
//   vantra_bench_render [RUNS]

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "LongScore.h"
#include "ProcessTiming.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 20;

struct Series {
    std::vector<double> wall, cpu;
    void Add(const bench::Timing& t) {
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
    }
    double WallMs() const { return bench::Median(wall); }
    double CpuMs() const { return bench::Median(cpu); }
};

void Report(const std::string& what, const Series& s) {
    std::cout << what << ": median " << s.WallMs() << " ms wall, " << s.CpuMs() << " ms CPU\n";
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path dir = fs::temp_directory_path() / ("vantra-bench-render-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fixture = fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/pipe-march-2-4.bww";
    const fs::path score = dir / "long-march.bww";
    const fs::path pdf = dir / "long-march.pdf";
    const std::vector<std::string> renderLong{VANTRA_RENDER_BIN, score.string(), pdf.string()};

    if (!bench::MakeScoreOfPages(VANTRA_RENDER_BIN, fixture, score, kPages)) {
        std::cerr << "no score of the fixture's lines fills " << kPages << " pages\n";
        return 1;
    }

    const std::vector<std::string> renderOne{VANTRA_RENDER_BIN, fixture.string(), (dir / "tune.pdf").string()};
    const bool peer = bench::OnPath("mscore3");
    const std::vector<std::string> peerOne{"mscore3", "-o", (dir / "tune-mscore.pdf").string(), fixture.string()};
    const std::vector<std::string> peerEnv{"QT_QPA_PLATFORM=offscreen", "HOME=" + dir.string(),
                                           "XDG_RUNTIME_DIR=" + dir.string()};
    const std::vector<std::string> usage{VANTRA_RENDER_BIN, "--help"};
    Series one, other, longScore, startUp;
    for (int i = 0; i < runs; ++i) {
        const bench::Timing t = bench::Run(renderOne);
        if (t.status != 0) {
            std::cerr << "vantra3-render failed on " << fixture << "\n";
            return 1;
        }
        one.Add(t);
        startUp.Add(bench::Run(usage));
        if (peer) other.Add(bench::Run(peerOne, peerEnv));
        const bench::Timing l = bench::Run(renderLong);
        if (l.status != 0) {
            std::cerr << "vantra3-render failed on " << score << "\n";
            return 1;
        }
        longScore.Add(l);
    }
    std::cout << "runs " << runs << "\n";
    Report("one tune to PDF, whole process", one);
    if (peer) {
        Report("  MuseScore 3, the same tune", other);
        std::cout << "  ratio " << one.WallMs() / other.WallMs() << " wall, " << one.CpuMs() / other.CpuMs()
                  << " CPU\n";
    }
    Report("  start-up floor (the usage only: programs and libraries loaded)", startUp);
    Report("pages " + std::to_string(bench::CountPdfPages(pdf)) + " of a long score to PDF, whole process",
           longScore);
    fs::remove_all(dir);
    return 0;
}

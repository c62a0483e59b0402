// Times vantra3-render reading, laying out and writing MusicXML scores of
// 1, 2, 4, 8, 16 and 32 MiB (one pipe part, bars of four crotchets) to PDF
// and to .vt3, as whole processes: wall time, CPU time and peak memory.
// Each figure is also given a MiB of score, counted above the floor (the
// same command on a score of one bar: start-up, fonts, one page), and for
// each output the spread of those figures across the sizes (the largest
// over the smallest): a cost that grows as the score does keeps it near 1,
// one that grows faster than the score keeps it rising with the size, and a
// spread above two fails the benchmark (exit status 1). The spread leaves
// out the sizes whose cost above the floor is less than twice the floor
// (marked "-" in the table): there a MiB's figure is the difference of two
// close whole-process figures and moves by half its value from one loaded
// run to the next, and a small score still fits in the processor's caches,
// which makes its MiB cheaper without anything growing faster. Last,
// a gzip-compressed score of many bars of one note that inflates to 62 MiB,
// to PDF.
//
//   vantra_bench_scale [RUNS] [LARGEST_MIB] [RENDERER]
//
// RENDERER times another build's vantra3-render (an earlier one, say) on
// the same scores.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ProcessTiming.h"
#include "formats/musicxml/tests/MusicXmlOfBars.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The medians of runs of the renderer from score to output; empty when a
// run failed (said on stderr).
bench::Series Time(const std::string& renderer, const fs::path& score, const fs::path& output, int runs) {
    std::fflush(stdout);  // what is printed so far, not once more by each child
    bench::Series series;
    for (int i = 0; i < runs; ++i) {
        const bench::Timing t = bench::Run({renderer, score.string(), output.string()});
        if (t.status != 0) {
            std::fprintf(stderr, "%s %s %s: exit status %d\n", renderer.c_str(), score.c_str(),
                         output.c_str(), t.status);
            return {};
        }
        series.Add(t);
    }
    return series;
}

struct PerMiB {
    double cpuMs = 0, peakMb = 0;
    // Whether the figure above the floor is at least twice the floor's, so
    // that the floor's own spread from run to run cannot make or hide a rise.
    bool cpuCounts = false, peakCounts = false;
};

// What one output costs at each size, and a MiB above the floor.
class OutputCost {
public:
    OutputCost(std::string name, bench::Series floor) : m_name(std::move(name)), m_floor(std::move(floor)) {
        std::printf("\n%s; floor (a score of one bar): %.0f ms wall, %.0f ms CPU, %.1f MiB peak\n",
                    m_name.c_str(), m_floor.WallMs(), m_floor.CpuMs(), m_floor.PeakMb());
        std::printf("%8s %10s %10s %10s %14s %16s\n", "MiB", "wall ms", "CPU ms", "peak MiB", "CPU ms a MiB",
                    "peak MiB a MiB");
    }

    void Add(int mib, const bench::Series& s) {
        const double cpuAbove = s.CpuMs() - m_floor.CpuMs(), peakAbove = s.PeakMb() - m_floor.PeakMb();
        const PerMiB per{cpuAbove / mib, peakAbove / mib, cpuAbove >= 2 * m_floor.CpuMs(),
                         peakAbove >= 2 * m_floor.PeakMb()};
        m_perMiB.push_back(per);
        std::printf("%8d %10.0f %10.0f %10.1f %13.1f%s %15.2f%s\n", mib, s.WallMs(), s.CpuMs(), s.PeakMb(),
                    per.cpuMs, per.cpuCounts ? " " : "-", per.peakMb, per.peakCounts ? " " : "-");
    }

    // True when the spread of the sizes that count stays within the target,
    // a factor of two. Fewer than two sizes that count give no spread (1).
    bool ReportSpread() const {
        const auto spread = [&](double PerMiB::*field, bool PerMiB::*counts) {
            double low = 1e300, high = 0;
            for (const PerMiB& p : m_perMiB) {
                if (!(p.*counts)) continue;
                low = std::min(low, p.*field);
                high = std::max(high, p.*field);
            }
            return high == 0 ? 1.0 : high / low;
        };
        const double cpu = spread(&PerMiB::cpuMs, &PerMiB::cpuCounts);
        const double peak = spread(&PerMiB::peakMb, &PerMiB::peakCounts);
        const bool within = cpu <= 2 && peak <= 2;
        std::printf(
            "  spread a MiB across the sizes that count: CPU %.2f, peak memory %.2f (%s a factor of two)\n",
            cpu, peak, within ? "within" : "NOT within");
        return within;
    }

private:
    std::string m_name;
    bench::Series m_floor;
    std::vector<PerMiB> m_perMiB;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int largest = argc > 2 ? std::max(1, std::atoi(argv[2])) : 32;
    const std::string renderer = argc > 3 ? argv[3] : VANTRA_RENDER_BIN;
    const double loadAtStart = bench::Load();
    const fs::path dir = fs::temp_directory_path() / ("vantra-bench-scale-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Write(dir / "floor.xml", vantra::testing::MusicXmlOfBars(0, 4));
    std::vector<int> sizes;
    for (int mib = 1; mib <= largest; mib *= 2) {
        sizes.push_back(mib);
        Write(dir / ("score-" + std::to_string(mib) + ".xml"),
              vantra::testing::MusicXmlOfBars(mib * kMiB, 4));
    }
    std::printf("%s, whole process, MusicXML of bars of four crotchets, median of %d run(s)\n",
                renderer.c_str(), runs);
    bool missed = false;
    for (const std::string extension : {".pdf", ".vt3"}) {
        OutputCost cost("to " + extension,
                        Time(renderer, dir / "floor.xml", dir / ("floor" + extension), runs));
        for (int mib : sizes) {
            const std::string name = "score-" + std::to_string(mib);
            const bench::Series s = Time(renderer, dir / (name + ".xml"), dir / (name + extension), runs);
            if (s.Empty()) return 1;
            cost.Add(mib, s);
            fs::remove(dir / (name + extension));
        }
        if (!cost.ReportSpread()) missed = true;
    }
    const std::string many = vantra::testing::MusicXmlOfBars(62 * kMiB, 1);
    Write(dir / "many-bars.xml", vantra::testing::Gzip(many));
    const bench::Series s = Time(renderer, dir / "many-bars.xml", dir / "many-bars.pdf", runs);
    if (s.Empty()) return 1;
    bench::Report("\na gzip score of " + std::to_string(fs::file_size(dir / "many-bars.xml") / 1024) +
                      " KiB inflating to " + std::to_string(many.size() / kMiB) +
                      " MiB of bars of one note, to PDF",
                  s);
    bench::ReportLoad(loadAtStart);
    fs::remove_all(dir);
    if (missed) std::printf("\na cost a MiB spread by more than a factor of two across the sizes\n");
    return missed ? 1 : 0;
}

// Times vantra3-render writing every BWW and BMW tune of the shared corpora
// to PDF in one process (vantra3-render --to pdf --out-dir DIR FILE...), as a
// whole process, and prints milliseconds a page: the cost of a tune book.
// When abcm2ps is on the PATH, it typesets the same tunes as an ABC tune
// book between the runs, for comparison, to PostScript and (through ps2pdf,
// when it is there) to PDF; the load is printed with the figures.
//
//   vantra_bench_corpus_pdf [RUNS]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "ProcessTiming.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> CorpusTunes(const fs::path& corpora) {
    std::vector<std::string> tunes;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(corpora / "bww", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".bww" || ext == ".bmw")) tunes.push_back(it->path().string());
    }
    std::sort(tunes.begin(), tunes.end());
    return tunes;
}

// PostScript pages as abcm2ps writes them.
int CountPsPages(const fs::path& ps) {
    const std::string text = bench::ReadAll(ps);
    int pages = 0;
    for (size_t at = text.find("%%Page: "); at != std::string::npos; at = text.find("%%Page: ", at + 1))
        ++pages;
    return pages;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double loadAtStart = bench::Load();
    const std::vector<std::string> tunes = CorpusTunes(VANTRA_CORPORA_DIR);
    if (tunes.empty()) {
        std::cout << "no corpus tunes in " << VANTRA_CORPORA_DIR << "; nothing to time\n";
        return 0;
    }
    const fs::path dir = fs::temp_directory_path() / ("vantra-bench-corpus-" + std::to_string(::getpid()));
    const fs::path out = dir / "pdf";
    std::vector<std::string> args{VANTRA_RENDER_BIN, "--to", "pdf", "--out-dir", out.string()};
    args.insert(args.end(), tunes.begin(), tunes.end());
    // The same tunes as one ABC tune book, for abcm2ps (PostScript, and PDF
    // through ps2pdf when it is there).
    const fs::path book = fs::path(VANTRA_CORPORA_DIR) / "abc/pipeband-music.bww2abc.abc";
    const bool peer = bench::OnPath("abcm2ps") && fs::is_regular_file(book);
    const bool peerPdf = peer && bench::OnPath("ps2pdf");
    const fs::path ps = dir / "book.ps";
    std::vector<double> wall, cpu, peerWall, peerCpu, peerPdfWall, peerPdfCpu;
    int pages = 0, peerPages = 0;
    for (int i = 0; i < runs; ++i) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const bench::Timing t = bench::Run(args);
        if (t.status != 0) std::cerr << "vantra3-render exit " << t.status << " (some tunes failed)\n";
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
        pages = 0;
        std::error_code ec;
        for (fs::directory_iterator it(out, ec), end; !ec && it != end; it.increment(ec))
            pages += bench::CountPdfPages(it->path());
        if (!peer) continue;
        const bench::Timing p = bench::Run({"abcm2ps", "-q", "-O", ps.string(), book.string()});
        peerWall.push_back(p.wallMs);
        peerCpu.push_back(p.cpuMs);
        peerPages = CountPsPages(ps);
        if (peerPdf) {
            const bench::Timing d = bench::Run({"ps2pdf", ps.string(), (dir / "book.pdf").string()});
            peerPdfWall.push_back(p.wallMs + d.wallMs);
            peerPdfCpu.push_back(p.cpuMs + d.cpuMs);
        }
    }
    fs::remove_all(dir);
    const auto perPage = [](double ms, int n) { return n > 0 ? ms / n : 0.0; };
    const double ours = perPage(bench::Median(wall), pages), oursCpu = perPage(bench::Median(cpu), pages);
    std::printf("%zu tunes, %d pages, one process, runs %d: %.2f ms a page wall, %.2f ms a page CPU\n",
                tunes.size(), pages, runs, ours, oursCpu);
    if (peer) {
        const double theirs = perPage(bench::Median(peerWall), peerPages);
        const double theirsCpu = perPage(bench::Median(peerCpu), peerPages);
        std::printf(
            "  abcm2ps, the same tunes as ABC, %d pages, PostScript: %.2f ms a page wall, %.2f CPU; "
            "ratio %.2f wall, %.2f CPU\n",
            peerPages, theirs, theirsCpu, ours / theirs, oursCpu / theirsCpu);
        if (peerPdf) {
            const double pdf = perPage(bench::Median(peerPdfWall), peerPages);
            const double pdfCpu = perPage(bench::Median(peerPdfCpu), peerPages);
            std::printf(
                "  abcm2ps and ps2pdf, PDF: %.2f ms a page wall, %.2f CPU; ratio %.2f wall, %.2f CPU\n", pdf,
                pdfCpu, ours / pdf, oursCpu / pdfCpu);
        }
    } else {
        std::printf("  (no abcm2ps on the PATH or no ABC tune book in the corpora)\n");
    }
    bench::ReportLoad(loadAtStart);
    return 0;
}

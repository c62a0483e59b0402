// Times vantra3-render writing every BWW and BMW tune of the shared corpora
// to PDF in one process (vantra3-render --to pdf --out-dir DIR FILE...), as a
// whole process, and prints milliseconds a page: the cost of a tune book.
//
//   vantra_bench_corpus_pdf [RUNS]

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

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

int CountPdfPages(const fs::path& pdf) {
    std::ifstream in(pdf, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int pages = 0;
    for (size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
        if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

// Runs the renderer with its output thrown away; its exit status, or -1.
int RunRenderer(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::vector<std::string> tunes = CorpusTunes(VANTRA_CORPORA_DIR);
    if (tunes.empty()) {
        std::cout << "no corpus tunes in " << VANTRA_CORPORA_DIR << "; nothing to time\n";
        return 0;
    }
    const fs::path dir = fs::temp_directory_path() / ("vantra-bench-corpus-" + std::to_string(::getpid()));
    std::vector<std::string> args{VANTRA_RENDER_BIN, "--to", "pdf", "--out-dir", dir.string()};
    args.insert(args.end(), tunes.begin(), tunes.end());
    std::vector<double> ms;
    int pages = 0;
    for (int i = 0; i < runs; ++i) {
        fs::remove_all(dir);
        const auto start = std::chrono::steady_clock::now();
        const int status = RunRenderer(args);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (status != 0) std::cerr << "vantra3-render exit " << status << " (some tunes failed)\n";
        pages = 0;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) pages += CountPdfPages(it->path());
    }
    fs::remove_all(dir);
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::cout << tunes.size() << " tunes, " << pages << " pages, one process, runs " << runs << ": median "
              << median << " ms, " << (pages > 0 ? median / pages : 0.0) << " ms a page (best "
              << (pages > 0 ? ms.front() / pages : 0.0) << ", worst " << (pages > 0 ? ms.back() / pages : 0.0)
              << ")\n";
    return 0;
}

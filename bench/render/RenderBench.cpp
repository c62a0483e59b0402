// Times vantra3-render writing a 20-page pipe score to PDF, as a whole
// process (start-up, font registration, reading, layout, drawing, PDF), the
// way users and scripts run it. The score is made from the drawing's 2/4
// march fixture, its lines repeated until the score fills 20 pages.
//
//   vantra_bench_render [RUNS]

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kLinesPerPage = 7;
constexpr int kPages = 20;

// The header and title of the march fixture, then its music lines repeated.
std::string MakeLongScore(const fs::path& fixture) {
    std::ifstream in(fixture);
    std::string line, head, music;
    bool inMusic = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '&') inMusic = true;
        (inMusic ? music : head) += line + "\n";
    }
    std::string score = head;
    // The fixture holds two lines of music.
    for (int i = 0; i < kLinesPerPage * kPages / 2; ++i) score += music;
    return score;
}

int CountPdfPages(const fs::path& pdf) {
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    int pages = 0;
    for (size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
        if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path dir = fs::temp_directory_path() / ("vantra-bench-render-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path score = dir / "long-march.bww";
    const fs::path pdf = dir / "long-march.pdf";
    std::ofstream(score) << MakeLongScore(fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/pipe-march-2-4.bww");
    const std::string command =
        std::string("\"") + VANTRA_RENDER_BIN + "\" \"" + score.string() + "\" \"" + pdf.string() + "\" > /dev/null 2>&1";
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            std::cerr << "vantra3-render failed: " << command << "\n";
            return 1;
        }
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::cout << "pages " << CountPdfPages(pdf) << ", runs " << runs << ", median " << seconds[seconds.size() / 2]
              << " s, best " << seconds.front() << " s, worst " << seconds.back() << " s\n";
    fs::remove_all(dir);
    return 0;
}

// Times the program as its users meet it, as whole processes on the
// offscreen platform, with settings in a folder of their own:
//  - start to first window: from starting vantra3 with a tune on the command
//    line to its main window drawn with the tune in it;
//  - idle: the CPU the program uses over 3 s, as /proc counts it, while it
//    shows a 28-page score with the caret in its first staff and nothing
//    happens.
//
//   vantra_bench_window [RUNS]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LongScore.h"
#include "ProcessTiming.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kIdlePages = 28;
constexpr auto kIdleSpan = std::chrono::seconds(3);
constexpr int kPaintTimeoutMs = 60000;

struct Program {
    pid_t pid = -1;
    int out = -1;
    Clock::time_point start;
};

// Starts vantra3 on a score; it says "painted" once its window is drawn.
Program StartProgram(const fs::path& home, const fs::path& score, bool quitWhenPainted) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    Program p;
    p.start = Clock::now();
    p.pid = bench::Start({VANTRA_PROGRAM_BIN, score.string()},
                         {"QT_QPA_PLATFORM=offscreen", "HOME=" + home.string(),
                          "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_DATA_HOME=" + (home / "data").string(),
                          "XDG_RUNTIME_DIR=" + home.string(),
                          std::string("VANTRA_REPORT_FIRST_PAINT=") + (quitWhenPainted ? "quit" : "1")},
                         pipeEnds[1]);
    ::close(pipeEnds[1]);
    p.out = pipeEnds[0];
    return p;
}

// Milliseconds from the start to the "painted" line, or -1.
double WaitForPaint(const Program& p) {
    std::string seen;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPaintTimeoutMs);
    while (Clock::now() < deadline) {
        pollfd fd{p.out, POLLIN, 0};
        if (::poll(&fd, 1, 200) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(p.out, buffer, sizeof buffer);
        if (n <= 0) return -1;
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find("painted\n") != std::string::npos)
            return std::chrono::duration<double, std::milli>(Clock::now() - p.start).count();
    }
    return -1;
}

// The CPU time the process has used, in clock ticks.
long long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // Fields from the state (3rd) on; utime and stime are the 14th and 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

void Stop(Program& p) {
    if (p.pid > 0) {
        ::kill(p.pid, SIGTERM);
        bench::Finish(p.pid, p.start);
    }
    if (p.out >= 0) ::close(p.out);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path dir = fs::temp_directory_path() / ("vantra-bench-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fixture = fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/pipe-march-2-4.bww";
    const fs::path longScore = dir / "long-score.bww";
    if (!bench::MakeScoreOfPages(VANTRA_RENDER_BIN, fixture, longScore, kIdlePages)) {
        std::cerr << "could not make a score of " << kIdlePages << " pages\n";
        return 1;
    }
    std::vector<double> firstWindow, idle;
    for (int i = 0; i < runs; ++i) {
        Program start = StartProgram(dir / ("start-" + std::to_string(i)), fixture, true);
        const double ms = WaitForPaint(start);
        Stop(start);
        if (ms < 0) {
            std::cerr << "vantra3 drew no window\n";
            return 1;
        }
        firstWindow.push_back(ms);

        Program shown = StartProgram(dir / ("idle-" + std::to_string(i)), longScore, false);
        if (WaitForPaint(shown) < 0) {
            Stop(shown);
            std::cerr << "vantra3 drew no window for the long score\n";
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the start-up's work settle
        const long long before = CpuTicks(shown.pid);
        std::this_thread::sleep_for(kIdleSpan);
        const long long after = CpuTicks(shown.pid);
        Stop(shown);
        const double tickMs = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
        idle.push_back(static_cast<double>(after - before) * tickMs);
    }
    fs::remove_all(dir);
    std::cout << "runs " << runs << "\n"
              << "start to first window with a tune: median " << bench::Median(firstWindow) << " ms\n"
              << "idle, " << kIdlePages << "-page score, caret in the first staff: median " << bench::Median(idle)
              << " ms of CPU over 3 s (" << bench::Median(idle) / 30.0 << " % of a core)\n";
    return 0;
}

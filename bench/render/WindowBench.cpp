// Times the program as its users meet it, as whole processes on the
// offscreen platform, with settings in a folder of their own, each figure
// beside the toolkit's floor measured in the same run (a bare main window
// with a menu bar, started and left alone the same way):
//  - start to first window: from starting vantra3 with a tune on the command
//    line to its main window drawn with the tune in it, and the process's
//    peak memory by then;
//  - the CPU of that start: what the process (all its threads) has used by
//    the time its main window is drawn, as it says itself. The goal is 1.3
//    times the bare window's: past it the benchmark fails (exit status 1);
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
#include <cstdio>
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

// Starts program (vantra3 or the bare window) on a score; it says "painted"
// once its window is drawn.
Program StartProgram(const char* program, const fs::path& home, const fs::path& score, bool quitWhenPainted) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    Program p;
    p.start = Clock::now();
    p.pid = bench::Start({program, score.string()},
                         {"QT_QPA_PLATFORM=offscreen", "HOME=" + home.string(),
                          "XDG_CONFIG_HOME=" + (home / "config").string(),
                          "XDG_DATA_HOME=" + (home / "data").string(), "XDG_RUNTIME_DIR=" + home.string(),
                          std::string("VANTRA_REPORT_FIRST_PAINT=") + (quitWhenPainted ? "quit" : "1")},
                         pipeEnds[1]);
    ::close(pipeEnds[1]);
    p.out = pipeEnds[0];
    return p;
}

// Milliseconds from the start to the "painted" line, or -1; cpuMs gets the
// CPU the line gives.
double WaitForPaint(const Program& p, double* cpuMs = nullptr) {
    std::string seen;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPaintTimeoutMs);
    while (Clock::now() < deadline) {
        pollfd fd{p.out, POLLIN, 0};
        if (::poll(&fd, 1, 200) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(p.out, buffer, sizeof buffer);
        if (n <= 0) return -1;
        seen.append(buffer, static_cast<size_t>(n));
        const size_t line = seen.find("painted");
        if (line != std::string::npos && seen.find('\n', line) != std::string::npos) {
            if (cpuMs != nullptr) *cpuMs = std::atof(seen.c_str() + line + 7);
            return std::chrono::duration<double, std::milli>(Clock::now() - p.start).count();
        }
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

// Ends the program; its CPU time and peak memory.
bench::Timing Stop(Program& p) {
    bench::Timing t;
    if (p.pid > 0) {
        ::kill(p.pid, SIGTERM);
        t = bench::Finish(p.pid, p.start);
    }
    if (p.out >= 0) ::close(p.out);
    return t;
}

struct Figures {
    std::vector<double> firstWindow, startCpuMs, peakMb, idleMs;
};

// The goal of the start's CPU against the bare window's.
constexpr double kStartCpuGoal = 1.3;

// One run of a program: started on a tune to its first window (then
// stopped), and started on the long score, left alone 3 s while its CPU
// time is counted. False when it drew no window.
bool Measure(const char* program, const fs::path& home, const fs::path& tune, const fs::path& longScore,
             Figures& f) {
    Program start = StartProgram(program, home / "start", tune, true);
    double cpuMs = 0;
    const double ms = WaitForPaint(start, &cpuMs);
    const bench::Timing started = Stop(start);
    if (ms < 0) return false;
    f.firstWindow.push_back(ms);
    f.startCpuMs.push_back(cpuMs);
    f.peakMb.push_back(started.peakMb);

    Program shown = StartProgram(program, home / "idle", longScore, false);
    if (WaitForPaint(shown) < 0) {
        Stop(shown);
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the start-up's work settle
    const long long before = CpuTicks(shown.pid);
    std::this_thread::sleep_for(kIdleSpan);
    const long long after = CpuTicks(shown.pid);
    Stop(shown);
    const double tickMs = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    f.idleMs.push_back(static_cast<double>(after - before) * tickMs);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double loadAtStart = bench::Load();
    const fs::path dir = fs::temp_directory_path() / ("vantra-bench-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fixture = fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/pipe-march-2-4.bww";
    const fs::path longScore = dir / "long-score.bww";
    if (!bench::MakeScoreOfPages(VANTRA_RENDER_BIN, fixture, longScore, kIdlePages)) {
        std::cerr << "could not make a score of " << kIdlePages << " pages\n";
        return 1;
    }
    Figures ours, bare;
    for (int i = 0; i < runs; ++i) {
        const fs::path home = dir / std::to_string(i);
        if (!Measure(VANTRA_PROGRAM_BIN, home / "vantra3", fixture, longScore, ours)) {
            std::cerr << "vantra3 drew no window\n";
            return 1;
        }
        if (!Measure(VANTRA_BARE_WINDOW_BIN, home / "bare", fixture, longScore, bare)) {
            std::cerr << "the bare window was never drawn\n";
            return 1;
        }
    }
    fs::remove_all(dir);
    using bench::Median;
    std::printf("the program, whole process, runs %d\n", runs);
    std::printf("start to first window with a tune: median %.0f ms; peak memory %.1f MiB\n",
                Median(ours.firstWindow), Median(ours.peakMb));
    std::printf("  bare toolkit window with a menu bar: %.0f ms; %.1f MiB; ratio %.2f time, %.2f memory\n",
                Median(bare.firstWindow), Median(bare.peakMb),
                Median(ours.firstWindow) / Median(bare.firstWindow),
                Median(ours.peakMb) / Median(bare.peakMb));
    const double cpuRatio = Median(ours.startCpuMs) / Median(bare.startCpuMs);
    std::printf("CPU by the first window: median %.1f ms\n", Median(ours.startCpuMs));
    std::printf("  bare toolkit window with a menu bar: %.1f ms; ratio %.2f (goal: within %.1f)\n",
                Median(bare.startCpuMs), cpuRatio, kStartCpuGoal);
    std::printf(
        "idle, %d-page score, caret in the first staff: median %.0f ms of CPU over 3 s (%.2f %% of a core)\n",
        kIdlePages, Median(ours.idleMs), Median(ours.idleMs) / 30.0);
    std::printf("  bare toolkit window: %.0f ms (%.2f %% of a core)\n", Median(bare.idleMs),
                Median(bare.idleMs) / 30.0);
    bench::ReportLoad(loadAtStart);
    if (cpuRatio > kStartCpuGoal) {
        std::printf("the start's CPU is more than %.1f times the bare window's\n", kStartCpuGoal);
        return 1;
    }
    return 0;
}

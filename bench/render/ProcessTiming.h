// Runs programs as whole processes for the benchmarks and times them: the
// wall time from start to end (or to a line the program writes), the CPU
// time the process used and its peak resident memory, as the kernel counts
// them; and the machine's load, which every report prints beside its
// figures (a loaded machine stretches wall times far more than CPU times).
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0;  // the largest resident set, in MiB
    int status = -1;    // the exit status, or -1
};

inline double CpuMs(const rusage& usage) {
    return 1000.0 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Starts args[0] (looked up on PATH when it has no slash) with env added to
// the environment, its output thrown away unless out is given (then its
// standard output goes to that pipe end).
inline pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env, int out = -1) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
    } else {
        std::freopen("/dev/null", "w", stdout);
    }
    std::freopen("/dev/null", "w", stderr);
    for (const std::string& setting : env) ::putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

inline Timing Finish(pid_t pid, std::chrono::steady_clock::time_point start) {
    Timing t;
    int status = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
        t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        t.cpuMs = CpuMs(usage);
        t.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    t.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return t;
}

// Runs a program to its end.
inline Timing Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    const auto start = std::chrono::steady_clock::now();
    return Finish(Start(args, env), start);
}

inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    for (size_t at = 0; at <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(at, end - at)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline int CountPdfPages(const std::filesystem::path& pdf) {
    const std::string text = ReadAll(pdf);
    int pages = 0;
    for (size_t at = text.find("/Type /Page"); at != std::string::npos;
         at = text.find("/Type /Page", at + 1)) {
        if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

// The CPU this process has used so far, in ms.
inline double OwnCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A count from the environment (at least least), or fallback when unset.
inline int FromEnvironment(const char* name, int fallback, int least) {
    const char* env = std::getenv(name);
    return env != nullptr ? std::max(least, std::atoi(env)) : fallback;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The medians of a series of runs of one program.
struct Series {
    std::vector<double> wall, cpu, peak;
    void Add(const Timing& t) {
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
        peak.push_back(t.peakMb);
    }
    bool Empty() const { return wall.empty(); }
    double WallMs() const { return Median(wall); }
    double CpuMs() const { return Median(cpu); }
    double PeakMb() const { return Median(peak); }
};

// "what: median W ms wall, C ms CPU, P MiB peak".
inline void Report(const std::string& what, const Series& s) {
    std::printf("%s: median %.1f ms wall, %.1f ms CPU, %.1f MiB peak\n", what.c_str(), s.WallMs(), s.CpuMs(),
                s.PeakMb());
}

// "  ratio to NAME: W wall, C CPU, P peak memory": ours over theirs.
inline void ReportRatio(const std::string& name, const Series& ours, const Series& theirs) {
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("  ratio to %s: %.2f wall, %.2f CPU, %.2f peak memory\n", name.c_str(),
                ratio(ours.WallMs(), theirs.WallMs()), ratio(ours.CpuMs(), theirs.CpuMs()),
                ratio(ours.PeakMb(), theirs.PeakMb()));
}

// The machine's load over the last minute, as /proc/loadavg gives it.
inline double Load() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

// Prints the load as it was when a benchmark began and as it is now, and
// the cores there are to carry it.
inline void ReportLoad(double atStart) {
    std::printf("load %.1f at the start, %.1f at the end, on %ld cores\n", atStart, Load(),
                ::sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace bench

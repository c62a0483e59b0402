// Runs programs as whole processes for the benchmarks and times them: the
// wall time from start to end (or to a line the program writes) and the CPU
// time the process used, as the kernel counts it.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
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
    int status = -1;  // the exit status, or -1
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
    for (size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
        if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace bench

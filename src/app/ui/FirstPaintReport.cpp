#include "app/ui/FirstPaintReport.h"

#include <sys/resource.h>

#include <cstdio>

#include <QCoreApplication>
#include <QWidget>

#include "app/ui/FirstPaintWatch.h"

namespace vantra {

void FirstPaintReport::InstallIfAsked() {
    if (!qEnvironmentVariableIsSet("VANTRA_REPORT_FIRST_PAINT")) return;
    const bool quit = qEnvironmentVariable("VANTRA_REPORT_FIRST_PAINT") == QLatin1String("quit");
    FirstPaintWatch::Install([](QWidget* painted) { return painted->window()->inherits("QMainWindow"); },
                             [quit] {
                                 // The CPU the process (all its threads) has
                                 // used by now, in ms, for the benchmarks.
                                 rusage usage{};
                                 ::getrusage(RUSAGE_SELF, &usage);
                                 const double cpuMs =
                                     1e3 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
                                 std::printf("painted %.1f\n", cpuMs);
                                 std::fflush(stdout);
                                 if (quit) QCoreApplication::quit();
                             });
}

}  // namespace vantra

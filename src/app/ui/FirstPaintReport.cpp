#include "app/ui/FirstPaintReport.h"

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
                                 std::fputs("painted\n", stdout);
                                 std::fflush(stdout);
                                 if (quit) QCoreApplication::quit();
                             });
}

}  // namespace vantra

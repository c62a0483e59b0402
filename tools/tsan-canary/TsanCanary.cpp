// Two deliberate hand-overs between a worker thread and the event loop, run
// by the ThreadSanitizer build's tests with the project's suppressions:
//   race    the worker writes a value that a timer's slot reads, with nothing
//           between them: the sanitizer must report it, or the suppressions
//           hide races that pass through the event loop;
//   posted  the worker writes the value and posts the read through the
//           program's own post target: no report, the hand-over is ordered.
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "playback/ui/QtPostTarget.h"

namespace {

int g_value = 0;

int RunRace(QCoreApplication& app) {
    std::thread worker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        g_value = 42;
    });
    int seen = 0;
    QTimer::singleShot(200, &app, [&] {
        seen = g_value;
        app.quit();
    });
    app.exec();
    worker.join();
    std::printf("read %d\n", seen);
    return 0;
}

int RunPosted(QCoreApplication& app) {
    vantra::QtPostTarget target;
    int seen = 0;
    std::thread worker([&] {
        g_value = 42;
        target.Post([&] {
            seen = g_value;
            app.quit();
        });
    });
    app.exec();
    worker.join();
    std::printf("read %d\n", seen);
    return seen == 42 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "race") == 0) return RunRace(app);
    if (argc == 2 && std::strcmp(argv[1], "posted") == 0) return RunPosted(app);
    std::fprintf(stderr, "usage: vantra-tsan-canary race|posted\n");
    return 2;
}

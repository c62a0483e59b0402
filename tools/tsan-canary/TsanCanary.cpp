// Deliberate hand-overs between a worker thread and the event loop, run by
// the ThreadSanitizer build's tests with the project's suppressions:
//   race    the worker writes a value that a timer's slot reads, with nothing
//           between them: the sanitizer must report it, or the suppressions
//           hide races that pass through the event loop;
//   copy    the worker fills a buffer of the program's that a timer's slot
//           copies into a QByteArray, with nothing between them: the copy is
//           the toolkit's call of memcpy, which the sanitizer must still
//           check, or the suppressions hide every race whose reading or
//           writing the toolkit does for the program;
//   posted  the worker writes the value and posts the read through the
//           program's own post target, while an application-wide event
//           filter reads the type of every event, as the program's own
//           filters do: no report, the hand-over is ordered, and the worker
//           makes no event of the toolkit's that the filter could read
//           unordered.
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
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

char g_buffer[4096];

int RunCopy(QCoreApplication& app) {
    std::thread worker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (std::size_t i = 0; i < sizeof g_buffer; ++i) g_buffer[i] = static_cast<char>('a' + i % 26);
    });
    QByteArray copy;
    QTimer::singleShot(200, &app, [&] {
        copy = QByteArray(g_buffer, sizeof g_buffer);
        app.quit();
    });
    app.exec();
    worker.join();
    std::printf("copied %lld bytes\n", static_cast<long long>(copy.size()));
    return 0;
}

// Reads the type of every event the application delivers.
class TypeReader : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        m_last = event->type();
        return false;
    }

private:
    QEvent::Type m_last = QEvent::None;
};

int RunPosted(QCoreApplication& app) {
    TypeReader reader;
    app.installEventFilter(&reader);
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
    app.removeEventFilter(&reader);
    std::printf("read %d\n", seen);
    return seen == 42 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "race") == 0) return RunRace(app);
    if (argc == 2 && std::strcmp(argv[1], "copy") == 0) return RunCopy(app);
    if (argc == 2 && std::strcmp(argv[1], "posted") == 0) return RunPosted(app);
    std::fprintf(stderr, "usage: vantra-tsan-canary race|copy|posted\n");
    return 2;
}

// The toolkit's floor under the program's start and its idle window: a main
// window with a menu bar and nothing else. Like the program, it writes
// "painted" and the CPU it has used by then (ms) once its window is drawn,
// and quits then when VANTRA_REPORT_FIRST_PAINT is "quit".
#include <sys/resource.h>

#include <cstdio>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

namespace {

class Window : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        if (m_reported) return;
        m_reported = true;
        QTimer::singleShot(0, [] {
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            std::printf("painted %.1f\n",
                        1e3 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
            std::fflush(stdout);
            if (qEnvironmentVariable("VANTRA_REPORT_FIRST_PAINT") == QLatin1String("quit"))
                QApplication::quit();
        });
    }

private:
    bool m_reported = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    for (const char* name : {"&File", "&Edit", "&View", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(name));
    window.resize(1100, 800);
    window.show();
    return app.exec();
}

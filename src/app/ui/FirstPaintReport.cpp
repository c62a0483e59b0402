#include "app/ui/FirstPaintReport.h"

#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace vantra {

FirstPaintReport::FirstPaintReport(bool quit) : QObject(QCoreApplication::instance()), m_quit(quit) {}

void FirstPaintReport::InstallIfAsked() {
    if (!qEnvironmentVariableIsSet("VANTRA_REPORT_FIRST_PAINT")) return;
    const bool quit = qEnvironmentVariable("VANTRA_REPORT_FIRST_PAINT") == QLatin1String("quit");
    QCoreApplication::instance()->installEventFilter(new FirstPaintReport(quit));
}

// The main window's widgets are painted together in one pass (a splash
// screen before it does not count); the report follows once the pass is
// over.
bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event) {
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window()->inherits("QMainWindow")) {
        m_seen = true;
        QTimer::singleShot(0, this, [this] { Report(); });
    }
    return false;
}

void FirstPaintReport::Report() {
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
    QCoreApplication::instance()->removeEventFilter(this);
    if (m_quit) QCoreApplication::quit();
}

}  // namespace vantra

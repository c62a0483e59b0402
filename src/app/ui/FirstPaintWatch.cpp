#include "app/ui/FirstPaintWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace vantra {

FirstPaintWatch::FirstPaintWatch(Accepts accepts, std::function<void()> then)
    : QObject(QCoreApplication::instance()), m_accepts(std::move(accepts)), m_then(std::move(then)) {}

void FirstPaintWatch::Install(Accepts accepts, std::function<void()> then) {
    QCoreApplication::instance()->installEventFilter(new FirstPaintWatch(std::move(accepts), std::move(then)));
}

bool FirstPaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
        m_accepts(static_cast<QWidget*>(watched))) {
        m_seen = true;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            const auto then = std::move(m_then);
            deleteLater();
            if (then) then();
        });
    }
    return false;
}

}  // namespace vantra

#include "app/ui/IdleUpdate.h"

#include <QGuiApplication>
#include <QEvent>

namespace vantra {

IdleUpdate::IdleUpdate(std::function<void()> update, int intervalMs, int heartbeatMs, QObject* parent)
    : QObject(parent), m_update(std::move(update)) {
    m_soon.setSingleShot(true);
    m_soon.setInterval(intervalMs);
    connect(&m_soon, &QTimer::timeout, this, &IdleUpdate::Run);
    m_heartbeat.setInterval(heartbeatMs);
    connect(&m_heartbeat, &QTimer::timeout, this, &IdleUpdate::Run);
    KeepHeartbeat();
    QCoreApplication::instance()->installEventFilter(this);
}

// The heartbeat runs while the program is the active one: in the background
// it rests, and becoming active again is itself an update.
void IdleUpdate::KeepHeartbeat() {
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        m_heartbeat.start();  // counts from the last update
    } else {
        m_heartbeat.stop();
    }
}

bool IdleUpdate::IsActivity(const QEvent& event) {
    switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::FocusIn:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationStateChange:
        case QEvent::Drop:
        case QEvent::Close:
        case QEvent::MetaCall:
            return true;
        default:
            return event.type() >= QEvent::User && event.type() <= QEvent::MaxUser;
    }
}

bool IdleUpdate::eventFilter(QObject*, QEvent* event) {
    if (IsActivity(*event) && !m_soon.isActive()) m_soon.start();
    return false;
}

void IdleUpdate::Run() {
    m_soon.stop();
    KeepHeartbeat();
    m_update();
}

}  // namespace vantra

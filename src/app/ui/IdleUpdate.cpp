#include "app/ui/IdleUpdate.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

namespace vantra {

IdleUpdate::IdleUpdate(std::function<void(bool)> update, int intervalMs, int heartbeatMs, int restAfterMs,
                       QObject* parent)
    : QObject(parent), m_update(std::move(update)), m_restBeats(std::max(1, restAfterMs / std::max(1, heartbeatMs))) {
    m_soon.setSingleShot(true);
    m_soon.setInterval(intervalMs);
    connect(&m_soon, &QTimer::timeout, this, &IdleUpdate::Run);
    m_heartbeat.setInterval(heartbeatMs);
    connect(&m_heartbeat, &QTimer::timeout, this, [this] {
        --m_beatsLeft;
        Run();
    });
    m_beatsLeft = m_restBeats;
    KeepHeartbeat();
    QCoreApplication::instance()->installEventFilter(this);
    // Paste follows what another program copies, which comes as no event.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app->clipboard(), &QClipboard::dataChanged, this, &IdleUpdate::Happened);
    }
}

// The heartbeat runs while the program is the active one and something
// happened not long ago: in the background or left alone it rests, and
// becoming active again or being used is itself an update.
void IdleUpdate::KeepHeartbeat() {
    if (QGuiApplication::applicationState() == Qt::ApplicationActive && m_beatsLeft > 0) {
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
    if (IsActivity(*event)) Happened();
    return false;
}

void IdleUpdate::Happened() {
    m_happened = true;
    m_beatsLeft = m_restBeats;
    if (!m_soon.isActive()) m_soon.start();
}

void IdleUpdate::Run() {
    m_soon.stop();
    KeepHeartbeat();
    m_update(std::exchange(m_happened, false));
}

}  // namespace vantra

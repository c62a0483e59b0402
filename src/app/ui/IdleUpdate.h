#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace vantra {

// Runs the idle update of menus, toolbars and panes when the program is
// quiet after something happened, as a classic message loop does when its
// queue empties: after input, window activation, focus changes, drops and
// notices posted from other threads (queued calls and the program's own
// events), at most once each interval. Timers and paints are not activity,
// so the caret's blink and an idle window leave it asleep; while the program
// is the active one, a slow heartbeat still catches what changes without
// any event.
class IdleUpdate : public QObject {
public:
    IdleUpdate(std::function<void()> update, int intervalMs, int heartbeatMs, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether an event counts as something happening.
    static bool IsActivity(const QEvent& event);

private:
    void Run();
    void KeepHeartbeat();

    std::function<void()> m_update;
    QTimer m_soon;
    QTimer m_heartbeat;
};

}  // namespace vantra

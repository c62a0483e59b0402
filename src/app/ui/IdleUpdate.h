#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace vantra {

// Runs the idle update of menus, toolbars and panes when the program is
// quiet after something happened, as a classic message loop does when its
// queue empties: after input, window activation, focus changes, drops, a
// change of the clipboard and notices posted from other threads (queued
// calls and the program's own events), at most once each interval. Timers
// and paints are not activity, so the caret's blink and an idle window leave
// it asleep. While the program is the active one, a slow heartbeat still
// catches what changes without any event, for a while after the last
// activity (as long as the caret blinks); then nothing wakes an untouched
// program until something happens again. The update is told whether
// anything happened since the last one: a heartbeat with nothing happened
// need only look again at what changes without any event.
class IdleUpdate : public QObject {
public:
    IdleUpdate(std::function<void(bool happened)> update, int intervalMs, int heartbeatMs, int restAfterMs,
               QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether an event counts as something happening.
    static bool IsActivity(const QEvent& event);

    // Whether the heartbeat is stopped (nothing happened for a while, or the
    // program is in the background).
    bool Resting() const { return !m_heartbeat.isActive(); }

private:
    void Run();
    void KeepHeartbeat();
    void Happened();

    std::function<void(bool)> m_update;
    bool m_happened = true;  // something happened since the last update
    QTimer m_soon;
    QTimer m_heartbeat;
    int m_beatsLeft = 0;  // heartbeats until it rests
    int m_restBeats = 0;
};

}  // namespace vantra

#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/PostTarget.h"

class QObject;
class QSocketNotifier;

namespace vantra {

// Hands work to the thread that made this object (the GUI thread), through
// its Qt event loop. Post may be called from any thread; the tasks run in
// the order they were posted, also in a nested event loop that a task opens;
// tasks still queued when the object is destroyed are dropped unrun.
//
// The tasks wait in a queue of this object's, under its own lock, and the
// GUI thread is woken through a counter file descriptor its event loop
// watches. A posting thread therefore never enters the toolkit: it neither
// makes the toolkit's event objects nor moves its event queue, whose locks
// ThreadSanitizer cannot see, so every step of a hand-over is ordered where
// the sanitizer sees it.
class QtPostTarget : public PostTarget {
public:
    QtPostTarget();
    ~QtPostTarget() override;
    QtPostTarget(const QtPostTarget&) = delete;
    QtPostTarget& operator=(const QtPostTarget&) = delete;

    void Post(std::function<void()> task) override;

private:
    void Wake();
    void RunQueued();

    std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks;
    int m_wake = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Where no descriptor could be made: woken through the toolkit's queue.
    std::unique_ptr<QObject> m_fallback;
};

}  // namespace vantra

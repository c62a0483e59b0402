#include "playback/ui/QtPostTarget.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>

namespace vantra {

QtPostTarget::QtPostTarget() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_wake < 0) {
        m_fallback = std::make_unique<QObject>();
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_wake, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        std::uint64_t count = 0;
        while (::read(m_wake, &count, sizeof count) < 0 && errno == EINTR) {
        }
        RunQueued();
    });
}

QtPostTarget::~QtPostTarget() {
    m_notifier.reset();
    if (m_wake >= 0) ::close(m_wake);
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        dropped.swap(m_tasks);
    }
}

void QtPostTarget::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_tasks.push_back(std::move(task));
    }
    Wake();
}

void QtPostTarget::Wake() {
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        // The counter cannot fill up before the GUI thread reads it (it holds
        // 2^64 - 2), so a failed write is only ever one a signal broke off.
        while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) {
        }
        return;
    }
    QMetaObject::invokeMethod(m_fallback.get(), [this] { RunQueued(); }, Qt::QueuedConnection);
}

// One task taken at a time: a task that opens a nested event loop (a message
// box) leaves the rest queued, and that loop runs them in their order.
void QtPostTarget::RunQueued() {
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_tasks.empty()) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        if (task) task();
    }
}

}  // namespace vantra

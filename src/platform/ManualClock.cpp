#include "platform/ManualClock.h"

#include <algorithm>

namespace vantra {
namespace {

// Locks two mutexes as one, so a condition variable releases both while it
// waits. The clock's mutex is held from the deadline check until the wait
// has begun: an Advance cannot slip in between and its notification is
// never lost.
class BothLocks {
public:
    BothLocks(std::mutex& first, std::mutex& second) : m_first(first), m_second(second) {}
    void lock() { std::lock(m_first, m_second); }
    void unlock() {
        m_second.unlock();
        m_first.unlock();
    }

private:
    std::mutex& m_first;
    std::mutex& m_second;
};

}  // namespace

ManualClock::ManualClock(Duration start) : m_now(start) {}

Clock::Duration ManualClock::Now() const {
    std::lock_guard guard(m_mutex);
    return m_now;
}

void ManualClock::SleepUntil(Duration deadline) {
    std::mutex mutex;
    std::condition_variable_any cv;
    std::unique_lock lock(mutex);
    WaitUntil(lock, cv, deadline, [] { return false; });
}

bool ManualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                            Duration deadline, const Predicate& pred) {
    std::unique_lock clockLock(m_mutex);
    Register(&cv);
    BothLocks both(*lock.mutex(), m_mutex);
    bool result = false;
    for (;;) {
        // pred may read this clock, so it runs without the clock's mutex;
        // the caller's mutex stays held, so what pred reads cannot change
        // unnoticed, and time is checked again once the clock is locked.
        clockLock.unlock();
        result = pred();
        clockLock.lock();
        if (result || m_now >= deadline) break;
        cv.wait(both);
    }
    Unregister(&cv);
    return result;
}

void ManualClock::Advance(Duration d) {
    if (d <= Duration::zero()) return;
    std::lock_guard guard(m_mutex);
    m_now += d;
    NotifyWaiters();
}

void ManualClock::SetNow(Duration t) {
    std::lock_guard guard(m_mutex);
    if (t <= m_now) return;
    m_now = t;
    NotifyWaiters();
}

std::size_t ManualClock::WaiterCount() const {
    std::lock_guard guard(m_mutex);
    return m_waiters.size();
}

void ManualClock::AwaitWaiters(std::size_t n) const {
    std::unique_lock lock(m_mutex);
    m_waitersChanged.wait(lock, [&] { return m_waiters.size() >= n; });
}

// The callers below hold m_mutex.
void ManualClock::Register(std::condition_variable_any* cv) {
    m_waiters.push_back(cv);
    m_waitersChanged.notify_all();
}

void ManualClock::Unregister(std::condition_variable_any* cv) {
    const auto it = std::find(m_waiters.begin(), m_waiters.end(), cv);
    if (it != m_waiters.end()) m_waiters.erase(it);
    m_waitersChanged.notify_all();
}

void ManualClock::NotifyWaiters() {
    for (std::condition_variable_any* cv : m_waiters) cv->notify_all();
}

}  // namespace vantra

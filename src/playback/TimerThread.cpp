/*
 * Runs one-shot callbacks on a worker thread, earliest clock deadline first. Arm files each
 * callback in a map keyed by deadline and then id, under one mutex. Run takes the earliest due
 * entry out, drops the lock while calling it, and records its id and owner so that Cancel and
 * CancelOwner can wait for it. Stop empties the map and joins the thread.
 */
#include "playback/TimerThread.h"

namespace vantra {

// m_thread is the last member, so the thread starts only once the mutex, map and counters it reads
// are built.
TimerThread::TimerThread(Clock& clock) : m_clock(clock), m_thread([this] { Run(); }) {}

TimerThread::~TimerThread() { Stop(); }

TimerService::TimerId TimerThread::Arm(Clock::Duration delay, Callback fn, const void* owner) {
    const auto deadline = m_clock.Now() + delay;
    std::lock_guard lock(m_mutex);
    // Ids rise from 1, so timers with the same deadline run in the order they were armed.
    const TimerId id = m_nextId++;
    m_timers.emplace(Key{deadline, id}, Timer{std::move(fn), owner});
    m_changed.notify_all();
    return id;
}

void TimerThread::Cancel(TimerId id) {
    std::unique_lock lock(m_mutex);
    // The map is ordered by deadline, so finding an id takes a linear search.
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->first.second == id) {
            m_timers.erase(it);
            break;
        }
    }
    // Inside a callback the running timer is the caller itself, so waiting for it would never end.
    if (std::this_thread::get_id() == m_thread.get_id()) return;
    m_changed.wait(lock, [&] { return m_running != id; });
}

void TimerThread::CancelOwner(const void* owner) {
    std::unique_lock lock(m_mutex);
    if (owner && std::this_thread::get_id() != m_thread.get_id()) {
        // Waiting before erasing means timers that the running callback armed for owner are
        // dropped too.
        m_changed.wait(lock, [&] { return m_runningOwner != owner; });
    }
    std::erase_if(m_timers, [&](const auto& entry) { return entry.second.owner == owner; });
}

void TimerThread::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_timers.clear();
        m_changed.notify_all();
    }
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id()) m_thread.join();
}

std::size_t TimerThread::PendingCount() const {
    std::lock_guard lock(m_mutex);
    return m_timers.size();
}

// Waits until the earliest timer is due; false when stopping.
bool TimerThread::WaitForDue(std::unique_lock<std::mutex>& lock) {
    for (;;) {
        if (m_stopping) return false;
        if (m_timers.empty()) {
            m_changed.wait(lock, [this] { return m_stopping || !m_timers.empty(); });
            continue;
        }
        // This is a copy, not a reference, because the map may change during the wait.
        const Key first = m_timers.begin()->first;
        if (m_clock.Now() >= first.first) return true;
        // Wakes for a stop, for an earlier timer, or when the first is due.
        m_clock.WaitUntil(lock, m_changed, first.first,
                          [&] { return m_stopping || m_timers.empty() || m_timers.begin()->first != first; });
    }
}

void TimerThread::Run() {
    std::unique_lock lock(m_mutex);
    while (WaitForDue(lock)) {
        // Extracting the node keeps the callback alive outside the map while the lock is released.
        auto node = m_timers.extract(m_timers.begin());
        m_running = node.key().second;
        m_runningOwner = node.mapped().owner;
        lock.unlock();
        node.mapped().fn();
        lock.lock();
        m_running = 0;
        m_runningOwner = nullptr;
        m_changed.notify_all();
    }
}

}  // namespace vantra

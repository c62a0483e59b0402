#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "playback/TimerService.h"

namespace vantra {

// Timers run on one thread of their own, timed by a clock. Destroying the
// object (or Stop) drops the timers not yet run and waits for a callback
// that is running.
class TimerThread : public TimerService {
public:
    explicit TimerThread(Clock& clock);
    ~TimerThread() override;
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;

    TimerId Arm(Clock::Duration delay, Callback fn, const void* owner = nullptr) override;
    void Cancel(TimerId id) override;
    void CancelOwner(const void* owner) override;
    void Stop();

    std::size_t PendingCount() const;

private:
    using Key = std::pair<Clock::Duration, TimerId>;
    struct Timer {
        Callback fn;
        const void* owner;
    };

    void Run();
    bool WaitForDue(std::unique_lock<std::mutex>& lock);

    Clock& m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::map<Key, Timer> m_timers;
    TimerId m_nextId = 1;
    TimerId m_running = 0;
    const void* m_runningOwner = nullptr;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace vantra

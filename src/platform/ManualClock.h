#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/Clock.h"

namespace vantra {

// A clock for tests: time stands still until Advance or SetNow moves it, and
// every thread sleeping or waiting on the clock then re-checks its deadline
// and its condition.
class ManualClock : public Clock {
public:
    explicit ManualClock(Duration start = Duration::zero());

    Duration Now() const override;
    void SleepUntil(Duration deadline) override;
    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv, Duration deadline,
                   const Predicate& pred) override;

    // Moves time on by d (a negative d is ignored: time never goes back).
    void Advance(Duration d);
    // Sets the time; an earlier time than Now() is ignored.
    void SetNow(Duration t);

    // Threads now blocked in SleepUntil or WaitUntil.
    std::size_t WaiterCount() const;
    // Blocks until at least n threads are blocked on this clock, so a test
    // can move time on knowing the thread under test is already waiting.
    void AwaitWaiters(std::size_t n) const;

private:
    void Register(std::condition_variable_any* cv);
    void Unregister(std::condition_variable_any* cv);
    void NotifyWaiters();

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_waitersChanged;
    Duration m_now;
    std::vector<std::condition_variable_any*> m_waiters;
};

}  // namespace vantra

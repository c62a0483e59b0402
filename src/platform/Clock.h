#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace vantra {

// A source of monotonic time with the waits that depend on it. The program
// uses SystemClock; tests hand a ManualClock to the code under test and move
// time on explicitly, so timing logic runs without real sleeps.
//
// Times are durations since the clock's own start, in microseconds.
class Clock {
public:
    using Duration = std::chrono::microseconds;
    using Predicate = std::function<bool()>;

    virtual ~Clock() = default;

    // Time since this clock started; never goes backwards.
    virtual Duration Now() const = 0;

    // Blocks the calling thread until Now() reaches deadline.
    virtual void SleepUntil(Duration deadline) = 0;

    // Waits until pred() holds or Now() reaches deadline, as
    // condition_variable::wait_until does: `lock` must hold its mutex, pred is
    // evaluated with it held, and whoever changes what pred reads does so
    // under that mutex and then notifies cv. Returns pred()'s last value.
    // A ManualClock also wakes the wait when its time is moved on.
    virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                           Duration deadline, const Predicate& pred) = 0;

    void SleepFor(Duration d) { SleepUntil(Now() + d); }
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv, Duration timeout,
                 const Predicate& pred) {
        return WaitUntil(lock, cv, Now() + timeout, pred);
    }
    std::chrono::milliseconds NowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Now());
    }
};

}  // namespace vantra

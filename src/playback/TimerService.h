#pragma once

#include <cstdint>
#include <functional>

#include "platform/Clock.h"

namespace vantra {

// One-shot timers: the stream service's fill and queue timers. TimerThread
// runs them on a thread of its own in real (or manual) time; SteppedTimers
// runs them when a driver says so, for rendering faster than real time and
// for tests.
class TimerService {
public:
    using Callback = std::function<void()>;
    using TimerId = std::uint64_t;

    virtual ~TimerService() = default;

    // Runs fn once, delay from now; the id is never 0. owner groups timers
    // for CancelOwner.
    virtual TimerId Arm(Clock::Duration delay, Callback fn, const void* owner = nullptr) = 0;
    // The timer will not run; when its callback is running on another thread
    // the call waits until it has returned.
    virtual void Cancel(TimerId id) = 0;
    // No timer of owner will run any more: pending ones are dropped and a
    // callback of owner that is running on another thread is waited for.
    // A callback that re-arms while it runs must stop doing so first.
    virtual void CancelOwner(const void* owner) = 0;
};

}  // namespace vantra

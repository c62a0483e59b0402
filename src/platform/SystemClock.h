#pragma once

#include "platform/Clock.h"

namespace vantra {

// Real time from std::chrono::steady_clock, counted from the clock's creation.
class SystemClock : public Clock {
public:
    SystemClock();

    // One clock for the whole process, for code that is not handed one.
    static SystemClock& Shared();

    Duration Now() const override;
    void SleepUntil(Duration deadline) override;
    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv, Duration deadline,
                   const Predicate& pred) override;

private:
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace vantra

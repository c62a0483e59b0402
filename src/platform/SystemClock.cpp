/*
 * Implements Clock on std::chrono::steady_clock, measuring every duration from m_start, so each
 * deadline passed in is an offset from the clock's creation.
 */
#include "platform/SystemClock.h"

#include <thread>

namespace vantra {

SystemClock::SystemClock() : m_start(std::chrono::steady_clock::now()) {}

SystemClock& SystemClock::Shared() {
    static SystemClock clock;
    return clock;
}

Clock::Duration SystemClock::Now() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - m_start);
}

void SystemClock::SleepUntil(Duration deadline) {
    std::this_thread::sleep_until(m_start + deadline);
}

bool SystemClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                            Duration deadline, const Predicate& pred) {
    // wait_until checks pred again on each wakeup and returns its last value, so false means the
    // deadline passed with pred still false.
    return cv.wait_until(lock, m_start + deadline, pred);
}

}  // namespace vantra

#pragma once

#include <map>
#include <optional>
#include <utility>

#include "platform/ManualClock.h"
#include "playback/TimerService.h"

namespace vantra {

// Timers that run only when the driver calls RunDue, on the driver's thread,
// in deadline order, at the times of a manual clock the driver moves on.
class SteppedTimers : public TimerService {
public:
    explicit SteppedTimers(ManualClock& clock) : m_clock(clock) {}

    TimerId Arm(Clock::Duration delay, Callback fn, const void* owner = nullptr) override;
    void Cancel(TimerId id) override;
    void CancelOwner(const void* owner) override;

    // Runs every timer due by the clock's time, those that running ones arm
    // included. Returns how many ran.
    int RunDue();
    std::optional<Clock::Duration> NextDeadline() const;
    bool IsEmpty() const { return m_timers.empty(); }

private:
    ManualClock& m_clock;
    struct Timer {
        Callback fn;
        const void* owner;
    };
    std::map<std::pair<Clock::Duration, TimerId>, Timer> m_timers;
    TimerId m_nextId = 1;
};

}  // namespace vantra

/*
 * Keeps armed timers in a map ordered by deadline and then by id, so timers with the same deadline
 * run in the order they were armed.
 */
#include "playback/SteppedTimers.h"

namespace vantra {

TimerService::TimerId SteppedTimers::Arm(Clock::Duration delay, Callback fn, const void* owner) {
    const TimerId id = m_nextId++;
    m_timers.emplace(std::pair{m_clock.Now() + delay, id}, Timer{std::move(fn), owner});
    return id;
}

void SteppedTimers::CancelOwner(const void* owner) {
    std::erase_if(m_timers, [&](const auto& entry) { return entry.second.owner == owner; });
}

void SteppedTimers::Cancel(TimerId id) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        // The map is keyed by deadline, so finding an id needs a linear scan.
        if (it->first.second == id) {
            m_timers.erase(it);
            return;
        }
    }
}

int SteppedTimers::RunDue() {
    int ran = 0;
    while (!m_timers.empty() && m_timers.begin()->first.first <= m_clock.Now()) {
        // The timer leaves the map before its callback runs, and timers that callbacks arm due by
        // now run in this same loop.
        auto node = m_timers.extract(m_timers.begin());
        node.mapped().fn();
        ++ran;
    }
    return ran;
}

std::optional<Clock::Duration> SteppedTimers::NextDeadline() const {
    if (m_timers.empty()) return std::nullopt;
    return m_timers.begin()->first.first;
}

}  // namespace vantra

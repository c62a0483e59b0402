#include "platform/MessageQueue.h"

#include <utility>

namespace vantra {

void MessageQueue::Post(std::function<void()> task) {
    {
        std::lock_guard guard(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_posted.notify_all();
}

std::size_t MessageQueue::ProcessPending() {
    const std::size_t available = PendingCount();
    std::size_t ran = 0;
    std::function<void()> task;
    while (ran < available && PopFront(task)) {
        ++ran;
        task();
        task = nullptr;  // free what the task owns before the next one runs
    }
    return ran;
}

bool MessageQueue::WaitForPending(Clock& clock, Clock::Duration deadline) {
    std::unique_lock lock(m_mutex);
    return clock.WaitUntil(lock, m_posted, deadline, [this] { return !m_tasks.empty(); });
}

std::size_t MessageQueue::PendingCount() const {
    std::lock_guard guard(m_mutex);
    return m_tasks.size();
}

void MessageQueue::Clear() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard guard(m_mutex);
        dropped.swap(m_tasks);
    }
    // The tasks are destroyed here, outside the lock, in case what they own
    // posts again when freed.
}

bool MessageQueue::PopFront(std::function<void()>& task) {
    std::lock_guard guard(m_mutex);
    if (m_tasks.empty()) return false;
    task = std::move(m_tasks.front());
    m_tasks.pop_front();
    return true;
}

}  // namespace vantra

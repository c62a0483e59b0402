#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/Clock.h"
#include "platform/PostTarget.h"

namespace vantra {

// A queue of tasks that one thread drains: other threads Post, the owning
// thread calls ProcessPending in its loop (the sound thread does so between
// buffer refills). Tasks run in the order they were posted.
class MessageQueue : public PostTarget {
public:
    void Post(std::function<void()> task) override;

    // Runs the tasks queued when the call began, on the calling thread, and
    // returns how many ran. Tasks they post run on the next call. A task
    // that throws stops the call; the tasks after it stay queued.
    std::size_t ProcessPending();

    // Blocks until a task is queued or the clock reaches deadline; true when
    // a task is waiting.
    bool WaitForPending(Clock& clock, Clock::Duration deadline);

    std::size_t PendingCount() const;

    // Drops every queued task unrun (and with them what they own).
    void Clear();

private:
    bool PopFront(std::function<void()>& task);

    mutable std::mutex m_mutex;
    std::condition_variable_any m_posted;
    std::deque<std::function<void()>> m_tasks;
};

}  // namespace vantra

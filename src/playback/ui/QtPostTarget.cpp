#include "playback/ui/QtPostTarget.h"

#include <QMetaObject>
#include <mutex>

namespace vantra {

namespace {

// Orders a posted task's hand-over for ThreadSanitizer. The toolkit copies
// the task into its own call object inside invokeMethod and hands that object
// through its event queue, which the sanitizer cannot see into. The posting
// thread holds this lock until the copy is made; the GUI thread takes it
// before it reads the copy, whether it runs the task or the queue drops it
// unrun, so everything the poster wrote is ordered before it is read. The
// lock is taken once per post and never waited on for long. It is recursive
// because a call object destroyed inside invokeMethod (its receiver already
// gone) takes it again on the posting thread.
std::recursive_mutex& HandOverLock() {
    static std::recursive_mutex lock;
    return lock;
}

// The task as the toolkit carries it. Its destructor takes the lock before
// the captures are destroyed, for the copy the queue drops unrun; on the
// posting thread (the moved-from temporary) the lock is already held.
class PostedTask {
public:
    explicit PostedTask(std::function<void()> task) : m_task(std::move(task)) {}
    PostedTask(PostedTask&&) noexcept = default;
    PostedTask(const PostedTask&) = delete;
    PostedTask& operator=(const PostedTask&) = delete;
    PostedTask& operator=(PostedTask&&) = delete;
    ~PostedTask() { std::lock_guard<std::recursive_mutex> hold(HandOverLock()); }

    void operator()() {
        { std::lock_guard<std::recursive_mutex> hold(HandOverLock()); }
        if (m_task) m_task();
    }

private:
    std::function<void()> m_task;
};

}  // namespace

QtPostTarget::QtPostTarget() : m_context(std::make_unique<QObject>()) {}

QtPostTarget::~QtPostTarget() = default;

void QtPostTarget::Post(std::function<void()> task) {
    std::lock_guard<std::recursive_mutex> hold(HandOverLock());
    QMetaObject::invokeMethod(m_context.get(), PostedTask(std::move(task)), Qt::QueuedConnection);
}

}  // namespace vantra

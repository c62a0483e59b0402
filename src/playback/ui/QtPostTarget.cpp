#include "playback/ui/QtPostTarget.h"

#include <QMetaObject>

#include "platform/ThreadHandOver.h"

namespace vantra {

namespace {

// A posted task on its way through the event queue. The queue is the
// toolkit's, which the thread sanitizer cannot see into, so the task marks
// the hand-over itself: released when posted, acquired before it runs or,
// when the queue drops it unrun, before its captures are destroyed.
class HandedTask {
public:
    explicit HandedTask(std::function<void()> task) : m_task(std::move(task)) { HandOverRelease(this); }
    ~HandedTask() { HandOverAcquire(this); }
    HandedTask(const HandedTask&) = delete;
    HandedTask& operator=(const HandedTask&) = delete;

    void Run() {
        HandOverAcquire(this);
        m_task();
    }

private:
    std::function<void()> m_task;
};

}  // namespace

QtPostTarget::QtPostTarget() : m_context(std::make_unique<QObject>()) {}

QtPostTarget::~QtPostTarget() = default;

void QtPostTarget::Post(std::function<void()> task) {
    auto handed = std::make_shared<HandedTask>(std::move(task));
    QMetaObject::invokeMethod(m_context.get(), [handed] { handed->Run(); }, Qt::QueuedConnection);
}

}  // namespace vantra

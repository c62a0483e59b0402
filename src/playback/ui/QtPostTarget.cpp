#include "playback/ui/QtPostTarget.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/ThreadHandOver.h"

namespace vantra {

namespace {

QEvent::Type TaskEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// A posted task on its way through the event queue. The queue is the
// toolkit's, which the thread sanitizer cannot see into, so the event marks
// the hand-over itself: released once it is whole, just before it is posted,
// and acquired before the task runs or, when the queue drops it unrun,
// before its captures are destroyed. The event is made here rather than by
// a queued call of the toolkit's, so that nothing of it is written after the
// release.
class TaskEvent : public QEvent {
public:
    explicit TaskEvent(std::function<void()> task) : QEvent(TaskEventType()), m_task(std::move(task)) {}
    ~TaskEvent() override { HandOverAcquire(this); }
    TaskEvent(const TaskEvent&) = delete;
    TaskEvent& operator=(const TaskEvent&) = delete;

    void Run() {
        HandOverAcquire(this);
        m_task();
    }

private:
    std::function<void()> m_task;
};

// Runs the tasks posted to it on the thread that made it.
class TaskReceiver : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != TaskEventType()) return QObject::event(event);
        static_cast<TaskEvent*>(event)->Run();
        return true;
    }
};

}  // namespace

QtPostTarget::QtPostTarget() : m_context(std::make_unique<TaskReceiver>()) {}

QtPostTarget::~QtPostTarget() = default;

void QtPostTarget::Post(std::function<void()> task) {
    auto* event = new TaskEvent(std::move(task));
    HandOverRelease(event);
    QCoreApplication::postEvent(m_context.get(), event);
}

}  // namespace vantra

#include "playback/ui/QtPostTarget.h"

#include <QMetaObject>

namespace vantra {

QtPostTarget::QtPostTarget() : m_context(std::make_unique<QObject>()) {}

QtPostTarget::~QtPostTarget() = default;

void QtPostTarget::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(m_context.get(), std::move(task), Qt::QueuedConnection);
}

}  // namespace vantra

#pragma once

#include <QObject>
#include <memory>

#include "platform/PostTarget.h"

namespace vantra {

// Hands work to the thread that made this object (the GUI thread), through
// its Qt event loop. Post may be called from any thread; tasks still queued
// when the object is destroyed are dropped unrun.
class QtPostTarget : public PostTarget {
public:
    QtPostTarget();
    ~QtPostTarget() override;
    QtPostTarget(const QtPostTarget&) = delete;
    QtPostTarget& operator=(const QtPostTarget&) = delete;

    void Post(std::function<void()> task) override;

private:
    std::unique_ptr<QObject> m_context;
};

}  // namespace vantra

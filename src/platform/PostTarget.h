#pragma once

#include <functional>

namespace vantra {

// Somewhere work can be handed to run later on the thread that owns it: the
// GUI side implements it on the Qt event loop, MessageQueue serves the other
// threads. Post may be called from any thread and never runs the task itself.
class PostTarget {
public:
    virtual ~PostTarget() = default;
    virtual void Post(std::function<void()> task) = 0;
};

}  // namespace vantra

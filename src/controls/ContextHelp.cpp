/*
 * Keeps one process-wide help handler in a function-local static; SetHandler replaces it, and
 * Request forwards to it or returns false when none is set.
 */
#include "controls/ContextHelp.h"

namespace vantra {
namespace {

ContextHelp::Handler& CurrentHandler() {
    static ContextHelp::Handler handler;
    return handler;
}

}  // namespace

void ContextHelp::SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

bool ContextHelp::Request(int pageHelpId, quint32 topic) {
    const Handler& handler = CurrentHandler();
    if (!handler) return false;
    handler(pageHelpId, topic);
    return true;
}

}  // namespace vantra

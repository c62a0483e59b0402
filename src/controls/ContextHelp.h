#pragma once

#include <QtGlobal>
#include <functional>

namespace vantra {

// Context help of the pages, panels and dialogs, to the one place that
// shows it: the application gives a handler that opens the user guide; a
// page asks with its own help id and the topic of the control in question.
class ContextHelp {
public:
    // The help id the shortcut pane's panels ask with (the pane's id).
    static constexpr int kShortcutPanelsHelp = 130;

    using Handler = std::function<void(int pageHelpId, quint32 topic)>;
    // Replaces the handler; an empty one takes help away.
    static void SetHandler(Handler handler);
    // False when no handler answers.
    static bool Request(int pageHelpId, quint32 topic);
};

}  // namespace vantra

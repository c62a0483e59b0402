#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantra {

// What a menu item or toolbar button shows for a command.
struct CommandState {
    bool enabled = false;
    bool checked = false;
    std::optional<std::string> text;  // replaces the item's text when set
};

// The commands one target (application, main frame, a document window)
// handles: for each command id what it runs and, optionally, how it decides
// whether it is enabled or checked. A command without an update handler is
// enabled whenever its target is asked.
class CommandMap {
public:
    using Run = std::function<void()>;
    using Update = std::function<CommandState()>;

    void On(int id, Run run, Update update = {});
    // Covers ids first..last; run and update get the id.
    void OnRange(int first, int last, std::function<void(int)> run, std::function<CommandState(int)> update = {});

    bool Handles(int id) const;
    CommandState Query(int id) const;
    // Runs the command when handled; false otherwise.
    bool Execute(int id) const;

private:
    struct Handler {
        Run run;
        Update update;
    };
    struct RangeHandler {
        int first;
        int last;
        std::function<void(int)> run;
        std::function<CommandState(int)> update;
    };
    const RangeHandler* FindRange(int id) const;

    std::map<int, Handler> m_handlers;
    std::vector<RangeHandler> m_ranges;
};

// An enabled state in one line: CommandState{on} reads as Enabled(on).
inline CommandState Enabled(bool on, bool checked = false) { return CommandState{on, checked, std::nullopt}; }

}  // namespace vantra

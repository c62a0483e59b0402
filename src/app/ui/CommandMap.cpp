#include "app/ui/CommandMap.h"

namespace vantra {

void CommandMap::On(int id, Run run, Update update) { m_handlers[id] = Handler{std::move(run), std::move(update)}; }

void CommandMap::OnRange(int first, int last, std::function<void(int)> run, std::function<CommandState(int)> update) {
    m_ranges.push_back(RangeHandler{first, last, std::move(run), std::move(update)});
}

const CommandMap::RangeHandler* CommandMap::FindRange(int id) const {
    for (const RangeHandler& range : m_ranges) {
        if (id >= range.first && id <= range.last) return &range;
    }
    return nullptr;
}

bool CommandMap::Handles(int id) const { return m_handlers.count(id) != 0 || FindRange(id) != nullptr; }

CommandState CommandMap::Query(int id) const {
    if (auto it = m_handlers.find(id); it != m_handlers.end()) {
        return it->second.update ? it->second.update() : Enabled(true);
    }
    if (const RangeHandler* range = FindRange(id)) return range->update ? range->update(id) : Enabled(true);
    return Enabled(false);
}

bool CommandMap::Execute(int id) const {
    if (auto it = m_handlers.find(id); it != m_handlers.end()) {
        it->second.run();
        return true;
    }
    if (const RangeHandler* range = FindRange(id)) {
        range->run(id);
        return true;
    }
    return false;
}

}  // namespace vantra

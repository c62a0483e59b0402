#pragma once

#include <cstddef>
#include <list>

#include "platform/ArchiveObject.h"

namespace vantra {

// A list of objects used as a stack by the staff drawing and the importers.
// It never owns what it holds.
class CVarStack {
public:
    void AddHead(ArchiveObject* object) { m_items.push_front(object); }
    void AddTail(ArchiveObject* object) { m_items.push_back(object); }
    // Null when the stack is empty.
    ArchiveObject* RemoveHead();
    ArchiveObject* RemoveTail();
    ArchiveObject* GetHead() const { return m_items.empty() ? nullptr : m_items.front(); }
    ArchiveObject* GetTail() const { return m_items.empty() ? nullptr : m_items.back(); }
    bool IsEmpty() const { return m_items.empty(); }
    std::size_t GetCount() const { return m_items.size(); }
    // Takes every element off, from the tail, without deleting any.
    void Clear();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::list<ArchiveObject*> m_items;
};

}  // namespace vantra

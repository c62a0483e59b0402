/*
 * Pops from either end of the list and returns null when it is empty; Clear pops from the tail
 * until the list is empty and deletes nothing.
 */
#include "score/model/CVarStack.h"

namespace vantra {

ArchiveObject* CVarStack::RemoveHead() {
    if (m_items.empty()) return nullptr;
    ArchiveObject* object = m_items.front();
    m_items.pop_front();
    return object;
}

ArchiveObject* CVarStack::RemoveTail() {
    if (m_items.empty()) return nullptr;
    ArchiveObject* object = m_items.back();
    m_items.pop_back();
    return object;
}

void CVarStack::Clear() {
    while (!m_items.empty()) RemoveTail();
}

}  // namespace vantra

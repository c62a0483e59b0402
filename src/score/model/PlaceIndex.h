#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "score/model/CEditBlock.h"

namespace vantra {

// Finds the place of a staff or bar in a list of places taken in score
// order. Asked in score order too, it finds each at the place after the
// one found before, without a table; the table of every place is made the
// first time that guess misses (a staff or bar came or went in between).
class PlaceIndex {
public:
    explicit PlaceIndex(const std::vector<CEditBlock::Place>& places) : m_places(places) {}

    // The place the list gives the object, or null when it holds none.
    const CEditBlock::Place* Find(const ArchiveObject* object) {
        if (m_next < m_places.size() && m_places[m_next].object == object) return &m_places[m_next++];
        if (!m_indexed) {
            m_indexed = true;
            m_table.reserve(m_places.size());
            for (size_t i = 0; i < m_places.size(); ++i) m_table.emplace(m_places[i].object, i);
        }
        auto found = m_table.find(object);
        if (found == m_table.end()) return nullptr;
        m_next = found->second + 1;
        return &m_places[found->second];
    }

private:
    const std::vector<CEditBlock::Place>& m_places;
    size_t m_next = 0;
    bool m_indexed = false;
    std::unordered_map<const ArchiveObject*, size_t> m_table;
};

}  // namespace vantra

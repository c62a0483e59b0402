#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantra {

// An index from the elements of a list of owning pointers to their places
// in it, for a long list asked where an element stands (a staff of an
// imported score holds thousands of bars, each asked for its neighbours).
//
// The places themselves are its slots, one word each, found by the address
// of the element they hold (open addressing, probed in order); a bit a slot
// tells which are taken. A long score keeps an index for each long staff,
// so this costs a word or two an element where a node-based map spends a
// block of its own on each (the block's header and rounding included,
// five words) and a bucket word besides, and grows without holding two
// tables of nodes.
//
// Iter is the list's iterator; *it is the element's owning pointer, whose
// get() is the key. Null elements are never recorded.
template <class Iter>
class PositionIndex {
public:
    explicit PositionIndex(std::size_t expected = 0) { Rehash(SlotsFor(expected)); }

    std::size_t Size() const { return m_size; }

    // Records the element at it, which must not be recorded yet.
    void Insert(Iter it) {
        if ((m_size + 1) * 4 > m_slots.size() * 3) Rehash(m_slots.size() * 2);
        Place(it);
        ++m_size;
    }

    // The place of item, or false when it is not recorded.
    bool Find(const void* item, Iter& out) const {
        if (item == nullptr) return false;
        for (std::size_t i = Home(item);; i = Next(i)) {
            if (!m_taken[i]) return false;
            if (static_cast<const void*>(m_slots[i]->get()) == item) {
                out = m_slots[i];
                return true;
            }
        }
    }

    // Forgets item (nothing when it is not recorded).
    void Erase(const void* item) {
        if (item == nullptr) return;
        std::size_t hole = Home(item);
        for (;; hole = Next(hole)) {
            if (!m_taken[hole]) return;
            if (static_cast<const void*>(m_slots[hole]->get()) == item) break;
        }
        // The slots after the hole, up to the first free one, move back into
        // it where their own home lies at or before it, so that every
        // element stays reachable from its home without a gap on the way.
        for (std::size_t at = Next(hole); m_taken[at]; at = Next(at)) {
            const std::size_t home = Home(m_slots[at]->get());
            const bool movesBack = hole <= at ? (home <= hole || home > at) : (home <= hole && home > at);
            if (movesBack) {
                m_slots[hole] = m_slots[at];
                hole = at;
            }
        }
        m_taken[hole] = false;
        --m_size;
        // A table far larger than its elements need is made smaller.
        if (m_slots.size() > kFewest && m_size * 8 < m_slots.size()) Rehash(SlotsFor(2 * m_size));
    }

    // What is wrong with the index as the index of the elements from first
    // up to last (a whole list, in order), or an empty string when nothing
    // is: every element but the null ones is in a slot reached from its
    // home without a free slot on the way, and no other slot is taken (a
    // slot left for an element the list let go holds an iterator to a freed
    // node). Slots are compared as iterators, never followed, so such a slot
    // is told of rather than read. It walks the whole list and table: for
    // tests.
    std::string Disagreement(Iter first, Iter last) const {
        std::size_t elements = 0;
        std::size_t place = 0;
        for (Iter it = first; it != last; ++it, ++place) {
            if (!*it) continue;
            ++elements;
            std::size_t i = Home(it->get());
            std::size_t probes = 0;
            while (m_taken[i] && !(m_slots[i] == it) && ++probes < m_slots.size()) i = Next(i);
            if (!m_taken[i] || !(m_slots[i] == it)) {
                return "the element at place " + std::to_string(place) + " is not reached from its home slot";
            }
        }
        std::size_t taken = 0;
        for (std::size_t i = 0; i < m_slots.size(); ++i) taken += m_taken[i] ? 1 : 0;
        if (taken != elements) {
            return std::to_string(taken) + " slots taken for " + std::to_string(elements) + " elements";
        }
        if (m_size != taken) {
            return "a size of " + std::to_string(m_size) + " with " + std::to_string(taken) + " slots taken";
        }
        if (m_size * 4 > m_slots.size() * 3) {
            return std::to_string(m_size) + " elements in a table of " + std::to_string(m_slots.size());
        }
        return {};
    }

private:
    static constexpr std::size_t kFewest = 16;

    static std::size_t SlotsFor(std::size_t count) {
        std::size_t tableSize = kFewest;
        while (count * 4 > tableSize * 3) tableSize *= 2;
        return tableSize;
    }

    std::size_t Home(const void* item) const {
        // Fibonacci hashing: the high bits of the address times 2^64 / phi.
        const std::uint64_t mixed = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(item)) *
                                    0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed >> m_shift);
    }
    std::size_t Next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }

    void Place(Iter it) {
        std::size_t i = Home(it->get());
        while (m_taken[i]) i = Next(i);
        m_slots[i] = it;
        m_taken[i] = true;
    }

    // Moves every element into a table of tableSize slots (a power of two).
    void Rehash(std::size_t tableSize) {
        std::vector<Iter> oldSlots(tableSize);
        std::vector<bool> oldTaken(tableSize, false);
        oldSlots.swap(m_slots);
        oldTaken.swap(m_taken);
        m_shift = 64;
        for (std::size_t s = tableSize; s > 1; s /= 2) --m_shift;
        for (std::size_t i = 0; i < oldSlots.size(); ++i) {
            if (oldTaken[i]) Place(oldSlots[i]);
        }
    }

    std::vector<Iter> m_slots;
    std::vector<bool> m_taken;
    std::size_t m_size = 0;
    int m_shift = 60;
};

}  // namespace vantra

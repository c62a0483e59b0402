#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <string>

#include "score/model/PositionIndex.h"

namespace vantra {

// An ordered list that owns its elements, walked with positions in the
// manner of the classic typed pointer lists:
//
//     for (auto pos = list.GetHeadPosition(); pos;) {
//         T* item = list.GetNext(pos);   // item at pos; pos moves on
//     }
//
// A position stays valid while other elements are inserted or removed; only
// removing its own element invalidates it. An empty position (tested false)
// stands for "none": running off either end gives one, and the queries
// answer null or do nothing for it. Range-for walks the owned pointers
// (it cannot replace them: the list keeps track of what it holds).
//
// A long list keeps an index from each element to its position, so that
// Find costs the same whatever the length: a staff of an imported score
// holds thousands of bars, each asked for its neighbours.
template <class T>
class ObjectList {
    using Storage = std::list<std::unique_ptr<T>>;
    using Iter = typename Storage::iterator;

public:
    class Position {
    public:
        Position() = default;
        explicit operator bool() const { return m_valid; }
        bool operator==(const Position& o) const {
            return m_valid == o.m_valid && (!m_valid || m_it == o.m_it);
        }

    private:
        friend class ObjectList;
        Position(Iter it, bool valid) : m_it(it), m_valid(valid) {}
        Iter m_it{};
        bool m_valid = false;
    };

    ObjectList() = default;
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    // The nodes of a list move with it, so the index stays true.
    ObjectList(ObjectList&&) = default;
    // The index goes before the elements it points at; a list moved onto
    // itself stays as it was (the standard list would empty itself and
    // leave the index pointing at its freed nodes).
    ObjectList& operator=(ObjectList&& other) noexcept {
        if (this != &other) {
            m_index.reset();
            m_items = std::move(other.m_items);
            m_index = std::move(other.m_index);
        }
        return *this;
    }

    std::size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }

    Position GetHeadPosition() const { return Make(Items().begin()); }
    Position GetTailPosition() const {
        return m_items.empty() ? Position() : Position(std::prev(Items().end()), true);
    }
    T* GetHead() const { return m_items.empty() ? nullptr : m_items.front().get(); }
    T* GetTail() const { return m_items.empty() ? nullptr : m_items.back().get(); }

    // The element at pos, or null for an empty position.
    T* GetAt(Position pos) const { return pos ? pos.m_it->get() : nullptr; }

    // The element at pos; pos moves to the next (or previous) one, or
    // becomes empty at the end. An empty pos gives null and stays empty.
    T* GetNext(Position& pos) const {
        if (!pos) return nullptr;
        T* item = pos.m_it->get();
        pos = Make(std::next(pos.m_it));
        return item;
    }
    T* GetPrev(Position& pos) const {
        if (!pos) return nullptr;
        T* item = pos.m_it->get();
        pos = pos.m_it == Items().begin() ? Position() : Position(std::prev(pos.m_it), true);
        return item;
    }

    // Position of item, searching after `after` when given (else from the
    // head); empty when the item is not in the list.
    Position Find(const T* item, Position after = Position()) const {
        if (m_index && item && !after) {
            Iter found;
            return m_index->Find(item, found) ? Position(found, true) : Position();
        }
        Iter it = after ? std::next(after.m_it) : Items().begin();
        for (; it != Items().end(); ++it) {
            if (it->get() == item) return Position(it, true);
        }
        return Position();
    }
    // Position of the index-th element, or empty.
    Position FindIndex(std::size_t index) const {
        if (index >= m_items.size()) return Position();
        return Position(std::next(Items().begin(), static_cast<std::ptrdiff_t>(index)), true);
    }
    bool Contains(const T* item) const { return static_cast<bool>(Find(item)); }

    Position AddHead(std::unique_ptr<T> item) { return Added(m_items.insert(m_items.begin(), std::move(item))); }
    Position AddTail(std::unique_ptr<T> item) { return Added(m_items.insert(m_items.end(), std::move(item))); }
    // Insert after (before) pos; an empty pos inserts at the tail (head).
    Position InsertAfter(Position pos, std::unique_ptr<T> item) {
        if (!pos) return AddTail(std::move(item));
        return Added(m_items.insert(std::next(pos.m_it), std::move(item)));
    }
    Position InsertBefore(Position pos, std::unique_ptr<T> item) {
        if (!pos) return AddHead(std::move(item));
        return Added(m_items.insert(pos.m_it, std::move(item)));
    }

    // Takes the element at pos out of the list and hands it to the caller;
    // null for an empty position.
    std::unique_ptr<T> RemoveAt(Position pos) {
        if (!pos) return nullptr;
        // The index finds the element's slot through the element itself, so
        // it forgets the element while the list still holds it.
        if (m_index && *pos.m_it) m_index->Erase(pos.m_it->get());
        std::unique_ptr<T> item = std::move(*pos.m_it);
        m_items.erase(pos.m_it);
        // A list grown long and emptied again (a staff whose bars are shared
        // out over lines) lets its index go.
        if (m_index && m_items.size() <= kIndexFrom / 2) m_index.reset();
        return item;
    }
    std::unique_ptr<T> RemoveHead() { return RemoveAt(GetHeadPosition()); }
    std::unique_ptr<T> RemoveTail() { return RemoveAt(GetTailPosition()); }
    std::unique_ptr<T> Remove(const T* item) { return RemoveAt(Find(item)); }
    // The index goes first, so that it never points at freed nodes.
    void RemoveAll() {
        m_index.reset();
        m_items.clear();
    }

    // What is wrong with the list's index, or an empty string when nothing
    // is: a list longer than kIndexFrom has one, and it records every
    // element and nothing else. It walks the whole list: for tests.
    std::string IndexDisagreement() const {
        if (!m_index) {
            return m_items.size() > kIndexFrom ? "a list of " + std::to_string(m_items.size()) + " has no index"
                                               : std::string();
        }
        return m_index->Disagreement(Items().begin(), Items().end());
    }

    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    // Positions are handed out from const lists too; the list itself stays
    // const, only the iterator type is the mutable one.
    Storage& Items() const { return const_cast<Storage&>(m_items); }
    Position Make(Iter it) const { return it == Items().end() ? Position() : Position(it, true); }

    // Lists up to this long are searched from the head.
    static constexpr std::size_t kIndexFrom = 32;

    // Records a new element in the index, or makes the index once the list
    // has grown past the length that needs one.
    Position Added(Iter it) {
        if (m_index) {
            if (*it) m_index->Insert(it);
        } else if (m_items.size() > kIndexFrom) {
            m_index = std::make_unique<Index>(m_items.size());
            for (Iter at = m_items.begin(); at != m_items.end(); ++at) {
                if (*at) m_index->Insert(at);
            }
        }
        return Position(it, true);
    }

    Storage m_items;
    // Every element but null ones, made once the list is long: held apart,
    // so that the many short lists (a bar's notes) cost no room for it.
    using Index = PositionIndex<Iter>;
    std::unique_ptr<Index> m_index;
};

}  // namespace vantra

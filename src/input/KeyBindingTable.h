#pragma once

// The application's keyboard map in memory: the bindings in map order and,
// beside them, the nonzero key codes sorted for bisection with the index of
// the binding each one belongs to.

#include "input/KeyBinding.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vantra {

class KeyBindingTable {
public:
    // "No binding" for the section bookmarks: distinct from index 0, which is
    // a real binding.
    static constexpr int kNone = -1;
    // Command ids that run the user-defined bindings in order.
    static constexpr uint32_t kFirstUserCommandId = 0x7500;
    static constexpr uint32_t kLastUserCommandId = 0x75FF;

    KeyBindingTable() = default;
    explicit KeyBindingTable(std::vector<KeyBinding> bindings);

    // Replaces the bindings and rebuilds the sorted keys and bookmarks.
    void Load(std::vector<KeyBinding> bindings);

    const std::vector<KeyBinding>& Bindings() const { return m_bindings; }
    const KeyBinding& Binding(int index) const { return m_bindings.at(static_cast<size_t>(index)); }
    bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
    int Count() const { return static_cast<int>(m_bindings.size()); }

    int KeyedCount() const { return static_cast<int>(m_sortedKeys.size()); }
    // Number of bindings before the first "Cursor" binding (all of them when
    // there is none).
    int CursorStart() const { return m_cursorStart; }
    int FirstUserDefined() const { return m_firstUserDefined; }
    int FirstNote() const { return m_firstNote; }
    int FirstNoteShape() const { return m_firstNoteShape; }
    // Sorted position of the first two-key code; KeyedCount() when there is none.
    int FirstTwoKey() const { return m_firstTwoKey; }
    uint32_t SortedKey(int position) const { return m_sortedKeys.at(static_cast<size_t>(position)); }
    int SortedIndex(int position) const { return m_sortedIndex.at(static_cast<size_t>(position)); }

    // Milliseconds to wait for the second key of a pair; 0 turns waiting off.
    // Kept within a minute, so that the status time (six waits) stays in range.
    static constexpr int kMaxTwoKeyWait = 60000;
    int TwoKeyWait() const { return m_twoKeyWait; }
    void SetTwoKeyWait(int ms) { m_twoKeyWait = std::clamp(ms, 0, kMaxTwoKeyWait); }

    // The binding a user command id (0x7500 + n) runs: the n-th user-defined
    // binding. nullopt when the id is outside the range, the map has no
    // user-defined binding, or the index falls on another category.
    std::optional<int> UserCommandBinding(uint32_t commandId) const;

    // First binding, in map order, whose command text equals the text exactly.
    std::optional<int> FindCommandText(std::string_view commandText) const;

private:
    void RebuildBookmarks();
    void RebuildSortedKeys();

    std::vector<KeyBinding> m_bindings;
    std::vector<uint32_t> m_sortedKeys;
    std::vector<int> m_sortedIndex;
    int m_cursorStart = 0;
    int m_firstUserDefined = kNone;
    int m_firstNote = kNone;
    int m_firstNoteShape = kNone;
    int m_firstTwoKey = 0;
    int m_twoKeyWait = 0;
};

// Text helpers shared by the lookups over binding names.
bool BeginsWith(std::string_view text, std::string_view prefix);
// The name up to (not including) its first character from the set.
std::string_view CutAtAny(std::string_view name, std::string_view set);

}  // namespace vantra

#include "input/KeyBindingTable.h"

#include <algorithm>
#include <numeric>

namespace vantra {

bool BeginsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::string_view CutAtAny(std::string_view name, std::string_view set)
{
    return name.substr(0, std::min(name.find_first_of(set), name.size()));
}

KeyBindingTable::KeyBindingTable(std::vector<KeyBinding> bindings)
{
    Load(std::move(bindings));
}

void KeyBindingTable::Load(std::vector<KeyBinding> bindings)
{
    m_bindings = std::move(bindings);
    RebuildBookmarks();
    RebuildSortedKeys();
}

void KeyBindingTable::RebuildBookmarks()
{
    m_cursorStart = 0;
    m_firstUserDefined = m_firstNote = m_firstNoteShape = kNone;
    bool beforeCursor = true;
    for (int i = 0; i < Count(); ++i) {
        std::string_view name = m_bindings[static_cast<size_t>(i)].name;
        if (BeginsWith(name, "Cursor"))
            beforeCursor = false;
        if (beforeCursor)
            ++m_cursorStart;
        if (m_firstUserDefined == kNone && BeginsWith(name, "UserDefined"))
            m_firstUserDefined = i;
        if (m_firstNote == kNone && BeginsWith(name, "Note."))
            m_firstNote = i;
        if (m_firstNoteShape == kNone && BeginsWith(name, "NoteShape."))
            m_firstNoteShape = i;
    }
}

// Stable by key code: bindings with equal codes keep their map order, and
// every single key (high half 0) sorts before every pair.
void KeyBindingTable::RebuildSortedKeys()
{
    std::vector<int> keyed;
    for (int i = 0; i < Count(); ++i)
        if (m_bindings[static_cast<size_t>(i)].code != 0)
            keyed.push_back(i);
    std::stable_sort(keyed.begin(), keyed.end(), [this](int a, int b) {
        return m_bindings[static_cast<size_t>(a)].code < m_bindings[static_cast<size_t>(b)].code;
    });
    m_sortedIndex = keyed;
    m_sortedKeys.clear();
    for (int i : keyed)
        m_sortedKeys.push_back(m_bindings[static_cast<size_t>(i)].code);
    auto firstPair = std::find_if(m_sortedKeys.begin(), m_sortedKeys.end(),
                                  [](uint32_t code) { return (code >> 16) != 0; });
    m_firstTwoKey = static_cast<int>(firstPair - m_sortedKeys.begin());
}

std::optional<int> KeyBindingTable::UserCommandBinding(uint32_t commandId) const
{
    if (commandId < kFirstUserCommandId || commandId > kLastUserCommandId || m_firstUserDefined == kNone)
        return std::nullopt;
    int index = m_firstUserDefined + static_cast<int>(commandId - kFirstUserCommandId);
    if (!IsValidIndex(index) || !BeginsWith(Binding(index).name, "UserDefined"))
        return std::nullopt;
    return index;
}

std::optional<int> KeyBindingTable::FindCommandText(std::string_view commandText) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_bindings[static_cast<size_t>(i)].command == commandText)
            return i;
    return std::nullopt;
}

}  // namespace vantra

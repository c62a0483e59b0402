#pragma once

#include <map>
#include <string>

namespace vantra {

// What a note page's window shows besides its values: which controls are
// enabled and which are hidden, by control id. A control not named is
// enabled and shown.
class NotePageState {
public:
    bool IsEnabled(int id) const;
    bool IsHidden(int id) const;
    void Enable(int id, bool on) { m_enabled[id] = on; }
    void Hide(int id, bool hidden) { m_hidden[id] = hidden; }

    // Typed line breaks (backslash-n or a newline) as the score stores them.
    static std::string StoredLineBreaks(const std::string& text);

private:
    std::map<int, bool> m_enabled;
    std::map<int, bool> m_hidden;
};

}  // namespace vantra

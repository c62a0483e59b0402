/*
 * Looks up the per-control enable and hide flags, with unnamed ids falling back to enabled and
 * shown, and converts typed line breaks into the stored "<br>" form.
 */
#include "prefs/logic/NotePageState.h"

namespace vantra {

bool NotePageState::IsEnabled(int id) const {
    const auto found = m_enabled.find(id);
    // An id that was never set counts as enabled.
    return found == m_enabled.end() || found->second;
}

bool NotePageState::IsHidden(int id) const {
    const auto found = m_hidden.find(id);
    // An id that was never set counts as not hidden.
    return found != m_hidden.end() && found->second;
}

std::string NotePageState::StoredLineBreaks(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash followed by n becomes "<br>"; a lone backslash is copied unchanged.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += "<br>";
            ++i;
        } else if (text[i] == '\n') {
            out += "<br>";
        } else if (text[i] != '\r') {
            out += text[i];
        }
    }
    return out;
}

}  // namespace vantra

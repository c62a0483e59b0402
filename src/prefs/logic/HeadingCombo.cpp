/*
 * Keeps the item list, selected index and current text of a heading combo while the user picks,
 * types and leaves the field. Item 0 always stays in place, so searches and deletions start from
 * index 1. Type changes only the current text, and Store then merges that text into the list. The
 * Apply methods give the remembered items and the current text with typed backslash-n turned into
 * "<br>".
 */
#include "prefs/logic/HeadingCombo.h"

#include <algorithm>

#include "platform/Text.h"

namespace vantra {

HeadingCombo::HeadingCombo(std::string first, const std::vector<std::string>& remembered, std::string current,
                           bool limited)
    : m_current(std::move(current)), m_limited(limited) {
    m_items.push_back(std::move(first));
    int matched = -1;
    for (const std::string& entry : remembered) {
        // Empty remembered entries are skipped, so they never become items.
        if (entry.empty()) continue;
        // Only the first remembered entry equal to the current text is selected.
        if (matched < 0 && entry == m_current) matched = static_cast<int>(m_items.size());
        m_items.push_back(entry);
    }
    if (matched >= 0) {
        m_selection = matched;
    } else if (m_current.empty()) {
        m_selection = 0;
    } else {
        m_items.push_back(m_current);
        m_selection = static_cast<int>(m_items.size()) - 1;
    }
}

void HeadingCombo::Select(int index) {
    // An out-of-range index is ignored and leaves the selection and text unchanged.
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    m_selection = index;
    m_current = index == 0 ? std::string() : m_items[static_cast<size_t>(index)];
}

int HeadingCombo::Type(std::string text) {
    // "\\t" is the two characters backslash and t, which the user types to mean a section break.
    const size_t first = text.find("\\t");
    int caret = -1;
    if (first != std::string::npos) {
        text = text::Replace(text, "\\t", std::string(kSectionSeparator));
        // The text before the first match is unchanged, so the offset is that match's position
        // plus the two-byte separator: "A\tB" gives 1 + 2 = 3.
        caret = static_cast<int>(first + kSectionSeparator.size());
    }
    m_current = std::move(text);
    return caret;
}

bool HeadingCombo::Store(const std::string& text) {
    m_current = text;
    if (text.empty()) {
        // Item 0 is never erased; deleting any other selected item moves the selection back to
        // item 0.
        if (m_selection > 0) m_items.erase(m_items.begin() + m_selection);
        m_selection = 0;
        return false;
    }
    // The search starts at item 1, so text equal to the first entry is not matched to it.
    const auto found = std::find(m_items.begin() + 1, m_items.end(), text);
    if (found != m_items.end()) {
        m_selection = static_cast<int>(found - m_items.begin());
        return true;
    }
    if (m_selection == 0) {
        // A limited combo has at most nine items, so its last slot is dropped before the new text
        // is appended.
        if (m_limited && m_items.size() >= 9) m_items.erase(m_items.begin() + 8);
        m_items.push_back(text);
        m_selection = static_cast<int>(m_items.size()) - 1;
        return true;
    }
    m_items[static_cast<size_t>(m_selection)] = text;
    return true;
}

std::string HeadingCombo::LineBreaks(std::string_view text) { return text::Replace(text, "\\n", "<br>"); }

std::vector<std::string> HeadingCombo::RememberedForApply() const {
    std::vector<std::string> out;
    // Item 0 is skipped, at most kMaxRemembered entries are returned, and empty items are left
    // out.
    for (size_t i = 1; i < m_items.size() && out.size() < kMaxRemembered; ++i) {
        std::string entry = LineBreaks(m_items[i]);
        if (!entry.empty()) out.push_back(std::move(entry));
    }
    return out;
}

std::string HeadingCombo::CurrentForApply() const { return LineBreaks(m_current); }

}  // namespace vantra

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// The items of a heading combo of the Headings page: item 0 is the shared
// first entry, then the remembered headings, then (when it is in none of
// them) the current text. In the Preferences sheet the combo keeps to seven
// remembered entries and one more; in a document's sheet new texts are
// simply added.
class HeadingCombo {
public:
    static constexpr int kMaxRemembered = 7;
    static constexpr std::string_view kSectionSeparator = "\xC2\xB8";  // U+00B8

    HeadingCombo() : HeadingCombo({}, {}, {}, true) {}
    // limited: the Preferences form (at most nine items).
    HeadingCombo(std::string first, const std::vector<std::string>& remembered, std::string current, bool limited);

    const std::vector<std::string>& Items() const { return m_items; }
    int Selection() const { return m_selection; }
    const std::string& Current() const { return m_current; }

    // The user picked item index: item 0 empties the text.
    void Select(int index);
    // The user typed: the text becomes current ("\t" typed as backslash-t
    // turns into the section separator at once). Returns the byte offset
    // just after the first separator made, or -1 when none was made.
    int Type(std::string text);
    // The typed or built text goes into the list when the field is left:
    // empty text deletes the selected remembered item; a text equal to
    // another item selects it; a new text after item 0 is added (replacing
    // item 8 when the limited combo is full); otherwise it replaces the item
    // selected. Returns whether the page changed.
    bool Store(const std::string& text);

    // The remembered texts written back: the first seven non-empty items
    // after item 0, backslash-n turned into "<br>".
    std::vector<std::string> RememberedForApply() const;
    // The current text as applied (backslash-n turned into "<br>").
    std::string CurrentForApply() const;

    static std::string LineBreaks(std::string_view text);

private:
    std::vector<std::string> m_items;
    std::string m_current;
    int m_selection = 0;
    bool m_limited;
};

}  // namespace vantra

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantra {

// The buttons of the toolbars as the user arranged them with Customize:
// for each toolbar (by its caption) its commands in order, 0 standing for
// a separator. Every toolbar starts from its default set; only toolbars
// that differ from it are kept in the settings.
class ToolbarButtons {
public:
    static constexpr int kSeparator = 0;
    using Bar = std::vector<int>;

    ToolbarButtons() = default;
    explicit ToolbarButtons(std::vector<std::pair<std::string, Bar>> defaults);

    std::vector<std::string> Captions() const;
    // The toolbar's buttons now and at first; empty for a caption it lacks.
    const Bar& Buttons(std::string_view caption) const;
    const Bar& Default(std::string_view caption) const;
    bool IsCustomized(std::string_view caption) const;

    // Edits of one toolbar; false (nothing changed) for a caption it lacks,
    // an index outside the toolbar, a command the toolbar already has (a
    // separator may stand more than once) or a move past either end.
    bool Insert(std::string_view caption, size_t index, int command);
    bool Remove(std::string_view caption, size_t index);
    bool Move(std::string_view caption, size_t index, int delta);
    void Reset(std::string_view caption);

    // The customized toolbars as text ("Standard=57600,57601,0,57607;Play=32840"),
    // and back. Reading takes only toolbars it knows and, in them, only the
    // commands known accepts; a toolbar whose text is not a list of numbers
    // keeps its buttons. Returns the number of toolbars taken.
    std::string Format() const;
    int Parse(std::string_view text, const std::function<bool(int)>& known);

    bool operator==(const ToolbarButtons& other) const { return m_bars == other.m_bars; }

private:
    struct Entry {
        std::string caption;
        Bar defaults;
        Bar buttons;
        bool operator==(const Entry& other) const = default;
    };
    Entry* Find(std::string_view caption);
    const Entry* Find(std::string_view caption) const;

    std::vector<Entry> m_bars;
};

}  // namespace vantra

#pragma once

#include "collection/CollectionLayout.h"
#include "collection/CollectionRowOrder.h"

#include <string>
#include <vector>

namespace vantra {

class KeyBindingTable;

// One binding of the keyboard map as the keyboard-map display shows it.
struct KeyboardMapRow {
    std::string m_category;
    int m_context = -1;  // 0 pipes, 1 drums, 2 other, 3 collection, -1 none
    std::string m_command;
    std::string m_shortcut;
    std::string m_definition;  // a command string; empty for a command id

    bool operator==(const KeyboardMapRow&) const = default;
};

// The keyboard map shown as a read-only table in a collection window: five
// columns (Category, the context, Command, Shortcut, Command Definition).
class KeyboardMapTable : public CollectionRowTable {
public:
    enum Column : int { kCategory = 0, kContext = 1, kCommand = 2, kShortcut = 3, kDefinition = 4 };
    static constexpr int kColumnCount = 5;

    // One row per binding, in map order. A name "Category.Command" gives
    // its category and command (underscores shown as blanks); a name
    // without "." keeps the category of the binding before it. A context
    // tag after a TAB ("\t(Drums)") gives the context and is cut off.
    static std::vector<KeyboardMapRow> RowsOf(const KeyBindingTable& table);
    // The five columns with their captions and widths.
    static CollectionLayout Layout();
    // "(Pipes)", "(Drums)", "(Other)"; empty for any other context.
    static std::string ContextCaption(int context);

    explicit KeyboardMapTable(const std::vector<KeyboardMapRow>& rows) : m_rows(rows) {}

    size_t RowCount() const override { return m_rows.size(); }
    std::string Text(size_t row, int column) const override;
    int Compare(size_t a, size_t b, int column) const override;
    std::string GroupCaption(size_t row, int column, std::string_view columnCaption) const override;

    // A header line and one line per row, fields in the layout's display
    // order (what Export writes for the display).
    std::vector<std::string> Lines(const CollectionLayout& layout) const;

private:
    const std::vector<KeyboardMapRow>& m_rows;
};

}  // namespace vantra

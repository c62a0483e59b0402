#pragma once

#include "collection/CollectionLayout.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// The rows a collection window shows, seen by column: the tunes of a
// collection or the bindings of the keyboard map. The arrangement below
// sorts, groups and filters any such table.
class CollectionRowTable {
public:
    virtual ~CollectionRowTable() = default;
    virtual size_t RowCount() const = 0;
    // The text of a cell as a line (and the filter) sees it.
    virtual std::string Text(size_t row, int column) const = 0;
    // Order of two rows by one column: negative, 0 or positive. Text
    // without regard to case unless a table knows better.
    virtual int Compare(size_t a, size_t b, int column) const;
    // The text a printed page shows for a cell (Text unless a table shows
    // a cell otherwise on screen, as a check box).
    virtual std::string PrintText(size_t row, int column) const { return Text(row, column); }
    // The heading of the group a row belongs to when grouped by column.
    virtual std::string GroupCaption(size_t row, int column, std::string_view columnCaption) const;
};

// One line of the arranged table: a group heading, or a row of the table.
struct DisplayRow {
    bool m_group = false;
    int m_depth = 0;        // grouping level of a heading (0 outermost)
    std::string m_caption;  // heading text
    size_t m_row = 0;       // row of the table (not a heading)

    bool operator==(const DisplayRow&) const = default;
};

// Arranges the rows of a table by the layout: rows whose shown cells
// contain the filter text (without regard to case) are kept; they are
// grouped by the grouping order, then sorted by the sort order, each
// column in its own direction; rows that compare equal keep the order in
// which they were added. A heading starts every group.
std::vector<DisplayRow> ArrangeRows(const CollectionRowTable& table, const CollectionLayout& layout,
                                    std::string_view filter = {});

// True when the text contains the filter, compared without regard to case.
bool ContainsNoCase(std::string_view text, std::string_view filter);

}  // namespace vantra

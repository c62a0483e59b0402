#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// How one column of the collection table is shown.
struct CollectionColumnState {
    int m_column = 0;       // CollectionColumn
    std::string m_caption;  // heading shown (UTF-8); the user may rename it
    int m_width = 0;
    bool m_visible = true;
    int m_alignment = 0;  // ColumnAlignment
    bool m_sortAscending = true;

    bool operator==(const CollectionColumnState&) const = default;
};

// The table's state kept in a collection file ahead of the rows: the filter
// window flag, the columns in display order, sorting and grouping. The
// collection window fills it; the file only carries it.
class CollectionLayout {
public:
    // The nine columns in their natural order with their default captions,
    // widths and visibility (User1 and User2 hidden), no sorting or grouping.
    static CollectionLayout Default();

    // The state of a column, by its CollectionColumn; null when absent.
    CollectionColumnState* Column(int column);
    const CollectionColumnState* Column(int column) const;

    // Serialized form (the section that follows the filter flag in a
    // collection file). Decode throws CollectionFileError on malformed data.
    std::string EncodeSection() const;
    static CollectionLayout DecodeSection(std::string_view payload, uint16_t version);

    // The columns shown, in display order.
    std::vector<int> VisibleColumns() const;
    void SetVisible(int column, bool visible);
    // Moves the column shown at display position from to position to
    // (positions among all columns, hidden ones included).
    void MoveColumn(size_t from, size_t to);

    // Sorting by one column only, in the direction given.
    void SortBy(int column, bool ascending);
    void ResetSort() { m_sortOrder.clear(); }
    // True when the column is in the sort order.
    bool IsSorted(int column) const;
    // Adds a column to the grouping order (and shows the group-by box);
    // false when it was grouped already.
    bool GroupBy(int column);
    void Ungroup(int column);

    bool operator==(const CollectionLayout&) const = default;

    bool m_filterShown = false;
    std::vector<CollectionColumnState> m_columns;  // display order
    std::vector<int> m_sortOrder;                  // columns, most significant first
    std::vector<int> m_groupOrder;                 // columns, outermost first
    bool m_groupByBoxShown = false;

    // Version written by this program; sections of later versions are read as
    // far as this version understands them.
    static constexpr uint16_t kVersion = 2;
};

}  // namespace vantra

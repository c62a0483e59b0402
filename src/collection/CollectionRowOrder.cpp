/*
 * Supplies the default comparison and group headings for any CollectionRowTable and arranges its
 * rows for display. ArrangeRows filters rows on their visible columns and stable-sorts the
 * survivors by the grouping columns, then by the remaining sort columns. It then walks the sorted
 * rows, emitting group headings before a row wherever a grouping value changes. Tables change the
 * result only through their Text, Compare and GroupCaption overrides.
 */
#include "collection/CollectionRowOrder.h"

#include "platform/Text.h"

#include <algorithm>

namespace vantra {

int CollectionRowTable::Compare(size_t a, size_t b, int column) const {
    return text::CompareNoCase(Text(a, column), Text(b, column));
}

std::string CollectionRowTable::GroupCaption(size_t row, int column, std::string_view columnCaption) const {
    const std::string value = Text(row, column);
    // An empty value still names its group, as "Category: (none)".
    return std::string(columnCaption) + ": " + (value.empty() ? std::string("(none)") : value);
}

bool ContainsNoCase(std::string_view text, std::string_view filter) {
    // An empty filter matches everything, including empty text.
    if (filter.empty()) return true;
    return text::ToLower(text).find(text::ToLower(filter)) != std::string::npos;
}

namespace {

struct SortKey {
    int column;
    bool ascending;
};

bool PassesFilter(const CollectionRowTable& table, const CollectionLayout& layout, size_t row,
                  std::string_view filter) {
    if (filter.empty()) return true;
    // Hidden columns are never searched, and cells are matched by Text, not PrintText.
    for (const CollectionColumnState& column : layout.m_columns)
        if (column.m_visible && ContainsNoCase(table.Text(row, column.m_column), filter)) return true;
    return false;
}

SortKey KeyOf(const CollectionLayout& layout, int column) {
    const CollectionColumnState* state = layout.Column(column);
    // A column without state in the layout sorts ascending.
    return {column, state == nullptr || state->m_sortAscending};
}

// Group columns first (groups are ordered by their value), then the sort
// columns that are not grouped already.
std::vector<SortKey> SortKeys(const CollectionLayout& layout) {
    std::vector<SortKey> keys;
    for (int column : layout.m_groupOrder) keys.push_back(KeyOf(layout, column));
    // A sort column that is already grouped is skipped: within a group it compares equal, and the
    // group key has already set its direction.
    for (int column : layout.m_sortOrder)
        if (std::find(layout.m_groupOrder.begin(), layout.m_groupOrder.end(), column) == layout.m_groupOrder.end())
            keys.push_back(KeyOf(layout, column));
    return keys;
}

void AddHeadings(const CollectionRowTable& table, const CollectionLayout& layout, size_t row, size_t fromLevel,
                 std::vector<DisplayRow>& out) {
    for (size_t level = fromLevel; level < layout.m_groupOrder.size(); ++level) {
        const int column = layout.m_groupOrder[level];
        const CollectionColumnState* state = layout.Column(column);
        DisplayRow heading;
        heading.m_group = true;
        heading.m_depth = static_cast<int>(level);
        // A column missing from the layout gets an empty caption.
        heading.m_caption = table.GroupCaption(row, column, state ? state->m_caption : std::string());
        out.push_back(std::move(heading));
    }
}

// The first grouping level at which row differs from previous.
size_t FirstChangedLevel(const CollectionRowTable& table, const CollectionLayout& layout, size_t previous,
                         size_t row) {
    for (size_t level = 0; level < layout.m_groupOrder.size(); ++level)
        if (table.Compare(previous, row, layout.m_groupOrder[level]) != 0) return level;
    return layout.m_groupOrder.size();
}

}  // namespace

std::vector<DisplayRow> ArrangeRows(const CollectionRowTable& table, const CollectionLayout& layout,
                                    std::string_view filter) {
    std::vector<size_t> rows;
    for (size_t row = 0; row < table.RowCount(); ++row)
        if (PassesFilter(table, layout, row, filter)) rows.push_back(row);
    const std::vector<SortKey> keys = SortKeys(layout);
    std::stable_sort(rows.begin(), rows.end(), [&table, &keys](size_t a, size_t b) {
        for (const SortKey& key : keys) {
            const int order = table.Compare(a, b, key.column);
            // The first key that tells two rows apart decides; fully equal rows return false, so
            // stable_sort keeps them in table order.
            if (order != 0) return key.ascending ? order < 0 : order > 0;
        }
        return false;
    });
    std::vector<DisplayRow> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first row opens every level, and later rows reopen only the levels from the first
        // one that changed. Grouped by Category then Signature, a row going from MARCH 2/4 to
        // MARCH 6/8 adds only a depth-1 Signature heading, and an unchanged grouping adds none.
        const size_t level = i == 0 ? 0 : FirstChangedLevel(table, layout, rows[i - 1], rows[i]);
        AddHeadings(table, layout, rows[i], level, out);
        DisplayRow line;
        line.m_row = rows[i];
        out.push_back(line);
    }
    return out;
}

}  // namespace vantra

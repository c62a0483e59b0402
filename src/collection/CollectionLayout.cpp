#include "collection/CollectionLayout.h"

#include "collection/ByteReader.h"
#include "collection/ByteWriter.h"
#include "collection/CollectionColumn.h"
#include "collection/CollectionFileError.h"
#include "platform/Windows1252.h"

#include <algorithm>
#include <array>

namespace vantra {

namespace {

struct ColumnDefault {
    int width;
    bool visible;
};

constexpr std::array<ColumnDefault, kCollectionColumnCount> kColumnDefaults = {{
    {60, true},
    {20, true},
    {80, true},
    {80, true},
    {20, true},
    {50, true},
    {18, true},
    {80, false},
    {80, false},
}};

CollectionColumnState DefaultColumn(int column) {
    CollectionColumnState state;
    state.m_column = column;
    state.m_caption = std::string(DefaultColumnCaption(column));
    state.m_width = kColumnDefaults[static_cast<size_t>(column)].width;
    state.m_visible = kColumnDefaults[static_cast<size_t>(column)].visible;
    return state;
}

[[noreturn]] void Damaged(const char* what) {
    throw CollectionFileError(std::string("The collection file is damaged: ") + what);
}

int ReadColumnIndex(ByteReader& in, std::array<bool, kCollectionColumnCount>& seen) {
    const int column = in.U8();
    if (column >= kCollectionColumnCount) Damaged("its table layout names an unknown column.");
    if (seen[static_cast<size_t>(column)]) Damaged("its table layout names a column twice.");
    seen[static_cast<size_t>(column)] = true;
    return column;
}

CollectionColumnState ReadColumn(ByteReader& in, std::array<bool, kCollectionColumnCount>& seen) {
    CollectionColumnState state;
    state.m_column = ReadColumnIndex(in, seen);
    state.m_caption = Windows1252::ToUtf8(in.ShortText());
    state.m_width = in.I32();
    state.m_visible = in.U8() != 0;
    state.m_alignment = in.U8();
    state.m_sortAscending = in.U8() != 0;
    if (state.m_width < 0 || state.m_alignment > kAlignRight)
        Damaged("its table layout holds an impossible column.");
    return state;
}

std::vector<int> ReadColumnList(ByteReader& in) {
    std::array<bool, kCollectionColumnCount> seen{};
    const int count = in.U8();
    if (count > kCollectionColumnCount) Damaged("its table layout lists too many columns.");
    std::vector<int> columns;
    for (int i = 0; i < count; ++i) columns.push_back(ReadColumnIndex(in, seen));
    return columns;
}

void WriteColumnList(ByteWriter& out, const std::vector<int>& columns) {
    out.U8(static_cast<uint8_t>(columns.size()));
    for (int column : columns) out.U8(static_cast<uint8_t>(column));
}

}  // namespace

CollectionLayout CollectionLayout::Default() {
    CollectionLayout layout;
    for (int column = 0; column < kCollectionColumnCount; ++column)
        layout.m_columns.push_back(DefaultColumn(column));
    return layout;
}

CollectionColumnState* CollectionLayout::Column(int column) {
    auto it = std::find_if(m_columns.begin(), m_columns.end(),
                           [column](const CollectionColumnState& s) { return s.m_column == column; });
    return it == m_columns.end() ? nullptr : &*it;
}

const CollectionColumnState* CollectionLayout::Column(int column) const {
    return const_cast<CollectionLayout*>(this)->Column(column);
}

std::string CollectionLayout::EncodeSection() const {
    ByteWriter out;
    out.U8(static_cast<uint8_t>(m_columns.size()));
    for (const CollectionColumnState& c : m_columns) {
        out.U8(static_cast<uint8_t>(c.m_column));
        out.ShortText(Windows1252::FromUtf8(c.m_caption));
        out.I32(c.m_width);
        out.U8(c.m_visible ? 1 : 0);
        out.U8(static_cast<uint8_t>(c.m_alignment));
        out.U8(c.m_sortAscending ? 1 : 0);
    }
    WriteColumnList(out, m_sortOrder);
    WriteColumnList(out, m_groupOrder);
    out.U8(m_groupByBoxShown ? 1 : 0);
    // Version 2 added a filter text, which the collection no longer keeps
    // (the filter bar's text is the main window's): written empty.
    out.ShortText("");
    return out.Result();
}

CollectionLayout CollectionLayout::DecodeSection(std::string_view payload, uint16_t version) {
    if (version == 0) Damaged("its table layout has no version.");
    ByteReader in(payload);
    CollectionLayout layout;
    std::array<bool, kCollectionColumnCount> seen{};
    const int count = in.U8();
    if (count > kCollectionColumnCount) Damaged("its table layout lists too many columns.");
    for (int i = 0; i < count; ++i) layout.m_columns.push_back(ReadColumn(in, seen));
    // A column the layout does not mention keeps its defaults, shown last.
    for (int column = 0; column < kCollectionColumnCount; ++column)
        if (!seen[static_cast<size_t>(column)]) layout.m_columns.push_back(DefaultColumn(column));
    layout.m_sortOrder = ReadColumnList(in);
    layout.m_groupOrder = ReadColumnList(in);
    layout.m_groupByBoxShown = in.U8() != 0;
    if (version >= 2) in.ShortText();  // a filter text, read past
    // Later versions may append fields; this version and earlier ones must
    // end here.
    if (version <= kVersion && in.Remaining() != 0) Damaged("its table layout is longer than it says.");
    return layout;
}

}  // namespace vantra

namespace vantra {

std::vector<int> CollectionLayout::VisibleColumns() const {
    std::vector<int> columns;
    for (const CollectionColumnState& column : m_columns)
        if (column.m_visible) columns.push_back(column.m_column);
    return columns;
}

void CollectionLayout::SetVisible(int column, bool visible) {
    if (CollectionColumnState* state = Column(column)) state->m_visible = visible;
}

void CollectionLayout::MoveColumn(size_t from, size_t to) {
    if (from >= m_columns.size() || to >= m_columns.size() || from == to) return;
    CollectionColumnState moved = std::move(m_columns[from]);
    m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(from));
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
}

void CollectionLayout::SortBy(int column, bool ascending) {
    CollectionColumnState* state = Column(column);
    if (state == nullptr) return;
    state->m_sortAscending = ascending;
    m_sortOrder = {column};
}

bool CollectionLayout::IsSorted(int column) const {
    return std::find(m_sortOrder.begin(), m_sortOrder.end(), column) != m_sortOrder.end();
}

bool CollectionLayout::GroupBy(int column) {
    if (Column(column) == nullptr) return false;
    m_groupByBoxShown = true;
    if (std::find(m_groupOrder.begin(), m_groupOrder.end(), column) != m_groupOrder.end()) return false;
    m_groupOrder.push_back(column);
    return true;
}

void CollectionLayout::Ungroup(int column) {
    std::erase(m_groupOrder, column);
}

}  // namespace vantra

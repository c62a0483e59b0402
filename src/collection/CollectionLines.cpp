#include "collection/CollectionLines.h"

#include "collection/CollectionColumn.h"
#include "collection/MusicFilePath.h"
#include "score/model/TextHelpers.h"

#include <algorithm>
#include <array>

namespace vantra {

namespace {

// The names a header may use, and the column each position selects.
constexpr std::string_view kColumnNames =
    "Category\tSig.\tTitle\tComposer\tParts\tMusicfile\tCheck\tUser1\tUser2\tSignature";

struct NamePosition {
    size_t position;
    int column;
};

constexpr std::array<NamePosition, 10> kNamePositions = {{
    {0, kColCategory},
    {9, kColSignature},
    {14, kColTitle},
    {20, kColComposer},
    {29, kColParts},
    {35, kColMusicfile},
    {45, kColCheck},
    {51, kColUser1},
    {57, kColUser2},
    {63, kColSignature},
}};

// A header field and a data line may name up to ten slots; the tenth value
// has no column and is dropped.
constexpr int kSlotCount = 10;
using FieldMap = std::array<int, kSlotCount>;
using RowValues = std::array<std::string, kSlotCount>;

int AlignmentOfMark(std::string_view field) {
    if (!field.empty() && field[0] == '<') return kAlignLeft;
    if (!field.empty() && field[0] == '>') return kAlignRight;
    return kAlignCenter;
}

std::string WithoutMarks(std::string_view field) {
    std::string name;
    for (char c : field)
        if (c != '<' && c != '>' && c != '^') name += c;
    return name;
}

std::string_view MarkOfAlignment(int alignment) {
    switch (alignment) {
        case kAlignLeft:
            return "<";
        case kAlignCenter:
            return "^";
        case kAlignRight:
            return ">";
        default:
            return "";
    }
}

CCollectionRecord RecordFromValues(const RowValues& values) {
    CCollectionRecord record;
    for (int column = 0; column < kCollectionColumnCount; ++column)
        record.SetValueFromText(column, values[static_cast<size_t>(column)]);
    return record;
}

FieldMap ReadHeader(std::string_view line, std::vector<HeaderAlignment>& alignments) {
    FieldMap map;
    for (int k = 0; k < kSlotCount; ++k) map[static_cast<size_t>(k)] = k;
    int pos = 0;
    int previous = kColCategory;
    for (int k = 0; k < kSlotCount && pos >= 0; ++k) {
        const std::string field = CollectionLines::NextToken(line, '\t', pos);
        if (field.empty()) break;
        const int column = CollectionLines::ColumnOfHeaderName(WithoutMarks(field), previous);
        map[static_cast<size_t>(k)] = column;
        alignments.push_back({column, AlignmentOfMark(field)});
        previous = column;
    }
    return map;
}

CCollectionRecord ReadMappedLine(std::string_view line, const FieldMap& map) {
    RowValues values;
    int pos = 0;
    for (int k = 0; k < kSlotCount && pos >= 0 && pos < static_cast<int>(line.size()); ++k)
        values[static_cast<size_t>(map[static_cast<size_t>(k)])] =
            CollectionLines::NextToken(line, '\t', pos);
    return RecordFromValues(values);
}

bool IsPlainLine(std::string_view line) {
    if (line.size() < 2) return false;
    return std::count(line.begin() + 1, line.end(), '\t') > 5;
}

CCollectionRecord ReadPlainLine(std::string_view line) {
    RowValues values;
    int pos = 0;
    for (int k = 0; k < kCollectionColumnCount; ++k)
        values[static_cast<size_t>(k)] = CollectionLines::NextToken(line, '\t', pos);
    return RecordFromValues(values);
}

std::string FieldText(std::string value) {
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return value;
}

std::string MusicFileText(const std::string& value, std::string_view resolveFolder) {
    if (resolveFolder.empty()) return value;
    const auto resolved = MusicFilePath::Resolve(resolveFolder, value);
    return resolved ? resolved->generic_string() : value;
}

}  // namespace

std::string CollectionLines::NextToken(std::string_view s, char delimiter, int& pos) {
    return vantra::NextToken(s, std::string_view(&delimiter, 1), pos);
}

bool CollectionLines::IsHeaderLine(std::string_view line) {
    return line.find("Category") != std::string_view::npos && line.find("Title") != std::string_view::npos;
}

int CollectionLines::ColumnOfHeaderName(std::string_view name, int previous) {
    const size_t found = kColumnNames.find(name);
    for (const NamePosition& p : kNamePositions)
        if (p.position == found) return p.column;
    return previous;
}

ParsedLines CollectionLines::Parse(const std::vector<std::string>& lines, bool allowHeader) {
    ParsedLines result;
    if (lines.empty()) return result;
    result.m_hadHeader = allowHeader && IsHeaderLine(lines.front());
    if (result.m_hadHeader) {
        const FieldMap map = ReadHeader(lines.front(), result.m_alignments);
        for (size_t i = 1; i < lines.size(); ++i)
            result.m_rows.push_back({ReadMappedLine(lines[i], map), false});
        return result;
    }
    for (const std::string& line : lines)
        if (IsPlainLine(line)) result.m_rows.push_back({ReadPlainLine(line), true});
    return result;
}

std::vector<int> CollectionLines::DisplayOrder(const CollectionLayout& layout) {
    std::vector<int> order;
    for (const CollectionColumnState& c : layout.m_columns) order.push_back(c.m_column);
    return order;
}

std::vector<int> CollectionLines::PlainOrder() {
    std::vector<int> order;
    for (int column = 0; column < kCollectionColumnCount; ++column) order.push_back(column);
    return order;
}

std::string CollectionLines::HeaderLine(const CollectionLayout& layout) {
    std::string line;
    bool first = true;
    for (const CollectionColumnState& c : layout.m_columns) {
        if (!first) line += '\t';
        first = false;
        line += MarkOfAlignment(c.m_alignment);
        line += FieldText(c.m_caption);
    }
    return line;
}

std::string CollectionLines::RecordToLine(const CCollectionRecord& record, const std::vector<int>& fieldOrder,
                                          std::string_view resolveFolder) {
    std::string line;
    bool first = true;
    for (int column : fieldOrder) {
        if (column < 0 || column >= kCollectionColumnCount) continue;
        if (!first) line += '\t';
        first = false;
        std::string value = record.ValueText(column);
        if (column == kColMusicfile) value = MusicFileText(value, resolveFolder);
        line += FieldText(std::move(value));
    }
    return line;
}

}  // namespace vantra

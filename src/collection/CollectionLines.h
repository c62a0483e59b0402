#pragma once

#include "collection/CCollectionRecord.h"
#include "collection/CollectionLayout.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// A row read from a line, and whether it came from a plain line (rows read
// after a header line are added but not selected).
struct ParsedRow {
    CCollectionRecord m_record;
    bool m_fromPlainLine = false;
};

// A column alignment that a header line sets.
struct HeaderAlignment {
    int m_column = 0;
    int m_alignment = 0;
};

struct ParsedLines {
    std::vector<ParsedRow> m_rows;
    std::vector<HeaderAlignment> m_alignments;  // in header order
    bool m_hadHeader = false;
};

// The tab-separated line form of collection rows: plain lines (the nine
// values in column order) and exported text (a header line naming the
// columns, then the rows in the header's order).
class CollectionLines {
public:
    // The next field of s from pos up to the next delimiter. pos moves past
    // the delimiter and becomes -1 once the end is reached; a position
    // outside s gives an empty field and -1. A delimiter at the very end
    // gives no further field. The score's tokenizer with one delimiter.
    static std::string NextToken(std::string_view s, char delimiter, int& pos);

    // Only a first line can be a header: it names both "Category" and "Title".
    static bool IsHeaderLine(std::string_view line);

    // The column a header name selects, by where it occurs in the list of
    // column names; previous when it occurs nowhere useful.
    static int ColumnOfHeaderName(std::string_view name, int previous);

    // Rows from lines: a header line first (if any, and when allowed) maps
    // the fields of every later line; without one, every line with more than
    // five TABs (not counting one at the very start) is a plain line and
    // others are skipped. Collection files hold plain lines only, so they are
    // read without header detection: a first tune whose texts happen to name
    // "Category" and "Title" is then not mistaken for a header.
    static ParsedLines Parse(const std::vector<std::string>& lines, bool allowHeader = true);

    // The header line: every column in display order, hidden ones included,
    // as its alignment mark and caption.
    static std::string HeaderLine(const CollectionLayout& layout);

    // The columns in display order (the field order of exported lines).
    static std::vector<int> DisplayOrder(const CollectionLayout& layout);

    // The line of a record with its fields in fieldOrder. With a non-empty
    // resolveFolder, a relative Musicfile value is written resolved against
    // it (transfer data). TAB, CR and LF inside a value become blanks so a
    // value can never split into two fields.
    static std::string RecordToLine(const CCollectionRecord& record, const std::vector<int>& fieldOrder,
                                    std::string_view resolveFolder = {});

    // The natural field order 0 to 8.
    static std::vector<int> PlainOrder();
};

}  // namespace vantra

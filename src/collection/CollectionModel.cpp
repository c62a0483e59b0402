/*
 * Owns the records of a collection through unique pointers, so a record's address stays the same
 * while more are added, and the selection keeps raw pointers to those records. Removal clears
 * matching pointers from the selection before destroying records, and SetSelection admits only
 * owned records, so the selection never names a record the model lacks. RecordsToLines and
 * LinesToRecords turn the records to and from text lines through CollectionLines, using the layout
 * for the header's column order and for the alignments a header sets.
 */
#include "collection/CollectionModel.h"

#include "collection/CollectionLines.h"
#include "collection/MusicFilePath.h"

#include <algorithm>

namespace vantra {

CollectionModel::CollectionModel() : m_layout(CollectionLayout::Default()) {}

bool CollectionModel::Contains(const CCollectionRecord* record) const {
    // Compares addresses only, in a linear scan; a null or foreign pointer gives false.
    return std::any_of(m_records.begin(), m_records.end(),
                       [record](const auto& r) { return r.get() == record; });
}

CCollectionRecord* CollectionModel::AddRecord(CCollectionRecord record) {
    m_records.push_back(std::make_unique<CCollectionRecord>(std::move(record)));
    return m_records.back().get();
}

void CollectionModel::RemoveRecords(const std::vector<const CCollectionRecord*>& records) {
    auto listed = [&records](const CCollectionRecord* r) {
        return std::find(records.begin(), records.end(), r) != records.end();
    };
    // The selection is pruned first so that none of its pointers outlives the record it names once
    // m_records destroys it.
    std::erase_if(m_selection, listed);
    std::erase_if(m_records, [&listed](const auto& r) { return listed(r.get()); });
}

void CollectionModel::RemoveAllRecords() {
    m_selection.clear();
    m_records.clear();
}

void CollectionModel::SetSelection(const std::vector<CCollectionRecord*>& records) {
    m_selection.clear();
    // Pointers the model does not own are dropped, and so are repeats; the rest keep the order
    // given.
    for (CCollectionRecord* r : records)
        if (Contains(r) && std::find(m_selection.begin(), m_selection.end(), r) == m_selection.end())
            m_selection.push_back(r);
}

std::vector<std::string> CollectionModel::RecordsToLines(bool header, std::string_view folder,
                                                         std::string_view textFolder) const {
    std::vector<std::string> lines;
    // Plain lines use the fixed field order; only the header form follows the layout's display
    // order.
    std::vector<int> order = CollectionLines::PlainOrder();
    if (header) {
        lines.push_back(CollectionLines::HeaderLine(m_layout));
        order = CollectionLines::DisplayOrder(m_layout);
    }
    for (const auto& record : m_records) {
        if (textFolder.empty()) {
            lines.push_back(CollectionLines::RecordToLine(*record, order));
            continue;
        }
        // The copy carries the rebased path, so the stored record keeps its own music file.
        CCollectionRecord rebased = *record;
        rebased.m_musicFile = MusicFilePath::Rebase(record->m_musicFile, folder, textFolder);
        lines.push_back(CollectionLines::RecordToLine(rebased, order));
    }
    return lines;
}

void CollectionModel::LinesToRecords(const std::vector<std::string>& lines, bool select, bool allowHeader) {
    if (lines.empty()) return;
    ParsedLines parsed = CollectionLines::Parse(lines, allowHeader);
    for (const HeaderAlignment& a : parsed.m_alignments)
        if (CollectionColumnState* column = m_layout.Column(a.m_column)) column->m_alignment = a.m_alignment;
    std::vector<CCollectionRecord*> fromPlainLines;
    for (ParsedRow& row : parsed.m_rows) {
        CCollectionRecord* added = AddRecord(std::move(row.m_record));
        if (row.m_fromPlainLine) fromPlainLines.push_back(added);
    }
    m_selection.clear();
    if (select) m_selection = fromPlainLines;
}

}  // namespace vantra

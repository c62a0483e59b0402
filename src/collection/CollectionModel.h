#pragma once

#include "collection/CCollectionRecord.h"
#include "collection/CollectionLayout.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// The rows of a collection, the table's layout and the selection. Records
// keep the order in which they were added (sorting and grouping are the
// window's business); they are owned here and addressed by identity.
class CollectionModel {
public:
    CollectionModel();

    const std::vector<std::unique_ptr<CCollectionRecord>>& Records() const { return m_records; }
    size_t RecordCount() const { return m_records.size(); }
    bool Contains(const CCollectionRecord* record) const;

    // Appends a record and returns the stored one.
    CCollectionRecord* AddRecord(CCollectionRecord record);

    // Removes exactly the records given (unknown pointers are ignored) and
    // drops them from the selection.
    void RemoveRecords(const std::vector<const CCollectionRecord*>& records);
    void RemoveAllRecords();

    // Selected records, in the order they were selected.
    const std::vector<CCollectionRecord*>& Selection() const { return m_selection; }
    void SetSelection(const std::vector<CCollectionRecord*>& records);
    void ClearSelection() { m_selection.clear(); }

    CollectionLayout& Layout() { return m_layout; }
    const CollectionLayout& Layout() const { return m_layout; }
    void SetLayout(CollectionLayout layout) { m_layout = std::move(layout); }

    // Lines of every record in record order: plain lines, or with header a
    // header line and the fields in display order. With a textFolder the
    // music files are named from there (relative values resolved against
    // folder first), as in a text file written in that folder.
    std::vector<std::string> RecordsToLines(bool header, std::string_view folder = {},
                                            std::string_view textFolder = {}) const;

    // Adds the rows of lines (plain or exported form) at the end. A header
    // line (when allowed) sets column alignments. With select, the rows made
    // from plain lines become the selection; otherwise the selection is
    // cleared. Empty lines add nothing and leave the selection alone.
    void LinesToRecords(const std::vector<std::string>& lines, bool select, bool allowHeader = true);

private:
    std::vector<std::unique_ptr<CCollectionRecord>> m_records;
    std::vector<CCollectionRecord*> m_selection;
    CollectionLayout m_layout;
};

}  // namespace vantra

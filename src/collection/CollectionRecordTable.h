#pragma once

#include "collection/CollectionModel.h"
#include "collection/CollectionRowOrder.h"

namespace vantra {

// The tunes of a collection model as a table: rows are the records in the
// order they were added; Parts sort as numbers and Check by its state.
class CollectionRecordTable : public CollectionRowTable {
public:
    explicit CollectionRecordTable(const CollectionModel& model) : m_model(model) {}

    size_t RowCount() const override { return m_model.RecordCount(); }
    std::string Text(size_t row, int column) const override;
    int Compare(size_t a, size_t b, int column) const override;
    std::string GroupCaption(size_t row, int column, std::string_view columnCaption) const override;
    // Check prints as a tick or nothing.
    std::string PrintText(size_t row, int column) const override;

    const CCollectionRecord& Record(size_t row) const { return *m_model.Records().at(row); }

private:
    const CollectionModel& m_model;
};

// Editing the rows of a collection.
class CollectionEditing {
public:
    // A new row at the end of the records: MARCH and 2/4, or the Category and
    // Signature of the first selected row where they are not empty; every
    // other value empty, Parts 0, not checked.
    static CCollectionRecord* InsertRecord(CollectionModel& model);

    // Sets a cell from text typed or chosen in the table. Category is
    // upper-cased (as when read from a line); Parts takes only the listed
    // counts 0 to 8; Check takes "1" or "0". False when the text was refused
    // or changed nothing.
    static bool EditCell(CCollectionRecord& record, int column, const std::string& value);

    // The entries of a column's drop-down list: the categories, the time
    // signatures of the settings' list (entries starting with "C" left out,
    // the list ending at an empty entry or "Add new"), or the part counts
    // "0" to "8"; empty for other columns.
    static std::vector<std::string> Choices(int column, const std::string& timeSignatureList);
    // Whether a column takes only the values of its list.
    static bool ChoicesOnly(int column);
};

}  // namespace vantra

#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/CollectionRowOrder.h"

namespace vantra {

class CCollectionDoc;
class CCollectionRecord;

// The rows of a collection window on Qt's model/view: the document's tunes
// (or the keyboard-map display) arranged by the collection's layout, one
// model column per shown column in display order, with group headings as
// rows of their own. Edits and check boxes go through the collection's
// editing rules; what changed is told with Edited().
class CollectionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The program's own drag and clipboard type: a collection's transfer
    // data (plain lines, CR LF, one 0x00 byte).
    static constexpr const char* kRowsMimeType = "application/x-vantra-collection-rows";

    explicit CollectionTableModel(CCollectionDoc& doc, QObject* parent = nullptr);
    ~CollectionTableModel() override;

    CCollectionDoc& Document() const { return m_doc; }

    // Arranges the rows again from the document and its layout.
    void Rearrange();
    // Takes effect at the next Rearrange.
    void SetFilterText(const std::string& filter);
    const std::string& FilterText() const { return m_filter; }
    // Cells can be edited only while editing is allowed (never in the
    // keyboard-map display).
    void SetAllowEdit(bool on) { m_allowEdit = on; }
    bool AllowEdit() const { return m_allowEdit; }

    // The layout column (CollectionColumn, or the display's own column) of a
    // model column, and back (-1 when it is not shown).
    int ColumnAt(int section) const;
    int SectionOf(int column) const;

    bool IsGroupRow(int row) const;
    // The tune of a model row; null for a heading or the keyboard-map display.
    CCollectionRecord* RecordAt(int row) const;
    // The row of the document's table a model row shows (record index or
    // keyboard-map binding); nullopt for a heading.
    std::optional<size_t> TableRowAt(int row) const;
    // The model row of a record; -1 when it is filtered out or unknown.
    int RowOf(const CCollectionRecord* record) const;
    int RowOfTableRow(size_t tableRow) const;
    // Rows that are not headings.
    int DataRowCount() const;

    // Transfer data, file list and text of records, as copy and drag offer them.
    QMimeData* MimeDataOf(const std::vector<const CCollectionRecord*>& records) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

signals:
    // A cell or check box changed a tune.
    void Edited();

private:
    std::unique_ptr<CollectionRowTable> MakeTable() const;
    QVariant CellData(int row, int column, int role) const;

    CCollectionDoc& m_doc;
    std::unique_ptr<CollectionRowTable> m_table;
    std::vector<DisplayRow> m_rows;
    std::vector<int> m_columns;  // shown layout columns, display order
    std::string m_filter;
    bool m_allowEdit = false;
};

}  // namespace vantra

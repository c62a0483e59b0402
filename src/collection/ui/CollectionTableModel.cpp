/*
 * Serves a collection window's rows to Qt views. The constructor and Rearrange build a row table
 * for the document's current mode, which is tunes or keyboard-map bindings, take the layout's
 * visible columns, and arrange display rows through ArrangeRows with the filter text, all inside
 * one model reset. data and CellData read each cell from that table, keyed by the display row's
 * table row and the layout column that the model column maps to. setData sends checks and edits
 * through CollectionEditing and reports them with Edited. mimeData and MimeDataOf package records
 * as transfer data, local score file URLs and plain text, for copy and drag.
 */
#include "collection/ui/CollectionTableModel.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QMimeData>
#include <QStyle>
#include <QUrl>
#include <set>

#include "collection/CCollectionDoc.h"
#include "collection/CollectionColumn.h"
#include "collection/CollectionRecordTable.h"
#include "collection/CollectionRowOrder.h"
#include "collection/KeyboardMapTable.h"
#include "controls/ContextIcons.h"
#include "platform/Windows1252.h"

namespace vantra {

namespace {

// Backgrounds for odd display rows, one tint per display mode, and one for group heading rows.
const QColor kOddCollectionRow(241, 252, 255);
const QColor kOddKeyboardMapRow(255, 255, 241);
const QColor kGroupRow(226, 230, 236);

// Any code other than centre or right, unknown values included, aligns left; all three keep the
// text vertically centred.
Qt::Alignment AlignmentOf(int alignment) {
    switch (alignment) {
        case kAlignCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
        case kAlignRight: return Qt::AlignRight | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QString Qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Rearrange runs here so that the table, the columns and the rows exist before any view asks for
// counts.
CollectionTableModel::CollectionTableModel(CCollectionDoc& doc, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc) {
    Rearrange();
}

CollectionTableModel::~CollectionTableModel() = default;

// A new table is made on every Rearrange, so a switch between collection and keyboard-map mode
// takes effect at the next Rearrange.
std::unique_ptr<CollectionRowTable> CollectionTableModel::MakeTable() const {
    if (m_doc.IsCollectionMode()) return std::make_unique<CollectionRecordTable>(m_doc.Model());
    return std::make_unique<KeyboardMapTable>(m_doc.KeyboardMap());
}

// Everything the views index by is replaced between beginResetModel and endResetModel, so attached
// views drop their indexes, selection and spans, and callers must restore them afterwards. The
// filter text stored by SetFilterText is applied only here.
void CollectionTableModel::Rearrange() {
    beginResetModel();
    m_table = MakeTable();
    m_columns = m_doc.Model().Layout().VisibleColumns();
    m_rows = ArrangeRows(*m_table, m_doc.Model().Layout(), m_filter);
    endResetModel();
}

void CollectionTableModel::SetFilterText(const std::string& filter) { m_filter = filter; }

// A section outside the shown columns gives -1; for example, section 3 gives -1 when three columns
// show.
int CollectionTableModel::ColumnAt(int section) const {
    return section >= 0 && section < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(section)]
                                                                         : -1;
}

// Linear search in display order; a hidden column gives -1.
int CollectionTableModel::SectionOf(int column) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == column) return static_cast<int>(i);
    return -1;
}

bool CollectionTableModel::IsGroupRow(int row) const {
    return row >= 0 && row < rowCount() && m_rows[static_cast<size_t>(row)].m_group;
}

// Heading rows and out-of-range rows give nullopt, so callers can tell a data row from a heading
// without also calling IsGroupRow.
std::optional<size_t> CollectionTableModel::TableRowAt(int row) const {
    if (row < 0 || row >= rowCount() || m_rows[static_cast<size_t>(row)].m_group) return std::nullopt;
    return m_rows[static_cast<size_t>(row)].m_row;
}

// Gives null for a heading, in keyboard-map mode, and when the table row index lies past the
// document's record list.
CCollectionRecord* CollectionTableModel::RecordAt(int row) const {
    const std::optional<size_t> tableRow = TableRowAt(row);
    if (!tableRow || !m_doc.IsCollectionMode() || *tableRow >= m_doc.Model().RecordCount()) return nullptr;
    return m_doc.Model().Records()[*tableRow].get();
}

// Finds the record's index in the document's list, then the display row that shows that index. A
// record that is filtered out or absent from the list gives -1. The cost grows with both the
// record count and the row count.
int CollectionTableModel::RowOf(const CCollectionRecord* record) const {
    const auto& records = m_doc.Model().Records();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].get() == record) return RowOfTableRow(i);
    return -1;
}

// Heading rows are skipped, so only a data row can match.
int CollectionTableModel::RowOfTableRow(size_t tableRow) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].m_group && m_rows[i].m_row == tableRow) return static_cast<int>(i);
    return -1;
}

// Counts by scanning every display row: for example, two headings over five tunes give 5.
int CollectionTableModel::DataRowCount() const {
    int count = 0;
    for (const DisplayRow& row : m_rows) count += row.m_group ? 0 : 1;
    return count;
}

// A flat table: any valid parent has no children.
int CollectionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CollectionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

// Indexes past the current arrangement give an empty QVariant instead of reading m_rows. A heading
// shows its caption only in column 0, indented four spaces per depth level, so depth 2 gives eight
// spaces; the view spans headings across all columns. The heading's other roles are empty apart
// from a bold font and its background.
QVariant CollectionTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const DisplayRow& line = m_rows[static_cast<size_t>(index.row())];
    if (line.m_group) {
        if (role == Qt::DisplayRole && index.column() == 0)
            return QString(line.m_depth * 4, QChar(' ')) + Qs(line.m_caption);
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        if (role == Qt::BackgroundRole) return kGroupRow;
        return {};
    }
    return CellData(index.row(), ColumnAt(index.column()), role);
}

// row is a display row that data has already found to be a data row. In collection mode the check
// column shows no text, only a check state read from the table text, where only "1" counts as
// checked.
QVariant CollectionTableModel::CellData(int row, int column, int role) const {
    const size_t tableRow = m_rows[static_cast<size_t>(row)].m_row;
    const bool checkColumn = m_doc.IsCollectionMode() && column == kColCheck;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return checkColumn ? QVariant() : QVariant(Qs(m_table->Text(tableRow, column)));
        case Qt::CheckStateRole:
            if (!checkColumn) return {};
            return m_table->Text(tableRow, column) == "1" ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            const CollectionColumnState* state = m_doc.Model().Layout().Column(column);
            return QVariant::fromValue(AlignmentOf(state ? state->m_alignment : kAlignLeft));
        }
        case Qt::DecorationRole:
            // The keyboard-map display pictures each binding's context
            // beside its caption: pipes, drums, other, the collection.
            if (m_doc.IsCollectionMode() || column != KeyboardMapTable::kContext) return {};
            if (tableRow >= m_doc.KeyboardMap().size()) return {};
            if (const QPixmap icon = ContextIcons::Picture(m_doc.KeyboardMap()[tableRow].m_context); !icon.isNull()) {
                return icon;
            }
            return {};
        case Qt::BackgroundRole:
            // Parity counts display rows, headings included: with a heading at row 0, the first
            // tune at row 1 is tinted.
            if (row % 2 == 0) return {};
            return m_doc.IsCollectionMode() ? kOddCollectionRow : kOddKeyboardMapRow;
        case Qt::ToolTipRole:
            // Only the music-file column of a collection gets a tooltip, and it repeats that
            // cell's text.
            return column == kColMusicfile && m_doc.IsCollectionMode()
                       ? QVariant(Qs(m_table->Text(tableRow, column)))
                       : QVariant();
        default:
            return {};
    }
}

QVariant CollectionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole) {
        // The music-file column's heading shows a file, the check column's a
        // check mark, as pictures beside their captions.
        if (!m_doc.IsCollectionMode()) return {};
        const int column = ColumnAt(section);
        if (column == kColMusicfile) return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        if (column == kColCheck) return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
        return {};
    }
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // A section with no layout state gets no caption.
    const CollectionColumnState* state = m_doc.Model().Layout().Column(ColumnAt(section));
    return state ? Qs(state->m_caption) : QVariant();
}

// Headings are enabled but not selectable, so selection skips them. Dragging and checking exist
// only in collection mode. The check column is checkable but never text-editable, and other cells
// become editable only while m_allowEdit is on.
Qt::ItemFlags CollectionTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (IsGroupRow(index.row())) return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_doc.IsCollectionMode()) return flags;
    flags |= Qt::ItemIsDragEnabled;
    const int column = ColumnAt(index.column());
    if (column == kColCheck) return flags | Qt::ItemIsUserCheckable;
    if (m_allowEdit) flags |= Qt::ItemIsEditable;
    return flags;
}

// Only data rows in collection mode can change, because RecordAt is null otherwise. A check
// arrives as CheckStateRole and is stored as "1" or "0". Text arrives as EditRole and is refused
// on the check column or while editing is off. When EditCell refuses a value, nothing is
// signalled.
bool CollectionTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    CCollectionRecord* record = RecordAt(index.row());
    if (!record) return false;
    const int column = ColumnAt(index.column());
    std::string text;
    if (role == Qt::CheckStateRole && column == kColCheck) {
        text = value.toInt() == Qt::Checked ? "1" : "0";
    } else if (role == Qt::EditRole && column != kColCheck && m_allowEdit) {
        text = value.toString().toStdString();
    } else {
        return false;
    }
    if (!CollectionEditing::EditCell(*record, column, text)) return false;
    emit dataChanged(index, index);
    emit Edited();
    return true;
}

// The three formats that MimeDataOf fills.
QStringList CollectionTableModel::mimeTypes() const {
    return {kRowsMimeType, "text/uri-list", "text/plain"};
}

// Indexes come one per selected cell, so rows are gathered in a set first: each record then
// appears once, in display order, and headings are dropped.
QMimeData* CollectionTableModel::mimeData(const QModelIndexList& indexes) const {
    std::vector<const CCollectionRecord*> records;
    std::set<int> rows;
    for (const QModelIndex& index : indexes) rows.insert(index.row());
    for (int row : rows)
        if (const CCollectionRecord* record = RecordAt(row)) records.push_back(record);
    return MimeDataOf(records);
}

// Records without a score path add no URL, and no URL list is set when none has one. The text is
// converted from Windows-1252 to UTF-8 because QString::fromStdString reads UTF-8. The returned
// object is new and is handed to the clipboard or to a QDrag by the callers.
QMimeData* CollectionTableModel::MimeDataOf(const std::vector<const CCollectionRecord*>& records) const {
    auto* mime = new QMimeData;
    const std::string transfer = m_doc.TransferData(records);
    mime->setData(kRowsMimeType, QByteArray::fromStdString(transfer));
    QList<QUrl> urls;
    for (const CCollectionRecord* record : records)
        if (std::optional<std::filesystem::path> path = m_doc.ScorePathOf(*record))
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path->string())));
    if (!urls.isEmpty()) mime->setUrls(urls);
    // The text form is the transfer data's lines, without the closing 0x00.
    std::string lines = transfer;
    if (!lines.empty() && lines.back() == '\0') lines.pop_back();
    mime->setText(QString::fromStdString(Windows1252::ToUtf8(lines)));
    return mime;
}

}  // namespace vantra

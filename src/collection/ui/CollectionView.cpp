/*
 * Builds a collection window: a table view on a CollectionTableModel, a group-by box above it, the
 * header and row menus, drag and drop, and printing. Most commands change the document's records
 * or layout, then rearrange the model, reapply the layout to the header (order, widths, sort
 * indicator, heading spans), select the same records again and call Changed to mark the document
 * modified. CollectionTable forwards keys, clicks, drags and drops to its owning view. The
 * file-level g_dragSource names the view a row drag started from for as long as the drag runs, so
 * a drop in another window can remove the moved records there. UpdateStatus copies the table's
 * selection into the document's model after clicks and keys.
 */
#include "collection/ui/CollectionView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <set>

#include "collection/CCollectionDoc.h"
#include "collection/CollectionColumn.h"
#include "collection/CollectionFile.h"
#include "collection/CollectionFileError.h"
#include "collection/CollectionPrintout.h"
#include "collection/CollectionRecordTable.h"
#include "collection/KeyboardMapTable.h"
#include "collection/ui/CollectionPanes.h"
#include "collection/ui/CollectionTableModel.h"
#include "platform/FileError.h"
#include "platform/PrintedPdfFile.h"
#include "platform/qt/FileNames.h"

namespace vantra {

namespace {

// Layout widths are kept in the table's own units, five pixels to two units.
int PixelsOfWidth(int width) { return width * 5 / 2; }
// Inverse of PixelsOfWidth, truncating, with a floor of 1: 100 px give 40 units and 1 px gives 1.
// A round trip can lose a unit: 41 units give 102 px, which give back 40.
int WidthOfPixels(int pixels) { return std::max(1, pixels * 2 / 5); }

// Header menu entries.
enum HeaderChoice : int {
    // Ids stored in each menu action's data and decoded by RunHeaderChoice. The Columns and
    // Arrange By submenus add the layout column number to kColumnsFirst or kArrangeByFirst, and
    // RunHeaderChoice accepts the 100 ids from each, so column numbers must stay below 100 for the
    // ranges not to meet other ids.
    kRemoveColumn = 1,
    kSortAscending = 2,
    kSortDescending = 3,
    kResetSort = 4,
    kGroupByField = 5,
    kBestFit = 9,
    kChangeHeading = 10,
    kArrangeByFirst = 100,
    kChooseLeft = 201,
    kChooseRight = 202,
    kChooseCenter = 203,
    kColumnsFirst = 500,
    kGroupByBox = 985,
    kFilterWindow = 992,
    kFieldChooser = 32750,
};

// Set by RowDrag while StartRowDrag's drag runs, and cleared when it ends or when the source view
// is destroyed. Drop handlers in any window read it to tell which window the rows came from.
CollectionView* g_dragSource = nullptr;

QString Qs(const std::string& s) { return QString::fromStdString(s); }

// Drop-down lists of the Category, Signature and Parts cells.
class CellDelegate : public QStyledItemDelegate {
    // Property on a combo box's line edit that points back to the combo box, so eventFilter can
    // find the editor widget the delegate created.
    static constexpr const char* kEditorOf = "vantraCellEditor";

public:
    explicit CellDelegate(CollectionView* view) : QStyledItemDelegate(view), m_view(view) {}

    // A column that CollectionEditing gives choices for, using the view's time-signature list,
    // gets a combo box. The box is editable unless the column takes only its listed choices, and
    // every other column gets the default editor. The filter goes on the combo's line edit because
    // that widget receives the key presses while the user types.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const int column = m_view->TableModel()->ColumnAt(index.column());
        const std::vector<std::string> choices = CollectionEditing::Choices(column, m_view->TimeSignatureList());
        if (choices.empty()) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setEditable(!CollectionEditing::ChoicesOnly(column));
        for (const std::string& choice : choices) box->addItem(Qs(choice));
        if (QLineEdit* line = box->lineEdit()) {
            line->setProperty(kEditorOf, QVariant::fromValue<QObject*>(box));
            line->installEventFilter(const_cast<CellDelegate*>(this));
        }
        return box;
    }
    // Enter ends the edit here: left to travel on, it would reach the
    // window's key bindings, where Enter opens the selected tunes.
    bool eventFilter(QObject* object, QEvent* event) override {
        // A key event from an editable combo's line edit maps through the property to the combo
        // box, which is the widget the delegate must commit and close. Other events from that line
        // edit pass on untouched, so the base filter sees only editors it created itself.
        QObject* owner = object->property(kEditorOf).value<QObject*>();
        auto* editor = qobject_cast<QWidget*>(owner ? owner : object);
        if (event->type() == QEvent::KeyPress && editor) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        return owner ? false : QStyledItemDelegate::eventFilter(object, event);
    }
    // A value in the list is selected. A value not in the list can only be shown by an editable
    // box, so a choices-only box keeps the first item, which became current when the items were
    // added.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = qobject_cast<QComboBox*>(editor);
        if (!box) return QStyledItemDelegate::setEditorData(editor, index);
        const QString value = index.data(Qt::EditRole).toString();
        const int at = box->findText(value);
        if (at >= 0) box->setCurrentIndex(at);
        else if (box->isEditable()) box->setEditText(value);
    }
    // Writes the box's text, typed or chosen, through setData and so through the collection's
    // editing rules.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* box = qobject_cast<QComboBox*>(editor);
        if (!box) return QStyledItemDelegate::setModelData(editor, model, index);
        model->setData(index, box->currentText(), Qt::EditRole);
    }

private:
    CollectionView* m_view;
};

// The id in the action's data is what the header menu's triggered handler passes to
// RunHeaderChoice.
QAction* AddChoice(QMenu* menu, const QString& text, int id, bool enabled = true) {
    QAction* action = menu->addAction(text);
    action->setData(id);
    action->setEnabled(enabled);
    return action;
}

QAction* AddCheckChoice(QMenu* menu, const QString& text, int id, bool checked, bool enabled = true) {
    QAction* action = AddChoice(menu, text, id, enabled);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

}  // namespace

// ---------------------------------------------------------------- the table

CollectionTable::CollectionTable(CollectionView* owner) : QTableView(owner), m_owner(owner) {
    // Whole rows are selected by default; ToggleSingleCellFocus switches between rows and single
    // cells and turns Tab navigation on for cells.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // Edit triggers start off, and UpdateSideWidgets sets them once editing is allowed;
    // m_clickEdit adds the plain-click path that mouseReleaseEvent arms.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_clickEdit.setSingleShot(true);
    // Fires once after a plain click, and does nothing when the clicked index has become invalid
    // or an editor has opened in the meantime.
    connect(&m_clickEdit, &QTimer::timeout, this, [this] {
        if (m_clicked.isValid() && state() != EditingState) edit(m_clicked);
    });
}

// While an editor is open, keys go only to Qt's handling, so Enter and Delete act on the text
// instead of opening or deleting tunes. Enter and Delete need a current cell, while Insert works
// without one in collection mode. The status is recomputed after every key because arrow keys can
// move the selection.
void CollectionTable::keyPressEvent(QKeyEvent* event) {
    if (state() == QAbstractItemView::EditingState) return QTableView::keyPressEvent(event);
    const bool focused = currentIndex().isValid();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (focused) m_owner->OpenRows(m_owner->SelectedRecords());
            break;
        case Qt::Key_Delete:
            if (focused) m_owner->OnDelete();
            break;
        case Qt::Key_Insert:
            if (m_owner->IsCollection()) m_owner->OnInsert();
            break;
        default:
            QTableView::keyPressEvent(event);
            break;
    }
    m_owner->UpdateStatus();
}

// Tab goes on from the last cell of a row to the first of the next, and
// Shift+Tab back from the first cell to the last of the row before.
QModelIndex CollectionTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // With four columns, for example, Tab on column 3 of row 2 gives column 0 of row 3. On the
    // table's last cell, or with Shift+Tab on its first, Qt's own move applies.
    const QModelIndex current = currentIndex();
    const int last = model()->columnCount() - 1;
    if (current.isValid() && action == MoveNext && current.column() == last && current.row() + 1 < model()->rowCount())
        return model()->index(current.row() + 1, 0);
    if (current.isValid() && action == MovePrevious && current.column() == 0 && current.row() > 0)
        return model()->index(current.row() - 1, last);
    return QTableView::moveCursor(action, modifiers);
}

// Stopping the timer cancels an edit armed by the previous click. The pressed cell lets the
// release tell a click from a drag, and the double-click mark starts clear for this press.
void CollectionTable::mousePressEvent(QMouseEvent* event) {
    m_clickEdit.stop();
    m_pressed = indexAt(event->position().toPoint());
    m_doubleClicked = false;
    QTableView::mousePressEvent(event);
}

// With editing on a single click, a plain click on a cell opens it for
// editing once the double-click time has passed (a click on a selected
// cell always does while editing is allowed).
void CollectionTable::mouseReleaseEvent(QMouseEvent* event) {
    // The state is read before Qt handles the release, so a click made while an editor was open
    // does not arm a new edit.
    const bool editing = state() == EditingState;
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool click = index.isValid() && index == m_pressed && event->button() == Qt::LeftButton &&
                       event->modifiers() == Qt::NoModifier;
    // Only a left click with no modifiers, pressed and released on the same editable cell, arms
    // the edit, and only when no double click came since the press. The delay lets a double click
    // stop the timer, so a double click opens tunes instead of editing a cell.
    if (click && !editing && !m_doubleClicked && m_owner->EditOnClick() && (model()->flags(index) & Qt::ItemIsEditable)) {
        m_clicked = index;
        m_clickEdit.start(QApplication::doubleClickInterval());
    }
}

void CollectionTable::mouseDoubleClickEvent(QMouseEvent* event) {
    m_clickEdit.stop();
    m_doubleClicked = true;
    QTableView::mouseDoubleClickEvent(event);
}

// Qt's own drag is replaced by the view's, which builds the data from the selected records and
// sets the drag source for as long as the drag runs.
void CollectionTable::startDrag(Qt::DropActions) { m_owner->StartRowDrag(); }

// Rows dropped on the window they came from need Ctrl (a copy); from
// another collection they move. Score files from the file manager add
// their tunes. The keyboard-map display takes nothing.
Qt::DropAction CollectionTable::DropActionFor(const QDropEvent* event) const {
    // For example, rows from this window without Ctrl are ignored, while rows from this window
    // with Ctrl, or from another window, are copied. A URL list counts as soon as one URL is a
    // local file.
    if (!m_owner->IsCollection()) return Qt::IgnoreAction;
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(CollectionTableModel::kRowsMimeType)) {
        const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
        if (CollectionView::DragSource() == m_owner && !ctrl) return Qt::IgnoreAction;
        return Qt::CopyAction;
    }
    if (mime->hasUrls())
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile()) return Qt::CopyAction;
    return Qt::IgnoreAction;
}

// Entering is judged the same way as moving, so a refused drag is refused from the start.
void CollectionTable::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

// Rows refused here are still taken, with no action: left to travel on,
// the main window would open their files.
bool CollectionTable::Refuse(QDropEvent* event) const {
    // Returns true once the event has been answered, and the caller must then stop.
    if (DropActionFor(event) != Qt::IgnoreAction) return false;
    if (m_owner->IsCollection() && event->mimeData()->hasFormat(CollectionTableModel::kRowsMimeType)) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    } else {
        event->ignore();
    }
    return true;
}

void CollectionTable::dragMoveEvent(QDragMoveEvent* event) {
    if (Refuse(event)) return;
    event->setDropAction(DropActionFor(event));
    event->accept();
}

// PasteFromData decides first: when it adds nothing, the drop is ignored and the source keeps its
// rows. Only after a paste in another window without Ctrl are the dragged records removed from the
// source, which turns the drop into a move. Local files are passed on through FilesDropped, each
// as LocalFileBytes of its URL.
void CollectionTable::dropEvent(QDropEvent* event) {
    if (Refuse(event)) return;
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(CollectionTableModel::kRowsMimeType)) {
        CollectionView* source = CollectionView::DragSource();
        const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
        if (!m_owner->PasteFromData(mime)) {
            event->ignore();
            return;
        }
        if (source && source != m_owner && !ctrl) source->RemoveMovedRecords(source->DraggedRecords());
    } else {
        std::vector<std::string> files;
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile()) files.push_back(LocalFileBytes(url));
        emit m_owner->FilesDropped(files);
    }
    // The drag was started with copy as its only action, so the drop reports a copy even when rows
    // were moved.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// ---------------------------------------------------------------- the view

CollectionView::CollectionView(CCollectionDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    // The model is parented to the view and made before the widgets that attach to it; Refresh
    // then arranges the rows and applies the layout.
    setObjectName("CollectionView");
    m_model = new CollectionTableModel(*doc, this);
    BuildWidgets();
    Refresh();
}

// A view destroyed during its own drag must not stay named as the drop source.
CollectionView::~CollectionView() {
    if (g_dragSource == this) g_dragSource = nullptr;
}

CollectionView* CollectionView::DragSource() { return g_dragSource; }

void CollectionView::BuildWidgets() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_groupBox = new QWidget(this);
    auto* groupRow = new QHBoxLayout(m_groupBox);
    groupRow->setContentsMargins(6, 3, 6, 3);
    m_groupLabel = new QLabel(m_groupBox);
    auto* clearGroups = new QPushButton("Clear Grouping", m_groupBox);
    groupRow->addWidget(m_groupLabel, 1);
    groupRow->addWidget(clearGroups);
    // Clearing the grouping is a saved layout change, so it rearranges and marks the document
    // modified.
    connect(clearGroups, &QPushButton::clicked, this, [this] {
        m_doc->Model().Layout().m_groupOrder.clear();
        LayoutChanged();
    });
    outer->addWidget(m_groupBox);

    m_table = new CollectionTable(this);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new CellDelegate(this));
    outer->addWidget(m_table, 1);

    QHeaderView* header = m_table->horizontalHeader();
    // Header moves, clicks and resizes are written into the layout by the slots connected below,
    // and ApplyLayoutToHeader puts the header back to model order.
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::sectionClicked, this, &CollectionView::OnHeaderClicked);
    connect(header, &QHeaderView::sectionMoved, this, &CollectionView::OnSectionMoved);
    connect(header, &QHeaderView::sectionResized, this, &CollectionView::OnSectionResized);
    connect(header, &QWidget::customContextMenuRequested, this, &CollectionView::ShowHeaderMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &CollectionView::ShowRowMenu);
    // Only a double click on a tune row opens the selection, so a double-clicked heading opens
    // nothing.
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        UpdateStatus();
        if (m_model->RecordAt(index.row())) OpenRows(SelectedRecords());
    });
    connect(m_table, &QAbstractItemView::clicked, this, [this] { UpdateStatus(); });
    connect(m_model, &CollectionTableModel::Edited, this, [this] {
        Changed();
        // Sorting and grouping follow the new value once the edit is over.
        QMetaObject::invokeMethod(this, [this] { Rearrange(); }, Qt::QueuedConnection);
    });
}

// Takes the selection from the document's model, not from the table, so the selection held in the
// document is shown again; Rearrange takes it from the table instead.
void CollectionView::Refresh() {
    const std::vector<CCollectionRecord*> selected = m_doc->Model().Selection();
    const int column = CurrentColumn();
    m_model->Rearrange();
    ApplyLayoutToHeader();
    UpdateSideWidgets();
    SelectRecords(selected, column);
    UpdateStatus();
}

// Records are found again by pointer after the model reset. The keyboard-map display has no
// records, so its selection is kept as binding indexes and selected again through RowOfTableRow; a
// binding that is now filtered out stays unselected.
void CollectionView::Rearrange() {
    const std::vector<CCollectionRecord*> records = SelectedRecords();
    const int column = CurrentColumn();
    std::vector<size_t> tableRows;
    if (!IsCollection())
        for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
            if (auto row = m_model->TableRowAt(index.row())) tableRows.push_back(*row);
    m_model->Rearrange();
    ApplyLayoutToHeader();
    UpdateSideWidgets();
    if (IsCollection()) {
        SelectRecords(records, column);
    } else {
        for (size_t row : tableRows) {
            const int at = m_model->RowOfTableRow(row);
            if (at >= 0)
                m_table->selectionModel()->select(m_model->index(at, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    UpdateStatus();
}

// m_applyingLayout keeps OnSectionMoved and OnSectionResized from writing these changes back into
// the layout. Sections are first moved back to identity order, because the model already lists its
// columns in layout order.
void CollectionView::ApplyLayoutToHeader() {
    m_applyingLayout = true;
    QHeaderView* header = m_table->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        const int visual = header->visualIndex(i);
        if (visual != i) header->moveSection(visual, i);
    }
    const CollectionLayout& layout = m_doc->Model().Layout();
    // A column is never narrower than its heading.
    for (int section = 0; section < m_model->columnCount(); ++section)
        if (const CollectionColumnState* state = layout.Column(m_model->ColumnAt(section)))
            header->resizeSection(section, std::max(header->sectionSizeHint(section),
                                                    PixelsOfWidth(state->m_width)));
    // Only the first sort key gets the indicator. Section -1 clears the indicator when nothing is
    // sorted or when the first key's column is hidden.
    const int sorted = layout.m_sortOrder.empty() ? -1 : m_model->SectionOf(layout.m_sortOrder.front());
    if (sorted >= 0) {
        const bool ascending = layout.Column(layout.m_sortOrder.front())->m_sortAscending;
        header->setSortIndicator(sorted, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    } else {
        header->setSortIndicator(-1, Qt::AscendingOrder);
    }
    // The reset moved the heading rows, so old spans are cleared. Each heading is then spanned
    // across all columns so that its caption in column 0 is not cut at the column edge, and a
    // one-column table needs no span.
    m_table->clearSpans();
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->IsGroupRow(row) && m_model->columnCount() > 1) m_table->setSpan(row, 0, 1, m_model->columnCount());
    m_applyingLayout = false;
}

// Typing or clicking a selected cell starts an edit only while editing is allowed in a collection.
// ColumnsChanged follows every rearrange, refresh and toggle that passes through here.
void CollectionView::UpdateSideWidgets() {
    const CollectionLayout& layout = m_doc->Model().Layout();
    m_groupBox->setVisible(layout.m_groupByBoxShown);
    QStringList grouped;
    for (int column : layout.m_groupOrder)
        if (const CollectionColumnState* state = layout.Column(column)) grouped << Qs(state->m_caption);
    m_groupLabel->setText(grouped.isEmpty()
                              ? QString("No grouping: right-click a column heading and choose \"Group by this field\".")
                              : "Grouped by: " + grouped.join(QString::fromUtf8(" \u203A ")));
    const bool editable = m_model->AllowEdit() && IsCollection();
    m_table->setEditTriggers(editable ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    emit ColumnsChanged();
}

// Record and layout changes end here: the document is marked modified and Modified is emitted.
void CollectionView::Changed() {
    m_doc->SetModifiedFlag(true);
    emit Modified();
}

void CollectionView::LayoutChanged() {
    Rearrange();
    Changed();
}

// ---------------------------------------------------------------- selection and status

std::set<int> CollectionView::SelectedRows() const {
    // Selected cells reduced to distinct rows; with row selection, each row appears once per
    // column in the index list.
    std::set<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedIndexes()) rows.insert(index.row());
    return rows;
}

// Headings are skipped, and records come in display order.
std::vector<CCollectionRecord*> CollectionView::SelectedRecords() const {
    std::vector<CCollectionRecord*> records;
    for (int row : SelectedRows())
        if (CCollectionRecord* record = m_model->RecordAt(row)) records.push_back(record);
    return records;
}

void CollectionView::SelectRecords(const std::vector<CCollectionRecord*>& records) {
    SelectRecords(records, CurrentColumn());
}

// The column of the current cell (the first when there is none): after an
// edit the rows are arranged again and the current cell stays in the
// column it was in, so the keys go on from the cell just edited.
int CollectionView::CurrentColumn() const { return std::max(m_table->currentIndex().column(), 0); }

// The first record found becomes the current cell and is scrolled into view, and filtered-out
// records are skipped. In single-cell mode only the cell in the given column is selected. The
// document's selection is then rewritten from the table, which leaves out records that are not
// shown.
void CollectionView::SelectRecords(const std::vector<CCollectionRecord*>& records, int column) {
    QItemSelectionModel* selection = m_table->selectionModel();
    selection->clearSelection();
    bool first = true;
    for (CCollectionRecord* record : records) {
        const int row = m_model->RowOf(record);
        if (row < 0) continue;
        const QModelIndex index = m_model->index(row, column);
        if (first) selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        selection->select(index, m_singleCellFocus ? QItemSelectionModel::Select
                                                   : QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (first) m_table->scrollTo(index);
        first = false;
    }
    SyncSelectionToModel();
}

// The keyboard-map display has no records, so its selection is never written to the document.
void CollectionView::SyncSelectionToModel() {
    if (IsCollection()) m_doc->Model().SetSelection(SelectedRecords());
}

bool CollectionView::HasSelection() const { return m_table->selectionModel()->hasSelection(); }

bool CollectionView::IsCollection() const { return m_doc->IsCollectionMode(); }

// Only the program's own row format can be pasted; files on the clipboard cannot.
bool CollectionView::CanPaste() const {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return IsCollection() && mime && mime->hasFormat(CollectionTableModel::kRowsMimeType);
}

// Rows are counted as tunes: the headings of groups are not rows of the
// collection, and an empty collection shows no row as the first.
QString CollectionView::StatusText() const {
    // With 10 tunes and rows 3 and 4 selected below a heading at row 0, first counts two tunes
    // above row 3, giving "3 - 4 of 10". With nothing selected the text is "1 of 10". The total
    // counts every tune, filtered or not.
    const int count = static_cast<int>(IsCollection() ? m_doc->Model().RecordCount() : m_doc->KeyboardMap().size());
    std::set<int> rows;
    for (int row : SelectedRows()) {
        if (!m_model->IsGroupRow(row)) rows.insert(row);
    }
    int first = 0;
    if (!rows.empty()) {
        for (int row = 0; row < *rows.begin(); ++row) {
            if (!m_model->IsGroupRow(row)) ++first;
        }
    }
    const int selected = static_cast<int>(rows.size());
    if (count == 0) return QStringLiteral("0 of 0");
    if (selected > 1) return QString("%1 - %2 of %3").arg(first + 1).arg(first + selected).arg(count);
    return QString("%1 of %2").arg(first + 1).arg(count);
}

// Runs after every click and key, so the document's selection follows the table.
void CollectionView::UpdateStatus() {
    SyncSelectionToModel();
    emit StatusChanged(StatusText());
}

// ---------------------------------------------------------------- commands

void CollectionView::OnInsert() {
    // The model's selection is written first, so it matches the table when InsertRecord runs on
    // the model.
    if (!IsCollection()) return;
    SyncSelectionToModel();
    CCollectionRecord* record = CollectionEditing::InsertRecord(m_doc->Model());
    m_model->Rearrange();
    ApplyLayoutToHeader();
    SelectRecords({record});
    Changed();
    UpdateStatus();
    // The new record's Title cell becomes current and, while editing is allowed, opens for typing.
    // When Title is hidden or the record is filtered out, only the selection is set.
    const int row = m_model->RowOf(record);
    const int section = m_model->SectionOf(kColTitle);
    if (row >= 0 && section >= 0) {
        const QModelIndex title = m_model->index(row, section);
        m_table->setCurrentIndex(title);
        if (m_model->AllowEdit()) m_table->edit(title);
    }
}

void CollectionView::OnDelete() {
    // In the keyboard-map display, bindings are removed by table index, and Changed is not called.
    if (!IsCollection()) {
        std::vector<size_t> rows;
        for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
            if (auto row = m_model->TableRowAt(index.row())) rows.push_back(*row);
        m_doc->RemoveKeyboardMapRows(rows);
        m_table->clearSelection();
        Rearrange();
        return;
    }
    const std::vector<CCollectionRecord*> records = SelectedRecords();
    if (records.empty()) return;
    // The selection is cleared before Rearrange so that the removed records are not looked up
    // again.
    m_doc->Model().RemoveRecords({records.begin(), records.end()});
    m_table->clearSelection();
    Rearrange();
    Changed();
}

// Runs on the source window after another window has taken dragged rows: the same steps as Delete,
// applied to the records from the drag.
void CollectionView::RemoveMovedRecords(const std::vector<const CCollectionRecord*>& records) {
    if (records.empty()) return;
    m_doc->Model().RemoveRecords(records);
    m_table->clearSelection();
    Rearrange();
    Changed();
}

// Messages for missing tunes are joined, one per line, and sent once through TunesMissing, while
// the other tunes open together through OpenRequested. A record with neither a missing message nor
// a score path is skipped.
void CollectionView::OpenRows(const std::vector<CCollectionRecord*>& records) {
    if (!IsCollection()) return;
    std::vector<std::string> paths;
    std::string missing;
    for (const CCollectionRecord* record : records) {
        if (const std::string why = m_doc->MissingTuneText(*record); !why.empty()) {
            missing += (missing.empty() ? "" : "\n") + why;
        } else if (std::optional<std::filesystem::path> path = m_doc->ScorePathOf(*record)) {
            paths.push_back(path->string());
        }
    }
    if (!paths.empty()) emit OpenRequested(paths);
    if (!missing.empty()) emit TunesMissing(missing);
}

void CollectionView::OnOpenMusic() { OpenRows(SelectedRecords()); }

// With nothing selected, opens the first tune in display order, skipping headings; when no tune is
// shown, nothing opens.
void CollectionView::OpenFound() {
    std::vector<CCollectionRecord*> records = SelectedRecords();
    for (int row = 0; records.empty() && row < m_model->rowCount(); ++row) {
        if (CCollectionRecord* record = m_model->RecordAt(row)) records.push_back(record);
    }
    OpenRows(records);
}

// Copy leaves the document unchanged; with no tune selected, the clipboard keeps what it had.
void CollectionView::OnCopy() {
    const std::vector<CCollectionRecord*> records = SelectedRecords();
    if (records.empty()) return;
    QApplication::clipboard()->setMimeData(m_model->MimeDataOf({records.begin(), records.end()}));
}

void CollectionView::OnCut() {
    OnCopy();
    OnDelete();
}

void CollectionView::OnPaste() {
    if (const QMimeData* mime = QApplication::clipboard()->mimeData()) PasteFromData(mime);
}

// Transfer data that fails to decode, or that adds no record, returns false, and a drop is then
// ignored. The model's selection after LinesToRecords is taken as the added records, and those are
// selected in the table.
bool CollectionView::PasteFromData(const QMimeData* data) {
    if (!IsCollection() || !data->hasFormat(CollectionTableModel::kRowsMimeType)) return false;
    std::vector<std::string> lines;
    try {
        lines = CollectionFile::DecodeTransfer(data->data(CollectionTableModel::kRowsMimeType).toStdString());
    } catch (const CollectionFileError&) {
        return false;
    }
    const size_t before = m_doc->Model().RecordCount();
    m_doc->Model().LinesToRecords(lines, true, false);
    if (m_doc->Model().RecordCount() == before) return false;
    const std::vector<CCollectionRecord*> added = m_doc->Model().Selection();
    m_model->Rearrange();
    ApplyLayoutToHeader();
    SelectRecords(added);
    m_table->setFocus();
    Changed();
    UpdateStatus();
    return true;
}

// RowDrag sets m_dragged and g_dragSource for the lifetime of exec, which blocks until the drag
// ends, so drop handlers in any window can read them. Its destructor clears both however exec
// returns.
void CollectionView::StartRowDrag() {
    if (!IsCollection()) return;
    const std::vector<CCollectionRecord*> records = SelectedRecords();
    if (records.empty()) return;
    RowDrag underWay(this, {records.begin(), records.end()});
    auto* drag = new QDrag(m_table);
    // The data is built from m_dragged, the const copy that RowDrag stored.
    drag->setMimeData(m_model->MimeDataOf(m_dragged));
    // Only copies leave the window: a file manager that took a move would
    // move the score files themselves. Another collection that takes the
    // rows removes them here (RemoveMovedRecords).
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

CollectionView::RowDrag::RowDrag(CollectionView* source, std::vector<const CCollectionRecord*> records) {
    source->m_dragged = std::move(records);
    g_dragSource = source;
}

// Clears whichever view is the source at that moment; a source destroyed during the drag has
// already reset g_dragSource in its destructor.
CollectionView::RowDrag::~RowDrag() {
    if (g_dragSource) g_dragSource->m_dragged.clear();
    g_dragSource = nullptr;
}

// ---------------------------------------------------------------- panes and options

void CollectionView::ToggleAllowEdit() {
    // Turning editing on also turns click-to-edit on, and turning it off turns that off too;
    // UpdateSideWidgets then sets the table's edit triggers.
    if (!IsCollection()) return;
    m_model->SetAllowEdit(!m_model->AllowEdit());
    m_editOnClick = m_model->AllowEdit();
    UpdateSideWidgets();
}

bool CollectionView::AllowEdit() const { return m_model->AllowEdit(); }

// The selected rows stay selected, as the cells of the current column when
// the focus goes to single cells; the current cell stays where it was.
void CollectionView::ToggleSingleCellFocus() {
    if (!IsCollection()) return;
    m_singleCellFocus = !m_singleCellFocus;
    const QModelIndex current = m_table->currentIndex();
    const std::vector<CCollectionRecord*> selected = SelectedRecords();
    m_table->setSelectionBehavior(m_singleCellFocus ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    m_table->setTabKeyNavigation(m_singleCellFocus);
    SelectRecords(selected, CurrentColumn());
    // SelectRecords makes the first record's cell current, so the cell that was current before is
    // set again.
    if (current.isValid()) m_table->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    UpdateStatus();
}

// Click-to-edit can change only while editing is allowed.
void CollectionView::ToggleEditOnClick() {
    if (!IsCollection() || !AllowEdit()) return;
    m_editOnClick = !m_editOnClick;
}

// The box's visibility is kept in the layout, so toggling it marks the document modified.
void CollectionView::ToggleGroupByBox() {
    CollectionLayout& layout = m_doc->Model().Layout();
    layout.m_groupByBoxShown = !layout.m_groupByBoxShown;
    UpdateSideWidgets();
    Changed();
}

bool CollectionView::GroupByBoxShown() const { return m_doc->Model().Layout().m_groupByBoxShown; }

// Without shared panes the filter window cannot be toggled, and it reads as hidden.
void CollectionView::ToggleFilterWindow() {
    if (m_panes != nullptr) m_panes->ToggleFilter(this);
}

bool CollectionView::FilterShown() const { return m_panes != nullptr && m_panes->FilterShown(); }

// The filter is not part of the collection: changing it changes nothing to
// save.
void CollectionView::SetFilterText(const QString& text) {
    // An unchanged text skips the rearrange.
    if (m_model->FilterText() == text.toStdString()) return;
    m_model->SetFilterText(text.toStdString());
    Rearrange();
}

// Only records in the layout whether the bar showed for this collection; nothing is marked
// modified here.
void CollectionView::SetFilterWindowShown(bool shown) { m_doc->Model().Layout().m_filterShown = shown; }

// Showing a hidden column is a layout change, so the rows are rearranged and the document is
// marked modified.
void CollectionView::ShowColumn(int column) {
    m_doc->Model().Layout().SetVisible(column, true);
    LayoutChanged();
}

void CollectionView::ToggleFieldChooser() {
    if (m_panes != nullptr) m_panes->ToggleFieldChooser();
}

bool CollectionView::FieldChooserShown() const { return m_panes != nullptr && m_panes->FieldChooserShown(); }

// ---------------------------------------------------------------- header

void CollectionView::OnHeaderClicked(int section) {
    const int column = m_model->ColumnAt(section);
    CollectionLayout& layout = m_doc->Model().Layout();
    const CollectionColumnState* state = layout.Column(column);
    if (!state) return;
    const bool first = !layout.m_sortOrder.empty() && layout.m_sortOrder.front() == column;
    layout.SortBy(column, first ? !state->m_sortAscending : true);
    LayoutChanged();
}

// The header moved a section itself; the layout takes the new order and the
// header goes back to showing the model's columns in model order.
void CollectionView::OnSectionMoved(int, int, int) {
    // Moves made by ApplyLayoutToHeader are ignored. The header's visual order, read as layout
    // columns, is written into the visible slots of the layout, and hidden columns keep their
    // slots. With slots A, B (hidden), C, D shown as D A C, the result is D, B, A, C. The layout
    // change is queued so the header finishes its own move before the model reset.
    if (m_applyingLayout) return;
    QHeaderView* header = m_table->horizontalHeader();
    std::vector<int> shown;
    for (int visual = 0; visual < header->count(); ++visual) shown.push_back(m_model->ColumnAt(header->logicalIndex(visual)));
    CollectionLayout& layout = m_doc->Model().Layout();
    size_t next = 0;
    std::vector<CollectionColumnState> columns = layout.m_columns;
    for (CollectionColumnState& slot : columns) {
        if (!slot.m_visible || next >= shown.size()) continue;
        slot = *layout.Column(shown[next++]);
    }
    layout.m_columns = std::move(columns);
    QMetaObject::invokeMethod(this, [this] { LayoutChanged(); }, Qt::QueuedConnection);
}

// Widths are stored in layout units, and the document is not marked modified.
void CollectionView::OnSectionResized(int section, int, int newSize) {
    if (m_applyingLayout) return;
    if (CollectionColumnState* state = m_doc->Model().Layout().Column(m_model->ColumnAt(section)))
        state->m_width = WidthOfPixels(newSize);
}

// A right click outside any section gives no column, which disables the entries that act on one
// column. Columns lists every layout column, hidden ones too, while Arrange By lists only visible,
// captioned columns. Remove column stays off while only one column shows.
QMenu* CollectionView::BuildHeaderMenu(int section) {
    const CollectionLayout& layout = m_doc->Model().Layout();
    const int column = m_model->ColumnAt(section);
    const CollectionColumnState* clicked = layout.Column(column);
    const bool onColumn = clicked != nullptr;
    auto* menu = new QMenu(this);
    QMenu* columns = menu->addMenu("Columns");
    for (const CollectionColumnState& c : layout.m_columns)
        AddCheckChoice(columns, c.m_caption.empty() ? QString("(context)") : Qs(c.m_caption), kColumnsFirst + c.m_column,
                       c.m_visible);
    QMenu* arrange = menu->addMenu("Arrange By");
    for (const CollectionColumnState& c : layout.m_columns)
        if (c.m_visible && !c.m_caption.empty())
            AddCheckChoice(arrange, Qs(c.m_caption), kArrangeByFirst + c.m_column, layout.IsSorted(c.m_column));
    AddChoice(menu, "Sort &Ascending", kSortAscending, onColumn);
    AddChoice(menu, "Sort Des&cending", kSortDescending, onColumn);
    AddChoice(menu, "R&eset Sort Order", kResetSort);
    menu->addSeparator();
    const bool grouped = onColumn && std::find(layout.m_groupOrder.begin(), layout.m_groupOrder.end(), column) !=
                                         layout.m_groupOrder.end();
    AddChoice(menu, "&Group by this field", kGroupByField, onColumn && !grouped);
    AddCheckChoice(menu, "Group &By Box", kGroupByBox, layout.m_groupByBoxShown);
    menu->addSeparator();
    AddChoice(menu, "&Remove column", kRemoveColumn, onColumn && layout.VisibleColumns().size() > 1);
    AddChoice(menu, "C&hange Column Heading", kChangeHeading, onColumn);
    QMenu* alignment = menu->addMenu("A&lignment");
    alignment->setEnabled(onColumn);
    const int align = onColumn ? clicked->m_alignment : -1;
    AddCheckChoice(alignment, "Align Left", kChooseLeft, align == kAlignLeft);
    AddCheckChoice(alignment, "Align Right", kChooseRight, align == kAlignRight);
    AddCheckChoice(alignment, "Center", kChooseCenter, align == kAlignCenter);
    AddCheckChoice(menu, "Filter Window", kFilterWindow, FilterShown());
    AddCheckChoice(menu, "Fiel&d Chooser", kFieldChooser, FieldChooserShown());
    menu->addSeparator();
    AddChoice(menu, "Best &Fit", kBestFit, onColumn);
    menu->setProperty("column", column);
    menu->setProperty("section", section);
    connect(menu, &QMenu::triggered, this, [this, column](QAction* action) {
        RunHeaderChoice(action->data().toInt(), column);
    });
    return menu;
}

// The menu is deleted later, after exec has returned and the triggered handler has run.
void CollectionView::ShowHeaderMenu(const QPoint& pos) {
    QHeaderView* header = m_table->horizontalHeader();
    QMenu* menu = BuildHeaderMenu(header->logicalIndexAt(pos));
    menu->exec(header->mapToGlobal(pos));
    menu->deleteLater();
}

// Range ids are decoded first. A Columns entry toggles its column's visibility unless that column
// is the last one showing, and an Arrange By entry sorts ascending by its column. The group-by box
// and the filter window return early, without LayoutChanged. The single-column choices need a
// clicked column, and an unknown id returns unchanged. Every other path, the field chooser
// included, ends in LayoutChanged.
void CollectionView::RunHeaderChoice(int id, int column) {
    CollectionLayout& layout = m_doc->Model().Layout();
    CollectionColumnState* state = layout.Column(column);
    if (id >= kColumnsFirst && id < kColumnsFirst + 100) {
        const int target = id - kColumnsFirst;
        const CollectionColumnState* c = layout.Column(target);
        if (c && !(c->m_visible && layout.VisibleColumns().size() == 1)) layout.SetVisible(target, !c->m_visible);
    } else if (id >= kArrangeByFirst && id < kArrangeByFirst + 100) {
        layout.SortBy(id - kArrangeByFirst, true);
    } else if (id == kGroupByBox) {
        return ToggleGroupByBox();
    } else if (id == kFilterWindow) {
        return ToggleFilterWindow();
    } else if (id == kFieldChooser) {
        ToggleFieldChooser();
    } else if (id == kResetSort) {
        layout.ResetSort();
    } else if (state) {
        switch (id) {
            case kRemoveColumn: layout.SetVisible(column, false); break;
            case kSortAscending: layout.SortBy(column, true); break;
            case kSortDescending: layout.SortBy(column, false); break;
            case kGroupByField: layout.GroupBy(column); break;
            case kChooseLeft: state->m_alignment = kAlignLeft; break;
            case kChooseRight: state->m_alignment = kAlignRight; break;
            case kChooseCenter: state->m_alignment = kAlignCenter; break;
            // Qt fits the section to its contents, and the pixel width is stored in layout units:
            // 150 px are stored as 60.
            case kBestFit: {
                const int section = m_model->SectionOf(column);
                m_table->resizeColumnToContents(section);
                state->m_width = WidthOfPixels(m_table->columnWidth(section));
                break;
            }
            case kChangeHeading: EditCaption(column); break;
            default: return;
        }
    }
    LayoutChanged();
}

// Cancelling keeps the old heading; the caller rearranges afterwards.
void CollectionView::EditCaption(int column) {
    CollectionColumnState* state = m_doc->Model().Layout().Column(column);
    if (!state) return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, "Change Column Heading", "Heading:", QLineEdit::Normal,
                                               Qs(state->m_caption), &ok);
    if (ok) state->m_caption = text.toStdString();
}

// ---------------------------------------------------------------- printing

namespace {

// QTextDocument::print lays out a page of its own 2 cm a side inside the
// printer's margins, or inside 2 mm a side when the printer has none.
constexpr double kPrintMarginInch = 2 / 2.54;
constexpr double kBareMarginInch = 2 / 25.4;
// The table's own borders, and what a cell adds to its text (the HTML's
// 1 px borders and 3 px padding), with pixels to spare for rounding; pixels of
// 96 dpi.
constexpr double kTableBorders = 4;
constexpr double kCellExtra = 10;

// The printed texts measured as the printer lays them out.
PrintoutMetrics PrintMetrics(QPagedPaintDevice& printer) {
    // The default font of QTextDocument, measured at the printer's resolution so that widths match
    // the printed page.
    const QFont font = QTextDocument().defaultFont();
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF plainMetrics(font, &printer);
    const QFontMetricsF boldMetrics(bold, &printer);
    PrintoutMetrics metrics;
    // The metrics objects are captured by value, so the function stays valid after this function
    // returns.
    metrics.textWidth = [plainMetrics, boldMetrics](std::string_view text, bool isBold) {
        const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        return isBold ? boldMetrics.horizontalAdvance(shown) : plainMetrics.horizontalAdvance(shown);
    };
    const double dpi = printer.logicalDpiX();
    // The bare margins are subtracted only when the printer reports no margins.
    const double bare = printer.pageLayout().margins().isNull() ? 2 * kBareMarginInch * dpi : 0;
    // Pixels of 96 dpi, as the HTML gives them, on the printer's scale.
    const double pixel = dpi / 96.0;
    // The table gets the page width less any bare margins, both 2 cm margins and the table
    // borders. The margin is first truncated to whole 96-dpi pixels (75) and then scaled: at 600
    // dpi a pixel is 6.25 printer units, so the two margins take 937.5.
    metrics.tableWidth = printer.width() - bare - 2 * static_cast<int>(kPrintMarginInch * 96) * pixel -
                         kTableBorders * pixel;
    metrics.cellExtra = kCellExtra * pixel;
    return metrics;
}

}  // namespace

// A leading "* " is removed from the title. Without a printer the metrics pointer is null. Both
// modes print with the current filter text.
std::string CollectionView::Printout(QPagedPaintDevice* printer) const {
    const CollectionLayout& layout = m_doc->Model().Layout();
    const std::string title = m_doc->GetTitle().rfind("* ", 0) == 0 ? m_doc->GetTitle().substr(2) : m_doc->GetTitle();
    std::optional<PrintoutMetrics> metrics;
    if (printer != nullptr) metrics = PrintMetrics(*printer);
    const PrintoutMetrics* shared = metrics ? &*metrics : nullptr;
    if (IsCollection())
        return CollectionPrintout(title, CollectionRecordTable(m_doc->Model()), layout, m_model->FilterText(), shared);
    return CollectionPrintout(title, KeyboardMapTable(m_doc->KeyboardMap()), layout, m_model->FilterText(), shared);
}

// Returns true when printing succeeds and also when the dialog is cancelled; it returns false,
// with error set, only when writing the PDF fails.
bool CollectionView::Print(const QString& pdf, std::string& error) {
    QPrinter printer;
    // Printing to a file proposes the collection's own name in its folder,
    // where the dialog proposed print.pdf in the home folder; a printer
    // chosen still prints on paper.
    if (!pdf.isEmpty()) {
        // Setting an output file name can switch the printer to PDF output, so a native printer is
        // set back to native format.
        const bool native = printer.outputFormat() == QPrinter::NativeFormat;
        printer.setOutputFileName(pdf);
        if (native) printer.setOutputFormat(QPrinter::NativeFormat);
    }
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return true;
    // A native printer chosen in the dialog prints on paper, not into the proposed file.
    if (printer.outputFormat() == QPrinter::NativeFormat) printer.setOutputFileName(QString());
    QTextDocument page;
    page.setHtml(QString::fromStdString(Printout(&printer)));
    // Paper, or PDF output without a file name, is printed directly.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) {
        page.print(&printer);
        return true;
    }
    // A PDF file is saved as every other file: the file chosen stays until
    // a whole PDF replaces it.
    try {
        // The page is printed into the write path of PrintedPdfFile, and Commit runs only after
        // printing has finished; the text of a FileError is returned to the caller.
        PrintedPdfFile file(printer.outputFileName().toStdString());
        printer.setOutputFileName(QString::fromStdString(file.WritePath().string()));
        page.print(&printer);
        file.Commit();
        return true;
    } catch (const FileError& e) {
        error = e.what();
        return false;
    }
}

void CollectionView::PrintPreview() {
    QPrinter printer;
    QPrintPreviewDialog dialog(&printer, this);
    // The page set in the preview shares its width between the columns anew.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* target) {
        QTextDocument page;
        page.setHtml(QString::fromStdString(Printout(target)));
        page.print(target);
    });
    dialog.exec();
}

// ---------------------------------------------------------------- row menu

QMenu* CollectionView::BuildRowMenu() {
    // When m_keyCaption is set, it turns the command and caption into the entry's text; otherwise
    // the caption is used as it stands. Entries that act on a selection are disabled when there is
    // none, and Paste is disabled without rows on the clipboard.
    auto* menu = new QMenu(this);
    const bool selected = HasSelection();
    auto add = [this, menu](int command, const std::string& caption, bool enabled, auto handler) {
        const std::string text = m_keyCaption ? m_keyCaption(command, caption) : caption;
        QAction* action = menu->addAction(QString::fromStdString(text));
        action->setEnabled(enabled);
        // Each handler is connected with the menu as context, so it is disconnected when the menu
        // is deleted.
        QObject::connect(action, &QAction::triggered, menu, handler);
    };
    add(kCutCommand, "Cut", selected, [this] { OnCut(); });
    add(kCopyCommand, "Copy", selected, [this] { OnCopy(); });
    add(kPasteCommand, "Paste", CanPaste(), [this] { OnPaste(); });
    menu->addSeparator();
    add(kInsertCommand, "Insert", true, [this] { OnInsert(); });
    add(kDeleteCommand, "Delete", selected, [this] { OnDelete(); });
    menu->addSeparator();
    add(kOpenMusicCommand, "Open music", selected, [this] { OnOpenMusic(); });
    return menu;
}

void CollectionView::ShowRowMenu(const QPoint& pos) {
    // The keyboard-map display has no row menu.
    if (!IsCollection()) return;
    QMenu* menu = BuildRowMenu();
    menu->exec(m_table->viewport()->mapToGlobal(pos));
    menu->deleteLater();
}

}  // namespace vantra

#pragma once

#include <QPersistentModelIndex>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <set>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QMimeData;
class QPagedPaintDevice;

namespace vantra {

class CCollectionDoc;
class CCollectionRecord;
class CollectionPanes;
class CollectionTableModel;
class CollectionView;

// The table of a collection window: keys, drags and drops of rows and files.
class CollectionTable : public QTableView {
    Q_OBJECT
public:
    explicit CollectionTable(CollectionView* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Qt::DropAction DropActionFor(const QDropEvent* event) const;
    bool Refuse(QDropEvent* event) const;
    CollectionView* m_owner;
    // A click that edits its cell waits out the double-click time, so that
    // a double click still opens the row's tune.
    QPersistentModelIndex m_pressed;
    QPersistentModelIndex m_clicked;
    QTimer m_clickEdit;
    bool m_doubleClicked = false;  // the release ends a double click
};

// A collection window's view: the table of tunes with its group-by box,
// the header and row menus, and the commands of a collection (insert,
// delete, open, cut, copy, paste). The filter bar and the field chooser
// are the main window's, shared by every collection window. The rows and
// their rules live in the collection library; this shows them and turns
// the user's actions into calls.
class CollectionView : public QWidget {
    Q_OBJECT
public:
    // The commands of the row menu, by the ids the menus and keys use.
    static constexpr int kCutCommand = 57635;
    static constexpr int kCopyCommand = 57634;
    static constexpr int kPasteCommand = 57637;
    static constexpr int kInsertCommand = 57645;
    static constexpr int kDeleteCommand = 57646;
    static constexpr int kOpenMusicCommand = 57638;
    // A command's caption with the key bound to it, "Cut\tCtrl+X" (the
    // caption alone when no key is bound).
    using KeyCaption = std::function<std::string(int command, const std::string& caption)>;

    explicit CollectionView(CCollectionDoc* doc, QWidget* parent = nullptr);
    ~CollectionView() override;

    CCollectionDoc& Document() const { return *m_doc; }
    CollectionTable* Table() const { return m_table; }
    CollectionTableModel* TableModel() const { return m_model; }

    // Shows the document again after it changed underneath (open, save,
    // merge, keyboard map), selecting the document's selection.
    void Refresh();
    // The time-signature list of the settings, for the Signature drop-down.
    void SetTimeSignatureList(std::string list) { m_timeSignatureList = std::move(list); }
    const std::string& TimeSignatureList() const { return m_timeSignatureList; }
    // The row menu's captions show the keys this gives.
    void SetKeyCaption(KeyCaption keyCaption) { m_keyCaption = std::move(keyCaption); }

    // Selected tunes, in display order; selecting records.
    std::vector<CCollectionRecord*> SelectedRecords() const;
    void SelectRecords(const std::vector<CCollectionRecord*>& records);
    bool HasSelection() const;
    bool IsCollection() const;
    bool CanPaste() const;

    // The commands of a collection window.
    void OnInsert();
    void OnDelete();
    void OnOpenMusic();
    // Enter in the filter bar: the tunes of the selected rows the filter
    // left, else the tune of the first row it left; none when it left none.
    void OpenFound();
    void OnCut();
    void OnCopy();
    void OnPaste();
    // Adds the rows of transfer data at the end and selects them; false when
    // the data holds no collection rows.
    bool PasteFromData(const QMimeData* data);

    // Allow Edit (off in a new window): cells edit in place, with F2, by
    // typing on them or by a click on a selected cell. Editing on a single
    // click follows it when it turns on or off.
    void ToggleAllowEdit();
    bool AllowEdit() const;
    // Editing on a single click (only while Allow Edit is on): a click on
    // any cell opens it for editing, not only a click on a selected one.
    void ToggleEditOnClick();
    bool EditOnClick() const { return AllowEdit() && m_editOnClick; }
    // Single-cell focus (off in a new window): the current cell alone is
    // selected and the arrow and Tab keys move from cell to cell; off, whole
    // rows are selected and Tab is not the table's. The rows' commands work
    // on the rows of the selected cells either way.
    void ToggleSingleCellFocus();
    bool SingleCellFocus() const { return m_singleCellFocus; }
    void ToggleGroupByBox();
    bool GroupByBoxShown() const;
    // The main window's filter bar and field chooser, which the Filter
    // Window and Field Chooser commands show and hide (none: they are off).
    void SetPanes(CollectionPanes* panes) { m_panes = panes; }
    void ToggleFilterWindow();
    bool FilterShown() const;
    void ToggleFieldChooser();
    bool FieldChooserShown() const;
    // The rows shown are those whose cells contain the text (all for none).
    void SetFilterText(const QString& text);
    // Whether the collection keeps its filter window shown (saved with it).
    void SetFilterWindowShown(bool shown);
    // Shows a hidden column again, as the field chooser asks.
    void ShowColumn(int column);
    // The collection changed (rows, layout): the document is marked modified.
    void Changed();

    // The table as the window arranges it, as a page to print; given the
    // printer, its columns share the printer's page by what they hold, as
    // the printer measures it, so that texts wrap at their word breaks.
    std::string Printout(QPagedPaintDevice* printer = nullptr) const;
    // Print (with the printer dialog) and Print Preview of the table.
    // Print proposes pdf (the collection's own name) for printing to a file;
    // false, with error naming the file and the cause, when the PDF file
    // could not be written.
    bool Print(const QString& pdf, std::string& error);
    void PrintPreview();

    // "first of count" or "first - last of count", as the status bar shows it.
    QString StatusText() const;

    // The header menu of a column (model column section), built for the
    // click; run with exec. Exposed so that tests can choose its entries.
    QMenu* BuildHeaderMenu(int section);
    QMenu* BuildRowMenu();

    // A drag of rows out of a view, while it is under way: drops onto
    // another collection take the rows out of this view, drops onto this
    // view need Ctrl.
    class RowDrag {
    public:
        RowDrag(CollectionView* source, std::vector<const CCollectionRecord*> records);
        ~RowDrag();
        RowDrag(const RowDrag&) = delete;
        RowDrag& operator=(const RowDrag&) = delete;
    };
    // Rows dragged out of this view that another collection took: they
    // leave this one.
    void RemoveMovedRecords(const std::vector<const CCollectionRecord*>& records);
    // The records of the drag that started here (empty otherwise).
    const std::vector<const CCollectionRecord*>& DraggedRecords() const { return m_dragged; }
    void StartRowDrag();
    // The view a row drag started in, while it is under way.
    static CollectionView* DragSource();

signals:
    // Score files to open (the rows' music files, absolute).
    void OpenRequested(const std::vector<std::string>& paths);
    // Rows whose tunes cannot be opened: why, naming the files looked for.
    void TunesMissing(const std::string& text);
    // Files dropped from outside (score files whose tunes to add).
    void FilesDropped(const std::vector<std::string>& paths);
    void StatusChanged(const QString& text);
    // The collection changed (rows, layout); the document is marked modified.
    void Modified();
    // The columns or their order changed (a field chooser lists the hidden ones).
    void ColumnsChanged();

private:
    friend class CollectionTable;
    void BuildWidgets();
    void ApplyLayoutToHeader();
    void LayoutChanged();
    void Rearrange();
    void OnHeaderClicked(int section);
    void OnSectionMoved(int logical, int oldVisual, int newVisual);
    void OnSectionResized(int logical, int oldSize, int newSize);
    void ShowHeaderMenu(const QPoint& pos);
    void RunHeaderChoice(int id, int column);
    void ShowRowMenu(const QPoint& pos);
    void OpenRows(const std::vector<CCollectionRecord*>& records);
    void EditCaption(int column);
    void UpdateSideWidgets();
    void UpdateStatus();
    void SyncSelectionToModel();
    void SelectRecords(const std::vector<CCollectionRecord*>& records, int column);
    int CurrentColumn() const;
    // The model rows with a selected cell, in display order.
    std::set<int> SelectedRows() const;

    CCollectionDoc* m_doc;
    KeyCaption m_keyCaption;
    CollectionTableModel* m_model = nullptr;
    CollectionTable* m_table = nullptr;
    QWidget* m_groupBox = nullptr;
    QLabel* m_groupLabel = nullptr;
    CollectionPanes* m_panes = nullptr;
    std::string m_timeSignatureList;
    std::vector<const CCollectionRecord*> m_dragged;
    bool m_applyingLayout = false;
    bool m_singleCellFocus = false;
    bool m_editOnClick = false;
};

}  // namespace vantra

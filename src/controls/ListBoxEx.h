#pragma once

#include <functional>
#include <vector>

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPixmap>

#include "controls/logic/ListBoxModel.h"

class QToolButton;

namespace vantra {

class ComboBoxSuper;

// The in-place edit over a cell: Enter and Escape end the edit and never
// reach the edit as text.
class InPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void endRequested(bool cancel);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The owner-drawn editable list of the Samples page and the keyboard page:
// rows with an icon, a text split into columns (grid lines optional), bold
// or italic faces and two owner values. The user reorders rows by dragging
// them or with Alt and the arrow keys, edits a cell in place (double
// click or F2; Enter commits, Escape cancels, clicking elsewhere commits),
// with a drop-down over one column and a "..." button when attached, and
// deletes the last edited row with Delete. The owner learns every change
// through notice(); rows and texts it sets itself are not told back.
class ListBoxEx : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum EditorKind { kEditorCombo = 0x4010, kEditorButton = 0x4020, kEditorEdit = 0x4040 };

    explicit ListBoxEx(QWidget* parent = nullptr);
    ~ListBoxEx() override;

    // The rows, columns and edit state; changes made through it are shown
    // after Refresh() (the convenience calls below refresh themselves).
    ListBoxModel& Model() { return m_model; }
    const ListBoxModel& Model() const { return m_model; }
    void Refresh();

    int AddItem(const QString& text, int image = -1);
    void SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    int CurrentRow() const { return m_model.CurrentRow(); }
    void SetCurrentRow(int row);
    void SetColumnCount(int count);
    void SetColumnWidth(int column, int pixels);
    void SetColumnEditable(int column, bool editable);
    // Tab stops in dialog units for lists without columns.
    void SetTabStops(const std::vector<int>& stops);
    void SetGridLines(bool on);
    void SetImageList(std::vector<QPixmap> icons);
    const std::vector<QPixmap>& ImageList() const { return m_icons; }
    void SetShowImages(bool on);
    void SetEditingEnabled(bool on) { m_model.SetEditingEnabled(on); }
    void SetDraggingEnabled(bool on) { m_model.SetDraggingEnabled(on); }
    // Attaches an editor: the edit over the edited column, the drop-down
    // over column (with "|"-separated choices), the "..." button.
    void EnableInPlaceEditor(int column, EditorKind kind, const QString& comboChoices = {});
    int EditorKinds() const { return m_editorKinds; }
    // Asked before a commit with the row and the typed text; false turns the
    // commit into a cancel (the owner refuses the value).
    void SetAcceptEdit(std::function<bool(int row, const QString& text)> accept) { m_acceptEdit = std::move(accept); }

    // Editing and moving as the keys and the button strip do.
    bool BeginEdit(int row, int column);
    bool BeginEditNew();
    void EndEdit(bool cancel);
    bool IsEditing() const { return m_model.IsEditing(); }
    InPlaceEdit* Editor() const { return m_edit; }
    ComboBoxSuper* EditorCombo() const { return m_combo; }
    QToolButton* EditorButton() const { return m_button; }
    int MoveItemUp(int row);
    int MoveItemDown(int row);
    int RemoveItem(int row);

    // Scrolls the list so that row shows.
    void EnsureVisible(int row);

    int RowHeight() const;
    // The row's rectangle in the viewport; the column's part of it.
    QRect RowRect(int row) const;
    QRect ColumnRect(int row, int column) const;
    int RowAt(QPoint viewportPos) const;

signals:
    void notice(const vantra::ListBoxNotice& notice);
    // The current row changed (-1: none), by the user or by the owner.
    void currentRowChanged(int row);
    void editorButtonClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Enter and Escape in the drop-down end the edit as in the edit.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawRow(QPainter& painter, int row);
    void DrawCell(QPainter& painter, const QRect& cell, const QString& text, int flags);
    void ShowEditors(const ListBoxEditSession& session);
    void PlaceEditors();
    bool IsOwnEditor(const QWidget* widget) const;
    void OnFocusChanged(QWidget* old, QWidget* now);
    int DropTarget(QPoint viewportPos) const;
    int TextLeft() const;
    void UpdateScrollRange();
    // Says currentRowChanged when the current row is another than last said.
    void TellCurrentRow();

    ListBoxModel m_model;
    std::vector<QPixmap> m_icons;
    bool m_showImages = false;
    bool m_gridLines = false;
    int m_editorKinds = 0;
    InPlaceEdit* m_edit = nullptr;
    ComboBoxSuper* m_combo = nullptr;
    QToolButton* m_button = nullptr;
    int m_editColumn = 0;
    std::function<bool(int, const QString&)> m_acceptEdit;
    // Dragging: the row pressed, where, whether it moved, where it would land.
    int m_pressRow = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
    int m_dropTarget = -1;
    int m_toldCurrent = -1;
};

}  // namespace vantra

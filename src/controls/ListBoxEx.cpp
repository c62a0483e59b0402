/*
 * Draws and drives an owner-drawn list over a ListBoxModel, which holds the rows, columns, current
 * row and edit session; this widget turns model state into pixel geometry, paints the rows, and
 * passes mouse, key and focus input back to the model. In-place editing shows a line edit,
 * optionally with a drop-down and a "..." button, over the edited cell, and ends on Enter, Escape,
 * a click in the list or focus leaving the editors. The model's notices are re-emitted as notice,
 * and the current row is reported only when it changes.
 */
#include "controls/ListBoxEx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include "controls/ComboBoxSuper.h"

namespace vantra {

namespace {

constexpr int kTextInset = 4;
constexpr int kButtonWidth = 18;

}  // namespace

// Return, Enter and Escape never reach QLineEdit: they become an end request, with Escape meaning
// cancel.
void InPlaceEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        emit endRequested(event->key() == Qt::Key_Escape);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

ListBoxEx::ListBoxEx(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    // Every notice the model raises is re-emitted as this widget's notice signal.
    m_model.SetNoticeSink([this](const ListBoxNotice& n) { emit notice(n); });
    // Focus changes anywhere in the application are watched, because the drop-down's popup is a
    // window of its own and focus can leave the editors for any widget.
    connect(qApp, &QApplication::focusChanged, this, &ListBoxEx::OnFocusChanged);
}

ListBoxEx::~ListBoxEx() {
    // Disconnected here, before members such as the model are destroyed, because child widgets
    // deleted later in QWidget's destructor can still move the focus.
    disconnect(qApp, &QApplication::focusChanged, this, &ListBoxEx::OnFocusChanged);
}

void ListBoxEx::Refresh() {
    UpdateScrollRange();
    viewport()->update();
    TellCurrentRow();
}

void ListBoxEx::TellCurrentRow() {
    // Emits currentRowChanged only when the row differs from the one last told, so repeated
    // refreshes stay silent.
    if (m_model.CurrentRow() == m_toldCurrent) return;
    m_toldCurrent = m_model.CurrentRow();
    emit currentRowChanged(m_toldCurrent);
}

int ListBoxEx::AddItem(const QString& text, int image) {
    const int row = m_model.AddItem(text.toStdString(), image);
    Refresh();
    return row;
}

void ListBoxEx::SetItemText(int row, int column, const QString& text) {
    m_model.SetItemText(row, column, text.toStdString());
    viewport()->update();
}

QString ListBoxEx::GetItemText(int row, int column) const {
    return QString::fromStdString(m_model.GetItemText(row, column));
}

void ListBoxEx::SetCurrentRow(int row) {
    m_model.SetCurrentRow(row);
    EnsureVisible(row);
    viewport()->update();
    TellCurrentRow();
}

void ListBoxEx::SetColumnCount(int count) {
    m_model.SetColumnCount(count);
    viewport()->update();
}

void ListBoxEx::SetColumnWidth(int column, int pixels) {
    m_model.SetColumnWidth(column, pixels);
    viewport()->update();
}

void ListBoxEx::SetColumnEditable(int column, bool editable) {
    m_model.SetColumnEditable(column, editable);
}

void ListBoxEx::SetTabStops(const std::vector<int>& stops) {
    // The stops go to the model with the current font's average character width for it to convert
    // them to pixels.
    m_model.SetTabStops(stops, fontMetrics().averageCharWidth());
    viewport()->update();
}

void ListBoxEx::SetGridLines(bool on) {
    m_gridLines = on;
    viewport()->update();
}

void ListBoxEx::SetImageList(std::vector<QPixmap> icons) {
    m_icons = std::move(icons);
    // A non-empty image list turns images on and an empty one turns them off.
    m_showImages = !m_icons.empty();
    if (m_combo != nullptr) m_combo->SetImageList(m_icons);
    Refresh();
}

void ListBoxEx::SetShowImages(bool on) {
    m_showImages = on;
    viewport()->update();
}

void ListBoxEx::EnableInPlaceEditor(int column, EditorKind kind, const QString& comboChoices) {
    // Each editor kind is made once; asking for it again does nothing.
    if ((m_editorKinds & kind) == kind) return;
    if (kind == kEditorEdit) {
        m_edit = new InPlaceEdit(viewport());
        m_edit->setObjectName("inPlaceEdit");
        m_edit->setTextMargins(2, 0, 0, 0);
        m_edit->hide();
        m_editColumn = column;
        connect(m_edit, &InPlaceEdit::endRequested, this, [this](bool cancel) {
            EndEdit(cancel);
            setFocus();
        });
    } else if (m_edit == nullptr) {
        return;  // the drop-down and the button work with an edit only
    } else if (kind == kEditorCombo) {
        m_combo = new ComboBoxSuper(viewport());
        m_combo->setObjectName("inPlaceCombo");
        m_combo->SetImageList(m_icons);
        m_combo->hide();
        m_combo->installEventFilter(this);
        m_model.SetComboColumn(column);
        const std::string choices = comboChoices.toStdString();
        // The model parses the choices, given how many images exist, and each parsed entry's text
        // and image fill the drop-down.
        m_model.SetComboChoices(choices, static_cast<int>(m_icons.size()));
        for (const ListBoxComboEntry& entry : m_model.ComboEntries()) {
            m_combo->addItem(QString::fromStdString(entry.text));
            m_combo->SetItemImage(m_combo->count() - 1, entry.image);
        }
    } else {
        m_button = new QToolButton(viewport());
        m_button->setObjectName("inPlaceButton");
        m_button->setText("...");
        m_button->hide();
        connect(m_button, &QToolButton::clicked, this, [this] {
            // The click reports the row being edited, and only while an edit is open.
            if (m_model.Editing()) emit editorButtonClicked(m_model.Editing()->row);
        });
    }
    m_editorKinds |= kind;
}

int ListBoxEx::RowHeight() const {
    // Rows are as tall as the tallest of the text plus 4, the first image plus 4 and the
    // drop-down's hint: font 15 and 16-pixel icons give max(19, 20) = 20.
    int height = fontMetrics().height() + 4;
    if (m_showImages && !m_icons.empty()) height = std::max(height, m_icons.front().height() + 4);
    if (m_combo != nullptr) height = std::max(height, m_combo->sizeHint().height());
    return height;
}

int ListBoxEx::TextLeft() const {
    // The first image's width plus 1 is the text indent for every row, whatever each row's own
    // image is.
    const int icon = m_showImages && !m_icons.empty() ? m_icons.front().width() + 1 : 0;
    return icon + kTextInset;
}

QRect ListBoxEx::RowRect(int row) const {
    // Rows sit at fixed multiples of RowHeight shifted up by the scroll value: row 3 of height 20
    // with scroll 25 starts at y 35.
    return QRect(0, row * RowHeight() - verticalScrollBar()->value(), viewport()->width(), RowHeight());
}

QRect ListBoxEx::ColumnRect(int row, int column) const {
    const QRect r = RowRect(row);
    // The model splits the text span, which runs from after the image indent to kTextInset before
    // the right edge; single-column rows ask for column -1.
    const auto [left, right] = m_model.ColumnSpan(column, r.left() + TextLeft(), r.right() + 1 - kTextInset);
    return QRect(left, r.top(), right - left, r.height());
}

int ListBoxEx::RowAt(QPoint pos) const {
    // Integer division maps any y to a row; a negative y or a row past the last gives -1.
    const int row = (pos.y() + verticalScrollBar()->value()) / RowHeight();
    return pos.y() >= 0 && m_model.IsValidRow(row) ? row : -1;
}

void ListBoxEx::UpdateScrollRange() {
    const int total = m_model.Count() * RowHeight();
    // The range is the content height less the viewport, never negative, so a short list does not
    // scroll: 10 rows of 20 in a 150-pixel view give 0 to 50.
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(RowHeight());
}

void ListBoxEx::EnsureVisible(int row) {
    if (!m_model.IsValidRow(row)) return;
    const int top = row * RowHeight();
    QScrollBar* bar = verticalScrollBar();
    // Scrolls as little as possible: a row above the view goes to the top, one below goes to the
    // bottom, and a visible row leaves the scroll alone.
    if (top < bar->value()) {
        bar->setValue(top);
    } else if (top + RowHeight() > bar->value() + viewport()->height()) {
        bar->setValue(top + RowHeight() - viewport()->height());
    }
}

// ---------------------------------------------------------------- drawing

void ListBoxEx::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    for (int row = 0; row < m_model.Count(); ++row) {
        // Only rows that meet the viewport are drawn.
        if (RowRect(row).intersects(viewport()->rect())) DrawRow(painter, row);
    }
    // While dragging, a 2-pixel line at the top of the target row shows where the row will land; a
    // target equal to Count() draws just below the last row.
    if (m_dragging && m_dropTarget >= 0) {
        const int y = RowRect(m_dropTarget).top();
        painter.setPen(QPen(palette().text().color(), 2));
        painter.drawLine(2, y, viewport()->width() - 2, y);
    }
}

void ListBoxEx::DrawCell(QPainter& painter, const QRect& cell, const QString& text, int flags) {
    const std::string utf8 = text.toStdString();
    // A cell with a tab is drawn in two parts: the model's second piece right-aligned, the first
    // left-aligned in the room left of it, with an 8-pixel gap.
    const auto split = ListBoxModel::SplitAtTabs(utf8);
    if (!split) {
        painter.drawText(cell, flags, text);
        return;
    }
    const QString right = QString::fromStdString(split->second);
    painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, right);
    QRect left = cell;
    left.setRight(cell.right() - painter.fontMetrics().horizontalAdvance(right) - 8);
    painter.drawText(left, flags, QString::fromStdString(split->first));
}

void ListBoxEx::DrawRow(QPainter& painter, int row) {
    const ListBoxRow& data = *m_model.Row(row);
    const QRect r = RowRect(row);
    const bool selected = row == m_model.CurrentRow();
    if (selected) painter.fillRect(r, palette().highlight());
    painter.setPen(selected ? palette().highlightedText().color()
                            : (isEnabled() ? palette().text().color() : palette().color(QPalette::Disabled, QPalette::Text)));
    if (m_showImages && data.image >= 0 && data.image < static_cast<int>(m_icons.size())) {
        const QPixmap& icon = m_icons[data.image];
        painter.drawPixmap(r.left() + 1, r.top() + (r.height() - icon.height()) / 2, icon);
    }
    QFont font = this->font();
    font.setBold(data.bold);
    font.setItalic(data.italic);
    painter.setFont(font);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int columns = m_model.ColumnCount();
    if (columns < 2) {
        const QRect cell = ColumnRect(row, -1);
        // With tab stops set and a tab in the text, the model places each piece at its stop
        // instead.
        if (m_model.TabStopCount() > 0 && data.text.find('\t') != std::string::npos) {
            for (const ListBoxModel::Piece& piece : m_model.TabPieces(data.text, cell.left(), cell.right() + 1)) {
                painter.drawText(QRect(piece.left, cell.top(), piece.right - piece.left, cell.height()), flags,
                                 QString::fromStdString(piece.text));
            }
            return;
        }
        DrawCell(painter, cell, QString::fromStdString(data.text), flags);
        return;
    }
    for (int i = 0; i < columns; ++i) {
        const QRect cell = ColumnRect(row, i);
        // Columns squeezed to no width are skipped.
        if (cell.width() <= 0) continue;
        // Grid lines go on each column's right edge except the last column's.
        if (m_gridLines && i < columns - 1) {
            painter.save();
            painter.setPen(QColor(192, 192, 192));
            painter.drawLine(cell.right(), r.top(), cell.right(), r.bottom());
            painter.restore();
        }
        // Column 0 shows the row's main text; later columns come from data.columns and are empty
        // when the row has fewer.
        const QString text = QString::fromStdString(i == 0 ? data.text
                                                           : (i < static_cast<int>(data.columns.size()) ? data.columns[i]
                                                                                                        : std::string()));
        // Cells lose a pixel on each side so the text stays clear of the grid lines.
        DrawCell(painter, cell.adjusted(1, 0, -1, 0), text, flags);
    }
}

// ---------------------------------------------------------------- editing

bool ListBoxEx::BeginEdit(int row, int column) {
    // Editing needs the line edit; the model decides whether this row and column may be edited and
    // supplies the starting text.
    if (m_edit == nullptr) return false;
    const auto session = m_model.BeginEdit(row, column);
    if (session) ShowEditors(*session);
    return session.has_value();
}

bool ListBoxEx::BeginEditNew() {
    if (m_edit == nullptr) return false;
    // The owner hears of the new row as its edit starts (kListNewRow).
    const auto session = m_model.BeginEditNew();
    if (session) ShowEditors(*session);
    return session.has_value();
}

void ListBoxEx::ShowEditors(const ListBoxEditSession& session) {
    // Refresh comes first so the scroll range covers a newly added row before EnsureVisible
    // scrolls to it.
    Refresh();
    EnsureVisible(session.row);
    m_edit->setText(QString::fromStdString(session.text));
    PlaceEditors();
    if (m_combo != nullptr) {
        m_combo->setCurrentIndex(m_model.InitialComboEntry(session.row));
        m_combo->show();
    }
    if (m_button != nullptr) m_button->show();
    m_edit->show();
    m_edit->selectAll();
    m_edit->setFocus();
}

void ListBoxEx::PlaceEditors() {
    const auto& session = m_model.Editing();
    if (!session) return;
    QRect cell = ColumnRect(session->row, session->column);
    if (m_combo != nullptr) {
        // The drop-down sits over its own column, takes 40 pixels if that column has no width, and
        // is never shorter than its size hint.
        QRect comboRect = ColumnRect(session->row, m_model.ComboColumn());
        if (comboRect.width() <= 0) comboRect.setWidth(40);
        comboRect.setHeight(std::max(comboRect.height(), m_combo->sizeHint().height()));
        m_combo->setGeometry(comboRect);
        // When the drop-down shares the edited column, the edit starts right of it.
        if (m_model.ComboColumn() == session->column) cell.setLeft(comboRect.right() + 1);
    }
    if (m_button != nullptr) {
        // The button takes the last 18 pixels of the cell, and the edit shrinks by the same
        // amount.
        m_button->setGeometry(cell.right() - kButtonWidth + 1, cell.top(), kButtonWidth, cell.height());
        cell.setRight(cell.right() - kButtonWidth);
    }
    m_edit->setGeometry(cell);
}

void ListBoxEx::EndEdit(bool cancel) {
    if (!m_model.IsEditing()) return;
    const std::string text = m_edit->text().toStdString();
    // The owner's accept callback, when set, can turn a commit into a cancel: returning false for
    // row 2 discards the typed text.
    if (!cancel && m_acceptEdit && !m_acceptEdit(m_model.Editing()->row, m_edit->text())) cancel = true;
    std::optional<int> entry;
    // The drop-down's index goes with the text only when a drop-down exists.
    if (m_combo != nullptr) entry = m_combo->currentIndex();
    // The edit ends before the editors hide: hiding moves the focus, which
    // must not end it a second time.
    m_model.EndEdit(cancel, text, entry);
    for (QWidget* editor : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_combo), static_cast<QWidget*>(m_button)}) {
        if (editor != nullptr) editor->hide();
    }
    Refresh();
}

bool ListBoxEx::IsOwnEditor(const QWidget* widget) const {
    // Walks up the parents until it reaches this list, so a child of an editor counts as that
    // editor.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w == m_edit || w == m_combo || w == m_button) return true;
        if (w == this) return false;
    }
    // The drop-down's popup list is a window of its own.
    return m_combo != nullptr && widget != nullptr && m_combo->view() != nullptr &&
           (widget == m_combo->view() || m_combo->view()->isAncestorOf(widget));
}

void ListBoxEx::OnFocusChanged(QWidget* old, QWidget* now) {
    // Ends the edit only when focus moves from an editor to something that is not one; moving
    // between the edit, drop-down and button keeps it open.
    if (!m_model.IsEditing() || !IsOwnEditor(old) || IsOwnEditor(now)) return;
    // Clicking elsewhere commits as Enter does.
    EndEdit(false);
}

int ListBoxEx::MoveItemUp(int row) {
    const int moved = m_model.MoveItemUp(row);
    Refresh();
    return moved;
}

int ListBoxEx::MoveItemDown(int row) {
    const int moved = m_model.MoveItemDown(row);
    Refresh();
    return moved;
}

int ListBoxEx::RemoveItem(int row) {
    const int left = m_model.RemoveItem(row);
    Refresh();
    return left;
}

// ---------------------------------------------------------------- mouse and keys

void ListBoxEx::mousePressEvent(QMouseEvent* event) {
    // A click in the list commits an open edit first.
    if (m_model.IsEditing()) EndEdit(false);
    m_pressRow = RowAt(event->position().toPoint());
    m_pressPos = event->position().toPoint();
    m_dragging = false;
    // A click below the last row keeps the current row.
    if (m_pressRow >= 0) m_model.SetCurrentRow(m_pressRow);
    viewport()->update();
    TellCurrentRow();
}

int ListBoxEx::DropTarget(QPoint pos) const {
    const int y = pos.y() + verticalScrollBar()->value();
    // Rounds to the nearest row boundary: with rows of 20, y 29 gives (29+10)/20 = 1 and y 31
    // gives 2; the result is clamped to 0 through Count().
    const int target = (y + RowHeight() / 2) / RowHeight();
    return std::clamp(target, 0, m_model.Count());
}

void ListBoxEx::mouseMoveEvent(QMouseEvent* event) {
    // Drags start only from a pressed row, with the left button held, when the model allows
    // dragging.
    if (m_pressRow < 0 || !(event->buttons() & Qt::LeftButton) || !m_model.CanDrag()) return;
    const QPoint pos = event->position().toPoint();
    // Movement shorter than the platform's drag distance stays a click.
    if (!m_dragging && (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance()) return;
    m_dragging = true;
    m_dropTarget = DropTarget(pos);
    viewport()->update();
}

void ListBoxEx::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging) {
        // The model gets the pressed row and the boundary under the release, and moves the row
        // there.
        m_model.DropItem(m_pressRow, DropTarget(event->position().toPoint()));
        Refresh();
    }
    m_dragging = false;
    m_pressRow = -1;
    m_dropTarget = -1;
    viewport()->update();
}

void ListBoxEx::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = RowAt(event->position().toPoint());
    if (row < 0 || !m_model.IsEditingEnabled()) return;
    const QRect r = RowRect(row);
    // The column is found from x within the same text span that ColumnRect uses.
    const int column = m_model.ColumnAt(event->position().toPoint().x(), r.left() + TextLeft(), r.right() + 1 - kTextInset);
    m_model.SetCurrentRow(row);
    TellCurrentRow();
    BeginEdit(row, column);
}

void ListBoxEx::keyPressEvent(QKeyEvent* event) {
    const int current = m_model.CurrentRow();
    const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        // Alt with Up or Left moves the current row up when dragging is enabled; Left and Right
        // alone do nothing but are still consumed.
        if (alt) {
            if (m_model.IsDraggingEnabled()) MoveItemUp(current);
        } else if (event->key() == Qt::Key_Up) {
            SetCurrentRow(current <= 0 ? 0 : current - 1);
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        if (alt) {
            if (m_model.IsDraggingEnabled()) MoveItemDown(current);
        } else if (event->key() == Qt::Key_Down) {
            SetCurrentRow(std::min(current + 1, m_model.Count() - 1));
        }
        break;
    case Qt::Key_F2:
        // F2 passes -1, -1, leaving the choice of row and column to the model.
        BeginEdit(-1, -1);
        break;
    case Qt::Key_Delete:
        // Delete removes the model's last edited row, which need not be the current one, and does
        // nothing when there is none.
        if (m_model.LastEditedRow() >= 0) RemoveItem(m_model.LastEditedRow());
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool ListBoxEx::eventFilter(QObject* watched, QEvent* event) {
    // The drop-down ends the edit on Enter or Escape just as the line edit does, and the focus
    // returns to the list.
    if (watched == m_combo && event->type() == QEvent::KeyPress && m_model.IsEditing()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            EndEdit(key == Qt::Key_Escape);
            setFocus();
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void ListBoxEx::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
    // Editors follow their cell when the list is resized, as they do on scrolling.
    PlaceEditors();
}

// The scroll deltas go unused: rows are placed from the scroll value at paint time, so a full
// repaint is enough.
void ListBoxEx::scrollContentsBy(int, int) {
    PlaceEditors();
    viewport()->update();
}

}  // namespace vantra

#include "input/ui/KeyboardPage.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "controls/ContextIcons.h"
#include "controls/ListBoxButtonStrip.h"
#include "controls/ListBoxEx.h"
#include "input/KeyString.h"
#include "input/ui/KeyCaptureEdit.h"

namespace vantra {
namespace {

const char* const kContextNames[] = {"", "Pipes", "Drums", "Other", "Colln"};
// The drop-down over a user command's context column: the staff kinds,
// then All (no context).
const char* const kContextChoices = "Pipes|Drums|Other|All";
// A row of the command list is read in a tip when its command and keys
// take more than the list's width less this many pixels.
constexpr int kLongRowMargin = 32;
// Rich text, so that the tip wraps instead of running off the screen.
const char* const kCommandsTip =
    "<p>The commands of the category with their keys. In the UserDefined category, double-click a command (or "
    "press F2) to rename it and choose its staffs; drag it, or press Alt and an arrow key, to move it; the buttons "
    "above add, delete and move commands</p>";

// The syntax-check button's picture: a green tick.
QIcon CheckIcon() {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 9.5), QPointF(7, 13.5), QPointF(15, 4)}));
    return QIcon(pixmap);
}

QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet("color: rgb(153, 84, 10); font-weight: bold;");
    return label;
}

}  // namespace

KeyboardPage::KeyboardPage(std::vector<KeyBinding> bindings, std::filesystem::path mapFile, QWidget* parent)
    : QWidget(parent), m_model(std::make_unique<KeyboardPageModel>(std::move(bindings), std::move(mapFile))) {
    setObjectName("KeyboardPage");
    BuildLists();
    FillCategories();
    SelectCategory(m_model->UserDefinedCategory());
}

KeyboardPage::~KeyboardPage() = default;

void KeyboardPage::BuildLists() {
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QGridLayout;
    m_categories = new ListBoxEx(this);
    m_categories->setObjectName("KeyCategories");
    m_categories->setMaximumWidth(170);
    m_categories->SetDraggingEnabled(false);
    m_commands = new ListBoxEx(this);
    m_commands->setObjectName("KeyCommands");
    // The context pictures first: the drop-down takes its entries' pictures
    // from them.
    m_commands->SetImageList(ContextIcons::Pictures(3));
    m_commands->SetColumnCount(2);
    m_commands->SetColumnWidth(0, m_commands->fontMetrics().horizontalAdvance("Pipes") + 40);
    m_commands->SetColumnEditable(1, true);
    m_commands->EnableInPlaceEditor(1, ListBoxEx::kEditorEdit);
    m_commands->EnableInPlaceEditor(0, ListBoxEx::kEditorCombo, kContextChoices);
    m_commands->viewport()->installEventFilter(this);
    m_strip = new ListBoxButtonStrip(this);
    m_strip->setObjectName("KeyCommandStrip");
    m_strip->SetListBox(m_commands);
    m_strip->SetHeading("Commands");
    m_strip->AddButtons(kListNewRow | kListDeleted | kListMovedUp | kListMovedDown);
    m_strip->SetRowNoun("command");
    lists->addWidget(new QLabel("Category", this), 0, 0);
    lists->addWidget(m_strip, 0, 1);
    lists->addWidget(m_categories, 1, 0);
    lists->addWidget(m_commands, 1, 1);
    lists->setColumnStretch(1, 1);
    layout->addLayout(lists, 1);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    grid->addWidget(Caption("Specify keyboard sequence", this), row++, 0, 1, 4);
    grid->addWidget(new QLabel("Current key assignment:", this), row, 0);
    m_current = new QLabel(this);
    m_current->setObjectName("KeyCurrent");
    m_current->setStyleSheet("color: rgb(153, 84, 10);");
    grid->addWidget(m_current, row++, 1, 1, 3);
    m_pressLabel = new QLabel("Press new shortcut key:", this);
    m_pressLabel->setObjectName("KeyPressLabel");
    // A key already in use says so at length here: the words wrap rather
    // than widen the page (and the sheet, squeezing its page tree).
    m_pressLabel->setWordWrap(true);
    grid->addWidget(m_pressLabel, row, 0);
    m_capture = new KeyCaptureEdit(this);
    m_capture->setObjectName("KeyCapture");
    m_capture->setToolTip("Press the one or two key shortcut to be assigned to this command, then click Assign");
    grid->addWidget(m_capture, row, 1);
    m_assign = new QPushButton("&Assign", this);
    m_assign->setObjectName("KeyAssign");
    m_assign->setEnabled(false);
    m_remove = new QPushButton("&Remove", this);
    m_remove->setObjectName("KeyRemove");
    grid->addWidget(m_assign, row, 2);
    grid->addWidget(m_remove, row++, 3);
    m_notice = new QLabel(this);
    m_notice->setObjectName("KeyAssignNotice");
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet("color: rgb(153, 84, 10);");
    grid->addWidget(m_notice, row++, 0, 1, 4);

    grid->addWidget(Caption("User Defined Command", this), row++, 0, 1, 4);
    const auto button = [this](QWidget* parent, const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setToolTip(tip);
        return b;
    };
    m_userText = new QLineEdit(this);
    m_userText->setObjectName("UserText");
    m_userText->setToolTip("The command string: notes, shapes and [bracketed] names of other commands. "
                           "While you edit it, a command chosen in another category is put in at the cursor");
    m_update = button(this, "UserUpdate", "&Update", "Check the command string and store it");
    m_check = button(this, "UserCheck", "Chec&k", "Check the command string's syntax without storing it");
    m_check->setIcon(CheckIcon());
    auto* userButtons = new QHBoxLayout;
    userButtons->addWidget(m_check);
    userButtons->addWidget(m_update);
    grid->addWidget(m_userText, row, 0, 1, 3);
    grid->addLayout(userButtons, row++, 3);

    grid->addWidget(new QLabel("Save changes in:", this), row, 0);
    m_path = new QLineEdit(this);
    m_path->setObjectName("MapPath");
    m_path->setMinimumWidth(160);
    grid->addWidget(m_path, row, 1);
    QPushButton* browse = button(this, "MapBrowse", "&Browse", "Open, save or save as another keyboard map file");
    auto* menu = new QMenu(browse);
    menu->addAction("&Open...", this, &KeyboardPage::OnOpen);
    menu->addAction("&Save", this, [this] { SaveMap(); });
    menu->addAction("Save &As...", this, &KeyboardPage::OnSaveAs);
    browse->setMenu(menu);
    grid->addWidget(browse, row, 2);
    auto* tools = new QHBoxLayout;
    QPushButton* record = button(this, "RecordKeyboard", "R&ecord Keyboard",
                                 "Record keyboard strokes to create a user defined keyboard macro");
    QPushButton* report = button(this, "MapReport", "Re&port", "Show the keyboard map as a printable list");
    tools->addStretch(1);
    tools->addWidget(record);
    tools->addWidget(report);
    grid->addLayout(tools, row++, 3);
    ShowPath();

    connect(m_categories, &ListBoxEx::currentRowChanged, this, [this] { FillCommands(); });
    connect(m_commands, &ListBoxEx::currentRowChanged, this, [this] { OnCommandSelected(); });
    connect(m_commands, &ListBoxEx::notice, this, &KeyboardPage::OnCommandNotice);
    connect(m_capture, &KeyCaptureEdit::capturedChanged, this, &KeyboardPage::OnCaptured);
    connect(m_assign, &QPushButton::clicked, this, &KeyboardPage::OnAssign);
    connect(m_remove, &QPushButton::clicked, this, &KeyboardPage::OnRemove);
    connect(m_userText, &QLineEdit::textEdited, this, [this] {
        m_editing = m_editBinding >= 0;
        if (m_editing) emit edited();
    });
    connect(m_userText, &QLineEdit::returnPressed, this, &KeyboardPage::OnUpdate);
    connect(m_update, &QPushButton::clicked, this, &KeyboardPage::OnUpdate);
    connect(m_check, &QPushButton::clicked, this, &KeyboardPage::OnCheck);
    connect(m_path, &QLineEdit::editingFinished, this, [this] {
        // A path typed here is where Save writes.
        const std::string typed = m_path->text().toStdString();
        if (typed.empty() || typed == m_model->MapFile().string()) return;
        m_model->SetMapFile(typed);
        emit edited();
    });
    connect(record, &QPushButton::clicked, this, &KeyboardPage::recordRequested);
    connect(report, &QPushButton::clicked, this, &KeyboardPage::reportRequested);
}

void KeyboardPage::ShowPath() { m_path->setText(QString::fromStdString(m_model->MapFile().string())); }

void KeyboardPage::FillCategories() {
    const QSignalBlocker block(m_categories);
    ListBoxModel& rows = m_categories->Model();
    rows.Clear();
    for (const std::string& category : m_model->Categories()) rows.AddPlainItem(category);
    m_categories->Refresh();
}

void KeyboardPage::SelectCategory(int category) {
    {
        const QSignalBlocker block(m_categories);
        m_categories->SetCurrentRow(category);
    }
    FillCommands();
}

void KeyboardPage::SelectBinding(int binding) {
    const std::string category = CategoryOf(m_model->Bindings().at(static_cast<size_t>(binding)).name);
    const auto& categories = m_model->Categories();
    const auto it = std::find(categories.begin(), categories.end(), category);
    if (it == categories.end()) return;
    const int index = static_cast<int>(it - categories.begin());
    if (m_categories->CurrentRow() != index) SelectCategory(index);
    const ListBoxModel& rows = m_commands->Model();
    for (int i = 0; i < rows.Count(); ++i) {
        if (rows.GetItemParam(i) == binding) m_commands->SetCurrentRow(i);
    }
}

bool KeyboardPage::InUserCategory() const { return m_categories->CurrentRow() == m_model->UserDefinedCategory(); }

// The UserDefined category shows the context of each command in a column
// of its own, edited with the drop-down; the others show it after the
// command's name. Each row keeps its binding and context.
void KeyboardPage::FillCommands() {
    const int keep = SelectedBinding();
    const bool user = InUserCategory();
    {
        const QSignalBlocker block(m_commands);
        if (m_commands->IsEditing()) m_commands->EndEdit(true);
        ListBoxModel& rows = m_commands->Model();
        rows.Clear();
        m_commands->SetColumnCount(user ? 2 : 1);
        m_commands->SetShowImages(user);
        m_commands->SetEditingEnabled(user);
        m_commands->SetDraggingEnabled(user);
        int select = -1;
        for (const KeyboardPageModel::Row& row : m_model->Rows(m_categories->CurrentRow())) {
            std::string keys = row.keyText.empty() ? std::string() : '\t' + row.keyText;
            int line = -1;
            if (user) {
                const bool staff = row.context >= KeyboardPageModel::kPipes && row.context <= KeyboardPageModel::kOther;
                line = rows.AddItem(std::string(kContextNames[staff ? row.context : 0]) + '\t' + row.command + keys,
                                    staff ? row.context - 1 : -1);
            } else {
                std::string text = row.command;
                if (row.context != KeyboardPageModel::kNoContext) text += std::string(" (") + kContextNames[row.context] + ')';
                line = rows.AddPlainItem(text + keys);
            }
            rows.SetItemParam(line, row.binding);
            rows.SetItemWord(line, static_cast<uint16_t>(row.context));
            if (row.binding == keep) select = line;
        }
        m_commands->SetCurrentRow(select);
        m_commands->Refresh();
    }
    for (int id : {kListNewRow, kListDeleted, kListMovedUp, kListMovedDown}) m_strip->EnableButton(id, user);
    OnCommandSelected();
}

int KeyboardPage::SelectedBinding() const {
    if (m_commands == nullptr) return -1;
    const int row = m_commands->CurrentRow();
    return m_commands->Model().IsValidRow(row) ? m_commands->Model().GetItemParam(row) : -1;
}

QString KeyboardPage::CommandText(int row) const {
    if (!m_commands->Model().IsValidRow(row)) return {};
    const QString text = m_commands->GetItemText(row, m_commands->Model().ColumnCount() >= 2 ? 1 : 0);
    return text.section('\t', 0, 0);
}

QString KeyboardPage::KeyText(int row) const {
    if (!m_commands->Model().IsValidRow(row)) return {};
    const QString text = m_commands->GetItemText(row, m_commands->Model().ColumnCount() >= 2 ? 1 : 0);
    return text.contains('\t') ? text.section('\t', -1) : QString();
}

int KeyboardPage::FindCommandRow(const QString& command) const {
    for (int row = 0; row < m_commands->Model().Count(); ++row) {
        if (CommandText(row) == command) return row;
    }
    return -1;
}

std::string KeyboardPage::RowName(int row) const { return CommandText(row).trimmed().toStdString(); }

int KeyboardPage::RowContext(int row) const {
    const QString word = m_commands->GetItemText(row, 0);
    for (int context = KeyboardPageModel::kPipes; context <= KeyboardPageModel::kOther; ++context) {
        if (word == kContextNames[context]) return context;
    }
    return KeyboardPageModel::kNoContext;
}

// The list has already changed its rows as the user asked; the map follows,
// and the list is then filled from the map again, so that a change the map
// refuses (a user command moved past the first one) shows as undone.
void KeyboardPage::OnCommandNotice(const ListBoxNotice& notice) {
    if (!InUserCategory()) return;
    const ListBoxModel& rows = m_commands->Model();
    int select = -1;
    switch (notice.id) {
    case kListNewRow:
        // The command is made once its name is typed; its string starts
        // empty. Until then the new row stands for no binding.
        m_commands->Model().SetItemParam(notice.newRow, -1);
        m_editing = false;
        m_editBinding = -1;
        m_userText->clear();
        return;
    case kListChanged:
        if (notice.oldRow < 0) {
            const std::string name = RowName(notice.newRow);
            select = m_model->AddUserCommand(name, RowContext(notice.newRow), std::string());
        } else if (notice.oldRow == notice.newRow) {
            select = rows.GetItemParam(notice.newRow);
            const std::string name = RowName(notice.newRow);
            if (!name.empty()) m_model->ChangeUserCommand(select, name, RowContext(notice.newRow));
        } else {
            // A drag: the command goes one place at a time to its new row.
            select = rows.GetItemParam(notice.newRow);
            const bool up = notice.newRow < notice.oldRow;
            for (int step = std::abs(notice.newRow - notice.oldRow); step > 0; --step) {
                if (!m_model->MoveUserCommand(select, up)) break;
                select += up ? -1 : 1;
            }
        }
        break;
    case kListMovedUp:
    case kListMovedDown:
        select = rows.GetItemParam(notice.newRow);
        if (m_model->MoveUserCommand(select, notice.id == kListMovedUp)) select += notice.id == kListMovedUp ? -1 : 1;
        break;
    case kListDeleted: {
        const int binding = notice.callerValue;
        m_model->DeleteUserCommand(binding);
        const int left = rows.Count();
        const int row = std::min(notice.oldRow, left - 1);
        select = row >= 0 && rows.IsValidRow(row) ? rows.GetItemParam(row) : -1;
        if (select > binding) --select;
        break;
    }
    default:
        return;
    }
    FillCategories();
    SelectCategory(m_model->UserDefinedCategory());
    if (select >= 0 && select < static_cast<int>(m_model->Bindings().size())) SelectBinding(select);
    if (notice.id == kListChanged && notice.oldRow < 0) m_userText->setFocus();
    emit edited();
}

// In the user category the row's command string goes into the text edit;
// elsewhere, while a user command's text is being edited, the command
// chosen is put in at the cursor.
void KeyboardPage::OnCommandSelected() {
    const int binding = SelectedBinding();
    m_capture->Clear();
    m_assign->setEnabled(false);
    m_pressLabel->setText("Press new shortcut key:");
    m_notice->clear();
    m_remove->setEnabled(binding >= 0);
    m_capture->setEnabled(binding >= 0);
    if (binding < 0) {
        m_current->clear();
    } else {
        const KeyBinding& b = m_model->Bindings()[static_cast<size_t>(binding)];
        m_current->setText(" " + QString::fromStdString(GetKeyString(b.code)));
        m_capture->SetContext(m_commands->Model().GetItemWord(m_commands->CurrentRow()));
    }
    if (InUserCategory()) {
        m_editBinding = binding;
        m_editing = false;
        const bool some = binding >= 0;
        m_userText->setEnabled(some);
        m_update->setEnabled(some);
        m_check->setEnabled(some);
        if (some) {
            const KeyBinding& b = m_model->Bindings()[static_cast<size_t>(binding)];
            m_userText->setText(QString::fromStdString(b.command));
        } else {
            m_userText->clear();
        }
    } else if (m_editing && binding >= 0) {
        m_userText->insert(QString::fromStdString(m_model->ReferenceText(binding)));
    } else if (!m_editing) {
        m_userText->setEnabled(false);
        m_update->setEnabled(false);
        m_check->setEnabled(false);
    }
}

void KeyboardPage::OnCaptured(uint32_t code) {
    const KeyboardPageModel::Conflict conflict = m_model->CheckConflict(code, SelectedBinding());
    m_pressLabel->setText(QString::fromStdString(conflict.label).remove('&'));
    // A key that can be assigned says first what assigning it changes.
    const std::string notice = conflict.assignable ? m_model->AssignNotice(SelectedBinding(), code) : std::string();
    m_notice->setText(QString::fromStdString(notice));
    m_assign->setEnabled(code != 0 && conflict.assignable && SelectedBinding() >= 0);
    m_capture->SetAcceptsMore(!conflict.pairTaken);
}

void KeyboardPage::OnAssign() {
    const int binding = SelectedBinding();
    m_model->Assign(binding, m_capture->Captured());
    m_capture->Clear();
    m_notice->clear();
    FillCommands();
    emit edited();
}

void KeyboardPage::OnRemove() {
    m_model->Remove(SelectedBinding());
    FillCommands();
    emit edited();
}

void KeyboardPage::OnUpdate() { CommitPendingEdit(); }

bool KeyboardPage::CommitPendingEdit() {
    if (m_editBinding < 0 || !m_userText->isEnabled()) return true;
    const std::string text = m_userText->text().toStdString();
    if (text == m_model->Bindings()[static_cast<size_t>(m_editBinding)].command) {
        m_editing = false;
        return true;
    }
    if (std::optional<CommandStringError> error = m_model->CheckCommandText(m_editBinding, text)) {
        ShowCommandError(*error);
        return false;
    }
    m_model->UpdateCommandText(m_editBinding, text);
    m_editing = false;
    const int binding = m_editBinding;
    SelectCategory(m_model->UserDefinedCategory());
    SelectBinding(binding);
    emit edited();
    return true;
}

void KeyboardPage::OnCheck() {
    if (m_editBinding < 0 || !m_userText->isEnabled()) return;
    if (std::optional<CommandStringError> error = m_model->CheckCommandText(m_editBinding, m_userText->text().toStdString())) {
        ShowCommandError(*error);
        return;
    }
    m_notice->setText("The command string is correct; Update stores it");
    m_userText->setFocus();
    m_userText->end(false);
}

void KeyboardPage::ShowCommandError(const CommandStringError& error) {
    m_notice->setText(QString::fromStdString(error.message));
    ShowMessage(QString::fromStdString(error.message));
    m_userText->setFocus();
    m_userText->setSelection(static_cast<int>(error.start), static_cast<int>(error.length));
    m_editing = true;
}

void KeyboardPage::InsertMacro(const std::string& text) {
    const int binding = m_model->InsertMacro(text);
    FillCategories();
    SelectCategory(m_model->UserDefinedCategory());
    SelectBinding(binding);
    m_nameMacro = true;
    if (isVisible()) QMetaObject::invokeMethod(this, &KeyboardPage::OpenMacroName, Qt::QueuedConnection);
    emit edited();
}

void KeyboardPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The editor opens once the page has its size, over the row it edits.
    if (m_nameMacro) QMetaObject::invokeMethod(this, &KeyboardPage::OpenMacroName, Qt::QueuedConnection);
}

void KeyboardPage::OpenMacroName() {
    if (!m_nameMacro || !isVisible()) return;
    m_nameMacro = false;
    const int row = m_commands->CurrentRow();
    if (InUserCategory() && m_commands->Model().IsValidRow(row)) m_commands->BeginEdit(row, 1);
}

bool KeyboardPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_commands->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        return ShowCommandTip(help->pos(), help->globalPos());
    }
    return QWidget::eventFilter(watched, event);
}

bool KeyboardPage::ShowCommandTip(const QPoint& pos, const QPoint& globalPos) {
    QWidget* viewport = m_commands->viewport();
    const int row = m_commands->RowAt(pos);
    if (!m_commands->Model().IsValidRow(row)) {
        QToolTip::showText(globalPos, kCommandsTip, viewport);
        return true;
    }
    const QString command = CommandText(row);
    const QFontMetrics metrics(m_commands->font());
    const int wanted = metrics.horizontalAdvance(command) + metrics.horizontalAdvance(KeyText(row));
    if (wanted <= viewport->width() - kLongRowMargin) {
        QToolTip::hideText();
        return true;
    }
    const QRect rect = m_commands->RowRect(row);
    QToolTip::showText(viewport->mapToGlobal(rect.topLeft() + QPoint(3, 3)), command, viewport, rect);
    return true;
}

bool KeyboardPage::SaveMap() {
    if (std::optional<std::string> error = m_model->Save()) {
        ShowMessage(QString::fromStdString(*error));
        return false;
    }
    ShowPath();
    return true;
}

void KeyboardPage::OnOpen() {
    const QString path = QFileDialog::getOpenFileName(this, "Open Keyboard Map", m_path->text(),
                                                      "Keyboard maps (*.map *.txt);;All files (*)");
    if (path.isEmpty()) return;
    if (std::optional<std::string> error = m_model->Open(path.toStdString())) {
        ShowMessage(QString::fromStdString(*error));
        return;
    }
    ShowPath();
    FillCategories();
    SelectCategory(m_model->UserDefinedCategory());
    emit edited();
}

void KeyboardPage::OnSaveAs() {
    const QString path = QFileDialog::getSaveFileName(this, "Save Keyboard Map As", m_path->text(),
                                                      "Keyboard maps (*.map *.txt);;All files (*)");
    if (path.isEmpty()) return;
    if (std::optional<std::string> error = m_model->SaveAs(path.toStdString())) {
        ShowMessage(QString::fromStdString(*error));
        return;
    }
    ShowPath();
}

void KeyboardPage::ShowMessage(const QString& text) {
    QMessageBox::warning(this, "Keyboard", text);
}

}  // namespace vantra

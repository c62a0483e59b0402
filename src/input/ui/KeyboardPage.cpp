#include "input/ui/KeyboardPage.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "input/KeyString.h"
#include "input/ui/KeyCaptureEdit.h"

namespace vantra {
namespace {

constexpr int kBindingRole = Qt::UserRole;
constexpr int kContextRole = Qt::UserRole + 1;
const char* const kContextNames[] = {"", "Pipes", "Drums", "Other", "Colln"};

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
    auto* lists = new QHBoxLayout;
    m_categories = new QListWidget(this);
    m_categories->setObjectName("KeyCategories");
    m_categories->setMaximumWidth(170);
    m_commands = new QTreeWidget(this);
    m_commands->setObjectName("KeyCommands");
    m_commands->setHeaderLabels({"Commands", "Keys"});
    m_commands->setRootIsDecorated(false);
    m_commands->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lists->addWidget(m_categories);
    lists->addWidget(m_commands, 1);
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
    m_userButtons = new QWidget(this);
    auto* userRows = new QVBoxLayout(m_userButtons);
    userRows->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QHBoxLayout;
    auto* userRow = new QHBoxLayout;
    userRows->addLayout(nameRow);
    userRows->addLayout(userRow);
    m_userName = new QLineEdit(m_userButtons);
    m_userName->setObjectName("UserName");
    m_userName->setPlaceholderText("Name");
    m_userContext = new QComboBox(m_userButtons);
    m_userContext->setObjectName("UserContext");
    m_userContext->addItems({"All", "Pipes", "Drums", "Other"});
    const auto button = [this](QWidget* parent, const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setToolTip(tip);
        return b;
    };
    QPushButton* add = button(m_userButtons, "UserNew", "&New", "Insert new command into list");
    QPushButton* rename = button(m_userButtons, "UserRename", "Re&name", "Give the command this name and context");
    QPushButton* del = button(m_userButtons, "UserDelete", "&Delete", "Delete command from list");
    QPushButton* up = button(m_userButtons, "UserUp", "Up", "Move command up in the list");
    QPushButton* down = button(m_userButtons, "UserDown", "Down", "Move command down in the list");
    nameRow->addWidget(m_userName, 1);
    nameRow->addWidget(m_userContext);
    for (QPushButton* b : {add, rename, del, up, down}) userRow->addWidget(b);
    grid->addWidget(m_userButtons, row++, 0, 1, 4);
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

    connect(m_categories, &QListWidget::currentRowChanged, this, [this] { FillCommands(); });
    connect(m_commands, &QTreeWidget::currentItemChanged, this, [this] { OnCommandSelected(); });
    connect(m_capture, &KeyCaptureEdit::capturedChanged, this, &KeyboardPage::OnCaptured);
    connect(m_assign, &QPushButton::clicked, this, &KeyboardPage::OnAssign);
    connect(m_remove, &QPushButton::clicked, this, &KeyboardPage::OnRemove);
    connect(add, &QPushButton::clicked, this, &KeyboardPage::OnNewUserCommand);
    connect(rename, &QPushButton::clicked, this, &KeyboardPage::OnRename);
    connect(del, &QPushButton::clicked, this, &KeyboardPage::OnDeleteUserCommand);
    connect(up, &QPushButton::clicked, this, [this] { OnMoveUserCommand(true); });
    connect(down, &QPushButton::clicked, this, [this] { OnMoveUserCommand(false); });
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
    m_categories->clear();
    for (const std::string& category : m_model->Categories()) m_categories->addItem(QString::fromStdString(category));
}

void KeyboardPage::SelectCategory(int category) {
    m_categories->setCurrentRow(category);
    FillCommands();
}

void KeyboardPage::SelectBinding(int binding) {
    const std::string category = CategoryOf(m_model->Bindings().at(static_cast<size_t>(binding)).name);
    const auto& categories = m_model->Categories();
    const auto it = std::find(categories.begin(), categories.end(), category);
    if (it == categories.end()) return;
    const int index = static_cast<int>(it - categories.begin());
    if (m_categories->currentRow() != index) SelectCategory(index);
    for (int i = 0; i < m_commands->topLevelItemCount(); ++i) {
        if (m_commands->topLevelItem(i)->data(0, kBindingRole).toInt() == binding) {
            m_commands->setCurrentItem(m_commands->topLevelItem(i));
        }
    }
}

bool KeyboardPage::InUserCategory() const { return m_categories->currentRow() == m_model->UserDefinedCategory(); }

void KeyboardPage::FillCommands() {
    const int keep = SelectedBinding();
    {
        const QSignalBlocker block(m_commands);
        m_commands->clear();
        for (const KeyboardPageModel::Row& row : m_model->Rows(m_categories->currentRow())) {
            QString text = QString::fromStdString(row.command);
            if (row.context != KeyboardPageModel::kNoContext) text += QString(" (%1)").arg(kContextNames[row.context]);
            auto* item = new QTreeWidgetItem(m_commands, {text, QString::fromStdString(row.keyText)});
            item->setData(0, kBindingRole, row.binding);
            item->setData(0, kContextRole, row.context);
            if (row.binding == keep) m_commands->setCurrentItem(item);
        }
    }
    m_userButtons->setEnabled(InUserCategory());
    OnCommandSelected();
}

int KeyboardPage::SelectedBinding() const {
    const QTreeWidgetItem* item = m_commands != nullptr ? m_commands->currentItem() : nullptr;
    return item != nullptr ? item->data(0, kBindingRole).toInt() : -1;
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
        m_capture->SetContext(m_commands->currentItem()->data(0, kContextRole).toInt());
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
            const int dot = static_cast<int>(b.name.find('.'));
            QString name = QString::fromStdString(b.name.substr(static_cast<size_t>(dot) + 1)).section('\t', 0, 0);
            m_userName->setText(name.replace('_', ' '));
            const int context = m_commands->currentItem()->data(0, kContextRole).toInt();
            m_userContext->setCurrentIndex(context >= 1 && context <= 3 ? context : 0);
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
    const KeyboardPageModel::Conflict conflict = m_model->CheckConflict(code);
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

void KeyboardPage::OnNewUserCommand() {
    QString name = m_userName->text().trimmed();
    if (name.isEmpty()) name = "Command";
    const int binding = m_model->AddUserCommand(name.toStdString(), m_userContext->currentIndex(), std::string());
    FillCategories();
    SelectCategory(m_model->UserDefinedCategory());
    SelectBinding(binding);
    m_userText->setFocus();
    emit edited();
}

void KeyboardPage::OnDeleteUserCommand() {
    if (!InUserCategory()) return;
    m_model->DeleteUserCommand(SelectedBinding());
    FillCategories();
    SelectCategory(m_model->UserDefinedCategory());
    emit edited();
}

void KeyboardPage::OnMoveUserCommand(bool up) {
    const int binding = SelectedBinding();
    if (!InUserCategory() || !m_model->MoveUserCommand(binding, up)) return;
    FillCommands();
    SelectBinding(up ? binding - 1 : binding + 1);
    emit edited();
}

void KeyboardPage::OnRename() {
    const int binding = SelectedBinding();
    const QString name = m_userName->text().trimmed();
    if (!InUserCategory() || binding < 0 || name.isEmpty()) return;
    m_model->ChangeUserCommand(binding, name.toStdString(), m_userContext->currentIndex());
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
    emit edited();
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

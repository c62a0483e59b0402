#include "app/ui/CustomizeDialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

namespace vantra {
namespace {

constexpr int kCommandRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;  // a toolbar's caption or a menu's key
constexpr int kMenuRole = Qt::UserRole + 2;  // a menu's id
const QString kSeparatorText = QStringLiteral("\u2500\u2500\u2500\u2500 separator \u2500\u2500\u2500\u2500");

// A command without a picture keeps its name in line with the others'.
QIcon IconOrBlank(const QIcon& icon) {
    if (!icon.isNull()) return icon;
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

CustomizeDialog::CustomizeDialog(ToolbarButtons buttons, std::map<std::string, bool> shown, Catalog catalog,
                                 QWidget* parent)
    : QDialog(parent), m_buttons(std::move(buttons)), m_shown(std::move(shown)), m_catalog(std::move(catalog)) {
    setObjectName("CustomizeDialog");
    setWindowTitle("Customize");
    auto* columns = new QHBoxLayout;
    columns->addWidget(BuildToolbarColumn(), 2);
    columns->addWidget(BuildButtonColumn(), 3);
    columns->addWidget(BuildCommandColumn(), 3);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(box);
    resize(820, 480);
    m_toolbars->setCurrentRow(0);
    ShowCategory();
}

QWidget* CustomizeDialog::BuildToolbarColumn() {
    auto* column = new QWidget(this);
    m_toolbars = new QListWidget(column);
    m_toolbars->setObjectName("ToolbarList");
    for (const std::string& caption : m_buttons.Captions()) {
        auto* item = new QListWidgetItem(QString::fromStdString(caption), m_toolbars);
        item->setData(kKeyRole, QString::fromStdString(caption));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_shown[caption] ? Qt::Checked : Qt::Unchecked);
    }
    for (int menu : m_buttons.Menus()) AddMenuRow(menu);
    m_toolbars->setToolTip("Tick a toolbar to show it; choose a toolbar or a menu to change its buttons");
    connect(m_toolbars, &QListWidget::currentRowChanged, this, [this] { ShowToolbar(0); });
    connect(m_toolbars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (item->data(kMenuRole).toInt() != 0) return;
        m_shown[item->data(kKeyRole).toString().toStdString()] = item->checkState() == Qt::Checked;
    });
    m_menuName = new QLineEdit(column);
    m_menuName->setObjectName("MenuName");
    m_menuName->setToolTip("The name the chosen menu's button shows");
    connect(m_menuName, &QLineEdit::textEdited, this, &CustomizeDialog::RenameCurrentMenu);
    m_menuNameLabel = Label("Menu &name:", m_menuName, column);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label("&Toolbars:", m_toolbars, column));
    layout->addWidget(m_toolbars, 1);
    layout->addWidget(m_menuNameLabel);
    layout->addWidget(m_menuName);
    return column;
}

// A menu of the user's is listed after the toolbars; choosing it shows its
// commands in the Buttons column, where they are edited as a toolbar's.
void CustomizeDialog::AddMenuRow(int menu) {
    auto* item = new QListWidgetItem(NameOf(menu), m_toolbars);
    item->setData(kKeyRole, QString::fromStdString(ToolbarButtons::MenuKey(menu)));
    item->setData(kMenuRole, menu);
    item->setToolTip("A menu of your own: its commands are listed under Buttons");
}

int CustomizeDialog::CurrentMenu() const {
    const QListWidgetItem* item = m_toolbars->currentItem();
    return item != nullptr ? item->data(kMenuRole).toInt() : 0;
}

void CustomizeDialog::RenameCurrentMenu(const QString& name) {
    const int menu = CurrentMenu();
    if (menu == 0 || !m_buttons.RenameMenu(menu, name.toStdString())) return;
    m_toolbars->currentItem()->setText(NameOf(menu));
}

// Menus are marked in the lists, as their buttons open a menu.
QString CustomizeDialog::NameOf(int command) const {
    if (command == kNewMenu) return "New Menu";
    if (ToolbarButtons::IsUserMenu(command)) return QString::fromStdString(m_buttons.MenuName(command)) + " \u25BE";
    if (ToolbarButtons::IsMenu(command)) return m_catalog.text(command) + " \u25BE";
    return m_catalog.text(command);
}

QWidget* CustomizeDialog::BuildButtonColumn() {
    auto* column = new QWidget(this);
    m_buttonList = new QListWidget(column);
    m_buttonList->setObjectName("ButtonList");
    connect(m_buttonList, &QListWidget::currentRowChanged, this, [this] { UpdateStates(); });
    m_remove = new QPushButton("&Remove", column);
    m_up = new QPushButton("Move &Up", column);
    m_down = new QPushButton("Move &Down", column);
    m_separator = new QPushButton("Add &Separator", column);
    m_reset = new QPushButton("R&eset", column);
    m_remove->setToolTip("Take the chosen button off the toolbar");
    m_separator->setToolTip("Put a separator below the chosen button");
    m_reset->setToolTip("Give the toolbar its first set of buttons back");
    auto remove = [this](const std::string& caption, size_t row) { return m_buttons.Remove(caption, row); };
    connect(m_remove, &QPushButton::clicked, this,
            [this, remove] { Edit(remove, std::max(m_buttonList->currentRow() - 1, 0)); });
    connect(m_up, &QPushButton::clicked, this, [this] {
        Edit([this](const std::string& c, size_t row) { return m_buttons.Move(c, row, -1); },
             m_buttonList->currentRow() - 1);
    });
    connect(m_down, &QPushButton::clicked, this, [this] {
        Edit([this](const std::string& c, size_t row) { return m_buttons.Move(c, row, 1); },
             m_buttonList->currentRow() + 1);
    });
    connect(m_separator, &QPushButton::clicked, this, [this] {
        Edit([this](const std::string& c, size_t row) {
                 return m_buttons.Insert(c, m_buttonList->count() == 0 ? 0 : row + 1, ToolbarButtons::kSeparator);
             },
             m_buttonList->currentRow() + 1);
    });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_buttons.Reset(CurrentToolbar());
        ShowToolbar(0);
    });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_remove, m_up, m_down}) buttons->addWidget(b);
    auto* more = new QHBoxLayout;
    more->addWidget(m_separator);
    more->addWidget(m_reset);
    more->addStretch(1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    m_buttonLabel = Label("&Buttons:", m_buttonList, column);
    layout->addWidget(m_buttonLabel);
    layout->addWidget(m_buttonList, 1);
    layout->addLayout(buttons);
    layout->addLayout(more);
    return column;
}

QWidget* CustomizeDialog::BuildCommandColumn() {
    auto* column = new QWidget(this);
    m_category = new QComboBox(column);
    m_category->setObjectName("CategoryBox");
    for (const Category& category : m_catalog.categories) m_category->addItem(category.name);
    connect(m_category, &QComboBox::currentIndexChanged, this, [this] { ShowCategory(); });
    m_commands = new QListWidget(column);
    m_commands->setObjectName("CommandList");
    connect(m_commands, &QListWidget::currentRowChanged, this, [this] { UpdateStates(); });
    connect(m_commands, &QListWidget::itemDoubleClicked, this, [this] { AddCommand(); });
    m_add = new QPushButton("&Add", column);
    m_add->setToolTip("Put the chosen command on the toolbar below the chosen button");
    connect(m_add, &QPushButton::clicked, this, [this] { AddCommand(); });
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(m_add);
    addRow->addStretch(1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label("&Commands:", m_category, column));
    layout->addWidget(m_category);
    layout->addWidget(m_commands, 1);
    layout->addLayout(addRow);
    return column;
}

std::string CustomizeDialog::CurrentToolbar() const {
    const QListWidgetItem* item = m_toolbars->currentItem();
    return item != nullptr ? item->data(kKeyRole).toString().toStdString() : std::string();
}

void CustomizeDialog::ShowToolbar(int selectRow) {
    const int menu = CurrentMenu();
    m_buttonLabel->setText(menu != 0 ? "Menu &items:" : "&Buttons:");
    m_menuNameLabel->setEnabled(menu != 0);
    m_menuName->setEnabled(menu != 0);
    m_menuName->setText(menu != 0 ? QString::fromStdString(m_buttons.MenuName(menu)) : QString());
    m_buttonList->clear();
    for (int command : m_buttons.Buttons(CurrentToolbar())) {
        auto* item = command == ToolbarButtons::kSeparator
                         ? new QListWidgetItem(kSeparatorText, m_buttonList)
                         : new QListWidgetItem(IconOrBlank(m_catalog.icon(command)), NameOf(command), m_buttonList);
        item->setData(kCommandRole, command);
    }
    if (m_buttonList->count() > 0) m_buttonList->setCurrentRow(std::clamp(selectRow, 0, m_buttonList->count() - 1));
    UpdateStates();
}

void CustomizeDialog::ShowCategory() {
    m_commands->clear();
    const int index = m_category->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_catalog.categories.size())) return;
    for (int command : m_catalog.categories[static_cast<size_t>(index)].commands) {
        const QIcon icon = command == kNewMenu ? QIcon() : m_catalog.icon(command);
        auto* item = new QListWidgetItem(IconOrBlank(icon), NameOf(command), m_commands);
        item->setData(kCommandRole, command);
    }
    UpdateStates();
}

void CustomizeDialog::UpdateStates() {
    const std::string caption = CurrentToolbar();
    const int row = m_buttonList->currentRow();
    const bool chosen = row >= 0;
    m_remove->setEnabled(chosen);
    m_up->setEnabled(chosen && row > 0);
    m_down->setEnabled(chosen && row + 1 < m_buttonList->count());
    m_separator->setEnabled(!caption.empty());
    m_reset->setEnabled(CurrentMenu() == 0 && m_buttons.IsCustomized(caption));
    const QListWidgetItem* command = m_commands->currentItem();
    m_add->setEnabled(command != nullptr && CanAdd(command->data(kCommandRole).toInt()));
}

// Whether Add would put the command where the Buttons column shows: tried
// on a copy.
bool CustomizeDialog::CanAdd(int command) const {
    ToolbarButtons trial = m_buttons;
    const size_t at = m_buttonList->count() == 0 ? 0 : static_cast<size_t>(m_buttonList->currentRow() + 1);
    if (command == kNewMenu) return trial.InsertNewMenu(CurrentToolbar(), at, "New Menu") != 0;
    return trial.Insert(CurrentToolbar(), at, command);
}

// A new menu goes on the toolbar and is chosen at once, to be named and
// filled.
void CustomizeDialog::AddCommand() {
    const QListWidgetItem* command = m_commands->currentItem();
    if (command == nullptr) return;
    const int id = command->data(kCommandRole).toInt();
    const size_t at = m_buttonList->count() == 0 ? 0 : static_cast<size_t>(m_buttonList->currentRow() + 1);
    if (id != kNewMenu) {
        if (m_buttons.Insert(CurrentToolbar(), at, id)) ShowToolbar(static_cast<int>(at));
        return;
    }
    const int menu = m_buttons.InsertNewMenu(CurrentToolbar(), at, "New Menu");
    if (menu == 0) return;
    AddMenuRow(menu);
    m_toolbars->setCurrentRow(m_toolbars->count() - 1);
    m_menuName->setFocus();
    m_menuName->selectAll();
}

void CustomizeDialog::Edit(const std::function<bool(const std::string&, size_t)>& edit, int rowAfter) {
    const int row = m_buttonList->currentRow();
    if (!edit(CurrentToolbar(), static_cast<size_t>(std::max(row, 0)))) return;
    // A menu whose button went is gone from the list of menus.
    const std::vector<int> menus = m_buttons.Menus();
    for (int i = m_toolbars->count() - 1; i >= 0; --i) {
        const int menu = m_toolbars->item(i)->data(kMenuRole).toInt();
        if (menu != 0 && std::find(menus.begin(), menus.end(), menu) == menus.end()) delete m_toolbars->takeItem(i);
    }
    ShowToolbar(rowAfter);
}

}  // namespace vantra

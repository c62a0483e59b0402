#include "prefs/TreePropertySheet.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <QVBoxLayout>

#include "controls/ResizableBases.h"
#include "controls/logic/DialogPlacement.h"
#include "prefs/PropertyPage.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {

namespace {
constexpr int kPageRole = Qt::UserRole;

// The narrowest the page tree may be: wide enough for its widest page name
// beside its picture and indentation, whether its branch is open or not.
int NarrowestTree(const QTreeWidget& tree) {
    const int icon = tree.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &tree);
    int widest = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it != nullptr; ++it) {
        int depth = tree.rootIsDecorated() ? 1 : 0;
        for (const QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent()) ++depth;
        const int name = tree.fontMetrics().horizontalAdvance((*it)->text(0));
        widest = std::max(widest, depth * tree.indentation() + icon + name);
    }
    // The item's own margins and the tree's frame on both sides.
    return widest + 16 + 2 * tree.frameWidth();
}

}  // namespace

TreePropertySheet::TreePropertySheet(const QString& title, QWidget* parent)
    : QDialog(parent),
      m_tree(new QTreeWidget(this)),
      m_stack(new QStackedWidget(this)),
      m_emptyBranch(new QLabel(QString::fromUtf8(kEmptyBranchText), this)),
      m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                                     this)) {
    setWindowTitle(title);
    setMinimumSize(kMinWidth, kMinHeight);
    setSizeGripEnabled(true);
    m_tree->setHeaderHidden(true);
    m_tree->setObjectName(QStringLiteral("pageTree"));
    m_emptyBranch->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_emptyBranch);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_stack);
    m_splitter->setChildrenCollapsible(false);
    m_tree->setMinimumWidth(kMinTreeWidth);
    m_splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ApplyButton(), &QPushButton::clicked, this, &TreePropertySheet::OnApply);
    ApplyButton()->setEnabled(false);
    // The tree keeps its width when the sheet is resized; dragging the
    // splitter changes it.
    m_splitter->installEventFilter(this);
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this](int pos, int) { m_treeWidth = std::max({pos, kMinTreeWidth, NarrowestTree(*m_tree)}); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { ShowItem(item); });
}

QPushButton* TreePropertySheet::ApplyButton() const { return m_buttons->button(QDialogButtonBox::Apply); }

void TreePropertySheet::SetApplyButtonShown(bool shown) { ApplyButton()->setVisible(shown); }

void TreePropertySheet::SetupTooltips(int delayMs, int style) {
    for (PropertyPage* page : m_pages) page->SetupTooltips(delayMs, style);
}

void TreePropertySheet::FollowSettings(ConfigSettingsTable& table) {
    SetupTooltips(table.GetSettingInt(129), table.GetSettingInt(130));
    m_placementTable = &table;
    // A placement already on screen is the window system's; only a sheet
    // about to open moves.
    if (!isVisible()) ResizableState::RestorePlacement(*this, table.GetSettingString(DialogPlacement::kSetting));
}

PropertyPage* TreePropertySheet::Page(int index) const {
    return index >= 0 && index < PageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

QTreeWidgetItem* TreePropertySheet::BranchItem(const QString& branch) {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (item->text(0) == branch) return item;
    }
    auto* item = new QTreeWidgetItem(m_tree, QStringList{branch});
    item->setData(0, kPageRole, -1);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    return item;
}

void TreePropertySheet::AddPage(PropertyPage* page) {
    const int index = PageCount();
    m_pages.push_back(page);
    m_stack->addWidget(page);
    const QString caption = page->Caption();
    const qsizetype split = caption.indexOf(QStringLiteral("::"));
    QTreeWidgetItem* item = nullptr;
    if (split < 0) {
        // A page may stand for a branch its later pages are filed under.
        for (int i = 0; i < m_tree->topLevelItemCount() && !item; ++i) {
            QTreeWidgetItem* top = m_tree->topLevelItem(i);
            if (top->text(0) == caption && top->data(0, kPageRole).toInt() < 0) item = top;
        }
        if (!item) item = new QTreeWidgetItem(m_tree, QStringList{caption});
    } else {
        QTreeWidgetItem* branch = BranchItem(caption.left(split));
        item = new QTreeWidgetItem(branch, QStringList{caption.mid(split + 2)});
        if (branch->text(0) == QLatin1String("Fonts") || branch->text(0) == QLatin1String("Format")) {
            branch->setExpanded(true);
        }
    }
    item->setData(0, kPageRole, index);
    // The pages have no pictures of their own: each shows the tree's page
    // picture (a page filed under a branch as well as one standing alone).
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    m_items.push_back(item);
    // A page may come with a change made before it was added (a recorded
    // macro on the Keyboard page).
    connect(page, &PropertyPage::changed, this, [this] { ApplyButton()->setEnabled(true); });
    if (page->IsModified()) ApplyButton()->setEnabled(true);
    if (m_active < 0) SetActivePage(0);
}

void TreePropertySheet::SetActivePage(int index) {
    if (m_pages.empty()) return;
    if (index < 0 || index >= PageCount()) index = 0;
    m_tree->setCurrentItem(m_items[static_cast<size_t>(index)]);
    ShowItem(m_items[static_cast<size_t>(index)]);
}

void TreePropertySheet::ShowItem(QTreeWidgetItem* item) {
    if (!item) return;
    const int index = item->data(0, kPageRole).toInt();
    if (index < 0 || index >= PageCount()) {
        m_stack->setCurrentWidget(m_emptyBranch);
        return;
    }
    if (index == m_active && m_stack->currentWidget() == m_pages[static_cast<size_t>(index)]) return;
    m_active = index;
    PropertyPage* page = m_pages[static_cast<size_t>(index)];
    page->OnSetActive();
    m_stack->setCurrentWidget(page);
}

// A tree is never set, nor reported, narrower than its widest page name:
// a width stored by a sheet that squeezed it opens readable again.
void TreePropertySheet::SetTreeWidth(int pixels) {
    m_treeWidth = std::max({pixels, kMinTreeWidth, NarrowestTree(*m_tree)});
    if (!m_shown) return;
    const int total = std::max({m_splitter->width(), width(), kMinWidth});
    m_splitter->setSizes({m_treeWidth, std::max(total - m_treeWidth, 1)});
}

int TreePropertySheet::TreeWidth() const {
    const int shown = m_shown ? m_splitter->sizes().value(0, m_treeWidth) : m_treeWidth;
    return std::max(shown, NarrowestTree(*m_tree));
}

// The splitter takes sizes only once it is laid out.
void TreePropertySheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // The splitter never squeezes the tree below its page names.
    m_tree->setMinimumWidth(std::max(kMinTreeWidth, NarrowestTree(*m_tree)));
    m_treeWidth = std::max(m_treeWidth, m_tree->minimumWidth());
    // Wide enough for the tree at its width beside the widest page, and as
    // tall as the tallest page's rows need: a sheet never opens (nor is
    // dragged) smaller than its pages, whose rows would overlap.
    const int needed = m_treeWidth + m_splitter->handleWidth() + m_stack->minimumSizeHint().width() +
                       layout()->contentsMargins().left() + layout()->contentsMargins().right();
    const QSize least = layout()->minimumSize();
    setMinimumSize(std::max(kMinWidth, least.width()), std::max(kMinHeight, least.height()));
    if (width() < needed || height() < minimumHeight()) resize(std::max(width(), needed), std::max(height(), minimumHeight()));
    SetTreeWidth(m_treeWidth);
}

bool TreePropertySheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_splitter && event->type() == QEvent::Resize && m_shown) SetTreeWidth(m_treeWidth);
    return QDialog::eventFilter(watched, event);
}

// F1 outside the pages (on the tree, say) asks for the page on show; on a
// page, the page answers for the control with the focus.
void TreePropertySheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (PropertyPage* page = Page(m_active)) page->RequestHelp(0);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TreePropertySheet::OnApply() {
    if (PropertyPage* page = Page(m_active)) page->OnApply();
    emit applied(m_active);
    for (PropertyPage* page : m_pages) page->SetModified(false);
    ApplyButton()->setEnabled(false);
}

void TreePropertySheet::accept() {
    for (PropertyPage* page : m_pages) page->OnApply();
    QDialog::accept();
}

// However the sheet closes, the next one opens where it was.
void TreePropertySheet::done(int result) {
    if (m_placementTable != nullptr && isVisible()) {
        m_placementTable->SetSettingString(DialogPlacement::kSetting, ResizableState::StorePlacement(*this), 0);
    }
    QDialog::done(result);
}

}  // namespace vantra

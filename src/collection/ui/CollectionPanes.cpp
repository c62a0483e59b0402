#include "collection/ui/CollectionPanes.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QToolBar>
#include <algorithm>

#include "collection/CCollectionDoc.h"
#include "collection/ui/CollectionView.h"

namespace vantra {
namespace {

constexpr int kChooserWidth = 160;

}  // namespace

CollectionPanes::CollectionPanes(QMainWindow* window) : QObject(window), m_window(window) {
    m_bar = new QToolBar("Filter text", window);
    m_bar->setObjectName("FilterBar");
    m_bar->addWidget(new QLabel("Filter text: ", m_bar));
    m_edit = new QLineEdit(m_bar);
    m_edit->setObjectName("FilterText");
    m_edit->setClearButtonEnabled(true);
    m_edit->setMinimumWidth(260);
    m_edit->setToolTip("Every open collection shows the tunes whose cells contain this text");
    m_bar->addWidget(m_edit);
    // The bar comes and goes with the collections' Filter Window, which
    // also clears the filters: not from the toolbars' menu.
    m_bar->toggleViewAction()->setVisible(false);
    window->addToolBarBreak(Qt::TopToolBarArea);
    window->addToolBar(Qt::TopToolBarArea, m_bar);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    // Enter opens what the filter found, in the collection worked in.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_active) m_active->OpenFound();
    });
    // A layout restored with the bar in it shows or hides it too.
    connect(m_bar, &QToolBar::visibilityChanged, this, [this] { ApplyFilter(); });

    m_chooserPane = new QDockWidget("Field Chooser", window);
    m_chooserPane->setObjectName("FieldChooser");
    m_chooser = new QListWidget(m_chooserPane);
    m_chooser->setToolTip("The hidden columns of the active collection: double-click one to show it again");
    m_chooserPane->setWidget(m_chooser);
    window->addDockWidget(Qt::RightDockWidgetArea, m_chooserPane);
    connect(m_chooser, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (m_active) m_active->ShowColumn(item->data(Qt::UserRole).toInt());
    });
    HideAll();
}

void CollectionPanes::AddView(CollectionView* view) {
    m_views.emplace_back(view, view);
    connect(view, &QObject::destroyed, this, &CollectionPanes::ViewGone);
    connect(view, &CollectionView::ColumnsChanged, this, [this, view] {
        if (m_active == view) FillChooser();
    });
    if (view->Document().Model().Layout().m_filterShown && !FilterShown()) ShowFilter(true);
    else view->SetFilterText(FilterShown() ? m_edit->text() : QString());
}

void CollectionPanes::Activate(CollectionView* view) {
    m_active = view;
    if (view != nullptr) view->SetFilterWindowShown(FilterShown());
    FillChooser();
}

void CollectionPanes::ToggleFilter(CollectionView* view) {
    const bool shown = !FilterShown();
    ShowFilter(shown);
    if (view != nullptr) {
        view->SetFilterWindowShown(shown);
        view->Changed();
    }
    if (shown) {
        m_edit->setFocus();
        m_edit->end(false);
    }
}

bool CollectionPanes::FilterShown() const { return !m_bar->isHidden(); }

void CollectionPanes::ToggleFieldChooser() {
    m_chooserPane->setVisible(m_chooserPane->isHidden());
    // Narrow the first time it shows: it lists a few column names.
    if (!m_chooserSized && !m_chooserPane->isHidden()) {
        m_window->resizeDocks({m_chooserPane}, {kChooserWidth}, Qt::Horizontal);
        m_chooserSized = true;
    }
    FillChooser();
}

bool CollectionPanes::FieldChooserShown() const { return !m_chooserPane->isHidden(); }

void CollectionPanes::HideAll() {
    m_bar->hide();
    m_chooserPane->hide();
    ApplyFilter();
}

void CollectionPanes::ShowFilter(bool shown) {
    m_bar->setVisible(shown);
    ApplyFilter();
}

void CollectionPanes::ApplyFilter() {
    const QString text = FilterShown() ? m_edit->text() : QString();
    for (const auto& [id, view] : m_views) view->SetFilterText(text);
}

// A collection window closing while the bar shows takes the bar away, and
// with it the filters of the other collections.
void CollectionPanes::ViewGone(QObject* gone) {
    std::erase_if(m_views, [gone](const auto& entry) { return entry.first == gone; });
    if (FilterShown()) ShowFilter(false);
}

void CollectionPanes::FillChooser() {
    m_chooser->clear();
    if (!m_active) return;
    for (const CollectionColumnState& column : m_active->Document().Model().Layout().m_columns) {
        if (column.m_visible) continue;
        const QString caption = column.m_caption.empty() ? QString("(context)") : QString::fromStdString(column.m_caption);
        auto* item = new QListWidgetItem(caption);
        item->setData(Qt::UserRole, column.m_column);
        m_chooser->addItem(item);
    }
}

}  // namespace vantra

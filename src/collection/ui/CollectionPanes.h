#pragma once

#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

class QDockWidget;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QToolBar;

namespace vantra {

class CollectionView;

// The filter bar and the field chooser of the main window, which every
// collection window shares. The text typed into the filter bar filters
// every open collection while the bar shows; hidden, the bar filters none
// and keeps its text for the next time it shows. Closing a collection
// window while the bar shows hides it. The field chooser lists the hidden
// columns of the active collection window, which a double click shows
// again. Each collection keeps whether the filter bar showed for it.
class CollectionPanes : public QObject {
    Q_OBJECT
public:
    // Puts the two panes, hidden, on the window.
    explicit CollectionPanes(QMainWindow* window);

    // A collection window that opened: filtered as the bar says; one saved
    // with its filter window shown brings the bar up.
    void AddView(CollectionView* view);
    // The window worked in now (null when it is no collection).
    void Activate(CollectionView* view);

    // Filter Window, for a collection window: shows the bar with the text
    // it keeps, or hides it and clears every collection's filter.
    void ToggleFilter(CollectionView* view);
    bool FilterShown() const;
    void ToggleFieldChooser();
    bool FieldChooserShown() const;
    // Both panes hidden, whatever a restored window layout shows: a
    // collection brings the filter bar up.
    void HideAll();

    QToolBar* FilterBar() const { return m_bar; }
    QLineEdit* FilterEdit() const { return m_edit; }
    QDockWidget* ChooserPane() const { return m_chooserPane; }
    QListWidget* Chooser() const { return m_chooser; }

private:
    void ShowFilter(bool shown);
    // The bar's text while it shows, nothing while it is hidden, in every
    // collection window.
    void ApplyFilter();
    void ViewGone(QObject* gone);
    void FillChooser();

    QMainWindow* m_window;
    QToolBar* m_bar = nullptr;
    QLineEdit* m_edit = nullptr;
    QDockWidget* m_chooserPane = nullptr;
    QListWidget* m_chooser = nullptr;
    // Each view with the object it is as a QObject, taken when it came: the
    // view is no more a CollectionView by the time it says it is destroyed.
    std::vector<std::pair<const QObject*, CollectionView*>> m_views;
    QPointer<CollectionView> m_active;
    bool m_chooserSized = false;
};

}  // namespace vantra

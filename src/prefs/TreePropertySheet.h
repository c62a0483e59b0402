#pragma once

#include <vector>

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vantra {

class ConfigSettingsTable;
class PropertyPage;

// A modal property sheet whose pages are listed in a tree on the left
// instead of tabs. A page captioned "branch::name" is filed as "name" under
// the item "branch" (the page captioned "branch" itself when there is one);
// the branches "Fonts" and "Format" open expanded. The caller adds the
// pages, chooses the start page and tree width, and reads back which page
// was showing and how wide the tree was when the sheet closed.
class TreePropertySheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 468;
    static constexpr int kMinHeight = 448;
    static constexpr int kMinTreeWidth = 20;
    static constexpr const char* kEmptyBranchText = "Select a sub-page";

    explicit TreePropertySheet(const QString& title, QWidget* parent = nullptr);

    // Adds a page (the sheet takes it) at the next index.
    void AddPage(PropertyPage* page);
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    PropertyPage* Page(int index) const;
    // An index the sheet has no page for shows the first page.
    void SetActivePage(int index);
    int ActivePage() const { return m_active; }
    void SetTreeWidth(int pixels);
    int TreeWidth() const;
    void SetApplyButtonShown(bool shown);
    // The user's tooltip delay (ms) and style (0 rich, 1 classic) for every page.
    void SetupTooltips(int delayMs, int style);
    // Follows the user's settings: the pages added so far take the tooltip
    // delay and style (settings 129 and 130), and the sheet opens at the
    // rectangle where the last sheet was closed (setting 313), which it
    // stores in its turn when it closes.
    void FollowSettings(ConfigSettingsTable& table);
    QTreeWidget* Tree() const { return m_tree; }
    QPushButton* ApplyButton() const;
    QDialogButtonBox* Buttons() const { return m_buttons; }

    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Apply was pressed; the active page has taken its fields.
    void applied(int activePage);

private:
    QTreeWidgetItem* BranchItem(const QString& branch);
    void ShowItem(QTreeWidgetItem* item);
    void OnApply();

    std::vector<PropertyPage*> m_pages;
    std::vector<QTreeWidgetItem*> m_items;
    QTreeWidget* m_tree;
    QStackedWidget* m_stack;
    QLabel* m_emptyBranch;
    QSplitter* m_splitter;
    QDialogButtonBox* m_buttons;
    int m_active = -1;
    int m_treeWidth = 150;
    bool m_shown = false;
    ConfigSettingsTable* m_placementTable = nullptr;
};

}  // namespace vantra

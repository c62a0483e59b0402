#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QSplitter;
class QStyle;
class QTabWidget;

namespace vantra {

class ChildFrame;

// The document windows as tabs in tab groups: each group is a tab widget,
// the groups stand in a splitter (one above another or side by side). One
// window is active: the current tab of the group that was used last.
// Without the tab row the windows are windows of their own inside the area
// instead (all of them one group), which can be maximised, cascaded, tiled
// and minimised; the active one is the one used last.
class DocumentArea : public QWidget {
    Q_OBJECT
public:
    explicit DocumentArea(QWidget* parent = nullptr);

    // Adds a window as a tab of the active group and activates it.
    void AddFrame(ChildFrame* frame);
    // Removes the window's tab (the window is not deleted); an emptied group
    // other than the last one goes away.
    void RemoveFrame(ChildFrame* frame);
    void Activate(ChildFrame* frame);
    ChildFrame* ActiveFrame() const;
    // Every window in tab order: group after group, tab after tab.
    std::vector<ChildFrame*> FramesInTabOrder() const;
    int GroupCount() const;
    int GroupOf(ChildFrame* frame) const;
    bool IsHorizontalSplit() const;

    // Moves the active window into a new group below (horizontal) or beside
    // the others; false when there is no window or it is alone in its group.
    bool NewGroup(bool horizontal);
    // Moves the active window into the neighbouring group.
    bool MoveToGroup(int delta);
    bool CanMoveToGroup(int delta) const;
    bool CanMakeNewGroup() const;

    // The windows of one group in tab order, and the group's current tab
    // (-1 when the group is empty or does not exist).
    std::vector<ChildFrame*> FramesOfGroup(int group) const;
    int CurrentIndexOfGroup(int group) const;
    // The groups' sizes in pixels along the split (heights when the groups
    // stand one above another), and giving them back; a list of another
    // length than the groups' changes nothing.
    std::vector<int> GroupSizes() const;
    void SetGroupSizes(const std::vector<int>& sizes);
    // Puts a window into the group of an index, making empty groups up to
    // it; the split's direction is set when the second group comes. The
    // group becomes the active one, so windows added next join it.
    void PlaceInGroup(ChildFrame* frame, int group, bool horizontal);
    // The groups of a project, made with their direction and sizes before
    // its windows open, so that each window is laid out once, in its own
    // group at its own width. Only while the area holds no window.
    void MakeGroups(int count, bool horizontal, const std::vector<int>& sizes);
    // Makes a group the active one: windows added next join it.
    void UseGroup(int group);
    // Removes the groups left without windows (the last one stays).
    void RemoveEmptyGroups();

    // The window after (delta 1) or before (-1) the active one in tab order,
    // the last followed by the first; null without windows.
    ChildFrame* NeighbourFrame(int delta) const;

    // The tab rows at the top of their groups or at the bottom.
    void SetTabRowAtBottom(bool bottom);
    bool TabRowAtBottom() const { return m_tabRowAtBottom; }

    // Whether the windows are tabs (setting 316) or windows of their own.
    // Turning the tabs off shows the active window maximised; turning them
    // on puts every window into one tab group in the order they opened.
    void SetTabsVisible(bool visible);
    bool TabsVisible() const { return m_tabsVisible; }

    // Without tabs: whether a score window opens maximised when no other
    // score window is open (setting 307); later windows open maximised when
    // the active one is.
    void SetFirstWindowMaximised(std::function<bool()> maximised) { m_firstWindowMaximised = std::move(maximised); }
    // Without tabs: whether the window is maximised; false with tabs.
    bool IsMaximised(ChildFrame* frame) const;
    // Without tabs: maximises the window; false with tabs (a tab fills the
    // area already).
    bool Maximise(ChildFrame* frame);
    // Without tabs: the window's place in the area's own coordinates (its
    // frame and title bar included); an empty rectangle with tabs.
    QRect WindowGeometry(ChildFrame* frame) const;
    QMdiArea* WindowsArea() const { return m_windows; }
    // Without tabs: the windows not minimised, overlapping from the top left
    // down to the active one; side by side in columns (vertically) or one
    // above another in rows (horizontally), the active one first; and the
    // minimised ones in a row along the bottom. False with tabs or without
    // a window to arrange.
    bool Cascade();
    bool Tile(bool horizontally);
    bool ArrangeIcons();

    // Shows the window's title, colour and icon on its tab.
    void UpdateTab(ChildFrame* frame);

signals:
    void ActiveFrameChanged(ChildFrame* frame);
    // The user asked to close a tab (its close button or a middle click).
    void CloseRequested(ChildFrame* frame);
    // The user asked for a tab's context menu at a screen position.
    void TabMenuRequested(ChildFrame* frame, QPoint globalPos);
    // The user asked for the menu of the tab row's free space.
    void TabRowMenuRequested(QPoint globalPos);

private:
    QTabWidget* MakeGroup(int index = -1);
    QTabWidget* GroupWidget(int index) const;
    QTabWidget* TabWidgetOf(ChildFrame* frame) const;
    void SetActiveGroup(QTabWidget* group);
    void OnFocusChanged(QWidget* now);
    // The windows without tabs.
    QMdiSubWindow* SubWindowOf(ChildFrame* frame) const;
    void AddWindow(ChildFrame* frame, bool maximised);
    void RemoveWindow(ChildFrame* frame);
    // The windows not minimised, the active one first, then down the stack.
    std::vector<QMdiSubWindow*> WindowsToArrange() const;
    bool CanOpenMaximised(const ChildFrame* frame) const;

    QSplitter* m_splitter;
    QMdiArea* m_windows;
    // The window without tabs used last, which stays the active one while
    // the main window is not the active window.
    QMdiSubWindow* m_activeWindow = nullptr;
    // Keeps the title bar of a maximised window on the window itself.
    QStyle* m_windowStyle;
    std::function<bool()> m_firstWindowMaximised;
    QTabWidget* m_activeGroup = nullptr;
    bool m_tabsVisible = true;
    bool m_tabRowAtBottom = false;
};

}  // namespace vantra

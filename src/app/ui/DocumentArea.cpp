#include "app/ui/DocumentArea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProxyStyle>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/TabColor.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/ColorTabBar.h"
#include "app/ui/TabIcons.h"

namespace vantra {
namespace {

// A tab group: a tab widget with the colour-painting tab row.
class GroupTabWidget : public QTabWidget {
public:
    explicit GroupTabWidget(QWidget* parent) : QTabWidget(parent) {
        auto* bar = new ColorTabBar(this);
        setTabBar(bar);
        setDocumentMode(true);
    }
    ColorTabBar* Bar() const { return static_cast<ColorTabBar*>(tabBar()); }
};

// A maximised window keeps its own title bar (the main window's menu bar
// and title stay the program's), as on a desktop without a menu bar.
class WindowStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Workspace_FillSpaceOnMaximize) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A window's close button (or its system menu's Close) asks the program to
// close the document, with the save question, instead of closing the window.
class CloseToRequest : public QObject {
public:
    CloseToRequest(QObject* owner, std::function<void(QObject*)> request)
        : QObject(owner), m_request(std::move(request)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        event->ignore();
        m_request(watched);
        return true;
    }

private:
    std::function<void(QObject*)> m_request;
};

}  // namespace

DocumentArea::DocumentArea(QWidget* parent)
    : QWidget(parent),
      m_splitter(new QSplitter(Qt::Vertical, this)),
      m_windows(new QMdiArea(this)),
      m_windowStyle(new WindowStyle) {
    m_windowStyle->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    layout->addWidget(m_windows);
    m_windows->hide();
    m_windows->setObjectName("DocumentWindows");
    m_windows->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_windows->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_splitter->setChildrenCollapsible(false);
    m_activeGroup = MakeGroup();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    // The area reports no window while the main window is inactive; the
    // one used last stays the active one.
    connect(m_windows, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window == nullptr || window == m_activeWindow) return;
        m_activeWindow = window;
        emit ActiveFrameChanged(ActiveFrame());
    });
}

// Focus moving into another group's window makes that group the active one.
void DocumentArea::OnFocusChanged(QWidget* now) {
    for (QWidget* w = now; w; w = w->parentWidget()) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (!frame) continue;
        QTabWidget* group = TabWidgetOf(frame);
        if (group && group != m_activeGroup) {
            SetActiveGroup(group);
            emit ActiveFrameChanged(ActiveFrame());
        }
        return;
    }
}

QTabWidget* DocumentArea::MakeGroup(int index) {
    auto* group = new GroupTabWidget(m_splitter);
    connect(group, &QTabWidget::currentChanged, this, [this, group](int) {
        SetActiveGroup(group);
        emit ActiveFrameChanged(ActiveFrame());
    });
    connect(group, &QTabWidget::tabCloseRequested, this, [this, group](int index) {
        if (auto* frame = qobject_cast<ChildFrame*>(group->widget(index))) emit CloseRequested(frame);
    });
    connect(group, &QTabWidget::tabBarClicked, this, [this, group](int index) {
        if (index < 0 || group == m_activeGroup) return;
        SetActiveGroup(group);
        emit ActiveFrameChanged(ActiveFrame());
    });
    group->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(group->tabBar(), &QWidget::customContextMenuRequested, this, [this, group](const QPoint& pos) {
        const int index = group->tabBar()->tabAt(pos);
        auto* frame = qobject_cast<ChildFrame*>(group->widget(index));
        if (!frame) {
            emit TabRowMenuRequested(group->tabBar()->mapToGlobal(pos));
            return;
        }
        Activate(frame);
        emit TabMenuRequested(frame, group->tabBar()->mapToGlobal(pos));
    });
    connect(group->Bar(), &ColorTabBar::MiddleClicked, this, [this, group](int index) {
        if (auto* frame = qobject_cast<ChildFrame*>(group->widget(index))) emit CloseRequested(frame);
    });
    group->setTabPosition(m_tabRowAtBottom ? QTabWidget::South : QTabWidget::North);
    m_splitter->insertWidget(index, group);
    return group;
}

QTabWidget* DocumentArea::GroupWidget(int index) const {
    return qobject_cast<QTabWidget*>(m_splitter->widget(index));
}

int DocumentArea::GroupCount() const { return m_splitter->count(); }

QTabWidget* DocumentArea::TabWidgetOf(ChildFrame* frame) const {
    for (int g = 0; g < GroupCount(); ++g) {
        if (GroupWidget(g)->indexOf(frame) >= 0) return GroupWidget(g);
    }
    return nullptr;
}

int DocumentArea::GroupOf(ChildFrame* frame) const {
    if (SubWindowOf(frame) != nullptr) return 0;
    for (int g = 0; g < GroupCount(); ++g) {
        if (GroupWidget(g)->indexOf(frame) >= 0) return g;
    }
    return -1;
}

bool DocumentArea::IsHorizontalSplit() const { return m_splitter->orientation() == Qt::Vertical; }

void DocumentArea::SetActiveGroup(QTabWidget* group) { m_activeGroup = group; }

void DocumentArea::AddFrame(ChildFrame* frame) {
    if (!m_tabsVisible) {
        connect(frame, &ChildFrame::TabChanged, this, &DocumentArea::UpdateTab);
        AddWindow(frame, CanOpenMaximised(frame));
        return;
    }
    if (!m_activeGroup) m_activeGroup = GroupCount() > 0 ? GroupWidget(0) : MakeGroup();
    connect(frame, &ChildFrame::TabChanged, this, &DocumentArea::UpdateTab);
    const int index = m_activeGroup->addTab(frame, QString());
    UpdateTab(frame);
    m_activeGroup->setCurrentIndex(index);
    emit ActiveFrameChanged(ActiveFrame());
}

void DocumentArea::RemoveFrame(ChildFrame* frame) {
    if (SubWindowOf(frame) != nullptr) {
        disconnect(frame, &ChildFrame::TabChanged, this, &DocumentArea::UpdateTab);
        RemoveWindow(frame);
        emit ActiveFrameChanged(ActiveFrame());
        return;
    }
    QTabWidget* group = TabWidgetOf(frame);
    if (!group) return;
    disconnect(frame, &ChildFrame::TabChanged, this, &DocumentArea::UpdateTab);
    group->removeTab(group->indexOf(frame));
    frame->setParent(nullptr);
    RemoveEmptyGroups();
    emit ActiveFrameChanged(ActiveFrame());
}

void DocumentArea::RemoveEmptyGroups() {
    for (int g = GroupCount() - 1; g >= 0 && GroupCount() > 1; --g) {
        QTabWidget* group = GroupWidget(g);
        if (group->count() > 0) continue;
        if (m_activeGroup == group) m_activeGroup = nullptr;
        delete group;
    }
    if (!m_activeGroup || m_activeGroup->count() == 0) {
        for (int g = 0; g < GroupCount(); ++g) {
            if (GroupWidget(g)->count() > 0 || !m_activeGroup) m_activeGroup = GroupWidget(g);
            if (m_activeGroup->count() > 0) break;
        }
    }
}

void DocumentArea::Activate(ChildFrame* frame) {
    if (QMdiSubWindow* window = SubWindowOf(frame)) {
        // A minimised window asked for comes back to be worked in.
        if (window->isMinimized()) window->showNormal();
        m_windows->setActiveSubWindow(window);
        // Activated while the main window is inactive, the area may not say so.
        if (m_activeWindow != window) {
            m_activeWindow = window;
            emit ActiveFrameChanged(ActiveFrame());
        }
        return;
    }
    QTabWidget* group = TabWidgetOf(frame);
    if (!group) return;
    SetActiveGroup(group);
    group->setCurrentWidget(frame);
    emit ActiveFrameChanged(ActiveFrame());
}

ChildFrame* DocumentArea::ActiveFrame() const {
    if (!m_tabsVisible) return m_activeWindow ? qobject_cast<ChildFrame*>(m_activeWindow->widget()) : nullptr;
    if (!m_activeGroup) return nullptr;
    return qobject_cast<ChildFrame*>(m_activeGroup->currentWidget());
}

std::vector<ChildFrame*> DocumentArea::FramesInTabOrder() const {
    std::vector<ChildFrame*> frames;
    // Without tabs: in the order the windows opened.
    for (QMdiSubWindow* window : m_windows->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* frame = qobject_cast<ChildFrame*>(window->widget())) frames.push_back(frame);
    }
    for (int g = 0; g < GroupCount(); ++g) {
        for (int t = 0; t < GroupWidget(g)->count(); ++t) {
            if (auto* frame = qobject_cast<ChildFrame*>(GroupWidget(g)->widget(t))) frames.push_back(frame);
        }
    }
    return frames;
}

std::vector<ChildFrame*> DocumentArea::FramesOfGroup(int group) const {
    if (!m_tabsVisible) return group == 0 ? FramesInTabOrder() : std::vector<ChildFrame*>{};
    std::vector<ChildFrame*> frames;
    QTabWidget* widget = group >= 0 && group < GroupCount() ? GroupWidget(group) : nullptr;
    for (int t = 0; widget && t < widget->count(); ++t) {
        if (auto* frame = qobject_cast<ChildFrame*>(widget->widget(t))) frames.push_back(frame);
    }
    return frames;
}

int DocumentArea::CurrentIndexOfGroup(int group) const {
    if (!m_tabsVisible) {
        const std::vector<ChildFrame*> frames = FramesInTabOrder();
        const auto at = std::find(frames.begin(), frames.end(), ActiveFrame());
        return group == 0 && at != frames.end() ? static_cast<int>(at - frames.begin()) : -1;
    }
    return group >= 0 && group < GroupCount() ? GroupWidget(group)->currentIndex() : -1;
}

std::vector<int> DocumentArea::GroupSizes() const {
    const QList<int> sizes = m_splitter->sizes();
    return std::vector<int>(sizes.begin(), sizes.end());
}

void DocumentArea::SetGroupSizes(const std::vector<int>& sizes) {
    if (static_cast<int>(sizes.size()) != GroupCount()) return;
    m_splitter->setSizes(QList<int>(sizes.begin(), sizes.end()));
}

void DocumentArea::PlaceInGroup(ChildFrame* frame, int group, bool horizontal) {
    if (!m_tabsVisible) return;
    QTabWidget* from = TabWidgetOf(frame);
    if (!from || group < 0) return;
    if (GroupCount() == 1 && group > 0) m_splitter->setOrientation(horizontal ? Qt::Vertical : Qt::Horizontal);
    while (GroupCount() <= group) MakeGroup();
    QTabWidget* target = GroupWidget(group);
    if (from != target) {
        from->removeTab(from->indexOf(frame));
        target->addTab(frame, QString());
        UpdateTab(frame);
    }
    m_activeGroup = target;
    target->setCurrentWidget(frame);
    RemoveEmptyGroups();
    m_activeGroup = TabWidgetOf(frame);
    emit ActiveFrameChanged(ActiveFrame());
}

void DocumentArea::MakeGroups(int count, bool horizontal, const std::vector<int>& sizes) {
    if (!m_tabsVisible || !FramesInTabOrder().empty() || count < 1) return;
    while (GroupCount() > count) delete GroupWidget(GroupCount() - 1);
    m_splitter->setOrientation(horizontal ? Qt::Vertical : Qt::Horizontal);
    while (GroupCount() < count) MakeGroup();
    m_activeGroup = GroupWidget(0);
    SetGroupSizes(sizes);
}

void DocumentArea::UseGroup(int group) {
    if (group >= 0 && group < GroupCount()) m_activeGroup = GroupWidget(group);
}

bool DocumentArea::CanMakeNewGroup() const {
    return m_tabsVisible && m_activeGroup && m_activeGroup->count() > 1;
}

// The new group stands right after the active one and takes half of its
// room; the others keep theirs.
bool DocumentArea::NewGroup(bool horizontal) {
    ChildFrame* frame = ActiveFrame();
    if (!frame || !CanMakeNewGroup()) return false;
    if (GroupCount() == 1) m_splitter->setOrientation(horizontal ? Qt::Vertical : Qt::Horizontal);
    QTabWidget* old = m_activeGroup;
    const int at = m_splitter->indexOf(old);
    QList<int> sizes = m_splitter->sizes();
    const int room = m_splitter->orientation() == Qt::Horizontal ? old->width() : old->height();
    old->removeTab(old->indexOf(frame));
    m_activeGroup = MakeGroup(at + 1);
    m_activeGroup->addTab(frame, QString());
    UpdateTab(frame);
    if (at >= 0 && at < sizes.size()) {
        sizes[at] = room - room / 2;
        sizes.insert(at + 1, room / 2);
        m_splitter->setSizes(sizes);
    }
    emit ActiveFrameChanged(ActiveFrame());
    return true;
}

bool DocumentArea::CanMoveToGroup(int delta) const {
    if (!m_tabsVisible || !ActiveFrame()) return false;
    const int target = m_splitter->indexOf(m_activeGroup) + delta;
    return target >= 0 && target < GroupCount();
}

bool DocumentArea::MoveToGroup(int delta) {
    if (!CanMoveToGroup(delta)) return false;
    ChildFrame* frame = ActiveFrame();
    QTabWidget* target = GroupWidget(m_splitter->indexOf(m_activeGroup) + delta);
    m_activeGroup->removeTab(m_activeGroup->indexOf(frame));
    target->addTab(frame, QString());
    UpdateTab(frame);
    m_activeGroup = target;
    target->setCurrentWidget(frame);
    RemoveEmptyGroups();
    m_activeGroup = target;
    emit ActiveFrameChanged(ActiveFrame());
    return true;
}

ChildFrame* DocumentArea::NeighbourFrame(int delta) const {
    const std::vector<ChildFrame*> frames = FramesInTabOrder();
    if (frames.empty()) return nullptr;
    const auto at = std::find(frames.begin(), frames.end(), ActiveFrame());
    const int count = static_cast<int>(frames.size());
    const int index = at == frames.end() ? 0 : static_cast<int>(at - frames.begin());
    return frames[static_cast<size_t>(((index + delta) % count + count) % count)];
}

void DocumentArea::SetTabRowAtBottom(bool bottom) {
    m_tabRowAtBottom = bottom;
    for (int g = 0; g < GroupCount(); ++g) GroupWidget(g)->setTabPosition(bottom ? QTabWidget::South : QTabWidget::North);
}

void DocumentArea::SetTabsVisible(bool visible) {
    if (visible == m_tabsVisible) return;
    ChildFrame* active = ActiveFrame();
    const std::vector<ChildFrame*> frames = FramesInTabOrder();
    if (!visible) {
        // Every tab becomes a window; the active one shows maximised, as the
        // tab did, and the others open maximised when activated.
        for (ChildFrame* frame : frames) {
            QTabWidget* group = TabWidgetOf(frame);
            group->removeTab(group->indexOf(frame));
        }
        RemoveEmptyGroups();
        m_tabsVisible = false;
        m_splitter->hide();
        m_windows->show();
        for (ChildFrame* frame : frames) AddWindow(frame, frame == active);
        if (active) Activate(active);
    } else {
        for (ChildFrame* frame : frames) RemoveWindow(frame);
        m_tabsVisible = true;
        m_windows->hide();
        m_splitter->show();
        for (ChildFrame* frame : frames) {
            m_activeGroup->addTab(frame, QString());
            UpdateTab(frame);
        }
        if (active) Activate(active);
    }
    emit ActiveFrameChanged(ActiveFrame());
}

QMdiSubWindow* DocumentArea::SubWindowOf(ChildFrame* frame) const {
    if (frame == nullptr) return nullptr;
    for (QMdiSubWindow* window : m_windows->subWindowList()) {
        if (window->widget() == frame) return window;
    }
    return nullptr;
}

// A score window opens maximised as the first one when no other score
// window is open, otherwise as the active window is; another window opens
// as the active one is.
bool DocumentArea::CanOpenMaximised(const ChildFrame* frame) const {
    bool otherScore = false;
    for (ChildFrame* other : FramesInTabOrder()) otherScore = otherScore || (other != frame && other->ScoreView());
    if (frame->ScoreView() && !otherScore) return !m_firstWindowMaximised || m_firstWindowMaximised();
    return m_activeWindow != nullptr && m_activeWindow->isMaximized();
}

void DocumentArea::AddWindow(ChildFrame* frame, bool maximised) {
    auto* window = new QMdiSubWindow;
    window->setStyle(m_windowStyle);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWidget(frame);
    // The keys belong to the keyboard map (Ctrl+W, Ctrl+F4 close the active
    // score): the window's own menu keeps its items but none of their keys.
    if (QMenu* menu = window->systemMenu()) {
        for (QAction* action : menu->actions()) action->setShortcuts({});
    }
    window->installEventFilter(new CloseToRequest(window, [this](QObject* watched) {
        auto* closing = qobject_cast<QMdiSubWindow*>(watched);
        if (auto* frame = closing ? qobject_cast<ChildFrame*>(closing->widget()) : nullptr) emit CloseRequested(frame);
    }));
    m_windows->addSubWindow(window);
    frame->show();
    if (maximised) {
        window->showMaximized();
    } else {
        window->show();
    }
    UpdateTab(frame);
    m_windows->setActiveSubWindow(window);
    if (m_activeWindow != window) {
        m_activeWindow = window;
        emit ActiveFrameChanged(ActiveFrame());
    }
}

// The window goes at once; the frame is kept, without a parent.
void DocumentArea::RemoveWindow(ChildFrame* frame) {
    QMdiSubWindow* window = SubWindowOf(frame);
    if (window == nullptr) return;
    const bool wasActive = window == m_activeWindow;
    window->setWidget(nullptr);
    frame->setParent(nullptr);
    m_windows->removeSubWindow(window);
    window->hide();
    window->deleteLater();
    if (!wasActive) return;
    m_activeWindow = nullptr;
    const QList<QMdiSubWindow*> left = m_windows->subWindowList(QMdiArea::ActivationHistoryOrder);
    if (!left.isEmpty()) {
        m_activeWindow = left.last();
        m_windows->setActiveSubWindow(m_activeWindow);
    }
}

bool DocumentArea::IsMaximised(ChildFrame* frame) const {
    QMdiSubWindow* window = SubWindowOf(frame);
    return window != nullptr && window->isMaximized();
}

bool DocumentArea::Maximise(ChildFrame* frame) {
    QMdiSubWindow* window = SubWindowOf(frame);
    if (window == nullptr) return false;
    window->showMaximized();
    return true;
}

QRect DocumentArea::WindowGeometry(ChildFrame* frame) const {
    QMdiSubWindow* window = SubWindowOf(frame);
    return window != nullptr ? window->geometry() : QRect();
}

std::vector<QMdiSubWindow*> DocumentArea::WindowsToArrange() const {
    std::vector<QMdiSubWindow*> windows;
    const QList<QMdiSubWindow*> stack = m_windows->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (!(*it)->isMinimized() && !(*it)->isHidden()) windows.push_back(*it);
    }
    // The active window leads whatever the stacking says.
    const auto active = std::find(windows.begin(), windows.end(), m_activeWindow);
    if (active != windows.end()) std::rotate(windows.begin(), active, active + 1);
    return windows;
}

// Each window one title bar further down and right than the one behind it,
// the active one in front; all of one size, the area less the steps of
// one run, with a run of steps as deep as a third of the area's height,
// after which the next window starts at the top left again.
bool DocumentArea::Cascade() {
    std::vector<QMdiSubWindow*> windows = WindowsToArrange();
    if (m_tabsVisible || windows.empty()) return false;
    ArrangeIcons();
    QRect room = m_windows->viewport()->rect();
    for (QMdiSubWindow* window : m_windows->subWindowList()) {
        if (window->isMinimized()) room.setBottom(std::min(room.bottom(), window->geometry().top() - 1));
    }
    const QStyle* style = windows.front()->style();
    const int step = std::max(8, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()) +
                                     style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, windows.front()));
    const int steps = std::max(1, room.height() / (3 * step));
    const QSize size(std::max(step, room.width() - steps * step), std::max(step, room.height() - steps * step));
    std::reverse(windows.begin(), windows.end());
    for (size_t i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        if (window->isMaximized()) window->showNormal();
        const int offset = step * static_cast<int>(i % static_cast<size_t>(steps + 1));
        window->setGeometry(QRect(room.topLeft() + QPoint(offset, offset), size));
        window->raise();
    }
    return true;
}

// The windows in columns, the active one at the top left: tiled
// vertically, as many columns as fit the square root of the count in rows
// (two windows stand side by side), tiled horizontally the rows and columns
// swapped (two windows stand one above the other). The last column takes
// the windows left over. The room above a row of minimised windows is tiled.
bool DocumentArea::Tile(bool horizontally) {
    const std::vector<QMdiSubWindow*> windows = WindowsToArrange();
    if (m_tabsVisible || windows.empty()) return false;
    ArrangeIcons();
    QRect room = m_windows->viewport()->rect();
    for (QMdiSubWindow* window : m_windows->subWindowList()) {
        if (window->isMinimized()) room.setBottom(std::min(room.bottom(), window->geometry().top() - 1));
    }
    const int count = static_cast<int>(windows.size());
    int rows = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(count))));
    int columns = count / rows;
    if (horizontally) std::swap(rows, columns);
    int next = 0;
    for (int column = 0; column < columns && next < count; ++column) {
        const int inColumn = column == columns - 1 ? count - next : rows;
        const int left = room.left() + room.width() * column / columns;
        const int right = room.left() + room.width() * (column + 1) / columns;
        for (int row = 0; row < inColumn; ++row, ++next) {
            const int top = room.top() + room.height() * row / inColumn;
            const int bottom = room.top() + room.height() * (row + 1) / inColumn;
            QMdiSubWindow* window = windows[static_cast<size_t>(next)];
            if (window->isMaximized()) window->showNormal();
            window->setGeometry(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
        }
    }
    return true;
}

// The minimised windows stand side by side along the bottom, from the left,
// in further rows above when one row is full.
bool DocumentArea::ArrangeIcons() {
    if (m_tabsVisible) return false;
    std::vector<QMdiSubWindow*> icons;
    for (QMdiSubWindow* window : m_windows->subWindowList(QMdiArea::CreationOrder)) {
        if (window->isMinimized() && !window->isHidden()) icons.push_back(window);
    }
    const QRect room = m_windows->viewport()->rect();
    int x = room.left();
    int bottom = room.bottom();
    for (QMdiSubWindow* icon : icons) {
        const QSize size = icon->size();
        if (x > room.left() && x + size.width() > room.right() + 1) {
            x = room.left();
            bottom -= size.height();
        }
        icon->move(x, bottom - size.height() + 1);
        x += size.width();
    }
    return !m_windows->subWindowList().isEmpty();
}

void DocumentArea::UpdateTab(ChildFrame* frame) {
    if (QMdiSubWindow* window = SubWindowOf(frame)) {
        window->setWindowTitle(QString::fromStdString(frame->Title()));
        window->setWindowIcon(TabIcons::ForId(frame->IconId()));
        window->setToolTip(QString::fromStdString(frame->Document()->PathName()));
        return;
    }
    QTabWidget* group = TabWidgetOf(frame);
    if (!group) return;
    const int index = group->indexOf(frame);
    group->setTabText(index, QString::fromStdString(frame->Title()));
    group->setTabToolTip(index, QString::fromStdString(frame->Document()->PathName()));
    group->setTabIcon(index, TabIcons::ForId(frame->IconId()));
    const uint32_t colour = frame->TabColor();
    group->tabBar()->setTabData(index, colour == TabColor::kNone ? QVariant() : QVariant(TabColor::Rgb(colour)));
    group->tabBar()->update();
}

}  // namespace vantra

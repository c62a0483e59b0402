#include "app/ui/DocumentArea.h"

#include <QApplication>
#include <algorithm>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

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

}  // namespace

DocumentArea::DocumentArea(QWidget* parent) : QWidget(parent), m_splitter(new QSplitter(Qt::Vertical, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    m_splitter->setChildrenCollapsible(false);
    m_activeGroup = MakeGroup();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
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

QTabWidget* DocumentArea::MakeGroup() {
    auto* group = new GroupTabWidget(m_splitter);
    group->tabBar()->setVisible(m_tabsVisible);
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
    m_splitter->addWidget(group);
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
    for (int g = 0; g < GroupCount(); ++g) {
        if (GroupWidget(g)->indexOf(frame) >= 0) return g;
    }
    return -1;
}

bool DocumentArea::IsHorizontalSplit() const { return m_splitter->orientation() == Qt::Vertical; }

void DocumentArea::SetActiveGroup(QTabWidget* group) { m_activeGroup = group; }

void DocumentArea::AddFrame(ChildFrame* frame) {
    if (!m_activeGroup) m_activeGroup = GroupCount() > 0 ? GroupWidget(0) : MakeGroup();
    connect(frame, &ChildFrame::TabChanged, this, &DocumentArea::UpdateTab);
    const int index = m_activeGroup->addTab(frame, QString());
    UpdateTab(frame);
    m_activeGroup->setCurrentIndex(index);
    emit ActiveFrameChanged(ActiveFrame());
}

void DocumentArea::RemoveFrame(ChildFrame* frame) {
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
    QTabWidget* group = TabWidgetOf(frame);
    if (!group) return;
    SetActiveGroup(group);
    group->setCurrentWidget(frame);
    emit ActiveFrameChanged(ActiveFrame());
}

ChildFrame* DocumentArea::ActiveFrame() const {
    if (!m_activeGroup) return nullptr;
    return qobject_cast<ChildFrame*>(m_activeGroup->currentWidget());
}

std::vector<ChildFrame*> DocumentArea::FramesInTabOrder() const {
    std::vector<ChildFrame*> frames;
    for (int g = 0; g < GroupCount(); ++g) {
        for (int t = 0; t < GroupWidget(g)->count(); ++t) {
            if (auto* frame = qobject_cast<ChildFrame*>(GroupWidget(g)->widget(t))) frames.push_back(frame);
        }
    }
    return frames;
}

std::vector<ChildFrame*> DocumentArea::FramesOfGroup(int group) const {
    std::vector<ChildFrame*> frames;
    QTabWidget* widget = group >= 0 && group < GroupCount() ? GroupWidget(group) : nullptr;
    for (int t = 0; widget && t < widget->count(); ++t) {
        if (auto* frame = qobject_cast<ChildFrame*>(widget->widget(t))) frames.push_back(frame);
    }
    return frames;
}

int DocumentArea::CurrentIndexOfGroup(int group) const {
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
    if (!FramesInTabOrder().empty() || count < 1) return;
    while (GroupCount() > count) delete GroupWidget(GroupCount() - 1);
    m_splitter->setOrientation(horizontal ? Qt::Vertical : Qt::Horizontal);
    while (GroupCount() < count) MakeGroup();
    m_activeGroup = GroupWidget(0);
    SetGroupSizes(sizes);
}

void DocumentArea::UseGroup(int group) {
    if (group >= 0 && group < GroupCount()) m_activeGroup = GroupWidget(group);
}

bool DocumentArea::CanMakeNewGroup() const { return m_activeGroup && m_activeGroup->count() > 1; }

bool DocumentArea::NewGroup(bool horizontal) {
    ChildFrame* frame = ActiveFrame();
    if (!frame || !CanMakeNewGroup()) return false;
    if (GroupCount() == 1) m_splitter->setOrientation(horizontal ? Qt::Vertical : Qt::Horizontal);
    QTabWidget* old = m_activeGroup;
    old->removeTab(old->indexOf(frame));
    m_activeGroup = MakeGroup();
    m_activeGroup->addTab(frame, QString());
    UpdateTab(frame);
    emit ActiveFrameChanged(ActiveFrame());
    return true;
}

bool DocumentArea::CanMoveToGroup(int delta) const {
    if (!ActiveFrame()) return false;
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
    m_tabsVisible = visible;
    for (int g = 0; g < GroupCount(); ++g) GroupWidget(g)->tabBar()->setVisible(visible);
}

void DocumentArea::UpdateTab(ChildFrame* frame) {
    QTabWidget* group = TabWidgetOf(frame);
    if (!group) return;
    const int index = group->indexOf(frame);
    const QString title = QString::fromStdString(frame->Document()->Title());
    group->setTabText(index, title);
    group->setTabToolTip(index, QString::fromStdString(frame->Document()->PathName()));
    group->setTabIcon(index, TabIcons::ForId(frame->IconId()));
    const uint32_t colour = frame->TabColor();
    group->tabBar()->setTabData(index, colour == TabColor::kNone ? QVariant() : QVariant(TabColor::Rgb(colour)));
    group->tabBar()->update();
}

}  // namespace vantra

#include "app/ui/ChildFrame.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/TabColor.h"
#include "app/ui/AppDocument.h"
#include "app/ui/CollectionView.h"
#include "app/ui/ScorePageView.h"

namespace vantra {

ChildFrame::ChildFrame(AppDocument* document, QWidget* parent)
    : QWidget(parent),
      m_document(document),
      m_tabColor(TabColor::Next()),
      m_iconId(document->Kind() == DocumentKind::Collection
                   ? 9
                   : DocumentTypes::IconIdForExtension(document->Template().filterExt)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (document->Score()) {
        auto* scroll = new QScrollArea(this);
        scroll->setAlignment(Qt::AlignHCenter);
        scroll->setBackgroundRole(QPalette::Dark);
        m_pageView = new ScorePageView(document->Score(), scroll);
        scroll->setWidget(m_pageView);
        scroll->setWidgetResizable(true);
        m_view = scroll;
    } else {
        m_view = new CollectionView(document->Collection(), this);
    }
    layout->addWidget(m_view);
    AddTabColorCommands();
}

void ChildFrame::SetTabColor(uint32_t color) {
    m_tabColor = color;
    emit TabChanged(this);
}

void ChildFrame::SetIconId(int id) {
    m_iconId = id;
    emit TabChanged(this);
}

void ChildFrame::RefreshView() {
    if (m_pageView) m_pageView->UpdateGeometry();
    if (auto* table = qobject_cast<CollectionView*>(m_view)) table->Refresh();
}

void ChildFrame::AddTabColorCommands() {
    m_commands.OnRange(
        TabColor::kFirstCommand, TabColor::kFirstCommand + 7,
        [this](int id) { SetTabColor(TabColor::ForCommand(id)); },
        [this](int id) { return Enabled(true, m_tabColor == TabColor::ForCommand(id)); });
    m_commands.On(
        TabColor::kNoneCommand, [this] { SetTabColor(TabColor::kNone); },
        [this] { return Enabled(true, m_tabColor == TabColor::kNone); });
}

}  // namespace vantra

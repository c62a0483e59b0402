#include "app/ui/ChildFrame.h"

#include <QVBoxLayout>

#include "app/TabColor.h"
#include "app/ui/AppDocument.h"
#include "collection/ui/CollectionView.h"
#include "score/edit/PropertySheets.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {

ChildFrame::ChildFrame(AppDocument* document, ViewAppState& viewState, QWidget* parent, const ChildFrame* sibling)
    : QWidget(parent),
      m_document(document),
      m_tabColor(TabColor::Next()),
      m_iconId(document->Kind() == DocumentKind::Collection
                   ? 9
                   : DocumentTypes::IconIdForExtension(document->Template().filterExt)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (document->Score()) {
        ScoreViewWidget* other = sibling != nullptr ? sibling->ScoreView() : nullptr;
        m_scoreView = new ScoreViewWidget(*document->Score(), viewState, this,
                                          other != nullptr ? other->View().History() : nullptr);
        m_scoreView->SetPainter(&m_painter);
        connect(m_scoreView, &ScoreViewWidget::zoomChanged, this, [this](int percent) { m_zoomPercent = percent; });
        m_view = m_scoreView;
    } else {
        m_collectionView = new CollectionView(document->Collection(), this);
        m_view = m_collectionView;
    }
    layout->addWidget(m_view);
    AddTabColorCommands();
}

// The view goes before the painter it draws with.
ChildFrame::~ChildFrame() {
    delete m_scoreView;
    m_scoreView = nullptr;
}

void ChildFrame::SetPropertySheets(std::unique_ptr<PropertySheets> sheets) {
    m_sheets = std::move(sheets);
    if (m_scoreView) m_scoreView->View().SetPropertySheets(m_sheets.get());
}

std::string ChildFrame::Title() const {
    const std::string title = m_document->Title();
    return m_windowNumber > 0 ? title + ":" + std::to_string(m_windowNumber) : title;
}

void ChildFrame::SetWindowNumber(int number) {
    if (number == m_windowNumber) return;
    m_windowNumber = number;
    emit TabChanged(this);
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
    if (m_scoreView) m_scoreView->View().OnUpdate();
    if (m_collectionView) m_collectionView->Refresh();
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

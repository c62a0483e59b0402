/*
 * Shows a widget built elsewhere as a sheet page. The widget is reparented into the page and fills
 * it with no margin, and OnApply runs the given callback when there is one.
 */
#include "prefs/HostedPage.h"

#include <QVBoxLayout>

namespace vantra {

HostedPage::HostedPage(int helpId, const QString& caption, QWidget* content, std::function<void()> apply,
                       QWidget* parent)
    : PropertyPage(helpId, caption, parent), m_content(content), m_apply(std::move(apply)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    layout->addWidget(content);
}

void HostedPage::OnApply() {
    if (m_apply) m_apply();
}

}  // namespace vantra

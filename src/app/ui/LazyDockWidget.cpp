/*
 * Holds a pane's contents apart until it is first made visible, then hands ownership from the
 * pending pointer to the dock widget.
 */
#include "app/ui/LazyDockWidget.h"

namespace vantra {

LazyDockWidget::LazyDockWidget(const QString& title, QWidget* parent) : QDockWidget(title, parent) {}

LazyDockWidget::~LazyDockWidget() = default;

void LazyDockWidget::SetPendingWidget(QWidget* contents) {
    m_pending.reset(contents);
}

void LazyDockWidget::setVisible(bool visible) {
    if (visible && m_pending) setWidget(m_pending.release());
    QDockWidget::setVisible(visible);
}

}  // namespace vantra

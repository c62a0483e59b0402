#include "app/ui/GreyedItemPrompt.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>

namespace vantra {

GreyedItemPrompt::GreyedItemPrompt(QStatusBar* statusBar, QObject* parent)
    : QObject(parent), m_statusBar(statusBar) {}

bool GreyedItemPrompt::eventFilter(QObject* watched, QEvent* event) {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu == nullptr || m_statusBar == nullptr) return false;
    if (event->type() == QEvent::MouseMove) {
        QAction* action = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const bool greyed = action != nullptr && !action->isEnabled() && !action->isSeparator() &&
                            !action->statusTip().isEmpty();
        if (greyed) {
            // After the menu's own handling of the move, which clears the
            // status line when no item that is on is under the mouse.
            m_shown = action;
            QMetaObject::invokeMethod(
                this,
                [this, action = QPointer<QAction>(action)] {
                    if (m_statusBar != nullptr && action != nullptr && action == m_shown) {
                        m_statusBar->showMessage(action->statusTip());
                    }
                },
                Qt::QueuedConnection);
        } else if (m_shown != nullptr) {
            // An item that is on shows its own prompt; elsewhere none.
            if (action == nullptr || action->isSeparator()) m_statusBar->clearMessage();
            m_shown = nullptr;
        }
    } else if (event->type() == QEvent::Hide && m_shown != nullptr) {
        m_statusBar->clearMessage();
        m_shown = nullptr;
    }
    return false;
}

}  // namespace vantra

#include "app/ui/ContextHelpMode.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vantra {

ContextHelpMode::ContextHelpMode(std::function<void(QWidget*)> chosen, QObject* parent)
    : QObject(parent), m_chosen(std::move(chosen)) {}

ContextHelpMode::~ContextHelpMode() { Stop(); }

void ContextHelpMode::Start() {
    if (m_active) return;
    m_active = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    qApp->installEventFilter(this);
}

void ContextHelpMode::Stop() {
    if (m_active) QApplication::restoreOverrideCursor();
    m_active = false;
    m_awaitingRelease = false;
    qApp->removeEventFilter(this);
}

// The click is the mode's alone: its press, release and double click never
// reach the window under it. The help opens after the click is done.
bool ContextHelpMode::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !m_active) return widget != nullptr;
        QApplication::restoreOverrideCursor();
        m_active = false;
        m_awaitingRelease = true;
        QPointer<QWidget> clicked = widget;
        QTimer::singleShot(0, this, [this, clicked] {
            if (clicked) m_chosen(clicked);
        });
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (qobject_cast<QWidget*>(watched) == nullptr) return false;
        if (m_awaitingRelease) Stop();
        return true;
    case QEvent::MouseButtonDblClick: return qobject_cast<QWidget*>(watched) != nullptr;
    case QEvent::KeyPress:
        if (!m_active || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        Stop();
        return true;
    default: return false;
    }
}

}  // namespace vantra

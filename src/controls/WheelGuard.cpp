/*
 * Stops the mouse wheel from changing combo boxes and spin boxes that lack focus. The wheel is
 * passed on to the nearest enclosing scroll area, so the page still scrolls under the pointer.
 */
#include "controls/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace vantra {

void WheelGuard::Install(QWidget* root) {
    if (root == nullptr) return;
    // Parented to root, the guard is deleted with it. Only the combos and spin boxes that exist at
    // this call are guarded.
    auto* guard = new WheelGuard(root);
    QList<QWidget*> guarded;
    for (QComboBox* combo : root->findChildren<QComboBox*>()) guarded.push_back(combo);
    for (QAbstractSpinBox* spin : root->findChildren<QAbstractSpinBox*>()) guarded.push_back(spin);
    for (QWidget* widget : guarded) {
        // The wheel does not give the focus either: a click or Tab does.
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->installEventFilter(guard);
    }
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->hasFocus()) return false;
    for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            QCoreApplication::sendEvent(area->viewport(), event);
            break;
        }
    }
    // This is returned even when no scroll area encloses the widget, so an unfocused guarded
    // widget never sees the wheel.
    return true;
}

}  // namespace vantra

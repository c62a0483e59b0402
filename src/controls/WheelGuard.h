#pragma once

#include <QObject>

class QWidget;

namespace vantra {

// Keeps the mouse wheel from changing a value by accident: a combo box or
// spin box of a pane takes the wheel only while it has the focus; without
// it the wheel scrolls the pane (its nearest scroll area) as it does over
// the pane's other controls.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    // Guards every combo box and spin box inside root, now there.
    static void Install(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelGuard(QObject* parent) : QObject(parent) {}
};

}  // namespace vantra

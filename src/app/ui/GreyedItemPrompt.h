#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QStatusBar;

namespace vantra {

// A menu shows an item's prompt in the status bar only while the item is
// on. Watching the menus, this shows a greyed item's prompt too when the
// mouse rests on it: what the command does, or why it is off where the
// command says so (Play with notes selected).
class GreyedItemPrompt : public QObject {
    Q_OBJECT
public:
    GreyedItemPrompt(QStatusBar* statusBar, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QStatusBar> m_statusBar;
    // The greyed item whose prompt shows, until the mouse leaves it.
    QPointer<QAction> m_shown;
};

}  // namespace vantra

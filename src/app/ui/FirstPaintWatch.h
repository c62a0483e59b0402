#pragma once

#include <functional>

#include <QObject>

class QWidget;

namespace vantra {

// Runs an action once the first window that a test accepts has been drawn:
// the widgets of a window are painted together in one pass, and the action
// follows once that pass is over. It runs at most once.
class FirstPaintWatch : public QObject {
public:
    using Accepts = std::function<bool(QWidget* painted)>;

    // The watch lives as long as the application, or until it has run.
    static void Install(Accepts accepts, std::function<void()> then);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FirstPaintWatch(Accepts accepts, std::function<void()> then);

    Accepts m_accepts;
    std::function<void()> m_then;
    bool m_seen = false;
};

}  // namespace vantra

#pragma once

#include <memory>

#include <QDockWidget>

namespace vantra {

// A dock pane that takes its contents only when it is first shown: a pane
// hidden at start-up costs nothing (no style, no fonts, no layout) before
// the first window is drawn. Every way of showing the pane (its command,
// the window's pane menu, a restored layout) goes through setVisible.
class LazyDockWidget : public QDockWidget {
    Q_OBJECT
public:
    LazyDockWidget(const QString& title, QWidget* parent);
    ~LazyDockWidget() override;

    // The contents, kept out of the window until the pane first shows;
    // the pane owns them either way.
    void SetPendingWidget(QWidget* contents);
    bool HasPendingWidget() const { return m_pending != nullptr; }

    void setVisible(bool visible) override;

private:
    std::unique_ptr<QWidget> m_pending;
};

}  // namespace vantra

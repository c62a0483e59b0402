#pragma once

#include <QTabBar>

namespace vantra {

// A tab row whose tabs are painted in their window's tab colour (the colour
// is kept as 0xRRGGBB in the tab's data; none for the style's own colour).
class ColorTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit ColorTabBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

signals:
    void MiddleClicked(int index);
};

}  // namespace vantra

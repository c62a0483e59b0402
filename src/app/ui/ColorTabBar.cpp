#include "app/ui/ColorTabBar.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace vantra {

ColorTabBar::ColorTabBar(QWidget* parent) : QTabBar(parent) {
    setDocumentMode(true);
    setMovable(true);
    setTabsClosable(true);
    setElideMode(Qt::ElideRight);
}

void ColorTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        const QVariant colour = tabData(i);
        if (!colour.isValid()) {
            painter.drawControl(QStyle::CE_TabBarTab, option);
            continue;
        }
        {
            const QColor c = QColor::fromRgb(colour.toUInt());
            painter.fillRect(option.rect.adjusted(1, 2, -1, 0), i == currentIndex() ? c : c.lighter(125));
            option.palette.setColor(QPalette::Window, c);
            option.palette.setColor(QPalette::Button, c);
        }
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
    }
}

void ColorTabBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        const int index = tabAt(event->position().toPoint());
        if (index >= 0) emit MiddleClicked(index);
        return;
    }
    QTabBar::mouseReleaseEvent(event);
}

}  // namespace vantra

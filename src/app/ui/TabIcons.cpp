/*
 * Draws a 16×16 icon of a white page with text lines and a coloured band chosen by icon id, and
 * gives each id its short label. Ids not listed get the blue band and the "vt3" label.
 */
#include "app/ui/TabIcons.h"

#include <QPainter>
#include <QPixmap>

namespace vantra {
namespace {

QColor BandColour(int iconId) {
    switch (iconId) {
        case 7: return QColor(0x2E, 0x7D, 0x32);
        case 8: return QColor(0xC6, 0x28, 0x28);
        case 11: return QColor(0x6A, 0x1B, 0x9A);
        case TabIcons::kCollection: return QColor(0xEF, 0x6C, 0x00);
        default: return QColor(0x15, 0x65, 0xC0);
    }
}

}  // namespace

QString TabIcons::LabelOf(int iconId) {
    switch (iconId) {
        case 7: return "vtm";
        case 8: return "abc";
        case 11: return "xml";
        case kCollection: return "col";
        default: return "vt3";
    }
}

QIcon TabIcons::ForId(int iconId) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(Qt::white);
    painter.drawRect(2, 0, 11, 15);
    // The band fills the page's lower part, from y = 9 to 14.
    painter.fillRect(3, 9, 10, 6, BandColour(iconId));
    painter.setPen(QColor(0x40, 0x40, 0x40));
    // This draws lines at y = 2, 4 and 6.
    for (int y = 2; y <= 7; y += 2) painter.drawLine(4, y, 11, y);
    return QIcon(pixmap);
}

}  // namespace vantra

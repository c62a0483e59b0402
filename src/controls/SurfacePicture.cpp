/*
 * Runs a Surface drawing callback on a QPainter, either straight onto a widget or into a fresh
 * pixmap.
 */
#include "controls/SurfacePicture.h"

#include <QPainter>

#include "platform/qt/QtSurface.h"

namespace vantra {

QPixmap SurfacePicture::Render(QSize size, const Draw& draw) {
    QPixmap pixmap(size);
    // Pixels the callback leaves unpainted stay transparent, so the picture can sit on any
    // background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Paint(painter, pixmap, draw);
    return pixmap;
}

void SurfacePicture::Paint(QPainter& painter, const QPaintDevice& device, const Draw& draw) {
    QtSurface surface(painter, QtSurface::DeviceMapping(device), false);
    draw(surface);
}

}  // namespace vantra

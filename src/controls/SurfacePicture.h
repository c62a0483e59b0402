#pragma once

#include <functional>
#include <string>

#include <QPixmap>
#include <QSize>
#include <QString>

class QPaintDevice;
class QPainter;

namespace vantra {

class Surface;

// Controls draw music through the same Surface the score uses, on a
// QtSurface in the device mode (pixels, y down, (0, 0) top left).
class SurfacePicture {
public:
    using Draw = std::function<void(Surface&)>;

    // A transparent picture of size with draw's drawing.
    static QPixmap Render(QSize size, const Draw& draw);
    // Draws on an active painter whose device is the widget or image.
    static void Paint(QPainter& painter, const QPaintDevice& device, const Draw& draw);
};

inline QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace vantra

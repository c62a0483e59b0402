#include "view/ui/ToolCursors.h"

#include <map>
#include <string>
#include <tuple>

#include <QImage>
#include <QPainter>

#include "platform/qt/QtSurface.h"
#include "view/ToolCursorPicture.h"

namespace vantra {
namespace {

constexpr std::size_t kMaxKeptCursors = 64;

// Planned on the view's mapping, drawn on a picture whose top left corner
// is the mapping's origin.
ToolCursorPicture Plan(const ToolCursorForm& form, const LogFont& font, SurfaceMapping mapping) {
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    mapping.SetDeviceOrigin(Point());
    QtSurface surface(painter, mapping, false);
    surface.SelectFont(font);
    return ToolCursorPicture::Plan(form, surface);
}

}  // namespace

QPixmap ToolCursors::NotePicture(const ToolCursorForm& form, const LogFont& font, ColorRef colour,
                                 const SurfaceMapping& mapping, QPoint& hotSpot) {
    const ToolCursorPicture picture = Plan(form, font, mapping);
    const Size size = picture.PixelSize();
    if (!form.IsNote() || picture.Glyphs().empty()) return {};
    QImage image(size.cx, size.cy, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        SurfaceMapping origin = mapping;
        origin.SetDeviceOrigin(Point());
        QtSurface surface(painter, origin, false);
        surface.SelectFont(font);
        picture.Draw(surface, colour);
    }
    hotSpot = QPoint(picture.HotSpot().x, picture.HotSpot().y);
    return QPixmap::fromImage(image);
}

QCursor ToolCursors::CursorFor(const ToolCursorForm& form, const LogFont& font, ColorRef colour,
                               const SurfaceMapping& mapping) {
    if (form.id == ToolCursorForm::kOffStaff) return QCursor(Qt::ForbiddenCursor);
    if (!form.IsNote()) return QCursor(Qt::ArrowCursor);
    using Key = std::tuple<int, std::string, int, ColorRef, double, double>;
    static std::map<Key, QCursor> kept;
    const Key key{form.Key(), font.faceName, font.height, colour, mapping.ScaleX(), mapping.ScaleY()};
    if (auto it = kept.find(key); it != kept.end()) return it->second;
    QPoint hotSpot;
    const QPixmap picture = NotePicture(form, font, colour, mapping, hotSpot);
    const QCursor cursor = picture.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(picture, hotSpot.x(), hotSpot.y());
    if (kept.size() >= kMaxKeptCursors) kept.clear();
    kept.emplace(key, cursor);
    return cursor;
}

}  // namespace vantra

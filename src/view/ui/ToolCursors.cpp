/*
 * Builds the mouse cursors of the composing tools. Fixed forms map to stock or hand-drawn cursors.
 * A note form is planned by ToolCursorPicture on a throwaway painter, drawn into a transparent
 * image the picture's size, and turned into a cursor with the picture's hot spot. Note cursors are
 * kept in a process-wide map keyed by everything that changes their look, so repeated calls with
 * the same form, font, colour and zoom reuse one cursor.
 */
#include "view/ui/ToolCursors.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include <QImage>
#include <QPainter>

#include "platform/qt/QtSurface.h"
#include "view/ToolCursorPicture.h"

namespace vantra {
namespace {

// Cap on the note-cursor cache in CursorFor; once reached, the whole cache is emptied rather than
// trimmed, so it never holds more than 64 entries.
constexpr std::size_t kMaxKeptCursors = 64;

// Planned on the view's mapping, drawn on a picture whose top left corner
// is the mapping's origin.
ToolCursorPicture Plan(const ToolCursorForm& form, const LogFont& font, SurfaceMapping mapping) {
    // The 1x1 image exists only to give the painter a device; planning measures glyphs through the
    // font and draws nothing on it.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    // mapping is a copy, so moving its origin to (0, 0) leaves the caller's mapping untouched
    // while the plan's coordinates start at the picture's corner.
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
    // Plan has already run by this point; for a non-note form, or a plan with no glyphs, the
    // result is a null pixmap and hotSpot is left as the caller passed it.
    if (!form.IsNote() || picture.Glyphs().empty()) return {};
    QImage image(size.cx, size.cy, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // Same zero-origin mapping and font as in Plan, so the drawing lands where the plan
        // measured it.
        SurfaceMapping origin = mapping;
        origin.SetDeviceOrigin(Point());
        QtSurface surface(painter, origin, false);
        surface.SelectFont(font);
        picture.Draw(surface, colour);
    }
    // Set only on success, after the painter block has closed and finished its work on the image.
    hotSpot = QPoint(picture.HotSpot().x, picture.HotSpot().y);
    return QPixmap::fromImage(image);
}

// Drawn in white under red, so that it shows on the paper and on a
// selection's shading alike.
QCursor ToolCursors::DeleteCursor() {
    // With kSize 21 the centre is (10.5, 10.5) and each arm reaches 6 pixels out, so the strokes
    // run from 4.5 to 16.5 and, with their caps, stay inside the image.
    constexpr int kSize = 21;
    constexpr int kArm = 6;
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The wide white stroke is painted first and the thin red one over it, leaving a white rim
        // around the red cross.
        for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 5.0}, std::pair{QColor(0xC6, 0x28, 0x28), 2.5}}) {
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(centre + QPointF(-kArm, -kArm), centre + QPointF(kArm, kArm));
            painter.drawLine(centre + QPointF(kArm, -kArm), centre + QPointF(-kArm, kArm));
        }
    }
    // 21 / 2 is 10 in integer division, the pixel at the crossing.
    return QCursor(QPixmap::fromImage(image), kSize / 2, kSize / 2);
}

QCursor ToolCursors::CursorFor(const ToolCursorForm& form, const LogFont& font, ColorRef colour,
                               const SurfaceMapping& mapping) {
    // Delete, drag and off-staff forms are answered before the cache lookup and are never stored
    // in it.
    if (form.id == ToolCursorForm::kDelete) return DeleteCursor();
    if (form.id == ToolCursorForm::kDragNote) return QCursor(Qt::ClosedHandCursor);
    if (form.id == ToolCursorForm::kOffStaff) return QCursor(Qt::ForbiddenCursor);
    if (!form.IsNote()) return QCursor(Qt::ArrowCursor);
    using Key = std::tuple<int, std::string, int, ColorRef, double, double>;
    static std::map<Key, QCursor> kept;
    // Two note cursors share an entry only when form key, face, height, colour and both scales all
    // match; a zoom change alters a scale and so builds a new cursor.
    const Key key{form.Key(), font.faceName, font.height, colour, mapping.ScaleX(), mapping.ScaleY()};
    if (auto it = kept.find(key); it != kept.end()) return it->second;
    QPoint hotSpot;
    const QPixmap picture = NotePicture(form, font, colour, mapping, hotSpot);
    // A form whose picture comes out null still gets a cached arrow, so it is not planned again on
    // the next call.
    const QCursor cursor = picture.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(picture, hotSpot.x(), hotSpot.y());
    // Clearing before the insert keeps the map at most kMaxKeptCursors; e.g. at 64 entries the
    // 65th key empties it and becomes its only entry.
    if (kept.size() >= kMaxKeptCursors) kept.clear();
    kept.emplace(key, cursor);
    return cursor;
}

}  // namespace vantra

#include "view/ui/ToolCursors.h"

#include <QPainter>
#include <QPixmap>
#include <map>

namespace vantra {
namespace {

constexpr int kPointer = 1492;
constexpr int kOffStaff = 1448;
constexpr int kSemibreve = 1493;
constexpr int kGracenote = 1499;
constexpr int kDotted = 7;
constexpr int kSize = 32;

// A note of the value (0 semibreve .. 5 demisemiquaver, 6 gracenote), its
// head at the hot spot.
QPixmap DrawNote(int value, bool dotted) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    const bool grace = value == 6;
    const QRectF head = grace ? QRectF(6, 22, 6, 4) : QRectF(4, 21, 9, 6);
    p.setBrush(value <= 1 ? Qt::NoBrush : QBrush(Qt::black));
    p.drawEllipse(head);
    if (value >= 1) {
        const qreal x = head.right() - 0.5;
        p.drawLine(QPointF(x, head.center().y()), QPointF(x, 3));
        const int flags = grace ? 3 : value - 2;
        for (int i = 0; i < flags; ++i) p.drawLine(QPointF(x, 3 + i * 4), QPointF(x + 6, 9 + i * 4));
    }
    if (dotted) {
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(head.right() + 4, head.center().y()), 1.5, 1.5);
    }
    return pixmap;
}

}  // namespace

QCursor ToolCursors::CursorFor(int cursorId) {
    if (cursorId == kPointer) return QCursor(Qt::ArrowCursor);
    if (cursorId == kOffStaff) return QCursor(Qt::ForbiddenCursor);
    const bool dotted = cursorId > kGracenote;
    const int value = (dotted ? cursorId - kDotted : cursorId) - kSemibreve;
    if (value < 0 || value > 6) return QCursor(Qt::ArrowCursor);
    static std::map<int, QCursor> cache;
    auto it = cache.find(cursorId);
    if (it == cache.end()) it = cache.emplace(cursorId, QCursor(DrawNote(value, dotted), 8, 24)).first;
    return it->second;
}

}  // namespace vantra

/*
 * Paints the instrument-context pictures with QPainter. Picture makes a transparent square pixmap,
 * scales the painter so each drawing function works on a 16 by 16 grid, and chooses the drawing by
 * context number. Pictures collects them in context order to form a picture list.
 */
#include "controls/ContextIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace vantra {
namespace {

const QColor kInk(0x30, 0x30, 0x30);
const QColor kTartan(0x1B, 0x5E, 0x20);
const QColor kWood(0x6D, 0x4C, 0x41);
const QColor kDrumShell(0xC6, 0x28, 0x28);
const QColor kPaper(Qt::white);
const QColor kAccent(0x15, 0x65, 0xC0);

// Drawn on a 16 x 16 grid; the painter is scaled to the size asked for.
void DrawPipes(QPainter& p) {
    // Three drones rising over the shoulder, the bag, the chanter below.
    p.setPen(QPen(kWood, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 7), QPointF(9, 1));
    p.drawLine(QPointF(7.5, 7.5), QPointF(12, 1.5));
    p.drawLine(QPointF(9, 8), QPointF(15, 3));
    p.drawLine(QPointF(5, 11), QPointF(3, 15.5));
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(kTartan);
    p.drawEllipse(QRectF(2.5, 6, 9, 6.5));
}

void DrawDrums(QPainter& p) {
    // A side drum with two sticks crossed above it.
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(kDrumShell);
    p.drawRect(QRectF(2, 8, 12, 5));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(2, 6, 12, 4));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree, so this draws the lower half of the ellipse,
    // starting at 180 degrees and sweeping 180 more, as the shell's bottom rim.
    p.drawArc(QRectF(2, 11, 12, 4), 180 * 16, 180 * 16);
    p.setPen(QPen(kWood, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 1), QPointF(9, 7));
    p.drawLine(QPointF(13, 1), QPointF(7, 7));
}

void DrawOther(QPainter& p) {
    // A quaver.
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.save();
    // Translating and rotating about the head's centre tilts only the note head; restore brings
    // the painter back upright before the stem is drawn.
    p.translate(6, 12.5);
    p.rotate(-20);
    p.drawEllipse(QRectF(-3.2, -2.2, 6.4, 4.4));
    p.restore();
    p.setPen(QPen(kAccent, 1.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(8.6, 12), QPointF(8.6, 1.5));
    QPainterPath flag;
    flag.moveTo(8.6, 1.5);
    flag.cubicTo(9.5, 5, 14, 5.5, 12.5, 10);
    p.setBrush(Qt::NoBrush);
    p.drawPath(flag);
}

void DrawCollection(QPainter& p) {
    // Tune sheets stacked, the top one with its staff lines.
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    p.drawRect(QRectF(5.5, 1.5, 9, 11));
    p.drawRect(QRectF(3.5, 2.5, 9, 11));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 3.5, 9, 11));
    p.setPen(QPen(kAccent, 0.8));
    // The loop draws five lines, at y 6, 7.6, 9.2, 10.8 and about 12.4.
    for (double y = 6; y <= 12.5; y += 1.6) p.drawLine(QPointF(3, y), QPointF(9, y));
}

}  // namespace

QPixmap ContextIcons::Picture(int context, int size) {
    // Gives a null pixmap for an unknown context or for a size of zero or less.
    if (context < 0 || context >= kCount || size <= 0) return {};
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 32 the scale is 2, so the grid point (8, 8) lands at (16, 16).
    p.scale(size / 16.0, size / 16.0);
    switch (context) {
        case kPipes:
            DrawPipes(p);
            break;
        case kDrums:
            DrawDrums(p);
            break;
        case kOther:
            DrawOther(p);
            break;
        // After the range check, kCollection is the only context that reaches this branch.
        default:
            DrawCollection(p);
            break;
    }
    return pixmap;
}

std::vector<QPixmap> ContextIcons::Pictures(int count, int size) {
    std::vector<QPixmap> pictures;
    // Stops at kCount, so a count of 6 gives 4 pictures and a count of 0 or less gives none.
    for (int context = 0; context < count && context < kCount; ++context)
        pictures.push_back(Picture(context, size));
    return pictures;
}

}  // namespace vantra

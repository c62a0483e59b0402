/*
 * Draws the small bar-line pictures as icons. Icon checks the type, clears a transparent pixmap of
 * kSize and passes DrawMarks that type's marks from left to right. DrawMarks measures the total
 * width of the group and centres it horizontally between fixed top and bottom margins.
 */
#include "controls/BarLinePictures.h"

#include <QPainter>
#include <QPixmap>

namespace vantra {
namespace {

// What stands in a picture, left to right: a thin line, a thick line, a
// dotted line, or the two dots of a repeat.
enum Mark { kThin, kThick, kDotted, kDots };

// The width counts 1 pixel for a thin or dotted line, 3 for a thick line and 2 for the dots, plus
// one gap between neighbours. For thin-thick that is 1 + 3 + 1 = 5, so x starts at (18 - 5) / 2 =
// 6 and the thick line fills columns 8 to 10. Lines run from row 2 to row 14 of the 17-row
// picture.
void DrawMarks(QPainter& painter, std::initializer_list<Mark> marks) {
    const int height = BarLinePictures::kSize.height();
    const int top = 2;
    const int bottom = height - 3;
    int width = 0;
    for (Mark mark : marks) width += mark == kThick ? 3 : mark == kDots ? 2 : 1;
    width += static_cast<int>(marks.size()) - 1;  // a pixel between marks
    int x = (BarLinePictures::kSize.width() - width) / 2;
    for (Mark mark : marks) {
        switch (mark) {
            case kThin: painter.fillRect(x, top, 1, bottom - top + 1, Qt::black); x += 2; break;
            case kThick: painter.fillRect(x, top, 3, bottom - top + 1, Qt::black); x += 4; break;
            case kDotted:
                // Dashes two rows tall, placed every three rows, leave a one-row gap between them.
                for (int y = top; y <= bottom; y += 3) painter.fillRect(x, y, 1, 2, Qt::black);
                x += 2;
                break;
            case kDots:
                painter.fillRect(x, height / 2 - 4, 2, 2, Qt::black);
                painter.fillRect(x, height / 2 + 2, 2, 2, Qt::black);
                x += 3;
                break;
        }
    }
}

}  // namespace

QIcon BarLinePictures::Icon(int type) {
    if (type < 0 || type >= kCount) return {};
    QPixmap picture(kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    switch (type) {
        case 0: break;  // no bar line: an empty picture
        case 1: DrawMarks(painter, {kDotted}); break;
        case 2: DrawMarks(painter, {kThin}); break;
        case 3: DrawMarks(painter, {kThin, kThick}); break;
        case 4: DrawMarks(painter, {kThin, kThin}); break;
        case 5: DrawMarks(painter, {kThick, kThin}); break;
        case 6: DrawMarks(painter, {kDots, kThin, kThick}); break;
        case 7: DrawMarks(painter, {kThick, kThin, kDots}); break;
        case 8: DrawMarks(painter, {kDots, kThin, kThick, kThin, kDots}); break;
        default: break;
    }
    // Type 0 and the default both leave the picture empty; the painter is ended before the pixmap
    // goes into the icon.
    painter.end();
    return QIcon(picture);
}

}  // namespace vantra

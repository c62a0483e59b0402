#pragma once

#include <QByteArray>
#include <QImage>

#include "platform/Rect.h"

class QMimeData;

namespace vantra {

class CVantraView;

// The picture of a score view's selection that other programs take from
// the clipboard (a word processor, an image editor): the selected staffs
// drawn by the page drawing itself, cut to the selection's width and to
// the height their music takes, at the paper's size, as SVG (the music
// symbols as outlines, so that no font is needed to show it) and as PNG.
class SelectionPicture {
public:
    static constexpr const char* kSvgMime = "image/svg+xml";
    static constexpr const char* kPngMime = "image/png";
    // The pictures' resolution: print quality at the paper's size.
    static constexpr double kDpi = 200.0;

    // Both pictures of a selection, taken before the selection changes (a
    // cut draws them before it deletes), and the part of the page (logical)
    // they show.
    struct Pictures {
        QByteArray svg;
        QByteArray png;
        Rect area;
        // Puts them beside the formats mime holds already.
        void AddTo(QMimeData& mime) const;
    };
    // Empty pictures without a selection that can be copied.
    static Pictures Of(CVantraView& view);

private:
    // The area drawn on a white picture of kDpi.
    static QImage Raster(CVantraView& view, const Rect& area);
    static QByteArray Svg(CVantraView& view, const Rect& area);
    static QByteArray Png(const QImage& raster);
    // The area cut to the rows of the band's picture that hold ink, with a
    // little white above and below.
    static Rect CutToInk(CVantraView& view, const Rect& band, const QImage& picture);
};

}  // namespace vantra

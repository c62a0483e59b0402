/*
 * Renders a score view's selection as an SVG and a PNG for the clipboard. Of first draws the whole
 * selection band into a raster at kDpi, but only to find which rows hold ink. It then trims the
 * band to those rows plus a small margin and draws the trimmed area twice: once through an SVG
 * generator and once into a fresh raster that is encoded as PNG. Both drawings go through Draw,
 * which whitens the device and draws with the printed look, so the two pictures show the same
 * thing.
 */
#include "view/ui/SelectionPicture.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

#include "platform/qt/QtSurface.h"
#include "score/document/PrintedTitle.h"
#include "view/CVantraView.h"

namespace vantra {
namespace {

// 1 / 0.0254 is about 39.37 inches per metre. At kDpi 200 this gives lround(7874.02) = 7874 dots
// per metre for the PNG header.
constexpr double kInchesPerMetre = 1.0 / 0.0254;
// The white kept above and below the music.
constexpr double kMarginInches = 1.5 / 25.4;

// The view's drawing of area on a painter of a white device of its size.
void Draw(CVantraView& view, QPainter& painter, const Rect& area, const SurfaceMapping& mapping,
          const Size& pixels) {
    // The white fill is what RowHasInk measures against: any pixel left unpainted by the score
    // counts as empty.
    painter.fillRect(QRect(0, 0, pixels.cx, pixels.cy), Qt::white);
    QtSurface surface(painter, mapping, false);
    surface.SetPrintedLook(true);
    view.DrawSelectionPicture(surface, area);
}

bool RowHasInk(const QImage& image, int row) {
    // The scan line is read as 32-bit pixels, which holds for the Format_RGB32 images that Raster
    // makes. The mask drops the top byte, so only the colour is compared with pure white, and any
    // antialiased grey counts as ink.
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    return std::any_of(pixels, pixels + image.width(), [](QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; });
}

}  // namespace

SelectionPicture::Pictures SelectionPicture::Of(CVantraView& view) {
    const Rect band = view.SelectionPictureArea();
    // Without a band there are no pictures at all, and AddTo then adds nothing.
    if (band.IsRectNull()) return {};
    // The band is drawn once here only to measure it; the trimmed area is drawn twice more below.
    const Rect area = CutToInk(view, band, Raster(view, band));
    return {Svg(view, area), Png(Raster(view, area)), area};
}

void SelectionPicture::Pictures::AddTo(QMimeData& mime) const {
    // Empty data, from a failed encode or a zero-size area, is left out rather than offered as an
    // empty format.
    if (!svg.isEmpty()) mime.setData(kSvgMime, svg);
    if (!png.isEmpty()) mime.setData(kPngMime, png);
}

QImage SelectionPicture::Raster(CVantraView& view, const Rect& area) {
    Size pixels;
    const SurfaceMapping mapping = view.PictureMapping(area, kDpi, pixels);
    // A zero-sized mapping gives a null image, which Png turns into empty bytes.
    if (pixels.cx <= 0 || pixels.cy <= 0) return {};
    QImage image(pixels.cx, pixels.cy, QImage::Format_RGB32);
    // With kDpi 200 this is 200 × 39.37 = 7874 dots per metre on both axes.
    const int dotsPerMetre = static_cast<int>(std::lround(kDpi * kInchesPerMetre));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QPainter painter(&image);
    Draw(view, painter, area, mapping, pixels);
    return image;
}

QByteArray SelectionPicture::Svg(CVantraView& view, const Rect& area) {
    Size pixels;
    const SurfaceMapping mapping = view.PictureMapping(area, kDpi, pixels);
    if (pixels.cx <= 0 || pixels.cy <= 0) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(pixels.cx, pixels.cy));
    generator.setViewBox(QRect(0, 0, pixels.cx, pixels.cy));
    generator.setResolution(static_cast<int>(std::lround(kDpi)));
    generator.setTitle(QString::fromStdString(PrintedTitle::Title(view.GetDocument())));
    QPainter painter;
    // If the generator cannot start painting, the SVG is empty and AddTo skips it.
    if (!painter.begin(&generator)) return {};
    Draw(view, painter, area, mapping, pixels);
    painter.end();
    return bytes;
}

QByteArray SelectionPicture::Png(const QImage& raster) {
    if (raster.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A failed write returns nothing rather than a partial buffer.
    if (!writer.write(raster)) return {};
    return bytes;
}

Rect SelectionPicture::CutToInk(CVantraView& view, const Rect& band, const QImage& picture) {
    int first = 0;
    // The two loops close in from top and bottom until they reach an inked row. On an all-white
    // picture of 100 rows, first stops at 99 and last stays at 99, so a single row is kept before
    // the margin is added.
    int last = picture.height() - 1;
    while (first < last && !RowHasInk(picture, first)) ++first;
    while (last > first && !RowHasInk(picture, last)) --last;
    // 1.5 mm at 200 dpi is 1.5 / 25.4 × 200 = 11.8, which rounds to 12 pixels. The margin is
    // clamped to the picture, so ink at row 5 still starts the cut at row 0.
    const int margin = static_cast<int>(std::lround(kMarginInches * kDpi));
    first = std::max(0, first - margin);
    last = std::min(picture.height() - 1, last + margin);
    Size pixels;
    // The band's own mapping turns the pixel rows back into logical y. last + 1 is used so that
    // the bottom edge lies below the last kept row. The width is always the band's own.
    const SurfaceMapping mapping = view.PictureMapping(band, kDpi, pixels);
    const PointF top = mapping.ToLogical(0.0, first);
    const PointF bottom = mapping.ToLogical(0.0, last + 1);
    return Rect(band.left, static_cast<int>(std::lround(top.y)), band.right, static_cast<int>(std::lround(bottom.y)));
}

}  // namespace vantra

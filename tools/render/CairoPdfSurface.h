#pragma once

#include <QImage>
#include <QPainter>

#include "platform/Surface.h"
#include "platform/qt/QtSurface.h"

typedef struct _cairo cairo_t;

namespace vantra {

// The surface of a PDF page drawn with cairo. Texts are measured and
// shaped exactly as on every other device (a QtSurface on a small image in
// the same mapping does it), so the layout and the glyphs' places do not
// change; cairo writes the glyphs of a text or of a run of texts as one
// text object, embeds the subset of each font once per document and keeps
// the texts selectable. The fonts are opened once per process: a batch of
// documents shares them.
//
// Device units are those of the cairo context as given (the page writer
// scales them to the PDF's points).
class CairoPdfSurface : public Surface {
public:
    CairoPdfSurface(cairo_t* cairo, const SurfaceMapping& mapping, double deviceWidth, double deviceHeight);
    ~CairoPdfSurface() override;

    Size GetTextExtent(std::string_view text) override;
    TextMetrics GetTextMetrics() override;
    void Polyline(std::span<const Point> points) override;
    void Polygon(std::span<const Point> points) override;
    void Rectangle(const Rect& r) override;
    void FillRect(const Rect& r, ColorRef colour) override;
    void InvertRect(const Rect& r) override;
    void TextOut(Point p, std::string_view text) override;
    void TextOutClipped(Point p, const Rect& clip, std::string_view text) override;
    void TextRun(std::span<const TextPiece> pieces, const Rect* clip = nullptr) override;
    void DrawImage(const Rect& dest, const Image& image) override;

    // A text's face could not be opened for cairo, so some glyphs are
    // missing: the page must be drawn another way.
    bool MissedFont() const { return m_missedFont; }

protected:
    void StateChanged(Change what) override;
    void DrawLine(Point from, Point to) override;
    Rect DeviceBounds() const override;

private:
    QPointF ToDevice(Point p, double shift = 0.0) const;
    QRectF ToDevice(const Rect& r) const;
    void SyncMeasuring();
    void ApplyClip();
    void SetColour(ColorRef colour);
    void ApplyPen(const Pen& pen);
    bool HasPen() const;
    bool HasBrush() const;
    void Stroke(const Pen& pen);
    void AddLine(const QPointF* points, std::size_t count);
    void FlushLines();
    void BeginTextClip(const Rect* clip);
    void EndTextClip(const Rect* clip);
    void DrawTexts(std::span<const TextPiece> pieces);

    cairo_t* m_cairo;
    double m_width;
    double m_height;
    QImage m_probe;
    QPainter m_probePainter;
    QtSurface m_measuring;
    // Lines drawn one after another with one pen are stroked together, as
    // one path: a PDF operation each would cost more than the lines.
    bool m_missedFont = false;
    bool m_linesPending = false;
    Pen m_linesPen;
};

}  // namespace vantra

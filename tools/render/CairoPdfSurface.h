#pragma once

#include <cairo.h>

#include <array>
#include <cstddef>
#include <optional>
#include <cstdint>
#include <utility>
#include <vector>

#include <QGlyphRun>
#include <QRawFont>
#include <QImage>
#include <QPainter>

#include "platform/Surface.h"
#include "platform/qt/QtSurface.h"

namespace vantra {

class CairoFace;

// The surface of a PDF page drawn with cairo. Texts are measured and
// shaped exactly as on every other device (a QtSurface on a small image in
// the same mapping does it), so the layout and the glyphs' places do not
// change; cairo writes the glyphs of a text or of a run of texts as one
// text object, embeds the subset of each font once per document and keeps
// the texts selectable. The fonts are opened once per process: a batch of
// documents shares them.
//
// Everything drawn in one colour one after another is kept and drawn
// together when a drawing in another colour (or a change of clip or
// mapping) follows: lines as one path a pen, filled rectangles as one
// path, the glyphs as one text object a face. Painting one opaque colour
// over the page gives the same page in any order, and a few large
// operations cost cairo far less than many small ones, each with its own
// colour, clip and text matrix.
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
    // The glyphs of one face at one size.
    struct FaceRun {
        CairoFace* face = nullptr;
        double pixelSize = 0.0;
        std::vector<cairo_glyph_t> glyphs;
    };
    // The glyphs drawn under one clip of their own (device units).
    struct ClippedRuns {
        QRectF clip;
        std::vector<FaceRun> runs;
    };
    // Lines drawn with one pen: polylines one after another.
    struct PenPath {
        Pen pen;
        std::vector<QPointF> points;
        std::vector<std::size_t> starts;
    };
    // A clip's four device coordinates, to find the glyphs already kept
    // under the same clip in constant time: a bar of many notes cuts one
    // stem piece under a clip of its own per note.
    using ClipKey = std::array<double, 4>;
    static ClipKey KeyOf(const QRectF& clip);
    static std::size_t HashClip(const ClipKey& key);
    // What was drawn in one colour and is not yet given to cairo.
    struct Pending {
        bool any = false;
        ColorRef colour = 0;
        bool lineLast = false;  // the last thing drawn was a line
        std::vector<PenPath> lines;
        std::vector<QRectF> fills;
        std::vector<FaceRun> texts;
        std::vector<ClippedRuns> clippedTexts;
        // An open-addressed table of the clips in clippedTexts: a slot holds
        // one's place there plus one, or 0 when free; never more than half
        // full. Four bytes a clip, where a table of nodes would allocate
        // one a clip and scatter them over the heap.
        std::vector<std::uint32_t> clippedTable;
    };

    QPointF ToDevice(Point p, double shift = 0.0) const;
    QRectF ToDevice(const Rect& r) const;
    void SyncMeasuring();
    void ApplyClip();
    void SetColour(ColorRef colour);
    void ApplyPen(const Pen& pen);
    bool HasPen() const;
    bool HasBrush() const;
    void Stroke(const Pen& pen);
    void PaintIn(ColorRef colour);
    void AddLine(const QPointF* points, std::size_t count);
    void DrawTexts(std::span<const TextPiece> pieces, const Rect* clip);
    void AddGlyphs(const QtSurface::DeviceText& text, const QGlyphRun& glyphRun, const std::optional<QRectF>& clip);
    CairoFace* FaceOf(const QRawFont& font);
    std::vector<FaceRun>& ClippedRunsOf(const QRectF& clip);
    void AddGlyph(std::vector<FaceRun>& runs, CairoFace* face, double pixelSize, const cairo_glyph_t& glyph);
    void ShowRuns(const std::vector<FaceRun>& runs);
    void FlushPending();

    cairo_t* m_cairo;
    double m_width;
    double m_height;
    QImage m_probe;
    QPainter m_probePainter;
    QtSurface m_measuring;
    bool m_missedFont = false;
    Pending m_pending;
    std::vector<std::pair<QRawFont, CairoFace*>> m_faces;
};

}  // namespace vantra

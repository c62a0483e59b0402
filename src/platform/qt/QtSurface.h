#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QTransform>

#include "platform/Surface.h"

class QPainter;
class QPaintDevice;

namespace vantra {

// The surface on a QPainter: a widget on screen, a printer, a PDF
// (QPdfWriter), an SVG (QSvgGenerator) or an image (QImage, for PNG).
//
// The metric mode maps 0.1 mm, y up, onto the device through a transform
// built from the device's resolution and a zoom. Fonts are measured in
// floating point at the font's design size (one pixel per font unit) and
// scaled to the requested height, so text metrics do not depend on the
// device's pixel grid: the symbol face, designed with ascent + descent =
// 2.5 em, reports a text height of 2.5 times the requested character height
// (the em) at every zoom, so that its five-line staff (8 of the 20 pitch
// steps of the text height) is as tall as the em. Text is drawn with the same scaled font, so what is drawn matches
// what was measured.
class QtSurface : public Surface {
public:
    // The painter must be active on its device for the surface's lifetime;
    // the painter's transform at this moment is kept as the base of all
    // drawing (a widget may have moved it). The surface leaves the painter's
    // state as it found it when it is destroyed.
    QtSurface(QPainter& painter, const SurfaceMapping& mapping, bool printing);
    ~QtSurface() override;

    // The metric mode on device at zoom, logical (0, 0) at device origin.
    static SurfaceMapping MetricMapping(const QPaintDevice& device, double zoom = 1.0, Point origin = {});
    static SurfaceMapping DeviceMapping(const QPaintDevice& device, Point origin = {});

    // Lends use a printing surface in the metric mode at screen resolution
    // on a small image: what the layout measures texts and glyphs with at
    // the paper's scale.
    static void MeasureWith(const std::function<void(Surface&)>& use);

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
    void JoinedRun(std::span<const TextPiece> pieces, const Rect& clip) override;
    void DrawImage(const Rect& dest, const Image& image) override;

    // A text as TextOut would draw it at p in the current font and
    // alignment, for a device that draws glyphs itself: its glyphs, one run
    // a face as measured (positions in design pixels from the text's
    // origin, which ToDevice places), the size the runs' faces are drawn at
    // (device units an em) and the cell the opaque background mode fills
    // (device units).
    struct DeviceText {
        QList<QGlyphRun> runs;
        QPointF origin;
        double scaleX = 1.0;
        double scaleY = 1.0;
        double pixelSize = 0.0;
        QRectF cell;

        // A glyph's position in a run, in device units.
        QPointF ToDevice(QPointF at) const { return {(at.x() + origin.x()) * scaleX, (at.y() + origin.y()) * scaleY}; }
    };
    DeviceText PlaceOnDevice(Point p, std::string_view text);

    // The logical rectangle that the ink of a text drawn at p in the current
    // font and alignment covers, from the outlines of its glyphs, with its
    // top the larger y (as in the metric mode); an empty rectangle at p for
    // a text without ink.
    Rect TextInk(Point p, std::string_view text);
    // The outlines of the glyphs of a text drawn at p in the current font
    // and alignment, in logical units (y up in the metric mode): the ink
    // itself, where TextInk gives the box around it.
    QPainterPath TextOutline(Point p, std::string_view text);

    // The family a LogFont face name resolves to (after the program's own
    // face names and the metric-compatible stand-ins).
    static QString FamilyFor(const std::string& faceName);

    // Only this part of the device, in its pixels, is painted (a window
    // repaints what an edit damaged): the clip box ends there, so what lies
    // wholly outside it is not drawn, as what lies outside the device is not.
    void LimitToDeviceArea(const QRect& area) { m_deviceArea = area; }

protected:
    void StateChanged(Change what) override;
    void DrawLine(Point from, Point to) override;
    Rect DeviceBounds() const override;

private:
    // A text's advance and ink box in design pixels, measured once a font
    // for the whole thread (every page and score drawn on it): drawing asks
    // for the same few symbol strings thousands of times a page.
    // Texts that are only measured (a heading's words as its lines are
    // broken) get their advance alone; the ink box and glyphs of a text are
    // found when it is first drawn.
    struct MeasuredText {
        double advance = 0.0;
        bool shaped = false;  // ink and glyphs found
        QRectF ink;
        std::optional<QRectF> outline;  // the tight box of the glyphs' outlines, once asked for
        // The shaped glyphs, placed with the baseline at y 0: drawn again
        // without shaping the text again.
        QList<QGlyphRun> glyphs;
        // The upright rectangles the glyphs' outlines are made of, from the
        // text's origin, once asked for; empty when any outline is another
        // shape.
        std::optional<std::vector<QRectF>> bars;
    };

    // Texts looked up by a view of their bytes, without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    using MeasuredTexts = std::unordered_map<std::string, MeasuredText, TextHash, std::equal_to<>>;

    // A font at its design size and the factor that scales it to logical units.
    struct MeasuredFont {
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
        double ascent = 0.0;  // design pixels, as metrics gives them
        double descent = 0.0;
        double scale = 1.0;  // logical units per design pixel
        TextMetrics textMetrics;
        MeasuredTexts* texts = nullptr;  // the thread's, for this font
    };

    MeasuredFont& Current();
    std::unique_ptr<MeasuredFont> MakeFont(const LogFont& logFont) const;
    static std::string FontKey(const LogFont& f);
    QTransform LogicalTransform(double deviceShift = 0.0) const;
    MeasuredText& Measure(MeasuredFont& font, std::string_view text);
    const MeasuredText& MeasureGlyphs(MeasuredFont& font, std::string_view text);
    static MeasuredTexts& TextCache(const QFont& font);
    QTransform TextTransform(const MeasuredFont& font) const;
    QPointF TextOrigin(Point p, const MeasuredFont& font) const;
    void SetTransform(const QTransform& transform);
    void UseLogicalTransform(bool strokeOffset);
    void ApplyClip();
    void ApplyPenAndBrush();
    void UseFont(const MeasuredFont& font);
    void EndTextClip();
    void DrawText(Point p, std::string_view text, const Rect* clip);
    enum class ClipFit { Inside, Outside, Partial };
    QPointF PlaceText(Point p, const MeasuredFont& font, const MeasuredText& measured) const;
    static QRectF TextCell(QPointF origin, const MeasuredFont& font, const MeasuredText& measured);
    ClipFit FitInClip(QPointF origin, const MeasuredFont& font, const MeasuredText& measured, const Rect& clip,
                      bool opaque) const;
    QRectF TextClipBox(const MeasuredFont& font, const Rect& clip) const;
    void BeginTextClip(const MeasuredFont& font, const Rect& clip);
    void KeepTextClipFor(const Rect* clip);
    void UseTextPen();
    bool WritesPortableSymbols(const QFont& font) const;
    QPainterPath CutToClips(const QPainterPath& outline, const MeasuredFont& font) const;
    const std::vector<QRectF>& Bars(const MeasuredFont& font, MeasuredText& measured, std::string_view text);
    bool FillJoinedBars(std::span<const TextPiece> pieces, const Rect& clip);

    QPainter& m_painter;
    QTransform m_base;
    std::optional<QRect> m_deviceArea;
    std::unordered_map<std::string, std::unique_ptr<MeasuredFont>> m_fonts;
    MeasuredFont* m_current = nullptr;
    // The font last handed to the painter; setting a font dirties the
    // painter's state even when it is the same one.
    const MeasuredFont* m_painterFont = nullptr;
    // The clip of TextOutClipped while it is set on the painter (inside a
    // save of the painter's state).
    std::optional<Rect> m_textClip;
};

}  // namespace vantra

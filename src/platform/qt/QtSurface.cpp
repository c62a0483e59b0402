#include "platform/qt/QtSurface.h"

#include <algorithm>
#include <cmath>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QRawFont>

#include "platform/qt/SymbolFont.h"

namespace vantra {
namespace {

// The design size of fonts without a readable unit count.
constexpr int kFallbackDesignPixels = 2048;
// One design pixel per font unit keeps the measured metrics exact; fonts
// with an unusual unit count are measured at a size in this range.
constexpr int kMinDesignPixels = 256;
constexpr int kMaxDesignPixels = 8192;
// Heights and widths past this are treated as this, so that a corrupt font
// record cannot ask for an absurd font.
constexpr double kMaxLogicalHeight = 1.0e6;

QColor ToQColor(ColorRef c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

QPointF ToQPoint(Point p) {
    return QPointF(p.x, p.y);
}

QRectF ToQRect(const Rect& r) {
    Rect n = r.Normalized();
    return QRectF(QPointF(n.left, n.top), QPointF(n.right, n.bottom));
}

Qt::PenStyle ToQPenStyle(PenStyle s) {
    switch (s) {
        case PenStyle::Solid:
            return Qt::SolidLine;
        case PenStyle::Dash:
            return Qt::DashLine;
        case PenStyle::Dot:
            return Qt::DotLine;
        case PenStyle::Null:
            return Qt::NoPen;
    }
    return Qt::SolidLine;
}

int RoundClamped(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -kMaxLogicalHeight, kMaxLogicalHeight)));
}

int DesignPixelsFor(const QFont& font) {
    QFont probe(font);
    probe.setPixelSize(kFallbackDesignPixels);
    QRawFont raw = QRawFont::fromFont(probe);
    if (!raw.isValid()) return kFallbackDesignPixels;
    int units = static_cast<int>(std::lround(raw.unitsPerEm()));
    return units >= kMinDesignPixels && units <= kMaxDesignPixels ? units : kFallbackDesignPixels;
}

}  // namespace

QtSurface::QtSurface(QPainter& painter, const SurfaceMapping& mapping, bool printing)
    : Surface(mapping, printing), m_painter(painter), m_base(painter.transform()) {
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
}

QtSurface::~QtSurface() {
    if (m_painter.isActive()) m_painter.restore();
}

SurfaceMapping QtSurface::MetricMapping(const QPaintDevice& device, double zoom, Point origin) {
    return SurfaceMapping::Metric(device.logicalDpiX(), device.logicalDpiY(), zoom, origin);
}

SurfaceMapping QtSurface::DeviceMapping(const QPaintDevice& device, Point origin) {
    return SurfaceMapping::Device(device.logicalDpiX(), device.logicalDpiY(), origin);
}

QString QtSurface::FamilyFor(const std::string& faceName) {
    return ResolveFontFamily(QString::fromStdString(faceName));
}

std::string QtSurface::FontKey(const LogFont& f) {
    return f.faceName + '\x1F' + std::to_string(f.height) + '\x1F' + std::to_string(f.width) + '\x1F' +
           std::to_string(f.weight) + '\x1F' + std::to_string(f.italic) + std::to_string(f.underline) +
           std::to_string(f.strikeOut);
}

// Builds the font at its design size and works out, in floating point, the
// factor that brings it to the requested logical height: a negative height
// is the em, a positive one the cell (ascent + descent).
std::unique_ptr<QtSurface::MeasuredFont> QtSurface::MakeFont(const LogFont& lf) const {
    auto m = std::make_unique<MeasuredFont>();
    QFont font(FamilyFor(lf.faceName));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight == 0 ? 400 : lf.weight, 1, 1000)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    int designPixels = DesignPixelsFor(font);
    font.setPixelSize(designPixels);
    auto metrics = std::make_unique<QFontMetricsF>(font);

    double em = lf.height == 0 ? 12.0 * Mapping().LogicalUnitsPerInch() / 72.0
                               : std::min(std::abs(static_cast<double>(lf.height)), kMaxLogicalHeight);
    double cell = metrics->ascent() + metrics->descent();
    m->scale = lf.height > 0 && cell > 0 ? em / cell : em / designPixels;
    if (lf.width > 0 && metrics->averageCharWidth() > 0) {
        double natural = metrics->averageCharWidth() * m->scale;
        font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * lf.width / natural)), 1, 4000));
        metrics = std::make_unique<QFontMetricsF>(font);
    }

    TextMetrics& t = m->textMetrics;
    double ascent = metrics->ascent() * m->scale;
    double descent = metrics->descent() * m->scale;
    t.height = RoundClamped(ascent + descent);
    t.ascent = RoundClamped(ascent);
    t.descent = t.height - t.ascent;
    t.internalLeading = std::max(0, t.height - RoundClamped(designPixels * m->scale));
    t.externalLeading = std::max(0, RoundClamped(metrics->leading() * m->scale));
    t.averageCharWidth = RoundClamped(metrics->averageCharWidth() * m->scale);
    t.maxCharWidth = RoundClamped(metrics->maxWidth() * m->scale);
    m->font = font;
    m->metrics = std::move(metrics);
    return m;
}

QtSurface::MeasuredFont& QtSurface::Current() {
    if (m_current) return *m_current;
    std::string key = FontKey(GetFont());
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) it = m_fonts.emplace(key, MakeFont(GetFont())).first;
    m_current = it->second.get();
    return *m_current;
}

void QtSurface::StateChanged(Change what) {
    switch (what) {
        case Change::Mapping:
            m_fonts.clear();  // a height of 0 depends on the mapping
            m_current = nullptr;
            ApplyClip();
            break;
        case Change::Font:
            m_current = nullptr;
            break;
        case Change::Clip:
        case Change::Restore:
            m_current = nullptr;
            ApplyClip();
            break;
        default:
            break;
    }
}

QTransform QtSurface::LogicalTransform(double deviceShift) const {
    const SurfaceMapping& map = Mapping();
    QTransform logical(map.ScaleX(), 0, 0, map.DownSign() * map.ScaleY(), map.DeviceOrigin().x + deviceShift,
                       map.DeviceOrigin().y + deviceShift);
    return logical * m_base;
}

// Glyphs are never mirrored: text is drawn in its own upright space, in
// design pixels, placed at the device position of p.
QTransform QtSurface::TextTransform(Point p, const MeasuredFont& font) const {
    PointF d = Mapping().ToDevice(p.x, p.y);
    QTransform text = QTransform::fromScale(font.scale * Mapping().ScaleX(), font.scale * Mapping().ScaleY());
    return text * QTransform::fromTranslate(d.x, d.y) * m_base;
}

// Lines drawn on the pixel grid cover the pixels whose top-left corners
// they pass through, as on the classic device, hence half a pixel's shift.
void QtSurface::UseLogicalTransform(bool strokeOffset) {
    m_painter.setTransform(LogicalTransform(strokeOffset ? 0.5 : 0.0));
}

void QtSurface::ApplyClip() {
    m_painter.setTransform(LogicalTransform());
    if (ClipRect()) {
        m_painter.setClipRect(ToQRect(*ClipRect()), Qt::ReplaceClip);
    } else {
        m_painter.setClipping(false);
    }
}

void QtSurface::ApplyPenAndBrush() {
    const Pen& pen = GetPen();
    if (pen.style == PenStyle::Null) {
        m_painter.setPen(Qt::NoPen);
    } else {
        QPen qpen(ToQColor(pen.colour));
        qpen.setStyle(ToQPenStyle(pen.style));
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
        if (pen.width > 0) {
            qpen.setWidthF(pen.width);
        } else {
            qpen.setWidth(0);  // one device pixel
        }
        m_painter.setPen(qpen);
    }
    const Brush& brush = GetBrush();
    m_painter.setBrush(brush.style == BrushStyle::Null ? QBrush(Qt::NoBrush)
                                                       : QBrush(ToQColor(brush.colour)));
}

Size QtSurface::GetTextExtent(std::string_view text) {
    MeasuredFont& font = Current();
    double width =
        font.metrics->horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return {RoundClamped(width * font.scale), font.textMetrics.height};
}

TextMetrics QtSurface::GetTextMetrics() {
    return Current().textMetrics;
}

void QtSurface::DrawLine(Point from, Point to) {
    UseLogicalTransform(true);
    ApplyPenAndBrush();
    m_painter.drawLine(ToQPoint(from), ToQPoint(to));
}

void QtSurface::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return;
    QPolygonF poly;
    for (const Point& p : points) poly << ToQPoint(p);
    UseLogicalTransform(true);
    ApplyPenAndBrush();
    m_painter.drawPolyline(poly);
}

void QtSurface::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    QPolygonF poly;
    for (const Point& p : points) poly << ToQPoint(p);
    UseLogicalTransform(false);
    ApplyPenAndBrush();
    m_painter.drawPolygon(poly);
}

// The inside is filled with the brush; a hairline outline runs along the
// outermost pixels inside the rectangle, as on the classic device, and a
// wide pen is centred on the rectangle's edges.
void QtSurface::Rectangle(const Rect& r) {
    ApplyPenAndBrush();
    QPen pen = m_painter.pen();
    UseLogicalTransform(false);
    m_painter.setPen(Qt::NoPen);
    m_painter.drawRect(ToQRect(r));
    if (GetPen().style == PenStyle::Null) return;
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    if (GetPen().width > 0) {
        m_painter.drawRect(ToQRect(r));
        return;
    }
    PointF a = Mapping().ToDevice(r.left, r.top);
    PointF b = Mapping().ToDevice(r.right, r.bottom);
    QRectF device = QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
    m_painter.setTransform(m_base);
    m_painter.drawRect(device.adjusted(0.5, 0.5, -0.5, -0.5));
}

void QtSurface::FillRect(const Rect& r, ColorRef colour) {
    UseLogicalTransform(false);
    m_painter.fillRect(ToQRect(r), ToQColor(colour));
}

// Raster devices invert exactly; vector devices (PDF, SVG) can only blend,
// and the drawing inverts nothing while printing anyway.
void QtSurface::InvertRect(const Rect& r) {
    QPaintEngine* engine = m_painter.paintEngine();
    if (!engine) return;
    UseLogicalTransform(false);
    QRectF device = m_painter.transform().mapRect(ToQRect(r)).toAlignedRect();
    m_painter.save();
    m_painter.setTransform(QTransform());
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    if (engine->hasFeature(QPaintEngine::RasterOpModes)) {
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        m_painter.fillRect(device, Qt::black);
    } else if (engine->hasFeature(QPaintEngine::BlendModes)) {
        m_painter.setCompositionMode(QPainter::CompositionMode_Difference);
        m_painter.fillRect(device, Qt::white);
    }
    m_painter.restore();
}

void QtSurface::DrawText(Point p, std::string_view text) {
    MeasuredFont& font = Current();
    QString qs = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    double width = font.metrics->horizontalAdvance(qs);
    unsigned align = GetTextAlign();
    double x = 0.0;
    if ((align & kTextHorizontalMask) == kTextCenter) {
        x = -width / 2.0;
    } else if ((align & kTextHorizontalMask) == kTextRight) {
        x = -width;
    }
    double y = 0.0;  // upright space: y grows down the page
    if ((align & kTextVerticalMask) == kTextBaseline) {
        y = 0.0;
    } else if ((align & kTextVerticalMask) == kTextBottom) {
        y = -font.metrics->descent();
    } else {
        y = font.metrics->ascent();
    }
    m_painter.setTransform(TextTransform(p, font));
    if (GetBkMode() == BackgroundMode::Opaque) {
        QRectF cell(x, y - font.metrics->ascent(), width, font.metrics->ascent() + font.metrics->descent());
        m_painter.fillRect(cell, ToQColor(GetBkColor()));
    }
    m_painter.setFont(font.font);
    m_painter.setPen(ToQColor(GetTextColor()));
    m_painter.drawText(QPointF(x, y), qs);
}

void QtSurface::TextOut(Point p, std::string_view text) {
    if (text.empty()) return;
    DrawText(p, text);
}

void QtSurface::TextOutClipped(Point p, const Rect& clip, std::string_view text) {
    if (text.empty()) return;
    m_painter.save();
    m_painter.setTransform(LogicalTransform());
    m_painter.setClipRect(ToQRect(clip), ClipRect() ? Qt::IntersectClip : Qt::ReplaceClip);
    DrawText(p, text);
    m_painter.restore();
}

Rect QtSurface::DeviceBounds() const {
    const QPaintDevice* device = m_painter.device();
    if (!device) return {};
    QRectF bounds = m_base.inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    QRect r = bounds.toAlignedRect();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace vantra

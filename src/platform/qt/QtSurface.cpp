#include "platform/qt/QtSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCoreApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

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

// The glyphs of a laid-out line, one run a face in the order the faces
// first appear along the line: a face's glyphs, from both sides of a
// fallback face's, join its run. The toolkit's own merge of a layout's runs
// keys them by the addresses of its font engines and hands them back in
// hash order, which changes from run to run of the program; the line's
// runs come in visual order, the same every time.
QList<QGlyphRun> RunsByFace(const QList<QGlyphRun>& lineRuns) {
    QList<QGlyphRun> runs;
    for (const QGlyphRun& run : lineRuns) {
        auto same = std::find_if(runs.begin(), runs.end(), [&](const QGlyphRun& r) {
            return r.rawFont() == run.rawFont() && r.flags() == run.flags();
        });
        if (same == runs.end()) {
            runs.append(run);
            continue;
        }
        same->setGlyphIndexes(same->glyphIndexes() + run.glyphIndexes());
        same->setPositions(same->positions() + run.positions());
        same->setBoundingRect(same->boundingRect().united(run.boundingRect()));
    }
    return runs;
}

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

// Past this many texts of one font (a thread that met an unusual number of
// different texts), its measured texts start afresh.
constexpr std::size_t kMaxCachedTexts = 100000;

int DesignPixelsFor(const QFont& font) {
    // The registered music-symbol font's unit count is known from its map:
    // probing would load the font a second time, at the probe's size.
    if (font.family() == QLatin1String(kSymbolFontFamily)) {
        const std::optional<int> units = SymbolFontUnitsPerEm();
        if (units && *units >= kMinDesignPixels && *units <= kMaxDesignPixels) return *units;
    }
    QFont probe(font);
    probe.setPixelSize(kFallbackDesignPixels);
    QRawFont raw = QRawFont::fromFont(probe);
    if (!raw.isValid()) return kFallbackDesignPixels;
    int units = static_cast<int>(std::lround(raw.unitsPerEm()));
    return units >= kMinDesignPixels && units <= kMaxDesignPixels ? units : kFallbackDesignPixels;
}

}  // namespace

void QtSurface::MeasureWith(const std::function<void(Surface&)>& use) {
    constexpr double kScreenDpi = 96.0;
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface measuring(painter, SurfaceMapping::Metric(kScreenDpi, kScreenDpi), true);
    use(measuring);
}

QtSurface::QtSurface(QPainter& painter, const SurfaceMapping& mapping, bool printing)
    : Surface(mapping, printing), m_painter(painter), m_base(painter.transform()) {
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
}

QtSurface::~QtSurface() {
    EndTextClip();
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

    m->ascent = metrics->ascent();
    m->descent = metrics->descent();
    TextMetrics& t = m->textMetrics;
    double ascent = m->ascent * m->scale;
    double descent = m->descent * m->scale;
    t.height = RoundClamped(ascent + descent);
    t.ascent = RoundClamped(ascent);
    t.descent = t.height - t.ascent;
    t.internalLeading = std::max(0, t.height - RoundClamped(designPixels * m->scale));
    t.externalLeading = std::max(0, RoundClamped(metrics->leading() * m->scale));
    t.averageCharWidth = RoundClamped(metrics->averageCharWidth() * m->scale);
    t.maxCharWidth = RoundClamped(metrics->maxWidth() * m->scale);
    m->font = font;
    m->metrics = std::move(metrics);
    m->texts = &TextCache(font);
    return m;
}

QtSurface::MeasuredText& QtSurface::Measure(MeasuredFont& font, std::string_view text) {
    auto it = font.texts->find(text);
    if (it != font.texts->end()) return it->second;
    const QString qs = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    MeasuredText measured;
    measured.advance = font.metrics->horizontalAdvance(qs);
    return font.texts->emplace(std::string(text), std::move(measured)).first->second;
}

const QtSurface::MeasuredText& QtSurface::MeasureGlyphs(MeasuredFont& font, std::string_view text) {
    MeasuredText& measured = Measure(font, text);
    if (measured.shaped) return measured;
    measured.shaped = true;
    const QString qs = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    measured.ink = font.metrics->boundingRect(qs);
    QTextLayout layout(qs, font.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(std::numeric_limits<float>::max());
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    if (line.isValid()) {
        measured.glyphs = RunsByFace(line.glyphRuns());
        for (QGlyphRun& run : measured.glyphs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& at : positions) at.ry() -= line.ascent();
            run.setPositions(positions);
        }
    }
    return measured;
}

// The measured texts of each design-size font, kept for the thread: pages
// and scores drawn one after another use the same fonts and symbols. The
// per-font tables stay as long as the thread, so surfaces can keep pointers
// to them. The main thread's go with the application object, while Qt's
// fonts still exist (at exit they are gone).
QtSurface::MeasuredTexts& QtSurface::TextCache(const QFont& font) {
    using Texts = MeasuredTexts;
    thread_local std::unordered_map<std::string, Texts> cache;
    thread_local bool releasedWithTheApplication = false;
    static std::unordered_map<std::string, Texts>* mainCache = nullptr;
    if (!releasedWithTheApplication && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        releasedWithTheApplication = true;
        mainCache = &cache;
        qAddPostRoutine([] {
            if (mainCache) mainCache->clear();
        });
    }
    auto& texts = cache[font.key().toStdString()];
    if (texts.size() > kMaxCachedTexts) texts.clear();
    return texts;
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
    if (what == Change::Mapping || what == Change::Clip || what == Change::Restore) EndTextClip();
    switch (what) {
        case Change::Mapping:
            m_fonts.clear();  // a height of 0 depends on the mapping
            m_current = nullptr;
            m_painterFont = nullptr;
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
// design pixels, scaled to the device. The transform is the same for every
// text of a font, so a run of texts sets it once (a vector device writes a
// state change for every new transform).
QTransform QtSurface::TextTransform(const MeasuredFont& font) const {
    return QTransform::fromScale(font.scale * Mapping().ScaleX(), font.scale * Mapping().ScaleY()) * m_base;
}

// The device position of p in the text space of font.
QPointF QtSurface::TextOrigin(Point p, const MeasuredFont& font) const {
    const PointF d = Mapping().ToDevice(p.x, p.y);
    return {d.x / (font.scale * Mapping().ScaleX()), d.y / (font.scale * Mapping().ScaleY())};
}

// QPainter marks its state changed on every setTransform, equal or not.
void QtSurface::SetTransform(const QTransform& transform) {
    if (m_painter.transform() != transform) m_painter.setTransform(transform);
}

// Lines drawn on the pixel grid cover the pixels whose top-left corners
// they pass through, as on the classic device, hence half a pixel's shift.
void QtSurface::UseLogicalTransform(bool strokeOffset) {
    SetTransform(LogicalTransform(strokeOffset ? 0.5 : 0.0));
}

void QtSurface::ApplyClip() {
    SetTransform(LogicalTransform());
    if (ClipRect()) {
        m_painter.setClipRect(ToQRect(*ClipRect()), Qt::ReplaceClip);
    } else {
        m_painter.setClipping(false);
    }
}

void QtSurface::ApplyPenAndBrush() {
    const Pen& pen = GetPen();
    if (pen.style == PenStyle::Null) {
        if (m_painter.pen().style() != Qt::NoPen) m_painter.setPen(Qt::NoPen);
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
        if (m_painter.pen() != qpen) m_painter.setPen(qpen);
    }
    const Brush& brush = GetBrush();
    const QBrush qbrush = brush.style == BrushStyle::Null ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.colour));
    if (m_painter.brush() != qbrush) m_painter.setBrush(qbrush);
}

void QtSurface::EndTextClip() {
    if (!m_textClip) return;
    m_textClip.reset();
    if (!m_painter.isActive()) return;
    m_painter.restore();
    m_painterFont = nullptr;  // the restore may have brought back another font
}

void QtSurface::UseFont(const MeasuredFont& font) {
    if (m_painterFont == &font) return;
    m_painter.setFont(font.font);
    m_painterFont = &font;
}

Size QtSurface::GetTextExtent(std::string_view text) {
    MeasuredFont& font = Current();
    return {RoundClamped(Measure(font, text).advance * font.scale), font.textMetrics.height};
}

TextMetrics QtSurface::GetTextMetrics() {
    return Current().textMetrics;
}

void QtSurface::DrawLine(Point from, Point to) {
    EndTextClip();
    UseLogicalTransform(true);
    ApplyPenAndBrush();
    m_painter.drawLine(ToQPoint(from), ToQPoint(to));
}

void QtSurface::Polyline(std::span<const Point> points) {
    EndTextClip();
    if (points.size() < 2) return;
    QPolygonF poly;
    for (const Point& p : points) poly << ToQPoint(p);
    UseLogicalTransform(true);
    ApplyPenAndBrush();
    m_painter.drawPolyline(poly);
}

void QtSurface::Polygon(std::span<const Point> points) {
    EndTextClip();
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
    EndTextClip();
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
    EndTextClip();
    UseLogicalTransform(false);
    m_painter.fillRect(ToQRect(r), ToQColor(colour));
}

// The picture is drawn in device space, so that it stands upright in the
// y-up metric mode too; PDF and SVG embed it.
void QtSurface::DrawImage(const Rect& dest, const Image& image) {
    EndTextClip();
    if (image.IsNull()) return;
    UseLogicalTransform(false);
    const QRectF device = m_painter.transform().mapRect(ToQRect(dest.Normalized()));
    if (device.isEmpty()) return;
    const QImage picture(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                         static_cast<qsizetype>(image.width) * 4, QImage::Format_ARGB32);
    m_painter.save();
    m_painter.setTransform(QTransform());
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.drawImage(device, picture);
    m_painter.restore();
}

// Raster devices invert exactly; vector devices (PDF, SVG) can only blend,
// and the drawing inverts nothing while printing anyway.
void QtSurface::InvertRect(const Rect& r) {
    EndTextClip();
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

// Where a text drawn at p in the current alignment starts, in the text
// space of font.
QPointF QtSurface::PlaceText(Point p, const MeasuredFont& font, const MeasuredText& measured) const {
    const unsigned align = GetTextAlign();
    double x = 0.0;
    if ((align & kTextHorizontalMask) == kTextCenter) {
        x = -measured.advance / 2.0;
    } else if ((align & kTextHorizontalMask) == kTextRight) {
        x = -measured.advance;
    }
    double y = 0.0;  // upright space: y grows down the page
    if ((align & kTextVerticalMask) == kTextBaseline) {
        y = 0.0;
    } else if ((align & kTextVerticalMask) == kTextBottom) {
        y = -font.descent;
    } else {
        y = font.ascent;
    }
    return TextOrigin(p, font) + QPointF(x, y);
}

// The cell a text fills with the background colour in the opaque mode.
QRectF QtSurface::TextCell(QPointF origin, const MeasuredFont& font, const MeasuredText& measured) {
    return {origin.x(), origin.y() - font.ascent, measured.advance, font.ascent + font.descent};
}

// The clip and what is drawn, in the text space; a pixel's margin keeps
// antialiased edges inside.
QtSurface::ClipFit QtSurface::FitInClip(QPointF origin, const MeasuredFont& font, const MeasuredText& measured,
                                        const Rect& clip, bool opaque) const {
    const QRectF box = TextClipBox(font, clip);
    const double kx = font.scale * Mapping().ScaleX(), ky = font.scale * Mapping().ScaleY();
    QRectF drawn = measured.ink.translated(origin);
    if (opaque) drawn = drawn.united(TextCell(origin, font, measured));
    const QRectF margin = drawn.adjusted(-1.0 / kx, -1.0 / ky, 1.0 / kx, 1.0 / ky);
    if (!box.intersects(margin)) return ClipFit::Outside;
    return box.contains(margin) ? ClipFit::Inside : ClipFit::Partial;
}

QRectF QtSurface::TextClipBox(const MeasuredFont& font, const Rect& clip) const {
    const PointF a = Mapping().ToDevice(clip.left, clip.top);
    const PointF b = Mapping().ToDevice(clip.right, clip.bottom);
    const double kx = font.scale * Mapping().ScaleX(), ky = font.scale * Mapping().ScaleY();
    return QRectF(QPointF(a.x / kx, a.y / ky), QPointF(b.x / kx, b.y / ky)).normalized();
}

// Sets clip on the painter for the texts that follow, inside a save of its
// state that EndTextClip restores.
void QtSurface::BeginTextClip(const MeasuredFont& font, const Rect& clip) {
    m_painter.save();
    SetTransform(TextTransform(font));
    m_painter.setClipRect(TextClipBox(font, clip), ClipRect() ? Qt::IntersectClip : Qt::ReplaceClip);
    m_textClip = clip;
}

// Ends a clip set for other texts than those about to be drawn with clip.
void QtSurface::KeepTextClipFor(const Rect* clip) {
    if (!clip || (m_textClip && !(*m_textClip == *clip))) EndTextClip();
}

void QtSurface::UseTextPen() {
    const QPen pen(ToQColor(GetTextColor()));
    if (m_painter.pen() != pen) m_painter.setPen(pen);
}

// clip, when given, limits the text to that logical rectangle. A clip costs
// a vector device a save, a clip path and a restore, and staff lines are
// drawn as runs of clipped glyphs, so a text whose ink lies wholly inside the
// clip is drawn without it, one wholly outside is not drawn, and a clip
// that is needed stays set for the texts that follow with the same clip,
// until anything else is drawn or the surface's state changes.
void QtSurface::DrawText(Point p, std::string_view text, const Rect* clip) {
    KeepTextClipFor(clip);
    MeasuredFont& font = Current();
    const MeasuredText& measured = MeasureGlyphs(font, text);
    const QPointF origin = PlaceText(p, font, measured);
    const bool opaque = GetBkMode() == BackgroundMode::Opaque;
    if (clip && !m_textClip) {
        const ClipFit fit = FitInClip(origin, font, measured, *clip, opaque);
        if (fit == ClipFit::Outside) return;
        if (fit == ClipFit::Partial) BeginTextClip(font, *clip);
    }
    SetTransform(TextTransform(font));
    if (opaque) m_painter.fillRect(TextCell(origin, font, measured), ToQColor(GetBkColor()));
    if (WritesPortableSymbols(font.font)) {
        // The program's music font is its own: a page file that other
        // programs read carries its symbols as outlines, not as text.
        QPainterPath outline;
        outline.addText(origin, font.font, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        m_painter.fillPath(CutToClips(outline, font), ToQColor(GetTextColor()));
        return;
    }
    UseFont(font);
    UseTextPen();
    if (measured.glyphs.isEmpty()) {
        m_painter.drawText(origin, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        return;
    }
    for (const QGlyphRun& run : measured.glyphs) m_painter.drawGlyphRun(origin, run);
}

// The texts' glyphs go to the painter as one glyph run when they all come
// from one font face (a staff's or a stem's symbols always do): a vector
// device writes one text object for them instead of one a text. Texts with
// a background, glyphs of fallback faces and the outlined symbols of an SVG
// page are drawn text by text.
void QtSurface::TextRun(std::span<const TextPiece> pieces, const Rect* clip) {
    MeasuredFont& font = Current();
    if (GetBkMode() == BackgroundMode::Opaque || WritesPortableSymbols(font.font)) {
        Surface::TextRun(pieces, clip);
        return;
    }
    KeepTextClipFor(clip);
    QList<quint32> indexes;
    QList<QPointF> positions;
    std::optional<QRawFont> face;
    bool partial = false;
    for (const TextPiece& piece : pieces) {
        if (piece.text.empty()) continue;
        const MeasuredText& measured = MeasureGlyphs(font, piece.text);
        const QPointF origin = PlaceText(piece.at, font, measured);
        if (clip && !m_textClip) {
            const ClipFit fit = FitInClip(origin, font, measured, *clip, false);
            if (fit == ClipFit::Outside) continue;
            partial = partial || fit == ClipFit::Partial;
        }
        if (measured.glyphs.size() != 1 || (face && !(measured.glyphs.front().rawFont() == *face))) {
            Surface::TextRun(pieces, clip);  // more than one face: text by text
            return;
        }
        const QGlyphRun& glyphs = measured.glyphs.front();
        if (!face) face = glyphs.rawFont();
        indexes.append(glyphs.glyphIndexes());
        for (const QPointF& at : glyphs.positions()) positions.append(at + origin);
    }
    if (indexes.isEmpty()) return;
    if (partial) BeginTextClip(font, *clip);
    SetTransform(TextTransform(font));
    UseFont(font);
    UseTextPen();
    QGlyphRun run;
    run.setRawFont(*face);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    m_painter.drawGlyphRun(QPointF(0.0, 0.0), run);
}

// The upright rectangles a text's glyph outlines are made of, in the text
// space from its origin (a staff glyph's five lines), found once a font;
// none when an outline is any other shape or holds another (a frame).
const std::vector<QRectF>& QtSurface::Bars(const MeasuredFont& font, MeasuredText& measured, std::string_view text) {
    if (measured.bars) return *measured.bars;
    QPainterPath outline;
    outline.addText(QPointF(0.0, 0.0), font.font, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    std::vector<QRectF> bars;
    for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
        const QRectF box = polygon.boundingRect();
        const bool upright = polygon.size() >= 4 && std::all_of(polygon.begin(), polygon.end(), [&](QPointF p) {
            return (p.x() == box.left() || p.x() == box.right()) && (p.y() == box.top() || p.y() == box.bottom());
        });
        const bool holds = std::any_of(bars.begin(), bars.end(), [&](const QRectF& other) {
            return other.intersects(box);
        });
        if (!upright || box.isEmpty() || holds) {
            bars.clear();
            break;
        }
        bars.push_back(box);
    }
    measured.bars = std::move(bars);
    return *measured.bars;
}

// On a screen, the bars of a run of one text's glyphs (a staff's lines),
// each joined across the glyphs that overlap along it and cut to clip, are
// filled once, smoothed along their length and ending on whole pixels; a
// picture drawn as SVG (the selection's, for other programs) gets each bar
// as one outline. False when the run is not such a run or the device
// prints: then the glyphs are drawn as they are.
bool QtSurface::FillJoinedBars(std::span<const TextPiece> pieces, const Rect& clip) {
    const QPaintEngine* engine = m_painter.paintEngine();
    if (IsPrinting() || GetBkMode() == BackgroundMode::Opaque || engine == nullptr) return false;
    const bool screen = engine->type() == QPaintEngine::Raster;
    if (!screen && engine->type() != QPaintEngine::SVG) return false;
    MeasuredFont& font = Current();
    const QTransform toDevice = TextTransform(font);
    if (toDevice.type() > QTransform::TxScale) return false;
    std::string_view text;
    std::vector<QPointF> origins;
    for (const TextPiece& piece : pieces) {
        if (piece.text.empty()) continue;
        if (text.empty()) text = piece.text;
        if (piece.text != text) return false;
        origins.push_back(PlaceText(piece.at, font, MeasureGlyphs(font, piece.text)));
        if (origins.back().y() != origins.front().y()) return false;
    }
    if (origins.empty()) return true;
    const std::vector<QRectF>& bars = Bars(font, Measure(font, text), text);
    if (bars.empty()) return false;
    std::sort(origins.begin(), origins.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    // The bars joined along the run, in the text space.
    const QRectF box = TextClipBox(font, clip);
    const double y = origins.front().y();
    std::vector<QRectF> spans;
    for (const QRectF& bar : bars) {
        double left = origins.front().x() + bar.left();
        double right = origins.front().x() + bar.right();
        const auto add = [&] {
            const QRectF span = QRectF(QPointF(left, y + bar.top()), QPointF(right, y + bar.bottom())).intersected(box);
            if (!span.isEmpty()) spans.push_back(span);
        };
        for (const QPointF& origin : origins) {
            if (origin.x() + bar.left() > right) {
                add();
                left = origin.x() + bar.left();
            }
            right = std::max(right, origin.x() + bar.right());
        }
        add();
    }
    EndTextClip();
    const QColor colour = ToQColor(GetTextColor());
    if (!screen) {
        QPainterPath outline;
        for (const QRectF& span : spans) outline.addRect(span);
        SetTransform(toDevice);
        m_painter.fillPath(CutToClips(outline, font), colour);
        return true;
    }
    // Whole pixels across, as the pixels of the next bar's run begin where
    // these end; the smoothed edges up and down stay where the outline puts
    // them.
    SetTransform(QTransform());
    for (const QRectF& span : spans) {
        QRectF device = toDevice.mapRect(span);
        device.setLeft(std::round(device.left()));
        device.setRight(std::round(device.right()));
        if (device.width() > 0.0) m_painter.fillRect(device, colour);
    }
    return true;
}

void QtSurface::JoinedRun(std::span<const TextPiece> pieces, const Rect& clip) {
    if (!FillJoinedBars(pieces, clip)) TextRun(pieces, &clip);
}

// The SVG device writes no clip: an outline that reaches past the clip of
// its text (a stem's pieces, a staff's last segment) or of the surface is
// cut to them before it is written.
QPainterPath QtSurface::CutToClips(const QPainterPath& outline, const MeasuredFont& font) const {
    QPainterPath cut = outline;
    for (const std::optional<Rect>* clip : {&m_textClip, &ClipRect()}) {
        if (!*clip) continue;
        const QRectF box = TextClipBox(font, **clip);
        if (box.contains(cut.boundingRect())) continue;
        QPainterPath inside;
        inside.addRect(box);
        cut = cut.intersected(inside);
    }
    return cut;
}

bool QtSurface::WritesPortableSymbols(const QFont& font) const {
    const QPaintEngine* engine = m_painter.paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::SVG && font.family() == QString(kSymbolFontFamily);
}

QtSurface::DeviceText QtSurface::PlaceOnDevice(Point p, std::string_view text) {
    MeasuredFont& font = Current();
    const MeasuredText& measured = MeasureGlyphs(font, text);
    const QPointF origin = PlaceText(p, font, measured);
    DeviceText placed;
    placed.runs = measured.glyphs;
    placed.origin = origin;
    placed.scaleX = font.scale * Mapping().ScaleX();
    placed.scaleY = font.scale * Mapping().ScaleY();
    placed.pixelSize = font.font.pixelSize() * placed.scaleY;
    const QRectF cell = TextCell(origin, font, measured);
    placed.cell = QRectF(placed.ToDevice(cell.topLeft() - origin), placed.ToDevice(cell.bottomRight() - origin));
    return placed;
}

Rect QtSurface::TextInk(Point p, std::string_view text) {
    MeasuredFont& font = Current();
    MeasuredText& measured = Measure(font, text);
    if (!measured.outline) {
        measured.outline = font.metrics->tightBoundingRect(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    const QRectF ink = *measured.outline;
    if (ink.isEmpty()) return {p.x, p.y, p.x, p.y};
    const QRectF placed = ink.translated(PlaceText(p, font, measured));
    const double kx = font.scale * Mapping().ScaleX(), ky = font.scale * Mapping().ScaleY();
    const PointF a = Mapping().ToLogical(placed.left() * kx, placed.top() * ky);
    const PointF b = Mapping().ToLogical(placed.right() * kx, placed.bottom() * ky);
    return {static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::ceil(std::max(a.y, b.y))),
            static_cast<int>(std::ceil(std::max(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y)))};
}

QPainterPath QtSurface::TextOutline(Point p, std::string_view text) {
    MeasuredFont& font = Current();
    const MeasuredText& measured = Measure(font, text);
    QPainterPath outline;
    outline.addText(PlaceText(p, font, measured), font.font,
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // Text space to device pixels, then device pixels to logical units
    // (an affine map, found from where it takes three points).
    const double kx = font.scale * Mapping().ScaleX(), ky = font.scale * Mapping().ScaleY();
    const PointF o = Mapping().ToLogical(0.0, 0.0), x = Mapping().ToLogical(1.0, 0.0), y = Mapping().ToLogical(0.0, 1.0);
    const QTransform toLogical(x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y);
    return (QTransform::fromScale(kx, ky) * toLogical).map(outline);
}

void QtSurface::TextOut(Point p, std::string_view text) {
    if (text.empty()) return;
    DrawText(p, text, nullptr);
}

void QtSurface::TextOutClipped(Point p, const Rect& clip, std::string_view text) {
    if (text.empty()) return;
    DrawText(p, text, &clip);
}

Rect QtSurface::DeviceBounds() const {
    const QPaintDevice* device = m_painter.device();
    if (!device) return {};
    QRectF area(0, 0, device->width(), device->height());
    if (m_deviceArea) area = area.intersected(QRectF(*m_deviceArea));
    QRectF bounds = m_base.inverted().mapRect(area);
    QRect r = bounds.toAlignedRect();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace vantra

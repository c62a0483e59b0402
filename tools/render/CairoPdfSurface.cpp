#include "CairoPdfSurface.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QRawFont>

#include "CairoFontFaces.h"

namespace vantra {
namespace {

// How far (in the PDF's points) cairo's polygons around strokes may stray.
constexpr double kBoundsTolerance = 1.0;

double Channel(int value) {
    return value / 255.0;
}

}  // namespace

CairoPdfSurface::CairoPdfSurface(cairo_t* cairo, const SurfaceMapping& mapping, double deviceWidth,
                                 double deviceHeight)
    : Surface(mapping, true),
      m_cairo(cairo),
      m_width(deviceWidth),
      m_height(deviceHeight),
      m_probe(4, 4, QImage::Format_ARGB32_Premultiplied),
      m_probePainter(&m_probe),
      m_measuring(m_probePainter, mapping, true) {
    cairo_save(m_cairo);
    cairo_set_line_cap(m_cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(m_cairo, CAIRO_LINE_JOIN_ROUND);
    // A PDF keeps paths as drawn: cairo flattens them only to find the
    // bounds of each stroke, for which a coarse polygon does (far fewer
    // vertices around each round cap and join).
    cairo_set_tolerance(m_cairo, kBoundsTolerance);
    SyncMeasuring();
}

CairoPdfSurface::~CairoPdfSurface() {
    FlushPending();
    cairo_restore(m_cairo);
}

// The measuring surface follows this one's mapping, font and alignment.
void CairoPdfSurface::SyncMeasuring() {
    // A new mapping makes the measuring surface open its fonts again.
    if (!(m_measuring.Mapping() == Mapping())) m_measuring.SetMapping(Mapping());
    m_measuring.SelectFont(GetFont());
    m_measuring.SetTextAlign(GetTextAlign());
}

void CairoPdfSurface::StateChanged(Change what) {
    if (what == Change::Mapping || what == Change::Restore || what == Change::Clip) FlushPending();
    switch (what) {
        case Change::Mapping:
        case Change::Restore:
            SyncMeasuring();
            ApplyClip();
            break;
        case Change::Font:
            m_measuring.SelectFont(GetFont());
            break;
        case Change::TextAlign:
            m_measuring.SetTextAlign(GetTextAlign());
            break;
        case Change::Clip:
            ApplyClip();
            break;
        default:
            break;
    }
}

QPointF CairoPdfSurface::ToDevice(Point p, double shift) const {
    const PointF d = Mapping().ToDevice(p.x, p.y);
    return {d.x + shift, d.y + shift};
}

QRectF CairoPdfSurface::ToDevice(const Rect& r) const {
    return QRectF(ToDevice(Point{r.left, r.top}), ToDevice(Point{r.right, r.bottom})).normalized();
}

void CairoPdfSurface::ApplyClip() {
    cairo_reset_clip(m_cairo);
    if (!ClipRect()) return;
    const QRectF box = ToDevice(*ClipRect());
    cairo_rectangle(m_cairo, box.x(), box.y(), box.width(), box.height());
    cairo_clip(m_cairo);
}

void CairoPdfSurface::SetColour(ColorRef colour) {
    cairo_set_source_rgb(m_cairo, Channel(RedOf(colour)), Channel(GreenOf(colour)), Channel(BlueOf(colour)));
}

bool CairoPdfSurface::HasPen() const {
    return GetPen().style != PenStyle::Null;
}

bool CairoPdfSurface::HasBrush() const {
    return GetBrush().style != BrushStyle::Null;
}

// A pen of width 0 is one device unit wide; dashes and dots are measured
// in pen widths, as the toolkit's pens measure them.
void CairoPdfSurface::ApplyPen(const Pen& pen) {
    const double width = pen.width > 0 ? pen.width * Mapping().ScaleX() : 1.0;
    cairo_set_line_width(m_cairo, width);
    if (pen.style == PenStyle::Dash) {
        const double dashes[] = {4 * width, 2 * width};
        cairo_set_dash(m_cairo, dashes, 2, 0);
    } else if (pen.style == PenStyle::Dot) {
        const double dots[] = {width, 2 * width};
        cairo_set_dash(m_cairo, dots, 2, 0);
    } else {
        cairo_set_dash(m_cairo, nullptr, 0, 0);
    }
    SetColour(pen.colour);
}

void CairoPdfSurface::Stroke(const Pen& pen) {
    ApplyPen(pen);
    cairo_stroke(m_cairo);
}

// What follows paints in colour: what was kept in another colour is drawn first.
void CairoPdfSurface::PaintIn(ColorRef colour) {
    if (m_pending.any && m_pending.colour != colour) FlushPending();
    m_pending.any = true;
    m_pending.lineLast = false;
    m_pending.colour = colour;
}

void CairoPdfSurface::AddLine(const QPointF* points, std::size_t count) {
    const Pen& pen = GetPen();
    const bool continued = m_pending.lineLast;
    PaintIn(pen.colour);
    // Lines drawn one right after another with one pen make one path, as
    // drawn; a line after something else starts a path of its own (viewers
    // fit a path's strokes to their pixels as a whole).
    if (!continued || m_pending.lines.empty() || !(m_pending.lines.back().pen == pen))
        m_pending.lines.push_back({pen, {}, {}});
    PenPath& path = m_pending.lines.back();
    path.starts.push_back(path.points.size());
    path.points.insert(path.points.end(), points, points + count);
    m_pending.lineLast = true;
}

void CairoPdfSurface::FlushPending() {
    if (!m_pending.any) return;
    Pending pending = std::move(m_pending);
    m_pending = {};
    for (const PenPath& path : pending.lines) {
        for (std::size_t s = 0; s < path.starts.size(); ++s) {
            const std::size_t end = s + 1 < path.starts.size() ? path.starts[s + 1] : path.points.size();
            cairo_move_to(m_cairo, path.points[path.starts[s]].x(), path.points[path.starts[s]].y());
            for (std::size_t i = path.starts[s] + 1; i < end; ++i)
                cairo_line_to(m_cairo, path.points[i].x(), path.points[i].y());
        }
        Stroke(path.pen);
    }
    SetColour(pending.colour);
    if (!pending.fills.empty()) {
        for (const QRectF& box : pending.fills)
            cairo_rectangle(m_cairo, box.x(), box.y(), box.width(), box.height());
        cairo_set_fill_rule(m_cairo, CAIRO_FILL_RULE_WINDING);
        cairo_fill(m_cairo);
    }
    ShowRuns(pending.texts);
    for (const ClippedRuns& clipped : pending.clippedTexts) {
        cairo_save(m_cairo);
        cairo_rectangle(m_cairo, clipped.clip.x(), clipped.clip.y(), clipped.clip.width(),
                        clipped.clip.height());
        cairo_clip(m_cairo);
        ShowRuns(clipped.runs);
        cairo_restore(m_cairo);
    }
}

void CairoPdfSurface::ShowRuns(const std::vector<FaceRun>& runs) {
    for (const FaceRun& run : runs) {
        cairo_set_font_face(m_cairo, run.face->Face());
        cairo_set_font_size(m_cairo, run.pixelSize);
        cairo_show_glyphs(m_cairo, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
}

Size CairoPdfSurface::GetTextExtent(std::string_view text) {
    return m_measuring.GetTextExtent(text);
}

TextMetrics CairoPdfSurface::GetTextMetrics() {
    return m_measuring.GetTextMetrics();
}

// Lines stand half a device unit along, as on the toolkit's devices.
void CairoPdfSurface::DrawLine(Point from, Point to) {
    if (!HasPen()) return;
    const QPointF line[] = {ToDevice(from, 0.5), ToDevice(to, 0.5)};
    AddLine(line, 2);
}

void CairoPdfSurface::Polyline(std::span<const Point> points) {
    if (points.size() < 2 || !HasPen()) return;
    std::vector<QPointF> device;
    device.reserve(points.size());
    for (const Point& p : points) device.push_back(ToDevice(p, 0.5));
    AddLine(device.data(), device.size());
}

void CairoPdfSurface::Polygon(std::span<const Point> points) {
    FlushPending();
    if (points.size() < 2) return;
    for (const Point& p : points) {
        const QPointF d = ToDevice(p);
        cairo_line_to(m_cairo, d.x(), d.y());
    }
    cairo_close_path(m_cairo);
    cairo_set_fill_rule(m_cairo, CAIRO_FILL_RULE_EVEN_ODD);
    if (HasBrush()) {
        SetColour(GetBrush().colour);
        if (HasPen()) {
            cairo_fill_preserve(m_cairo);
        } else {
            cairo_fill(m_cairo);
        }
    }
    if (HasPen()) {
        Stroke(GetPen());
    } else {
        cairo_new_path(m_cairo);
    }
}

// The inside is filled with the brush; a hairline outline runs half a
// device unit inside the edges, a wide pen is centred on them.
void CairoPdfSurface::Rectangle(const Rect& r) {
    FlushPending();
    const QRectF box = ToDevice(r);
    if (HasBrush()) {
        cairo_rectangle(m_cairo, box.x(), box.y(), box.width(), box.height());
        SetColour(GetBrush().colour);
        cairo_fill(m_cairo);
    }
    if (!HasPen()) return;
    const QRectF edge = GetPen().width > 0 ? box : box.adjusted(0.5, 0.5, -0.5, -0.5);
    cairo_rectangle(m_cairo, edge.x(), edge.y(), edge.width(), edge.height());
    Stroke(GetPen());
}

void CairoPdfSurface::FillRect(const Rect& r, ColorRef colour) {
    PaintIn(colour);
    m_pending.fills.push_back(ToDevice(r));
}

// A page file inverts nothing: the drawing inverts only on screen.
void CairoPdfSurface::InvertRect(const Rect&) {}

// The texts' glyphs join what was drawn before in the text colour. An
// opaque background is filled first, in its own colour.
void CairoPdfSurface::DrawTexts(std::span<const TextPiece> pieces, const Rect* clip) {
    std::optional<QRectF> box;
    if (clip) box = ToDevice(*clip);
    std::vector<QtSurface::DeviceText> placed;
    placed.reserve(pieces.size());
    for (const TextPiece& piece : pieces) {
        if (!piece.text.empty()) placed.push_back(m_measuring.PlaceOnDevice(piece.at, piece.text));
    }
    if (GetBkMode() == BackgroundMode::Opaque) {
        for (const QtSurface::DeviceText& text : placed) {
            const QRectF cell = box ? text.cell.intersected(*box) : text.cell;
            if (cell.isEmpty()) continue;
            PaintIn(GetBkColor());
            m_pending.fills.push_back(cell);
        }
    }
    if (placed.empty()) return;
    PaintIn(GetTextColor());
    for (const QtSurface::DeviceText& text : placed) {
        for (const QGlyphRun& glyphRun : text.runs) AddGlyphs(text, glyphRun, box);
    }
}

// Each glyph goes to the runs of its face. Under a clip, a glyph of the
// music-symbol face whose outline lies inside the clip needs no clip, and
// one outside it is not seen: only the glyphs the clip cuts (a stem's last
// piece, the staff lines at a bar's end) are drawn under a clip of their
// own, so the page looks the same with far fewer clips.
void CairoPdfSurface::AddGlyphs(const QtSurface::DeviceText& text, const QGlyphRun& glyphRun,
                                const std::optional<QRectF>& clip) {
    CairoFace* face = FaceOf(glyphRun.rawFont());
    if (!face) {
        m_missedFont = true;
        return;
    }
    const double pixelSize = text.pixelSize;
    const QList<quint32> indexes = glyphRun.glyphIndexes();
    const QList<QPointF> positions = glyphRun.positions();
    const double scale = pixelSize / face->UnitsPerEm();
    for (qsizetype g = 0; g < indexes.size(); ++g) {
        const QPointF at = text.ToDevice(positions[g]);
        const cairo_glyph_t glyph{indexes[g], at.x(), at.y()};
        if (!clip) {
            AddGlyph(m_pending.texts, face, pixelSize, glyph);
            continue;
        }
        const std::optional<QRectF> box = face->InkBox(glyph.index);
        // Font units (y up) to device units (y down) at the glyph's origin.
        const QRectF ink = box ? QRectF(glyph.x + box->left() * scale, glyph.y - box->bottom() * scale,
                                        box->width() * scale, box->height() * scale)
                               : QRectF();
        if (box && clip->contains(ink)) {
            AddGlyph(m_pending.texts, face, pixelSize, glyph);
            continue;
        }
        if (box && !clip->intersects(ink)) continue;
        AddGlyph(ClippedRunsOf(*clip), face, pixelSize, glyph);
    }
}

CairoPdfSurface::ClipKey CairoPdfSurface::KeyOf(const QRectF& clip) {
    return {clip.x(), clip.y(), clip.width(), clip.height()};
}

std::size_t CairoPdfSurface::HashClip(const ClipKey& key) {
    std::size_t hash = 0;
    for (const double value : key) hash = hash * 1000003u ^ std::hash<double>{}(value);
    return hash;
}

// The runs kept under this clip, new ones the first time it is seen; in
// the order the clips were first used, which is the order they are drawn.
std::vector<CairoPdfSurface::FaceRun>& CairoPdfSurface::ClippedRunsOf(const QRectF& clip) {
    const ClipKey key = KeyOf(clip);
    std::vector<ClippedRuns>& clipped = m_pending.clippedTexts;
    std::vector<std::uint32_t>& table = m_pending.clippedTable;
    if (2 * (clipped.size() + 1) > table.size()) {
        std::size_t size = 16;
        while (size < 4 * (clipped.size() + 1)) size *= 2;
        table.assign(size, 0);
        const std::size_t mask = table.size() - 1;
        for (std::size_t at = 0; at < clipped.size(); ++at) {
            std::size_t slot = HashClip(KeyOf(clipped[at].clip)) & mask;
            while (table[slot] != 0) slot = (slot + 1) & mask;
            table[slot] = static_cast<std::uint32_t>(at + 1);
        }
    }
    const std::size_t mask = table.size() - 1;
    for (std::size_t slot = HashClip(key) & mask;; slot = (slot + 1) & mask) {
        if (table[slot] == 0) {
            table[slot] = static_cast<std::uint32_t>(clipped.size() + 1);
            clipped.push_back({clip, {}});
            return clipped.back().runs;
        }
        ClippedRuns& known = clipped[table[slot] - 1];
        if (KeyOf(known.clip) == key) return known.runs;
    }
}

// The face of a font Qt shaped with; the few fonts of a page are looked up
// here before the process's table.
CairoFace* CairoPdfSurface::FaceOf(const QRawFont& font) {
    for (const auto& [known, face] : m_faces) {
        if (known == font) return face;
    }
    CairoFace* face = CairoFontFaces::Instance().For(font);
    m_faces.emplace_back(font, face);
    return face;
}

void CairoPdfSurface::AddGlyph(std::vector<FaceRun>& runs, CairoFace* face, double pixelSize,
                               const cairo_glyph_t& glyph) {
    auto run = std::find_if(runs.begin(), runs.end(),
                            [&](const FaceRun& r) { return r.face == face && r.pixelSize == pixelSize; });
    if (run == runs.end()) {
        runs.push_back({face, pixelSize, {}});
        run = runs.end() - 1;
    }
    run->glyphs.push_back(glyph);
}

void CairoPdfSurface::TextOut(Point p, std::string_view text) {
    const TextPiece piece{p, text};
    DrawTexts({&piece, 1}, nullptr);
}

void CairoPdfSurface::TextOutClipped(Point p, const Rect& clip, std::string_view text) {
    const TextPiece piece{p, text};
    DrawTexts({&piece, 1}, &clip);
}

void CairoPdfSurface::TextRun(std::span<const TextPiece> pieces, const Rect* clip) {
    DrawTexts(pieces, clip);
}

// The picture upright in its device rectangle, its pixels premultiplied as
// cairo keeps them.
void CairoPdfSurface::DrawImage(const Rect& dest, const Image& image) {
    FlushPending();
    if (image.IsNull()) return;
    const QRectF box = ToDevice(dest);
    if (box.isEmpty()) return;
    const QImage picture =
        QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
               static_cast<qsizetype>(image.width) * 4, QImage::Format_ARGB32)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cairo_surface_t* pixels = cairo_image_surface_create_for_data(
        const_cast<uchar*>(picture.constBits()), CAIRO_FORMAT_ARGB32, picture.width(), picture.height(),
        static_cast<int>(picture.bytesPerLine()));
    cairo_save(m_cairo);
    cairo_translate(m_cairo, box.x(), box.y());
    cairo_scale(m_cairo, box.width() / image.width, box.height() / image.height);
    cairo_set_source_surface(m_cairo, pixels, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(m_cairo), CAIRO_FILTER_GOOD);
    cairo_paint(m_cairo);
    cairo_restore(m_cairo);
    cairo_surface_finish(pixels);
    cairo_surface_destroy(pixels);
}

Rect CairoPdfSurface::DeviceBounds() const {
    return {0, 0, static_cast<int>(std::ceil(m_width)), static_cast<int>(std::ceil(m_height))};
}

}  // namespace vantra

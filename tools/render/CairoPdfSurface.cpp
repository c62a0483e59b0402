#include "CairoPdfSurface.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <QRawFont>

namespace vantra {
namespace {

constexpr double kProbeDpi = 96.0;

// The cairo faces of the fonts Qt shapes with, found through fontconfig
// (which also holds the program's own registered font) and opened once for
// the process: every document of a batch draws with the same faces.
class FontFaces {
public:
    static FontFaces& Instance() {
        static FontFaces* faces = new FontFaces;  // outlives every surface
        return *faces;
    }

    cairo_font_face_t* For(const QRawFont& font) {
        const std::string key = (font.familyName() + '\x1F' + font.styleName()).toStdString();
        std::lock_guard lock(m_mutex);
        const auto found = m_faces.find(key);
        if (found != m_faces.end()) return found->second;
        cairo_font_face_t* face = Open(font);
        m_faces.emplace(key, face);
        return face;
    }

private:
    FontFaces() { FT_Init_FreeType(&m_library); }

    cairo_font_face_t* Open(const QRawFont& font) {
        const QByteArray family = font.familyName().toUtf8();
        const QByteArray style = font.styleName().toUtf8();
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
        if (!style.isEmpty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.constData()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        FcChar8* file = nullptr;
        int index = 0;
        FT_Face ftFace = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_New_Face(m_library, reinterpret_cast<const char*>(file), index, &ftFace) != 0) ftFace = nullptr;
        }
        if (match) FcPatternDestroy(match);
        if (!ftFace) return nullptr;
        return cairo_ft_font_face_create_for_ft_face(ftFace, FT_LOAD_NO_HINTING);
    }

    std::mutex m_mutex;
    FT_Library m_library = nullptr;
    std::map<std::string, cairo_font_face_t*> m_faces;
};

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
    SyncMeasuring();
}

CairoPdfSurface::~CairoPdfSurface() {
    FlushLines();
    cairo_restore(m_cairo);
}

// The measuring surface follows this one's mapping, font and alignment.
void CairoPdfSurface::SyncMeasuring() {
    m_measuring.SetMapping(Mapping());
    m_measuring.SelectFont(GetFont());
    m_measuring.SetTextAlign(GetTextAlign());
}

void CairoPdfSurface::StateChanged(Change what) {
    if (what == Change::Mapping || what == Change::Restore || what == Change::Clip) FlushLines();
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

void CairoPdfSurface::AddLine(const QPointF* points, std::size_t count) {
    if (m_linesPending && !(m_linesPen == GetPen())) FlushLines();
    cairo_move_to(m_cairo, points[0].x(), points[0].y());
    for (std::size_t i = 1; i < count; ++i) cairo_line_to(m_cairo, points[i].x(), points[i].y());
    m_linesPending = true;
    m_linesPen = GetPen();
}

void CairoPdfSurface::FlushLines() {
    if (!m_linesPending) return;
    m_linesPending = false;
    Stroke(m_linesPen);  // the pen they were drawn with, whatever is selected now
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
    FlushLines();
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
    FlushLines();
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
    FlushLines();
    const QRectF box = ToDevice(r);
    cairo_rectangle(m_cairo, box.x(), box.y(), box.width(), box.height());
    SetColour(colour);
    cairo_fill(m_cairo);
}

// A page file inverts nothing: the drawing inverts only on screen.
void CairoPdfSurface::InvertRect(const Rect&) {}

void CairoPdfSurface::BeginTextClip(const Rect* clip) {
    FlushLines();
    if (!clip) return;
    cairo_save(m_cairo);
    const QRectF box = ToDevice(*clip);
    cairo_rectangle(m_cairo, box.x(), box.y(), box.width(), box.height());
    cairo_clip(m_cairo);
}

void CairoPdfSurface::EndTextClip(const Rect* clip) {
    if (clip) cairo_restore(m_cairo);
}

// The texts' glyphs, face by face, each face's glyphs in one text object;
// cairo maps each glyph back to its character through the font.
void CairoPdfSurface::DrawTexts(std::span<const TextPiece> pieces) {
    FlushLines();
    struct FaceRun {
        QRawFont font;
        double pixelSize = 0.0;
        std::vector<cairo_glyph_t> glyphs;
    };
    std::vector<FaceRun> runs;
    const bool opaque = GetBkMode() == BackgroundMode::Opaque;
    for (const TextPiece& piece : pieces) {
        if (piece.text.empty()) continue;
        const QtSurface::DeviceText placed = m_measuring.PlaceOnDevice(piece.at, piece.text);
        if (opaque) {
            cairo_rectangle(m_cairo, placed.cell.x(), placed.cell.y(), placed.cell.width(), placed.cell.height());
            SetColour(GetBkColor());
            cairo_fill(m_cairo);
        }
        for (const QGlyphRun& glyphRun : placed.runs) {
            auto run = std::find_if(runs.begin(), runs.end(), [&](const FaceRun& f) {
                return f.font == glyphRun.rawFont() && f.pixelSize == placed.pixelSize;
            });
            if (run == runs.end()) {
                runs.push_back({glyphRun.rawFont(), placed.pixelSize, {}});
                run = runs.end() - 1;
            }
            const QList<quint32> indexes = glyphRun.glyphIndexes();
            const QList<QPointF> positions = glyphRun.positions();
            for (qsizetype g = 0; g < indexes.size(); ++g)
                run->glyphs.push_back({indexes[g], positions[g].x(), positions[g].y()});
        }
    }
    SetColour(GetTextColor());
    for (const FaceRun& run : runs) {
        if (run.glyphs.empty()) continue;
        cairo_font_face_t* face = FontFaces::Instance().For(run.font);
        if (!face) {
            m_missedFont = true;
            continue;
        }
        cairo_set_font_face(m_cairo, face);
        cairo_set_font_size(m_cairo, run.pixelSize);
        cairo_show_glyphs(m_cairo, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
}

void CairoPdfSurface::TextOut(Point p, std::string_view text) {
    const TextPiece piece{p, text};
    DrawTexts({&piece, 1});
}

void CairoPdfSurface::TextOutClipped(Point p, const Rect& clip, std::string_view text) {
    const TextPiece piece{p, text};
    BeginTextClip(&clip);
    DrawTexts({&piece, 1});
    EndTextClip(&clip);
}

void CairoPdfSurface::TextRun(std::span<const TextPiece> pieces, const Rect* clip) {
    BeginTextClip(clip);
    DrawTexts(pieces);
    EndTextClip(clip);
}

// The picture upright in its device rectangle, its pixels premultiplied as
// cairo keeps them.
void CairoPdfSurface::DrawImage(const Rect& dest, const Image& image) {
    FlushLines();
    if (image.IsNull()) return;
    const QRectF box = ToDevice(dest);
    if (box.isEmpty()) return;
    const QImage picture = QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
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

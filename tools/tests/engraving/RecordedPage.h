#pragma once

// One printed page as a reader sees it, from its recorded drawing: the ink
// of every glyph of the music font and of every text (from the outlines of
// the real fonts), and the lines and curves with their pens, each with its
// place in the drawing order. Boxes are in the page's logical units
// (0.1 mm), y upwards.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QPainterPath>

#include "platform/Utf8.h"
#include "platform/qt/MeasuredRecording.h"

namespace vantra::corpus {

struct InkBox {
    double left = 0, right = 0, bottom = 0, top = 0;

    static InkBox Of(const Rect& r) {
        return {
            static_cast<double>(std::min(r.left, r.right)), static_cast<double>(std::max(r.left, r.right)),
            static_cast<double>(std::min(r.top, r.bottom)), static_cast<double>(std::max(r.top, r.bottom))};
    }
    bool IsEmpty() const { return right <= left || top <= bottom; }
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    InkBox Inflated(double d) const { return {left - d, right + d, bottom - d, top + d}; }
    bool Overlaps(const InkBox& o) const {
        return std::min(right, o.right) > std::max(left, o.left) &&
               std::min(top, o.top) > std::max(bottom, o.bottom);
    }
    // The gap between two boxes (0 when they touch or overlap).
    double DistanceTo(const InkBox& o) const {
        const double dx = std::max({0.0, o.left - right, left - o.right});
        const double dy = std::max({0.0, o.bottom - top, bottom - o.top});
        return std::hypot(dx, dy);
    }
};

// Whether the segment from a to b, drawn with a pen width wide, enters the box.
inline bool SegmentEnters(Point a, Point b, double width, const InkBox& box) {
    const InkBox grown = box.Inflated(width / 2.0);
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - grown.left, grown.right - a.x, a.y - grown.bottom, grown.top - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] <= 0.0) return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0.0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
        }
    }
    return t0 < t1;
}

// A main note's flag: down or up, in any of the staff font's glyph sets.
inline bool IsTailCode(char32_t code) {
    const char32_t set = code & ~char32_t{0x1F}, flag = code & 0x1F;
    return (set == 0x40 || set == 0x60 || set == 0x80 || set == 0xA0) && flag >= 6 && flag <= 8;
}

// The accents over drum strokes, strong and weak.
inline bool IsDrumAccentCode(char32_t code) { return code == 0x82 || code == 0x83 || code == 0x8E; }

enum class GlyphKind { GraceHead, GraceStem, Head, Stem, StaffLines, BarLine, Clef, Accidental, Time, Other };

struct Glyph {
    InkBox ink;
    InkBox head;  // of a gracenote: its head alone, without its stem and flags
    GlyphKind kind = GlyphKind::Other;
    char32_t code = 0;
    size_t order = 0;
    InkBox dots;  // of a note's head drawn with its dots: the dots alone (else empty)
    // The glyph's ink itself, from the outlines of the font (kept for the
    // notes' heads, flags and accidentals, the gracenotes and their stems
    // and the drum accents,
    // which checks of how close they come measure to the ink, not to boxes
    // around it).
    QPainterPath outline;
    QPainterPath dotsOutline;  // of a head drawn with its dots: theirs alone
};

// What a glyph is called in a fault.
inline std::string GlyphName(const Glyph& g) {
    switch (g.kind) {
        case GlyphKind::GraceHead: return "gracenote";
        case GlyphKind::GraceStem: return "gracenote stem";
        case GlyphKind::Head: return "note head";
        case GlyphKind::Stem: return "stem";
        case GlyphKind::StaffLines: return "staff line";
        case GlyphKind::BarLine: return "bar line";
        case GlyphKind::Clef: return "clef";
        case GlyphKind::Accidental: return "accidental";
        case GlyphKind::Time: return "time signature";
        case GlyphKind::Other: break;
    }
    return "glyph " + std::to_string(static_cast<unsigned>(g.code));
}

struct PageText {
    InkBox ink;
    std::string text;
    LogFont font;
    ColorRef colour = 0;
    size_t order = 0;
};

struct Stroke {
    std::vector<Point> points;
    Pen pen;
    size_t order = 0;
    bool polyline = false;  // else a line drawn to a point (a beam's)
    bool Enters(const InkBox& box) const {
        for (size_t i = 1; i < points.size(); ++i) {
            if (SegmentEnters(points[i - 1], points[i], pen.width, box)) return true;
        }
        return points.size() == 1 && SegmentEnters(points[0], points[0], pen.width, box);
    }
    InkBox Bounds() const {
        InkBox b{1e18, -1e18, 1e18, -1e18};
        for (const Point& p : points) {
            b.left = std::min(b.left, static_cast<double>(p.x));
            b.right = std::max(b.right, static_cast<double>(p.x));
            b.bottom = std::min(b.bottom, static_cast<double>(p.y));
            b.top = std::max(b.top, static_cast<double>(p.y));
        }
        return b.Inflated(pen.width / 2.0);
    }
};

class RecordedPage {
public:
    explicit RecordedPage(MeasuredRecording& record) {
        for (const auto& call : record.Texts()) {
            const InkBox ink = InkBox::Of(record.Ink(call));
            if (ink.IsEmpty()) continue;
            if (record.IsSymbolFace(call.font.faceName)) {
                AddGlyph(record, call, ink);
            } else {
                m_texts.push_back({ink, call.text, call.font, call.colour, call.order});
            }
        }
        for (const auto& stroke : record.Strokes())
            m_strokes.push_back({stroke.points, stroke.pen, stroke.order, stroke.polyline});
    }

    const std::vector<Glyph>& Glyphs() const { return m_glyphs; }
    const std::vector<PageText>& Texts() const { return m_texts; }
    const std::vector<Stroke>& Strokes() const { return m_strokes; }

    // The glyph drawn last before a call.
    const Glyph* GlyphBefore(size_t order) const {
        const Glyph* found = nullptr;
        for (const Glyph& glyph : m_glyphs) {
            if (glyph.order < order && (found == nullptr || glyph.order >= found->order)) found = &glyph;
        }
        return found;
    }

    // The five-line staffs of the page: the ink of their line glyphs put
    // together, one box a staff, from the bottom line to the top line.
    std::vector<InkBox> StaffBands() const {
        std::vector<InkBox> bands;
        for (const Glyph& glyph : m_glyphs) {
            if (glyph.kind != GlyphKind::StaffLines) continue;
            auto same = std::find_if(bands.begin(), bands.end(), [&](const InkBox& b) {
                return std::abs(b.bottom - glyph.ink.bottom) < 2 && std::abs(b.top - glyph.ink.top) < 2;
            });
            if (same == bands.end()) {
                bands.push_back(glyph.ink);
            } else {
                same->left = std::min(same->left, glyph.ink.left);
                same->right = std::max(same->right, glyph.ink.right);
            }
        }
        return bands;
    }

    // The staff a point above or on it belongs to: the nearest band below
    // or around it whose width holds x.
    static const InkBox* StaffUnder(const std::vector<InkBox>& bands, double x, double y) {
        const InkBox* found = nullptr;
        for (const InkBox& band : bands) {
            if (x < band.left - 1 || x > band.right + 1 || band.bottom > y) continue;
            if (found == nullptr || band.top > found->top) found = &band;
        }
        return found;
    }

private:
    static GlyphKind KindOf(char32_t code) {
        if ((code >= 'I' && code <= 'M') || (code >= 0x89 && code <= 0x8D)) return GlyphKind::GraceHead;
        if (code == 'y') return GlyphKind::GraceStem;
        if (code == 'A' || code == 'B') return GlyphKind::Head;
        if (code == 'x') return GlyphKind::Stem;
        if (code == '$' || code == 'E') return GlyphKind::StaffLines;
        if (code >= '(' && code <= '/') return GlyphKind::BarLine;
        if (code == '&' || code == ':') return GlyphKind::Clef;
        if ((code >= 'N' && code <= 'P') || (code >= 0xAA && code <= 0xAC)) return GlyphKind::Accidental;
        if ((code >= '0' && code <= '9') || code == '\'' || code == '"') return GlyphKind::Time;
        return GlyphKind::Other;
    }

    void AddGlyph(MeasuredRecording& record, const RecordingSurface::TextCall& call, const InkBox& ink) {
        const std::u32string codes = Utf8::Decode(call.text);
        Glyph glyph{ink, ink, KindOf(codes.empty() ? 0 : codes.front()), codes.empty() ? 0 : codes.front(),
                    call.order, InkBox{}, {}, {}};
        if (glyph.kind == GlyphKind::Head || glyph.kind == GlyphKind::GraceHead ||
            glyph.kind == GlyphKind::GraceStem || glyph.kind == GlyphKind::Accidental || IsTailCode(glyph.code) ||
            IsDrumAccentCode(glyph.code))
            glyph.outline = record.Outline(call);
        if (glyph.kind == GlyphKind::GraceHead && glyph.code != 'I' && glyph.code != 'M') {
            // A single gracenote's glyph carries its stem and flags; its
            // head is the joined gracenote's head at the same place.
            RecordingSurface::TextCall head = call;
            head.text = "I";
            head.clip.reset();
            glyph.head = InkBox::Of(record.Ink(head));
        }
        if (glyph.kind == GlyphKind::Head && codes.size() > 1) {
            // A head drawn with its dots ("BD"): the dots stand where the
            // head's advance ends.
            RecordingSurface::TextCall head = call;
            head.text = call.text.substr(0, 1);
            RecordingSurface::TextCall dots = call;
            dots.text = call.text.substr(1);
            dots.at.x = record.Span(head).second;
            dots.clip.reset();
            glyph.dots = InkBox::Of(record.Ink(dots));
            glyph.dotsOutline = record.Outline(dots);
        }
        m_glyphs.push_back(glyph);
    }

    std::vector<Glyph> m_glyphs;
    std::vector<PageText> m_texts;
    std::vector<Stroke> m_strokes;
};

}  // namespace vantra::corpus

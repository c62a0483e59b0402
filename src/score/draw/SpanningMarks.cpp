#include "score/draw/SpanningMarks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/Surface.h"
#include "platform/SymbolText.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/DrumTieShape.h"
#include "score/draw/GracenoteReach.h"
#include "score/draw/StaffSkyline.h"
#include "score/draw/HtmlHeading.h"
#include "score/draw/TieShape.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

constexpr int kCurveSegments = 32;
constexpr ColorRef kHighlightOwn = MakeRgb(255, 102, 0);
constexpr ColorRef kHighlightPlain = MakeRgb(0, 128, 128);
constexpr int kMinimumHotSpotPixels = 6;

// Hot-spot rectangles of the layout cache.
constexpr int kTupletSpot = 2;
constexpr int kDynamicsStartSpot = 3;
constexpr int kDynamicsEndSpot = 4;
constexpr int kChipStartSpot = 5;
constexpr int kChipEndSpot = 6;
// Selection words of the layout cache.
constexpr int kTupletSelected = 3;
// A drum accent is drawn seven steps over the bottom line; its ink stands
// from about two steps above that place.
constexpr float kDrumAccentInkFootSteps = 9.0f;
// A gracenote of a joined group (a drag's), its stem rising at its head's
// right edge.
constexpr uint32_t kFlagJoinedGrace = 0x8;
constexpr int kDynamicsSelected = 5;
constexpr int kChipSelected = 7;

int Trunc(float v) {
    return static_cast<int>(v);
}

Point CurvePoint(Point p1, Point p2, Point p3, Point p4, double t) {
    const double u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {static_cast<int>(std::lround(a * p1.x + b * p2.x + c * p3.x + d * p4.x)),
            static_cast<int>(std::lround(a * p1.y + b * p2.y + c * p3.y + d * p4.y))};
}

}  // namespace

SpanningMarks::SpanningMarks(CBar& bar, CVantraDoc* doc, Surface& surface, int x, int y, const BarGeometry& geo)
    : m_bar(bar), m_staff(*bar.GetStaff()), m_doc(doc), m_surface(surface), m_x(x), m_y(y), m_geo(geo),
      m_shown(ShownColumns::OfBar(surface, geo)) {}

bool SpanningMarks::EndsLine(bool lastOfBar) const {
    return lastOfBar && m_bar.IsLineEnd();
}

Rect SpanningMarks::NoteRect(const CNote& note) const {
    Rect r = note.m_rect;
    r.OffsetRect(m_x, m_y);
    return r;
}

Rect SpanningMarks::BarRectOf(const CNote& note) const {
    Rect r = note.GetBar() != nullptr ? note.GetBar()->m_rect : m_bar.m_rect;
    r.OffsetRect(m_x, m_y);
    return r;
}

int SpanningMarks::LineEndX() const {
    const Rect& r = m_geo.rect;
    return Trunc(static_cast<float>(r.right - r.left / m_geo.factor) - 1.5f * m_geo.g);
}

void SpanningMarks::BeforeNote(const CNote& note) {
    if (m_staff.m_tieIn != 0 && note.m_markWord != 0) m_staff.m_tieOut = 1;
}

void SpanningMarks::AfterNote(CNote& note, bool lastOfBar) {
    const bool lastOfLine = EndsLine(lastOfBar);
    Tuplet(note);
    Dynamics(note);
    Chip(note, lastOfLine);
    TieIn(note);
    TieEnd(note, lastOfLine);
    TieStart(note, lastOfBar, lastOfLine);
    if (lastOfLine && !note.IsTied() && (m_bar.GetBarLineType() == CBar::kBarLineDouble ||
                                         m_bar.GetBarLineType() == CBar::kBarLineRightRepeat)) {
        m_staff.m_tieOut = 0;
    }
    SlurIn(note);
    OpenSlur(note, lastOfLine);
    SlurStart(note);
    SlurEnd(note, lastOfLine);
    if (!m_surface.LooksPrinted()) HighlightMarker(note);
    NoteText(note);
    UserText(note);
}

// ---------------------------------------------------------------- tuplets

int SpanningMarks::HeadLevel(const CNote& note) const {
    return note.m_layoutPoints[0].y * m_geo.factor + m_geo.rect.top;
}

void SpanningMarks::Tuplet(CNote& note) {
    if (note.IsNonNote()) return;
    const int v = HeadLevel(note);
    if (m_tuplet.first != nullptr) {
        if (note.IsGraceNote()) {
            m_tuplet.level = std::max(m_tuplet.level, v + Trunc(8 * m_geo.g));
        } else {
            ++m_tuplet.count;
            if (std::abs(v) < std::abs(m_tuplet.level)) m_tuplet.level = v;
            int p = 0, q = 0, r = 0;
            m_tuplet.first->GetTuplet(p, q, r);
            if (m_tuplet.count >= std::max(r, 1)) {
                CNote* first = m_tuplet.first;
                const int level = m_tuplet.level;
                m_tuplet = {};
                DrawTupletBracket(*first, note, level);
            }
        }
    }
    if (note.IsTuplet()) m_tuplet = {&note, 1, v};
}

// A tuplet's number and bracket. Where the stems of its notes all point one
// way the bracket lies beyond their ends, under the beams of down-stemmed
// notes as pipe music prints it, clear of the gracenotes and ties above the
// staff, with the number in a gap at its middle; otherwise (a drum staff,
// mixed stems or none) it lies over the heads, above the gracenotes among
// them, with the number over its middle. Its hot spot is set wherever it
// stands; it is drawn where the surface shows it.
void SpanningMarks::DrawTupletBracket(const CNote& first, CNote& last, int level) {
    const FontSpec& annotation = m_staff.m_fonts[CStaff::kFontAnnotation];
    LogFont font;
    font.faceName = "Arial";
    font.weight = 700;
    font.italic = 1;
    font.charSet = 1;
    font.outPrecision = 2;
    font.clipPrecision = 1;
    font.height = m_geo.device ? annotation.logFont.height
                               : Trunc(static_cast<float>((annotation.logFont.height + 1) * 254 / 72) *
                                       m_staff.m_drawScale);
    int p = 0, q = 0, rr = 0;
    first.GetTuplet(p, q, rr);
    const std::string number = std::to_string(p);

    const std::optional<TupletLine> atStems = m_staff.IsDrumStaff() ? std::nullopt : LineBeyondStems(first, last);
    // The digits' middle on the line: their height is about seven tenths of
    // the font's.
    const int half = Trunc(0.36f * static_cast<float>(std::abs(font.height)));
    TupletLine line = atStems ? *atStems : LineOverHeads(first, last, level);
    if (atStems) KeepOffTheStaff(line, half);
    if (m_shown.Reaches(line.x1, line.x2)) DrawTupletLine(line, number, font, atStems.has_value(), half);

    const int x2 = line.x2, y2 = line.y2;
    Rect spot(Trunc(static_cast<float>(x2) - 3 * m_geo.g), atStems ? y2 + line.hook : y2 - 3, x2,
              atStems ? y2 : y2 + line.hook);
    last.m_hotSpots[kTupletSpot] = WithMinimum(spot, true, false);
    const int selected = last.m_hotSpotWords[kTupletSelected] != 0 ? last.m_hotSpotWords[kTupletSelected]
                                                                  : first.m_hotSpotWords[kTupletSelected];
    Invert(last.m_hotSpots[kTupletSpot], selected != 0);
}

// The bracket's number and its two halves, in the staff's colour.
void SpanningMarks::DrawTupletLine(const TupletLine& line, const std::string& number, const LogFont& font,
                                   bool atStems, int half) {
    const ColorRef colour = m_surface.SetTextColor(m_staff.m_draw.staffColour);
    const LogFont oldFont = m_surface.SelectFont(font);
    const Pen oldPen = m_surface.SelectPen({PenStyle::Solid, m_geo.device ? 1 : 2, m_surface.GetTextColor()});
    const BackgroundMode oldMode = m_surface.SetBkMode(BackgroundMode::Transparent);
    const unsigned oldAlign = m_surface.SetTextAlign(kTextBaseline | kTextCenter);
    const int xm = (line.x1 + line.x2) / 2, ym = (line.y1 + line.y2) / 2;
    const int w = m_surface.GetTextExtent(number).cx;
    auto at = [&](int x) {
        const double slope = line.x2 == line.x1 ? 0.0 : static_cast<double>(line.y2 - line.y1) / (line.x2 - line.x1);
        return Point{x, static_cast<int>(line.y1 + slope * (x - line.x1))};
    };
    int gap = w;
    if (atStems) {
        m_surface.TextOut({xm, ym + m_surface.Mapping().DownSign() * half}, number);
        gap = w / 2 + Trunc(std::fabs(m_geo.g) / 2);
    } else {
        m_surface.TextOut({xm, Trunc(static_cast<float>(ym) - 1.5f * m_geo.g)}, number);
    }
    m_surface.Polyline(std::vector<Point>{{line.x1, line.y1 + line.hook}, {line.x1, line.y1}, at(xm - gap)});
    m_surface.Polyline(std::vector<Point>{at(xm + gap), {line.x2, line.y2}, {line.x2, line.y2 + line.hook}});
    m_surface.SetTextAlign(oldAlign);
    m_surface.SetBkMode(oldMode);
    m_surface.SelectPen(oldPen);
    m_surface.SelectFont(oldFont);
    m_surface.SetTextColor(colour);
}

// A bracket beyond short stems would reach the staff lines with its hooks
// or its number: it moves out, keeping its slope, until the nearer of them
// stands a step clear of the outer staff line on its side.
void SpanningMarks::KeepOffTheStaff(TupletLine& line, int numberHalf) const {
    const int toward = line.hook > 0 ? 1 : -1;  // the sign of y going from the bracket to the staff
    const int up = m_geo.g > 0 ? 1 : -1;
    const int bottom = m_geo.bottomY;
    const int edge = toward * up > 0 ? bottom : bottom + Trunc(8 * m_geo.g);
    const int reach = std::max(std::abs(line.hook), numberHalf) + Trunc(std::fabs(m_geo.g));
    int excess = 0;
    for (const int y : {line.y1, line.y2, (line.y1 + line.y2) / 2})
        excess = std::max(excess, toward * (y - edge) + reach);
    line.y1 -= toward * excess;
    line.y2 -= toward * excess;
}

// Over the heads: the lid is the highest head (a gracenote's raised by
// eight steps) but at least twelve steps over the bottom line; on a drum
// staff sixteen steps over it, from the flam or drag of its first stroke.
// The hooks reach three steps down.
SpanningMarks::TupletLine SpanningMarks::LineOverHeads(const CNote& first, const CNote& last, int level) const {
    const float g = m_geo.g;
    const int yb = m_geo.bottomY;
    const Rect& r = m_geo.rect;
    const int m = m_geo.factor;
    const int twelve = std::abs(Trunc(12 * g));
    const int lid = (yb + twelve < level) ? level : yb + twelve;
    const float d = m_geo.device ? 12.0f : 5.0f;
    TupletLine line;
    line.x1 = first.m_layoutPoints[0].x * m + r.left;
    line.y1 = Trunc(static_cast<float>(first.m_layoutPoints[0].y * m) + d * g) + r.top;
    line.x2 = std::abs(Trunc(2 * g)) + r.left + last.m_layoutPoints[0].x * m;
    line.y2 = Trunc(static_cast<float>(last.m_layoutPoints[0].y * m) + d * g) + r.top;
    if (std::abs(lid) < std::abs(line.y1)) {
        line.y2 += lid - line.y1;
        line.y1 = lid;
    }
    if (std::abs(lid) < std::abs(line.y2)) {
        line.y1 += lid - line.y2;
        line.y2 = lid;
    }
    if (m_staff.IsDrumStaff()) {
        line.y1 = line.y2 = Trunc(static_cast<float>(yb) + 16 * g);
        // The first stroke's flam or drag is played with the triplet: the
        // bracket begins over it.
        line.x1 = std::min(line.x1, GracenotesBefore(first).value_or(line.x1));
    }
    line.hook = -Trunc(3 * g);
    return line;
}

// Beyond the stem ends, when the stems of the tuplet's notes all point one
// way: along the line of the first and last stem ends (the beam's), two
// steps clear of every stem end and head between, from before the first
// stem to after the last; the hooks reach a step and a quarter back toward
// the stems. None when the stems point both ways or there are none.
std::optional<SpanningMarks::TupletLine> SpanningMarks::LineBeyondStems(const CNote& first, const CNote& last) const {
    struct Outer {
        int x, y;  // where the bracket's line is drawn through: a stem's end
        int reach;  // how far out the note reaches there
    };
    std::vector<Outer> outers;
    std::vector<const CNote*> unstemmed;
    int ups = 0, downs = 0;
    const int up = m_geo.g > 0 ? 1 : -1;  // y times up grows up the page
    const float step = std::fabs(m_geo.g);
    // From the first note on, found at once: a bar of many tuplets walks
    // each tuplet's notes only.
    for (auto pos = m_bar.m_notes.Find(&first); pos;) {
        const CNote& note = *m_bar.m_notes.GetNext(pos);
        if (!note.IsGraceNote() && !note.IsNonNote() && !note.IsInvisible()) {
            if (note.m_layoutPoints[1] == Point{}) {
                unstemmed.push_back(&note);
            } else {
                const bool stemUp = StemUp(note);
                (stemUp ? ups : downs) += 1;
                const int y = m_geo.factor * note.m_layoutPoints[1].y + BarRectOf(note).top;
                outers.push_back({HeadX(note) + (stemUp ? m_geo.headWidth : 0), y, y});
            }
        }
        if (&note == &last) break;
    }
    if (outers.empty() || (ups > 0) == (downs > 0)) return std::nullopt;
    const int side = ups > 0 ? 1 : -1;  // 1: the bracket over the stem ends
    const Outer a = outers.front(), b = outers.back();
    // A note without a stem reaches a step beyond its head's middle.
    for (const CNote* note : unstemmed) {
        outers.push_back({HeadX(*note), HeadY(*note), HeadY(*note) + side * up * Trunc(step)});
    }
    const double slope = b.x == a.x ? 0.0 : static_cast<double>(b.y - a.y) / (b.x - a.x);
    // How far the line through the first and last stem ends moves outwards
    // to pass every note's reach.
    double shift = 0.0;
    for (const Outer& o : outers) shift = std::max(shift, side * up * (o.reach - (a.y + slope * (o.x - a.x))));
    const int moved = static_cast<int>(std::lround(shift)) + Trunc(2 * step);
    TupletLine line;
    line.x1 = a.x - Trunc(step / 2);
    line.x2 = b.x + Trunc(step / 2);
    line.y1 = static_cast<int>(std::lround(a.y + slope * (line.x1 - a.x))) + side * up * moved;
    line.y2 = static_cast<int>(std::lround(a.y + slope * (line.x2 - a.x))) + side * up * moved;
    line.hook = -side * up * Trunc(1.25f * step);
    return line;
}

// ---------------------------------------------------------------- dynamics

int SpanningMarks::DynamicsLevel(const CNote& note, bool above) const {
    if (above) return m_geo.rect.top - Trunc(7 * m_geo.g);
    return m_geo.rect.top + note.m_layoutPoints[1].y * m_geo.factor;
}

void SpanningMarks::Dynamics(CNote& note) {
    CStaff::OpenSpan& open = m_staff.m_openHairpin;
    if (open.start != nullptr && !note.IsGraceNote()) {
        const int v = DynamicsLevel(note, m_staff.m_draw.hairpinAbove != 0);
        if (std::abs(open.level) < std::abs(v)) open.level = v;
        if (++open.count >= open.span) {
            CNote* start = open.start;
            const int level = open.level;
            open = {};
            DrawDynamics(*start, note, level);
        }
    }
    if (note.m_dynamicsWord == 0) return;
    const int v = DynamicsLevel(note, note.IsDynamicsAbove() != 0);
    if (note.GetDynamicsSpan() <= 1) {
        DrawDynamics(note, note, v);
        return;
    }
    open = {&note, note.GetDynamicsSpan(), 1, v};
    m_staff.m_draw.hairpinAbove = note.IsDynamicsAbove();
}

void SpanningMarks::DrawDynamics(CNote& start, CNote& last, int level) {
    const float g = m_geo.g;
    const ColorRef colour = m_surface.SetTextColor(m_staff.m_draw.staffColour);
    int x1 = Trunc(3 * g) + NoteRect(start).left;
    int x2 = NoteRect(last).right;
    // The hot spots are set wherever the marks stand; the glyphs and the
    // hairpin are drawn where the surface shows them.
    const bool shown = m_shown.Reaches(x1, x2);
    const int symbolY = Trunc(static_cast<float>(level) - 6 * g);
    const int kind = start.GetDynamicsKind();
    if (const int b = start.GetDynamicsBeginSymbol(); b != 0) {
        const std::string glyph = SymbolText::FromCode(b + 144);
        const int w = m_surface.GetTextExtent(glyph).cx;
        if (shown) m_surface.TextOut({x1 - 3 * w / 4, symbolY}, glyph);
        x1 += w / 4;
    }
    if (const int e = start.GetDynamicsEndSymbol(); e != 0) {
        const std::string glyph = SymbolText::FromCode(e + 144);
        const int w = m_surface.GetTextExtent(glyph).cx;
        if (kind == 1) {
            if (shown) m_surface.TextOut({x2, symbolY}, glyph);
        } else {
            if (shown) m_surface.TextOut({x2 - w / 4, symbolY}, glyph);
            x2 -= w / 2;
        }
    }
    const int y0 = Trunc(static_cast<float>(level) - 5 * g);
    if (shown && start.GetDynamicsSpan() != 0) DrawHairpin(x1, x2, y0, kind, start.IsDynamicsReflected() != 0);

    Rect end(Trunc(static_cast<float>(x2) - 3 * g), Trunc(static_cast<float>(y0) + 1.5f * g), x2,
             Trunc(static_cast<float>(y0) - 1.5f * g));
    Rect begin(x1, Trunc(static_cast<float>(y0) + 1.5f * g), Trunc(static_cast<float>(x1) + 3 * g),
               Trunc(static_cast<float>(y0) - 1.5f * g));
    last.m_hotSpots[kDynamicsEndSpot] = end;
    start.m_hotSpots[kDynamicsStartSpot] = begin;
    const int selected = last.m_hotSpotWords[kDynamicsSelected] != 0 ? last.m_hotSpotWords[kDynamicsSelected]
                                                                    : start.m_hotSpotWords[kDynamicsSelected];
    if (selected != 0) Invert(selected == 1 ? begin : end, true);
    m_surface.SetTextColor(colour);
}

void SpanningMarks::DrawHairpin(int x1, int x2, int y0, int kind, bool reflected) {
    const float g = m_geo.g;
    const Pen oldPen = m_surface.SelectPen({PenStyle::Solid, m_geo.device ? 1 : 2, m_surface.GetTextColor()});
    const int point = Trunc(static_cast<float>(y0) + 0.1f * g);
    const int wideUp = Trunc(static_cast<float>(y0) + 2 * g);
    const int wideDown = Trunc(static_cast<float>(y0) - 2 * g);
    auto opening = [&](int from, int to) {
        m_surface.Polyline(std::vector<Point>{{to, wideUp}, {from, point}, {to, wideDown}});
    };
    auto closing = [&](int from, int to) {
        m_surface.Polyline(std::vector<Point>{{from, wideUp}, {to, point}, {from, wideDown}});
    };
    const bool crescendo = kind == 1;
    if (!reflected) {
        crescendo ? opening(x1, x2) : closing(x1, x2);
    } else {
        const int xr = Trunc(static_cast<float>(x2) - static_cast<float>(x2 - x1) / 2 - 0.2f * g);
        const int joint = xr + Trunc(0.4f * g);
        if (crescendo) {
            opening(x1, xr);
            closing(joint, x2);
        } else {
            closing(x1, xr);
            opening(joint, x2);
        }
    }
    m_surface.SelectPen(oldPen);
}

// ---------------------------------------------------------------- chip lines

void SpanningMarks::Chip(CNote& note, bool lastOfLine) {
    CStaff::OpenSpan& open = m_staff.m_openChip;
    if (open.start != nullptr && !note.IsGraceNote()) {
        ++open.count;
        if (open.count >= open.span || lastOfLine) {
            CNote* start = open.start;
            uint32_t word = start->m_chipWord;
            if (open.count < open.span) {
                // Cut at the line's end for this drawing only: the note keeps its span.
                word = (word & ~0xFFFu) | (static_cast<uint32_t>(open.count) & 0xFFFu) | 0x10000u;
            }
            open = {};
            DrawChipLine(*start, note, word);
        }
    }
    const int span = note.GetChipSpan();
    if (span <= 0) return;
    if (span == 1 && !note.IsGraceNote()) {
        DrawChipLine(note, note, note.m_chipWord);
        return;
    }
    open = {&note, span, note.IsGraceNote() ? 0 : 1, 0};
}

void SpanningMarks::DrawChipLine(CNote& start, CNote& last, uint32_t chipWord) {
    if (start.GetBar() == nullptr || last.GetBar() == nullptr) return;
    const float g = m_geo.g;
    int count = 0;
    CNote* groupStart = start.GetBar()->GetGroupStart(&start, count);
    const Rect left = NoteRect(groupStart != nullptr ? *groupStart : start);
    const Rect right = NoteRect(last);
    const int span = static_cast<int>(chipWord & 0xFFF);
    if (span <= 0) return;
    const Rect startBar = BarRectOf(start);
    const int yb = m_staff.GetClampedCentreY(startBar, Trunc(g), true);
    const ColorRef colour = m_staff.m_fonts[CStaff::kFontChord].colour & 0xFFFFFF;
    const Pen oldPen = m_surface.SelectPen({PenStyle::Solid, m_geo.device ? 1 : 2, colour});
    int x1 = left.left - Trunc(0.5f * g);
    const int byOffset = left.top;
    int y = m_geo.device ? byOffset : std::min(Trunc(static_cast<float>(yb) + 32 * g), byOffset);
    // The note's user text stands under the line, however high the notes
    // under the text lift it.
    if (!start.m_userText.empty() && start.GetBar() == &m_bar) {
        const Rect text = UserTextPlace(start).covered;
        const int textTop = g > 0 ? std::max(text.top, text.bottom) : std::min(text.top, text.bottom);
        if ((g > 0 ? 1 : -1) * (textTop - y) > 0) y = textTop;
    }
    int x2 = right.right - right.Width() / 4;
    const int hook = Trunc(3 * g);
    const bool openStart = (chipWord & 0x20000) != 0;
    const bool openEnd = (chipWord & 0x10000) != 0;
    if (openStart) x1 = startBar.left;
    if (openEnd) x2 = m_staff.m_rect.right + m_x;
    // The hot spots are set wherever the line stands; it is drawn where the
    // surface shows it.
    if (m_shown.Reaches(x1, x2)) DrawChipStroke(x1, x2, y, hook, chipWord, colour);
    last.m_hotSpots[kChipEndSpot] = WithMinimum(Rect(Trunc(static_cast<float>(x2) - 3 * g), y, x2, y - hook), true, true);
    start.m_hotSpots[kChipStartSpot] = WithMinimum(Rect(x1, y, x1 + hook, y - hook), true, true);
    const int selected = last.m_hotSpotWords[kChipSelected] != 0 ? last.m_hotSpotWords[kChipSelected]
                                                                 : start.m_hotSpotWords[kChipSelected];
    if (selected != 0) {
        Invert(selected == 1 ? start.m_hotSpots[kChipStartSpot] : last.m_hotSpots[kChipEndSpot], true);
    }
    m_surface.SelectPen(oldPen);
}

// The chip line from x1 to x2 at y, with its hooks where it is not open and
// its symbol in a gap at its middle.
void SpanningMarks::DrawChipStroke(int x1, int x2, int y, int hook, uint32_t chipWord, ColorRef colour) {
    const int span = static_cast<int>(chipWord & 0xFFF);
    const bool openStart = (chipWord & 0x20000) != 0;
    const bool openEnd = (chipWord & 0x10000) != 0;
    std::vector<Point> line;
    if (!openStart) line.push_back({x1, y - hook});
    line.push_back({x1, y});
    const int symbol = static_cast<int>((chipWord >> 18) & 0xF);
    if (symbol != 0 && span > 1) {
        const std::string glyph = SymbolText::FromCode(symbol + 144);
        const int w = m_surface.GetTextExtent(glyph).cx;
        const int xm = (x1 + x2) / 2;
        line.push_back({xm - 3 * w / 4, y});
        m_surface.Polyline(line);
        line.clear();
        line.push_back({xm + 3 * w / 4, y});
        const ColorRef text = m_surface.SetTextColor(colour);
        m_surface.TextOut({xm - w / 2, y - Trunc(1.2f * m_geo.g)}, glyph);
        m_surface.SetTextColor(text);
    }
    line.push_back({x2, y});
    if (!openEnd) line.push_back({x2, y - hook});
    m_surface.Polyline(line);
}

// ---------------------------------------------------------------- ties

// A tie carried into a line starts where its first bar's notes begin, after
// the clef, key and time signature.
CNote SpanningMarks::MovedToLineStart(const CNote& note) const {
    CNote copy(note, &m_bar);
    const int left = m_geo.rect.left;
    const int x0 = m_bar.IsLineStart() ? left + m_bar.m_firstNoteX - Trunc(2.5f * std::fabs(m_geo.g)) - m_geo.headWidth
                                       : left - 2 * note.m_layoutPoints[0].x;
    copy.m_layoutPoints[0].x = Trunc(static_cast<float>(x0 - left / m_geo.factor));
    // The accent stays over the note itself.
    copy.SetAccentBits(0);
    return copy;
}

// A tie carried in from the line before reaches the line's first melody
// note, past the gracenotes in front of it.
void SpanningMarks::TieIn(CNote& note) {
    if (m_staff.m_tieIn == 0 || note.IsGraceNote() || note.IsNonNote()) return;
    m_staff.OpenMade().tie = MovedToLineStart(note);
    DrawTieTo(note);
    // The carried tie ends here; without this the next step would draw it again.
    m_staff.OpenMade().tie.m_rect.SetRectEmpty();
    m_staff.m_tieIn = 0;
}

void SpanningMarks::DrawTieToLineEnd(const CNote& note) {
    if (m_staff.IsDrumStaff()) {
        DrawDrumTieBetween(m_staff.Open().tie, nullptr);
        return;
    }
    CNote end(note, &m_bar);
    end.m_layoutPoints[0].x = LineEndX();
    end.m_layoutPoints[0].y = m_staff.Open().tie.m_layoutPoints[0].y;
    DrawTie(end, false);
}

// The open tie drawn to the note it reaches.
void SpanningMarks::DrawTieTo(const CNote& end) {
    const CNote& start = m_staff.Open().tie;
    if (!m_staff.IsDrumStaff()) {
        DrawTie(end, true);
        return;
    }
    DrawDrumTieBetween(start, &end);
}

void SpanningMarks::TieEnd(CNote& note, bool lastOfLine) {
    if (m_staff.Open().tie.m_rect.IsRectNull()) return;
    if (note.IsGraceNote() && !lastOfLine) return;
    if (note.IsGraceNote()) {
        DrawTieToLineEnd(note);
        m_staff.m_tieOut = 1;
    } else {
        DrawTieTo(note);
    }
    m_staff.OpenMade().tie.m_rect.SetRectEmpty();
}

void SpanningMarks::TieStart(CNote& note, bool lastOfBar, bool lastOfLine) {
    if (!note.IsTied() && !note.HasDrumRoll()) return;
    m_staff.OpenMade().tie = CNote(note, note.GetBar());
    if (!lastOfBar || !(lastOfLine || m_geo.device)) return;
    DrawTieToLineEnd(note);
    if (m_bar.GetBarLineType() != CBar::kBarLineRightRepeat) m_staff.m_tieOut = 1;
    if (lastOfLine) m_staff.OpenMade().tie.m_rect.SetRectEmpty();
}

int SpanningMarks::HeadX(const CNote& note) const {
    return m_geo.factor * note.m_layoutPoints[0].x + BarRectOf(note).left;
}

int SpanningMarks::HeadY(const CNote& note) const {
    return m_geo.factor * note.m_layoutPoints[0].y + BarRectOf(note).top;
}

// Where a drum tie's end over a note's head lies: half a step above the
// head's top, so that the tie reads as leaving and reaching that head.
int SpanningMarks::HeadTop(const CNote& note) const {
    return Trunc(static_cast<float>(HeadY(note)) + 1.5f * m_geo.g);
}

bool SpanningMarks::StemUp(const CNote& note) const {
    const Point head = note.m_layoutPoints[0], stem = note.m_layoutPoints[1];
    return stem != Point{} && (m_geo.g > 0 ? stem.y > head.y : stem.y < head.y);
}

// The left of the gracenotes that stand in front of a note; none when it
// has none.
std::optional<int> SpanningMarks::GracenotesBefore(const CNote& note) const {
    const auto heads = GraceHeadsBefore(note);
    return heads ? std::optional<int>(heads->first) : std::nullopt;
}

// Where the gracenotes in front of a note stand: the left of the first's
// head and the right of the last's head (a joined gracenote's stem rises
// at its right edge; a single one's glyph carries its flag about three
// steps from its left); none when it has none.
std::optional<std::pair<int, int>> SpanningMarks::GraceHeadsBefore(const CNote& note) const {
    std::optional<std::pair<int, int>> x;
    const CBar* bar = note.GetBar();
    if (bar == nullptr) return x;
    auto pos = bar->m_notes.Find(&note);
    if (pos) bar->m_notes.GetPrev(pos);
    while (pos) {
        const CNote* before = bar->m_notes.GetPrev(pos);
        if (before == nullptr || !before->IsGraceNote()) break;
        if (before->IsInvisible() || before->IsNonNote()) continue;
        const int head = HeadX(*before);
        const int width = (before->m_flags & kFlagJoinedGrace) != 0 ? m_geo.graceHeadWidth + Trunc(std::fabs(m_geo.g) / 2)
                                                                     : Trunc(3.0f * std::fabs(m_geo.g));
        x = x ? std::pair{std::min(x->first, head), std::max(x->second, head + width)} : std::pair{head, head + width};
    }
    return x;
}

// The right of the gracenote heads that stand before a note on one side of
// its head (above, or below): where a tie starting at the note begins.
// The note may be the staff's copy of its tie note: the note of its bar at
// its place is the one looked at.
std::optional<int> SpanningMarks::GracenotesOver(const CNote& note, bool below) const {
    std::optional<int> right;
    const CBar* bar = note.GetBar();
    if (bar == nullptr) return right;
    auto pos = OwnNoteAt(*bar, note.m_layoutPoints[0]);
    if (pos) bar->m_notes.GetPrev(pos);
    while (pos) {
        const CNote* before = bar->m_notes.GetPrev(pos);
        if (before == nullptr || !before->IsGraceNote()) break;
        const int rise = (before->m_layoutPoints[0].y - note.m_layoutPoints[0].y) * (m_geo.g > 0 ? 1 : -1);
        if (before->IsInvisible() || before->IsNonNote() || (below ? rise >= 0 : rise <= 0)) continue;
        right = std::max(right.value_or(INT_MIN), HeadX(*before) + m_geo.graceHeadWidth);
    }
    return right;
}

// The position of the bar's first melody note whose head stands at head
// (none when no note does).
CNoteList::Position SpanningMarks::OwnNoteAt(const CBar& bar, Point head) const {
    const auto key = [](Point p) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
    };
    if (m_ownNotes.bar != &bar) {
        m_ownNotes.bar = &bar;
        m_ownNotes.atHead.clear();
        m_ownNotes.atHead.reserve(bar.m_notes.GetCount());
        for (auto pos = bar.m_notes.GetHeadPosition(); pos;) {
            const auto at = pos;
            const CNote* own = bar.m_notes.GetNext(pos);
            if (own != nullptr && !own->IsGraceNote()) m_ownNotes.atHead.try_emplace(key(own->m_layoutPoints[0]), at);
        }
    }
    const auto found = m_ownNotes.atHead.find(key(head));
    return found == m_ownNotes.atHead.end() ? CNoteList::Position() : found->second;
}

// A drum roll's tie from start to end (without one, to the line's end):
// an arc from over the one head to over the other, under the accents over
// the strokes it passes and clear of the flam or drag before the release.
void SpanningMarks::DrawDrumTieBetween(const CNote& start, const CNote* end) const {
    const int endX = end != nullptr ? HeadX(*end) : m_geo.rect.right;
    if (!m_shown.Reaches(HeadX(start), endX)) return;
    DrumTieShape shape;
    shape.startX = HeadX(start);
    shape.startY = HeadTop(start);
    shape.startAccented = start.GetAccent() != 0;
    shape.headWidth = m_geo.headWidth;
    shape.endsAtHead = end != nullptr;
    shape.accentFootY = Trunc(static_cast<float>(m_geo.bottomY) + kDrumAccentInkFootSteps * m_geo.g);
    if (end != nullptr) {
        shape.endX = HeadX(*end);
        shape.endY = HeadTop(*end);
        shape.endAccented = end->GetAccent() != 0;
        shape.gracenotesTop =
            GracenoteReachOfStaff().Top(shape.startX + m_geo.headWidth, shape.endX - 1);
        if (const auto graces = GraceHeadsBefore(*end)) {
            shape.gracenotesLeft = graces->first;
            shape.gracenotesRight = graces->second;
        }
    } else {
        // To the line's end, on past the head at least: a stroke close to
        // the end gets a tie reaching out of it, never a cap over its head.
        shape.endX = std::max(m_geo.rect.right - Trunc(1.5f * std::fabs(m_geo.g)),
                              shape.startX + 2 * m_geo.headWidth);
        shape.endY = shape.startY;
    }
    // Only the accents the arc can come near: its points stand between its
    // ends, or at most a head and a few steps beyond them.
    const int near = 2 * m_geo.headWidth + Trunc(16 * std::fabs(m_geo.g));
    const int left = std::min(shape.startX, shape.endX) - near;
    const int right = std::max(shape.startX, shape.endX) + near;
    AddAccents(m_bar, left, right, shape.accents);
    if (start.GetBar() != nullptr && start.GetBar() != &m_bar) AddAccents(*start.GetBar(), left, right, shape.accents);
    const std::array<Point, 4> p = shape.Curve(m_geo.g);
    DrawCurve(m_surface, p[0], p[1], p[2], p[3], m_staff.m_draw.staffColour, m_geo.g);
}

// Where the ink of the accents of the bar's strokes stands across: each
// centred over its head, the widest reaching a quarter of a step past the
// head's edges.
void SpanningMarks::AddAccents(const CBar& bar, int left, int right,
                               std::vector<std::pair<int, int>>& accents) const {
    auto [kept, added] = m_accents.try_emplace(&bar);
    std::vector<std::pair<int, int>>& all = kept->second;
    if (added) {
        const int overhang = Trunc(std::fabs(m_geo.g) / 4) + 1;
        for (const auto& note : bar.m_notes) {
            if (note->GetAccent() == 0 || note->IsGraceNote() || note->IsInvisible()) continue;
            const int head = HeadX(*note);
            all.emplace_back(head - overhang, head + m_geo.headWidth + overhang);
        }
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Every accent is as wide as the next: those reaching left stand from
    // a width before it.
    const int width = all.empty() ? 0 : all.front().second - all.front().first;
    auto at = std::lower_bound(all.begin(), all.end(), left - width,
                               [](const std::pair<int, int>& accent, int x) { return accent.first < x; });
    for (; at != all.end() && at->first <= right; ++at) accents.push_back(*at);
}

const GracenoteReach& SpanningMarks::GracenoteReachOfStaff() const {
    if (!m_gracenoteReach) m_gracenoteReach.emplace(m_staff, m_x, m_y, m_geo.g);
    return *m_gracenoteReach;
}

// A tie of a pipe or other staff from the staff's open tie note to end
// (a note, or a copy of one at the line's end).
void SpanningMarks::DrawTie(const CNote& end, bool endsAtHead) {
    const CNote& start = m_staff.Open().tie;
    if (!m_shown.Reaches(HeadX(start), HeadX(end))) return;
    TieShape shape;
    shape.startX = HeadX(start);
    shape.startY = HeadY(start);
    shape.endX = HeadX(end);
    shape.endY = HeadY(end);
    shape.headWidth = m_geo.headWidth;
    shape.endsAtHead = endsAtHead;
    shape.below = StemUp(start) && StemUp(end);
    shape.firstGracenotesEnd = GracenotesOver(start, shape.below);
    if (endsAtHead) shape.secondGracenotes = GracenotesBefore(end);
    const std::array<Point, 4> p = shape.Curve(m_geo.g);
    DrawCurve(m_surface, p[0], p[1], p[2], p[3], m_staff.m_draw.staffColour, m_geo.g);
}

// ---------------------------------------------------------------- slurs

void SpanningMarks::SlurIn(CNote& note) {
    if (m_staff.m_slurIn == 0) return;
    CStaff::OpenNotes& open = m_staff.OpenMade();
    open.slurStart = MovedToLineStart(note);
    open.slurPeak = CNote(note, note.GetBar());
    m_staff.m_slurIn = 0;
}

void SpanningMarks::OpenSlur(CNote& note, bool lastOfLine) {
    if (!m_staff.IsOtherStaff() || m_staff.Open().slurStart.m_rect.IsRectNull()) return;
    CStaff::OpenNotes& open = m_staff.OpenMade();
    const Point head = note.m_layoutPoints[0], stem = note.m_layoutPoints[1];
    int a = 0;
    if (stem == Point{}) {
        a = std::abs(head.y + Trunc(2 * m_geo.g));
    } else if (std::abs(head.y) < std::abs(stem.y)) {
        a = std::abs(head.y);
        if (!note.IsGraceNote()) m_staff.m_slurDirection = 0;
    } else {
        a = std::abs(stem.y);
    }
    if (a < m_bar.m_slurReference) open.slurPeak = CNote(note, note.GetBar());
    CNote& peak = open.slurPeak;
    if (peak.m_layoutPoints[1] == Point{}) {
        peak.m_layoutPoints[1] = peak.m_layoutPoints[0];
        peak.m_layoutPoints[1].y += Trunc(2 * m_geo.g);
    }
    // A slur is drawn where the surface shows it.
    const CNote& start = open.slurStart;
    if (note.IsSlurEnd()) {
        if (m_shown.Reaches(HeadX(start), HeadX(note))) {
            DrawSlur(m_surface, m_x, m_y, start, m_staff.m_draw.staffColour, note, peak, m_geo.g, m_geo.factor,
                     m_staff.m_slurDirection);
        }
    } else if (lastOfLine) {
        CNote end(note, &m_bar);
        end.m_layoutPoints[0].x = end.m_layoutPoints[1].x = LineEndX();
        end.m_layoutPoints[0].y = peak.m_layoutPoints[0].y;
        if (m_shown.Reaches(HeadX(start), HeadX(end))) {
            DrawSlur(m_surface, m_x, m_y, start, m_staff.m_draw.staffColour, end, peak, m_geo.g, m_geo.factor,
                     m_staff.m_slurDirection);
        }
        m_staff.m_slurOut = 1;
    }
}

void SpanningMarks::SlurStart(CNote& note) {
    if (!m_staff.DrawsSlurs() || !note.IsSlurStart() || !m_staff.Open().slurStart.m_rect.IsRectNull()) return;
    CStaff::OpenNotes& open = m_staff.OpenMade();
    open.slurStart = CNote(note, note.GetBar());
    open.slurPeak = CNote(note, note.GetBar());
    const Point head = note.m_layoutPoints[0], stem = note.m_layoutPoints[1];
    if (stem == Point{}) {
        m_bar.m_slurReference = std::abs(head.y + Trunc(2 * m_geo.g));
    } else if (std::abs(head.y) < std::abs(stem.y)) {
        m_bar.m_slurReference = std::abs(head.y);
        if (!note.IsGraceNote()) m_staff.m_slurDirection = 0;
    } else {
        m_bar.m_slurReference = std::abs(stem.y);
        if (!note.IsGraceNote()) m_staff.m_slurDirection = 1;
    }
}

void SpanningMarks::SlurEnd(CNote& note, bool lastOfLine) {
    if (note.IsSlurEnd()) {
        if (CStaff::OpenNotes* open = m_staff.OpenHeld()) {
            open->slurStart.m_rect.SetRectEmpty();
            open->slurPeak.m_rect.SetRectEmpty();
        }
        m_staff.m_slurDirection = 0;
    } else if (lastOfLine && (m_bar.GetBarLineType() == CBar::kBarLineDouble ||
                              m_bar.GetBarLineType() == CBar::kBarLineRightRepeat)) {
        m_staff.m_slurOut = 0;
    }
}

void SpanningMarks::DrawSlur(Surface& surface, int x, int y, CNote start, ColorRef colour, CNote end, CNote peak,
                             float g, int factor, int direction) {
    if (direction == 0) {
        auto toStemEnd = [](CNote& note, int shift) {
            Point& head = note.m_layoutPoints[0];
            const Point stem = note.m_layoutPoints[1];
            if (stem != Point{} && std::abs(stem.y) < std::abs(head.y)) {
                head.x += shift;
                head.y = stem.y;
            }
        };
        toStemEnd(start, Trunc(3 * g));
        toStemEnd(end, 0);
        toStemEnd(peak, 0);
    }
    auto barRect = [&](const CNote& note) {
        Rect r = note.GetBar() != nullptr ? note.GetBar()->m_rect : Rect();
        r.OffsetRect(x, y);
        return r;
    };
    const float o = direction == 0 ? 2.5f * g : -2.5f * g;
    const Rect a = barRect(start), b = barRect(end), c = barRect(peak);
    const Point s = start.m_layoutPoints[0], e = end.m_layoutPoints[0];
    const Point p1{Trunc(static_cast<float>(factor * s.x + a.left) + std::fabs(g)),
                   Trunc(static_cast<float>(factor * s.y + a.top) + o)};
    const Point p4{Trunc(static_cast<float>(factor * e.x + b.left) + std::fabs(g)),
                   Trunc(static_cast<float>(factor * e.y + b.top) + o)};
    int peakY = Trunc(static_cast<float>(factor * peak.m_layoutPoints[0].y + c.top) + 2.5f * g);
    int controlY = 0;
    if (direction == 0) {
        if (std::abs(p1.y) < std::abs(peakY) || peakY == 0) peakY = p1.y;
        if (std::abs(p4.y) < std::abs(peakY)) peakY = p4.y;
        controlY = peakY + Trunc(3 * g);
    } else {
        controlY = std::min(p1.y, p4.y) - Trunc(3 * g);
    }
    const Point p2{p1.x + (p4.x - p1.x) / 3, controlY};
    const Point p3{p1.x + 2 * (p4.x - p1.x) / 3, controlY};
    DrawCurve(surface, p1, p2, p3, p4, colour, g);
}

void SpanningMarks::DrawCurve(Surface& surface, Point p1, Point p2, Point p3, Point p4, ColorRef colour, float g) {
    const bool device = surface.GetMapMode() == MapMode::Device;
    const int width = device ? 1 : std::max(1, Trunc(g / 3));
    const Pen oldPen = surface.SelectPen({PenStyle::Solid, width, colour});
    const int passes = device ? 2 : 4;
    const int thicken = std::max(1, Trunc(g / 5));
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<Point> points;
        points.reserve(kCurveSegments + 1);
        for (int i = 0; i < kCurveSegments; ++i) {
            points.push_back(CurvePoint(p1, p2, p3, p4, static_cast<double>(i) / kCurveSegments));
        }
        points.push_back(p4);
        surface.Polyline(points);
        p2.y -= thicken;
        p3.y -= thicken;
    }
    surface.SelectPen(oldPen);
}

// ---------------------------------------------------------------- texts and marker

void SpanningMarks::HighlightMarker(const CNote& note) {
    if (!note.IsHighlighted() || !m_shown.Reaches(NoteRect(note).left, NoteRect(note).right)) return;
    const std::string marker = "\\";
    const ColorRef old =
        m_surface.SetTextColor(note.GetHighlightColor() != 0 ? kHighlightOwn : kHighlightPlain);
    const int x = NoteRect(note).right - m_surface.GetTextExtent(marker).cx;
    m_surface.TextOut({x, Trunc(static_cast<float>(m_geo.rect.top) - 9 * m_geo.g)}, marker);
    m_surface.SetTextColor(old);
}

void SpanningMarks::NoteText(const CNote& note) {
    std::string text = note.m_text;
    if (text.empty() || (note.m_markWord != 0 && text[0] == '^')) return;
    bool below = false;
    if (text[0] == '^' || text[0] == '_') {
        below = text[0] == '_';
        text.erase(0, 1);
    }
    int left = note.m_layoutPoints[0].x * m_geo.factor + m_geo.rect.left;
    if (auto at = text.find("&[AlignStaff]"); at != std::string::npos) {
        text.erase(at, 13);
        left = m_geo.device ? 0 : m_staff.m_rect.left + m_x;
    } else if (auto bar = text.find("&[AlignBar]"); bar != std::string::npos) {
        text.erase(bar, 11);
        left = m_geo.rect.left;
    }
    Rect rect(left, m_geo.rect.top, (m_x + m_staff.m_rect.right) * m_geo.factor, m_geo.rect.bottom);
    const FontSpec font = NoteFont(CStaff::kFontAnnotation, below ? 6 : 0);
    if (!below) rect.top = ClearOfTheNotes(text, rect, font);
    DrawNoteHeading(text, rect, font);
}

// The top of a text above the staff: at the staff's top, or higher when
// the notes under the text (a high head, a stem, gracenotes) reach above
// its foot, and with overLines when the staff's top line does. The text
// stands where its font's alignment puts it in rect.
int SpanningMarks::ClearOfTheNotes(const std::string& text, const Rect& rect, const FontSpec& font, bool overLines) {
    if (m_geo.factor != 1) return rect.top;
    const Rect placed = HtmlHeading::DrawHeading(m_surface, false, Expanded(text), font, m_staff.m_drawScale, rect, true);
    return StaffSkyline::TopAbove(m_staff, m_x, m_y, std::min(placed.left, placed.right),
                                  std::max(placed.left, placed.right), rect.top, std::abs(placed.Height()),
                                  m_geo.device ? -std::fabs(m_geo.g) : std::fabs(m_geo.g), overLines);
}

// A note's user text (a chord name, the text under a chip line, a key
// chart's command name) over the staff, clear of the notes under it as the
// note's own text is, and standing above the top line, which would strike
// it through.
void SpanningMarks::UserText(const CNote& note) {
    if (note.m_userText.empty()) return;
    const TextPlace place = UserTextPlace(note);
    m_staff.m_draw.textsAbove.push_back(place.covered);
    DrawNoteHeading(note.m_userText, place.rect, NoteFont(CStaff::kFontChord, -1));
}

SpanningMarks::TextPlace SpanningMarks::UserTextPlace(const CNote& note) {
    int top = Trunc(static_cast<float>(m_geo.rect.top) - 2 * m_geo.g);
    if (note.m_chipWord != 0) top -= Trunc(3 * m_geo.g);
    Rect rect(note.m_layoutPoints[0].x * m_geo.factor + m_geo.rect.left, top,
              (m_x + m_staff.m_rect.right) * m_geo.factor, m_geo.rect.bottom);
    const FontSpec font = NoteFont(CStaff::kFontChord, -1);
    rect.top = ClearOfTheNotes(note.m_userText, rect, font, true);
    return {rect, HtmlHeading::DrawHeading(m_surface, false, Expanded(note.m_userText), font, m_staff.m_drawScale,
                                           rect, true)};
}

// The staff's font record stays as stored; the alignment (-1: the font's
// own) applies to one text.
FontSpec SpanningMarks::NoteFont(int fontIndex, int alignment) const {
    FontSpec font = m_staff.m_fonts[fontIndex];
    if (alignment >= 0) font.alignment = alignment;
    return font;
}

std::string SpanningMarks::Expanded(const std::string& text) const {
    return m_doc != nullptr ? m_doc->ExpandFieldCodes(text, m_staff.GetPageNumber()) : text;
}

void SpanningMarks::DrawNoteHeading(const std::string& text, const Rect& rect, const FontSpec& font) {
    const unsigned oldAlign = m_surface.SetTextAlign(kTextLeft | kTextTop);
    HtmlHeading::DrawHeading(m_surface, true, Expanded(text), font, m_staff.m_drawScale, rect, false);
    m_surface.SetTextAlign(oldAlign);
}

// ---------------------------------------------------------------- hot spots

Rect SpanningMarks::WithMinimum(Rect r, bool fromTop, bool fromLeft) const {
    Rect device = m_surface.LogicalToDevice(r);
    if (std::abs(device.Height()) >= kMinimumHotSpotPixels) return r;
    if (fromTop) {
        device.bottom = device.top + kMinimumHotSpotPixels;
    }
    if (fromLeft) {
        device.right = device.left + kMinimumHotSpotPixels;
    } else {
        device.left = device.right - kMinimumHotSpotPixels;
    }
    return m_surface.DeviceToLogical(device);
}

void SpanningMarks::Invert(const Rect& r, bool selected) {
    if (selected && !m_surface.LooksPrinted()) m_surface.InvertRect(r);
}

}  // namespace vantra

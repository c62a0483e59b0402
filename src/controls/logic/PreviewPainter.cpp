#include "controls/logic/PreviewPainter.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "controls/logic/HeadingSections.h"
#include "platform/Surface.h"
#include "score/draw/HeaderFooter.h"
#include "score/draw/HtmlHeading.h"
#include "score/draw/StaffDrawer.h"
#include "score/model/CBar.h"
#include "score/model/CColorValue.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/CVarStack.h"

namespace vantra {

namespace {

constexpr int kHeaderId = 1619;
constexpr int kFooterId = 1618;
constexpr int kTitleId = 1663;
constexpr int kBarId = 1635;

// 0.1 mm to pixels at r pixels per inch, rounded as the window system's MulDiv.
int Px(int tenthsMm, double r) {
    return static_cast<int>(std::lround(tenthsMm * r / 254.0));
}

void Lines(Surface& surface, std::initializer_list<std::initializer_list<Point>> polylines) {
    for (const auto& line : polylines) {
        const std::vector<Point> points(line);
        surface.Polyline(points);
    }
}

std::array<std::string, 3> SplitSections(const std::string& text) {
    std::array<std::string, 3> sections;
    int position = 0;
    sections[0] = HeadingSections::NextSection(text, position);
    sections[1] = HeadingSections::NextSection(text, position);
    if (position >= 0) sections[2] = text.substr(static_cast<size_t>(position));
    return sections;
}

uint32_t Pale(uint32_t colour) {
    CColorValue value(colour & 0xFFFFFF);
    value.MakePaleShade();
    return value.GetColorRef();
}

}  // namespace

PreviewKind PreviewKindForControl(int controlId) {
    switch (controlId) {
    case kHeaderId: return PreviewKind::Header;
    case kFooterId: return PreviewKind::Footer;
    case kTitleId: return PreviewKind::Title;
    case kBarId: return PreviewKind::Bar;
    default: return PreviewKind::Other;
    }
}

PreviewPainter::PreviewPainter(PreviewKind kind) : m_kind(kind) {}

PreviewPainter::~PreviewPainter() = default;

void PreviewPainter::SetFonts(const FontSpec* first, const FontSpec* second, const FontSpec* third) {
    m_fonts = {first, second, third};
}

void PreviewPainter::AttachObjects(CVantraDoc* doc, CStaff* staff, CBar* bar, int value) {
    m_doc = doc;
    m_staff = staff;
    m_bar = bar;
    m_edited = nullptr;
    m_value = value;
    m_nextBarKind = -1;
}

PreviewPainter::Geometry PreviewPainter::Measure(int width, int height, double dpiX, double dpiY) const {
    Geometry g;
    const int extentPx = Px(m_extentW, dpiX);
    g.scale = extentPx > 0 ? static_cast<double>(width) / extentPx * 1.1 : 1.0;
    const int linePx = Px(static_cast<int>(m_lineHeight), dpiY);
    g.line = static_cast<int>(linePx * g.scale);
    if (m_kind != PreviewKind::Bar) {
        g.left = static_cast<int>(Px(m_margins[0], dpiY) * g.scale);
        g.top = static_cast<int>(Px(m_margins[1], dpiY) * g.scale);
        g.right = static_cast<int>(Px(m_margins[2], dpiY) * g.scale);
        g.bottom = static_cast<int>(Px(m_margins[3], dpiY) * g.scale);
        return g;
    }
    const int w = extentPx + 40;
    const int h = Px(m_extentH, dpiY) + 20;
    bool toWidth = w > width || h <= 0;
    if (!toWidth) {
        g.scale = static_cast<double>(height) / h;
        g.left = g.right = (width - static_cast<int>(extentPx * g.scale)) / 2;
        toWidth = g.left < 20;
    }
    if (toWidth) {
        g.scale = w > 0 ? static_cast<double>(width) / w : 1.0;
        g.left = g.right = static_cast<int>(20 * g.scale);
    }
    g.line = static_cast<int>(linePx * g.scale);
    g.top = g.bottom = (height - g.line) / 2;
    return g;
}

void PreviewPainter::Paint(Surface& surface, int width, int height, double dpiX, double dpiY) {
    const Geometry g = Measure(width, height, dpiX, dpiY);
    const Rect r(0, 0, width, height);
    surface.SaveState();
    surface.SetBkMode(BackgroundMode::Transparent);
    surface.FillRect(r, kPaperColour);
    Rect band(g.left, g.top, width - g.right, g.top + g.line);
    if (m_kind == PreviewKind::Bar && m_text.empty()) band.OffsetRect(0, StaffMiddleShift(surface, band, g.scale, dpiX, dpiY, height));
    if (m_kind == PreviewKind::Bar) {
        DrawBarLines(surface, r, band);
    } else {
        DrawPageLines(surface, r, g);
    }
    if (!m_text.empty()) {
        DrawTexts(surface, r, g);
    } else if (m_kind == PreviewKind::Bar) {
        DrawBar(surface, band, g.scale, dpiX, dpiY);
    }
    surface.RestoreState();
}

void PreviewPainter::DrawPageLines(Surface& surface, const Rect& r, const Geometry& g) const {
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int mL = g.left, mT = g.top, mR = g.right, mB = g.bottom, h = g.line;
    const Pen black{PenStyle::Solid, 1, 0};
    const Pen grey{PenStyle::Solid, 1, kGreyColour};
    switch (m_kind) {
    case PreviewKind::Header:
    case PreviewKind::Title:
        if (m_kind == PreviewKind::Header || m_titleAtTop) {
            surface.SelectPen(black);
            Lines(surface, {{{L, B}, {L, T}, {R - 2, T}}, {{R - 1, B - 1}, {R - 1, T + 1}},
                            {{R - 2, B - 1}, {R - 2, T + 1}}, {{R - 3, B + 1}, {R - 3, T - 2}}});
            surface.SelectPen(grey);
            Lines(surface, {{{L + mL, B}, {L + mL, T + mT}, {R - mR, T + mT}, {R - mR, B}}});
            if (m_kind == PreviewKind::Title) Lines(surface, {{{L + mL, T + mT + h}, {R - mR, T + mT + h}}});
        } else {
            surface.SelectPen(black);
            Lines(surface, {{{L, B}, {L, T - 1}}, {{R - 1, B - 1}, {R - 1, T - 1}}, {{R - 2, B - 1}, {R - 2, T - 1}},
                            {{R - 3, B + 1}, {R - 3, T - 1}}});
            surface.SelectPen(grey);
            Lines(surface, {{{L + mL, B}, {L + mL, T - 1}}, {{L + mL, T + mT}, {R - mR, T + mT}},
                            {{R - mR, T}, {R - mR, B}}, {{L + mL, T + mT + h}, {R - mR, T + mT + h}}});
        }
        break;
    case PreviewKind::Footer:
        surface.SelectPen(black);
        Lines(surface, {{{L, T}, {L, B - 2}, {R - 2, B - 2}}, {{L + 2, B - 1}, {R - 2, B - 1}},
                        {{R - 1, B - 1}, {R - 1, T + 1}}, {{R - 2, B - 1}, {R - 2, T + 1}},
                        {{R - 3, B + 1}, {R - 3, T - 2}}});
        surface.SelectPen(grey);
        Lines(surface, {{{L + mL, T}, {L + mL, B - mB}, {R - mR, B - mB}, {R - mR, T}}});
        break;
    default:
        break;
    }
}

void PreviewPainter::DrawBarLines(Surface& surface, const Rect& r, const Rect& band) const {
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int bL = band.left, bR = band.right, bT = band.top, bB = band.bottom;
    const Pen black{PenStyle::Solid, 1, 0};
    const Pen grey{PenStyle::Solid, 1, kGreyColour};
    const uint32_t flags = *m_flags;
    if ((flags & kLineStartFlag) != 0) {
        surface.SelectPen(black);
        Lines(surface, {{{L, B}, {L, T}}});
        surface.SelectPen(grey);
        Lines(surface, {{{bL, B}, {bL, T - 1}}, {{bL, bT}, {R, bT}}, {{bR, bT}, {bR, bB}}, {{bL, bB}, {R, bB}}});
    } else if ((flags & kLineEndFlag) != 0) {
        surface.SelectPen(black);
        Lines(surface, {{{R - 1, B - 1}, {R - 1, T + 1}}, {{R - 2, B - 1}, {R - 2, T + 1}}, {{R - 3, B + 1}, {R - 3, T - 2}}});
        surface.SelectPen(grey);
        Lines(surface, {{{bL, bB}, {bL, bT}}, {{L, bT}, {bR, bT}}, {{bR, T}, {bR, B}}, {{L, bB}, {bR, bB}}});
    } else {
        surface.SelectPen(grey);
        Lines(surface, {{{bL, bB}, {bL, bT}}, {{L, bT}, {R, bT}}, {{bR, bT}, {bR, bB}}, {{L, bB}, {R, bB}}});
    }
}

void PreviewPainter::DrawTexts(Surface& surface, const Rect& r, const Geometry& g) {
    if (m_fonts[0] == nullptr) return;
    const std::array<std::string, 3> sections = SplitSections(m_text);
    Rect area(r.left + g.left, r.top + g.top, r.right - g.right, r.bottom - g.bottom);
    // The title, tune type and composer where the page puts them: each at
    // its alignment, moved clear of the others where two would meet.
    if (m_kind == PreviewKind::Title) {
        area.bottom = area.top + g.line;
        std::array<FontSpec, 3> fonts;
        for (size_t i = 0; i < fonts.size(); ++i) fonts[i] = m_fonts[i] != nullptr ? *m_fonts[i] : *m_fonts[0];
        const std::array<Rect, 3> places =
            StaffDrawer::PlaceTitleBlock(surface, sections, fonts, area, static_cast<float>(g.scale));
        for (size_t i = 0; i < sections.size(); ++i) {
            if (places[i].Width() > 0) HtmlHeading::DrawHeading(surface, true, sections[i], fonts[i], g.scale, places[i], false);
        }
        return;
    }
    // A header or footer shows its parts where the page puts them: side by
    // side, or the sides on lines of their own when they would meet.
    if (m_kind == PreviewKind::Header || m_kind == PreviewKind::Footer) {
        const bool header = m_kind == PreviewKind::Header;
        for (const auto& part :
             HeaderFooter::PlaceInFrame(surface, m_text, area, *m_fonts[0], header, g.scale))
            HtmlHeading::DrawHeading(surface, true, part.text, part.font, g.scale, part.place, true);
        return;
    }
    // Each section in its own cell of the first font: top row for a
    // header, bottom row for the rest. The caller's record stays as it is.
    const int firstCell = m_kind == PreviewKind::Header ? 0 : 6;
    for (size_t i = 0; i < sections.size(); ++i) {
        FontSpec font = *m_fonts[0];
        font.alignment = firstCell + static_cast<int>(i);
        HtmlHeading::DrawHeading(surface, true, sections[i], font, g.scale, area, true);
    }
}

LogFont PreviewPainter::BarFont() const {
    const FontSpec& record = m_fonts[0] != nullptr ? *m_fonts[0] : m_staff->m_fonts[CStaff::kFontStaff];
    LogFont font = record.logFont;
    font.height = font.height * 254 / 72;
    return font;
}

// A staff's band holds its lines in its upper part and the gracenotes over
// them reach above the band, as they do into the room of the staff above on
// a page. The band moves so that the middle staff line stands at the middle
// of the preview, which keeps the gracenotes above and the stems below in
// sight.
int PreviewPainter::StaffMiddleShift(Surface& surface, const Rect& band, double scale, double dpiX, double dpiY,
                                     int height) const {
    if (m_bar == nullptr || m_staff == nullptr || band.Width() <= 0 || scale <= 0.0) return 0;
    const SurfaceMapping device = surface.Mapping();
    const SurfaceMapping metric = SurfaceMapping::Metric(dpiX, dpiY, scale, {band.left, band.top});
    surface.SetMapping(metric);
    surface.SaveState();
    surface.SelectFont(BarFont());
    const int textHeight = surface.GetTextMetrics().height;
    surface.RestoreState();
    surface.SetMapping(device);
    // As the drawing places them (0.1 mm, y up from the band's top): the
    // bottom line four steps over the band's middle, the middle line four
    // steps over that, a step being a twentieth of the font's height.
    const int step = textHeight / 20;
    const int middleLine = -static_cast<int>(m_lineHeight) / 2 + 8 * step;
    return height / 2 - metric.LogicalToDevice(Point(0, middleLine)).y;
}

void PreviewPainter::DrawBar(Surface& surface, const Rect& band, double scale, double dpiX, double dpiY) {
    if (m_bar == nullptr || m_staff == nullptr || band.Width() <= 0 || scale <= 0.0) return;
    // The bar is drawn as on a page, in 0.1 mm with y up, magnified so that
    // its line height fills the band: logical (0, 0) is the band's top left.
    const SurfaceMapping device = surface.Mapping();
    const SurfaceMapping metric = SurfaceMapping::Metric(dpiX, dpiY, scale, {band.left, band.top});
    surface.SetMapping(metric);
    const int width = static_cast<int>(band.Width() / metric.ScaleX());
    const int height = static_cast<int>(m_lineHeight);
    m_bar->m_rect = Rect(0, 0, width, -height);
    m_staff->m_rect = m_bar->m_rect;
    m_staff->InvalidateLayout();
    m_staff->m_drawScale = 1.0f;
    if (m_nextBarKind == -1) {
        m_nextBarKind = 0;
        if (const CBar* next = m_staff->GetNextBar(m_bar)) m_nextBarKind = next->GetRepeatFlags();
    }
    const FontSpec& record = m_fonts[0] != nullptr ? *m_fonts[0] : m_staff->m_fonts[CStaff::kFontStaff];
    surface.SaveState();
    surface.SelectFont(BarFont());
    surface.SetBkMode(BackgroundMode::Transparent);
    surface.SetTextAlign(kTextBaseline);
    // The notes in the staff's colour, as they print: the beat and
    // hand-placed colours are the window's. The note the sheet edits is
    // pale among them, unless it has a colour of its own (which shows).
    CStaff::DrawState& state = m_staff->m_draw;
    state.staffColour = record.colour & 0xFFFFFF;
    state.beatColour = state.modifiedColour = state.staffColour;
    surface.SetTextColor(state.staffColour);
    const bool markEdited = m_edited != nullptr && !m_edited->HasNoteColour();
    if (markEdited) m_edited->SetNoteColour(Pale(state.staffColour));
    m_staff->m_textHeight = surface.GetTextMetrics().height;
    // The staff borrows a working stack for this paint only, so no pointer
    // to it outlives the paint, whichever of staff and preview goes first.
    CVarStack stack;
    m_staff->m_varStack = &stack;
    state.stack = &stack;
    state.firstDrawnBar = state.lastDrawnBar = m_bar;
    m_bar->Draw(m_doc, surface, 0, 0, true, Point{width, m_nextBarKind});
    m_staff->DrawVariationLines(m_doc, surface, 0, 0);
    if (markEdited) m_edited->ClearNoteColour();
    state.stack = nullptr;
    m_staff->m_varStack = nullptr;
    m_staff->m_remeasure = 0;
    surface.RestoreState();
    surface.SetMapping(device);
}

}  // namespace vantra

#include "score/draw/VariationLines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/GracenoteReach.h"
#include "score/draw/HtmlHeading.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/CVarStack.h"
#include "score/model/TextHelpers.h"

namespace vantra {

namespace {

constexpr uint16_t kFlagLowered = 0x1000;
constexpr uint16_t kNoBackStep = 0x7000;

int Trunc(float v) {
    return static_cast<int>(v);
}

bool HasHeader(const CBar& bar) {
    return bar.ShowsClef() || bar.DrawsTimeSignature() || (bar.ShowsKeySignature() && bar.GetKeySignature() > 0);
}

}  // namespace

void CStaff::DrawVariationLines(CVantraDoc* doc, Surface& surface, int x, int y) {
    if (m_draw.stack == nullptr || m_draw.lastDrawnBar == nullptr) return;
    VariationLines(*this, doc, surface, x, y).Draw();
}

VariationLines::VariationLines(CStaff& staff, CVantraDoc* doc, Surface& surface, int x, int y)
    : m_staff(staff), m_doc(doc), m_surface(surface), m_x(x), m_y(y) {}

int VariationLines::KindOf(uint16_t mark) {
    return ((mark & CNote::kMarkOpenStart) != 0 ? 1 : 0) | ((mark & CNote::kMarkOpenEnd) != 0 ? 2 : 0);
}

std::string VariationLines::LabelOf(const CNote& note, uint16_t mark) {
    const std::string& text = note.m_text;
    if (text.empty() || text[0] != '^') return FormatRepeatEndingLabel(mark);
    const size_t close = text.rfind(']');
    if (close != std::string::npos && close > 1) return text.substr(close + 1);
    return text.substr(1);
}

void VariationLines::Draw() {
    m_device = m_surface.GetMapMode() == MapMode::Device;
    m_g = static_cast<float>(m_device ? -m_staff.m_textHeight : m_staff.m_textHeight) / 20.0f;
    m_space = m_surface.GetTextExtent(" ").cx;
    const Pen oldPen = m_surface.SelectPen(
        {PenStyle::Solid, m_device ? 1 : 2, m_staff.m_fonts[CStaff::kFontAnnotation].colour & 0xFFFFFF});
    Rect last = m_staff.m_draw.lastDrawnBar->m_rect;
    last.OffsetRect(m_x, m_y);
    m_staffEnd = last.right - m_space / 2;
    m_upperEnd = m_staffEnd;
    m_lowerEnd = last.right - 2 * m_space;
    while (ArchiveObject* object = m_staff.m_draw.stack->RemoveHead()) {
        auto* note = dynamic_cast<CNote*>(object);
        if (note == nullptr || note->GetBar() == nullptr) continue;
        const Place place = PlaceOf(*note);
        const auto minor = static_cast<uint16_t>(note->m_markWord >> 16);
        const auto major = static_cast<uint16_t>(note->m_markWord & 0xFFFF);
        if (minor != 0) LowerLevel(*note, minor, place);
        if (major != 0) UpperLevel(*note, major, place);
    }
    m_surface.SelectPen(oldPen);
}

VariationLines::Place VariationLines::PlaceOf(CNote& note) {
    CBar& bar = *note.GetBar();
    Place place;
    place.bar = bar.m_rect;
    place.bar.OffsetRect(m_x, m_y);
    m_lowerEnd = std::min(m_lowerEnd, place.bar.right - 2 * m_space);
    place.note = note.m_rect;
    place.note.OffsetRect(m_x, m_y);
    place.firstOfBar = bar.m_notes.GetHead() == &note;
    place.lastOfBar = bar.m_notes.GetTail() == &note;
    place.startX = place.firstOfBar ? place.bar.left : place.note.left - m_space;
    // A bar that opens with a clef, key or time signature has its ending
    // begin over its first note, clear of them.
    if (place.firstOfBar && HasHeader(bar)) {
        place.startX = std::min(place.bar.left + bar.m_firstNoteX - m_space / 2, place.note.left);
    }
    place.footY = place.bar.top - Trunc(4 * m_g);
    return place;
}

void VariationLines::LowerLevel(const CNote& note, uint16_t mark, Place place) {
    const int level = place.bar.top - Trunc(m_g);
    const int kind = KindOf(mark);
    m_metLower = true;
    m_lastWasLower = true;
    if (kind == 1) {
        m_lowerEnd = (place.lastOfBar ? place.bar.right : place.note.right) - m_space / 2;
        return;
    }
    const int end = kind == 0 ? place.note.right - m_space / 2 : m_lowerEnd;
    DrawLine(place.startX, end, level, place.footY, kind == 3, false);
    DrawLabel(note, mark, place.startX, level, place.bar);
    m_lowerEnd = place.startX - m_space;
}

int VariationLines::StartBehindEmptyBars(const CBar& bar, int startX) const {
    for (CBar* previous = m_staff.GetPrevBar(&bar); previous != nullptr && previous->m_noteCount == 0;
         previous = m_staff.GetPrevBar(previous)) {
        startX = m_device ? 0 : previous->m_rect.left + m_x + Trunc(m_g);
    }
    return startX;
}

void VariationLines::UpperLevel(const CNote& note, uint16_t mark, Place place) {
    const int kind = KindOf(mark);
    int level = place.bar.top;
    if ((mark & kFlagLowered) == 0 && m_metUpperOpen && !m_lastWasLower && m_metLower) level -= Trunc(m_g);
    m_lastWasLower = false;
    if (kind == 0 || kind == 1) m_metUpperOpen = true;
    if (!m_staff.IsDrumStaff() && place.firstOfBar && kind != 0 && (mark & kNoBackStep) == 0) {
        place.startX = StartBehindEmptyBars(*note.GetBar(), place.startX);
    }
    if (kind == 1) {
        m_upperEnd = (place.lastOfBar ? place.bar.right : place.note.right) - m_space / 2;
        m_endGiven = true;
        return;
    }
    int end = kind == 0 ? place.bar.right - m_space / 2 : m_upperEnd;
    bool openEnd = false;
    if (kind != 0 && end == m_staffEnd && m_staff.m_draw.lastDrawnBar->GetBarLineType() < 3 && !m_endGiven) {
        openEnd = true;
    }
    // The bracket passes over the gracenotes under it.
    if (const auto grace = GracenoteReach::Top(m_staff, m_x, m_y, place.startX, end, m_g)) {
        const int clear = *grace + Trunc(m_g);
        if ((m_g > 0 && clear > level) || (m_g < 0 && clear < level)) level = clear;
    }
    DrawLine(place.startX, end, level, place.footY, kind == 3, openEnd);
    DrawLabel(note, mark, place.startX, level, place.bar);
    m_upperEnd = place.startX - m_space;
}

void VariationLines::DrawLine(int startX, int endX, int levelY, int footY, bool openStart, bool openEnd) {
    std::vector<Point> points;
    if (!openStart) points.push_back({startX, footY});
    points.push_back({startX, levelY});
    points.push_back({endX, levelY});
    if (!openEnd) points.push_back({endX, footY});
    m_surface.Polyline(points);
}

void VariationLines::DrawLabel(const CNote& note, uint16_t mark, int startX, int levelY, const Rect& bar) {
    const std::string label = LabelOf(note, mark);
    if (label.empty()) return;
    FontSpec font = m_staff.m_fonts[CStaff::kFontAnnotation];
    font.alignment = 0;
    Rect rect(startX + m_space, levelY - Trunc(m_g / 2), m_staff.m_rect.right + m_x, bar.bottom);
    const Rect measured = HtmlHeading::DrawHeading(m_surface, false, label, font, m_staff.m_drawScale, rect, false);
    const int up = m_device ? -1 : 1;
    const int labelBottom = rect.top - up * std::abs(measured.Height());
    const auto grace = GracenoteReach::Top(m_staff, m_x, m_y, rect.left, rect.left + std::abs(measured.Width()), m_g);
    if (grace && up * (*grace - labelBottom) > 0) {
        // Gracenotes reach up under the line: the label stands above it, and
        // above the gracenotes when they reach past the line too.
        const int above = up * (*grace - levelY) > 0 ? *grace : levelY;
        rect.top = above + up * (std::abs(measured.Height()) + Trunc(std::fabs(m_g) / 2));
    }
    const unsigned oldAlign = m_surface.SetTextAlign(kTextLeft | kTextTop);
    HtmlHeading::DrawHeading(m_surface, true, label, font, m_staff.m_drawScale, rect, false);
    m_surface.SetTextAlign(oldAlign);
}

}  // namespace vantra

#include "score/draw/VariationLines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/HtmlHeading.h"
#include "score/draw/StaffSkyline.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/CVarStack.h"
#include "score/model/TextHelpers.h"

namespace vantra {

namespace {

constexpr uint16_t kNoBackStep = 0x7000;
// A bracket's line stands this many pitch steps above the music under it,
// and its hooks come down this far.
constexpr int kClearSteps = 2;
constexpr float kHookSteps = 3.0f;
// The label's top keeps this far (in logical units) under the line.
constexpr int kLabelGap = 3;

int Trunc(float v) {
    return static_cast<int>(v);
}

bool HasHeader(const CBar& bar) {
    return bar.ShowsClef() || bar.DrawsTimeSignature() ||
           (bar.ShowsKeySignature() && bar.GetKeySignature() > 0);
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
    m_staffTop = m_staff.GetClampedCentreY(last, Trunc(m_g), true) + Trunc(8 * m_g);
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
    return place;
}

void VariationLines::LowerLevel(const CNote& note, uint16_t mark, Place place) {
    const int kind = KindOf(mark);
    if (kind == 1) {
        m_lowerEnd = (place.lastOfBar ? place.bar.right : place.note.right) - m_space / 2;
        return;
    }
    const int end = kind == 0 ? place.note.right - m_space / 2 : m_lowerEnd;
    DrawBracket(note, mark, place.startX, end, kind == 3, false);
    m_lowerEnd = place.startX - m_space;
}

// An ending opening a bar after bars without notes begins over them; over
// a line's opening bar, after its clef, key and time signature.
int VariationLines::StartBehindEmptyBars(const CBar& bar, int startX) const {
    for (CBar* previous = m_staff.GetPrevBar(&bar); previous != nullptr && previous->m_noteCount == 0;
         previous = m_staff.GetPrevBar(previous)) {
        if (m_device) {
            startX = 0;
        } else if (HasHeader(*previous)) {
            startX = previous->m_rect.left + m_x + previous->m_firstNoteX - m_space / 2;
        } else {
            startX = previous->m_rect.left + m_x + Trunc(m_g);
        }
    }
    return startX;
}

void VariationLines::UpperLevel(const CNote& note, uint16_t mark, Place place) {
    const int kind = KindOf(mark);
    if (!m_staff.IsDrumStaff() && place.firstOfBar && kind != 0 && (mark & kNoBackStep) == 0) {
        place.startX = StartBehindEmptyBars(*note.GetBar(), place.startX);
    }
    if (kind == 1) {
        m_upperEnd = (place.lastOfBar ? place.bar.right : place.note.right) - m_space / 2;
        m_endGiven = true;
        return;
    }
    const int end = kind == 0 ? place.bar.right - m_space / 2 : m_upperEnd;
    bool openEnd = false;
    if (kind != 0 && end == m_staffEnd && m_staff.m_draw.lastDrawnBar->GetBarLineType() < 3 && !m_endGiven) {
        openEnd = true;
    }
    DrawBracket(note, mark, place.startX, end, kind == 3, openEnd);
    m_upperEnd = place.startX - m_space;
}

// A bracket stands a staff space above the highest music under it, as one
// level line, with its label inside its left corner: high enough that the
// label clears the music under it too, and above any bracket already drawn
// over the same notes. Its hooks come down a step and a half, or less where
// the music under them reaches higher.
void VariationLines::DrawBracket(const CNote& note, uint16_t mark, int startX, int endX, bool openStart,
                                 bool openEnd) {
    const int up = m_device ? -1 : 1;
    const int step = Trunc(std::fabs(m_g));
    const std::string label = LabelOf(note, mark);
    const Size labelSize = label.empty() ? Size{} : MeasureLabel(label);
    const int labelLeft = startX + m_space / 2;
    auto above = [&](int a, int b) { return up * (a - b) > 0 ? a : b; };
    auto musicTop = [&](int left, int right) {
        return StaffSkyline::Top(m_staff, m_x, m_y, left, right, m_g).value_or(m_staffTop);
    };
    // A bracket ends before the next one to its right begins (they are
    // drawn right to left) and stands over one drawn over the same notes.
    for (const Drawn& other : m_drawn) {
        if (other.left >= startX + m_space) endX = std::min(endX, other.left - m_space);
    }
    int level = musicTop(startX, endX) + up * kClearSteps * step;
    // The label's figures and letters stand on its baseline, about four
    // fifths of its line's height under its top.
    const int labelFoot = labelSize.cy * 4 / 5 + kLabelGap;
    if (!label.empty())
        level = above(level, musicTop(labelLeft, labelLeft + labelSize.cx) + up * (labelFoot + step));
    for (const Drawn& other : m_drawn) {
        if (other.left < endX && other.right > startX)
            level = above(level, other.top + up * (labelFoot + step));
    }
    auto foot = [&](int x) {
        return above(level - up * Trunc(kHookSteps * std::fabs(m_g)), musicTop(x - 1, x + 1) + up * step);
    };
    DrawLine(startX, endX, level, openStart ? level : foot(startX), openEnd ? level : foot(endX), openStart,
             openEnd);
    if (!label.empty()) DrawLabel(label, labelLeft, level - up * kLabelGap);
    m_drawn.push_back({std::min(startX, endX), std::max(startX, endX), level});
}

void VariationLines::DrawLine(int startX, int endX, int levelY, int startFootY, int endFootY, bool openStart,
                              bool openEnd) {
    std::vector<Point> points;
    if (!openStart) points.push_back({startX, startFootY});
    points.push_back({startX, levelY});
    points.push_back({endX, levelY});
    if (!openEnd) points.push_back({endX, endFootY});
    m_surface.Polyline(points);
}

FontSpec VariationLines::LabelFont() const {
    FontSpec font = m_staff.m_fonts[CStaff::kFontAnnotation];
    font.alignment = 0;
    return font;
}

Size VariationLines::MeasureLabel(const std::string& label) {
    Rect rect(0, 0, m_staff.m_rect.Width(), m_device ? 1000 : -1000);
    const Rect measured =
        HtmlHeading::DrawHeading(m_surface, false, label, LabelFont(), m_staff.m_drawScale, rect, false);
    return {std::abs(measured.Width()), std::abs(measured.Height())};
}

// The label hangs from the bracket's line, its top at topY.
void VariationLines::DrawLabel(const std::string& label, int left, int topY) {
    const int up = m_device ? -1 : 1;
    Rect rect(left, topY, m_staff.m_rect.right + m_x, topY - up * 1000);
    const unsigned oldAlign = m_surface.SetTextAlign(kTextLeft | kTextTop);
    HtmlHeading::DrawHeading(m_surface, true, label, LabelFont(), m_staff.m_drawScale, rect, false);
    m_surface.SetTextAlign(oldAlign);
}

}  // namespace vantra

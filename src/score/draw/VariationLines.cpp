#include "score/draw/VariationLines.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/HtmlHeading.h"
#include "score/draw/StaffSkyline.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/CVarStack.h"
#include "score/model/RepeatStructure.h"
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
// A head's width in pitch steps: a melody note's, a gracenote's, and what
// each dot after a head adds.
constexpr float kHeadSteps = 2.6f;
constexpr float kGraceHeadSteps = 1.7f;
constexpr float kDotSteps = 1.6f;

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
    const CStaffList* staffs = m_doc != nullptr ? &m_doc->m_staffs : nullptr;
    while (ArchiveObject* object = m_staff.m_draw.stack->RemoveHead()) {
        auto* note = dynamic_cast<CNote*>(object);
        if (note == nullptr || note->GetBar() == nullptr) continue;
        // Bars that each carry the same ending are one bracket: their marks
        // as the score's repeat structure reads them. The close of such an
        // ending may stand on a note without marks of its own (after the
        // bars the Note panel marked), taken before the marks left of it.
        CNote* tail = note->GetBar()->m_notes.GetTail();
        if (tail != note && tail->m_markWord == 0) {
            const std::uint32_t closing = RepeatStructure::MarkOf(staffs, *tail);
            if (closing != 0) DrawMarks(*tail, closing);
        }
        DrawMarks(*note, RepeatStructure::MarkOf(staffs, *note));
    }
    DrawAll();
    m_surface.SelectPen(oldPen);
}

void VariationLines::DrawMarks(CNote& note, std::uint32_t word) {
    if (word == 0) return;
    const Place place = PlaceOf(note);
    const auto minor = static_cast<uint16_t>(word >> 16);
    const auto major = static_cast<uint16_t>(word & 0xFFFF);
    if (minor != 0) LowerLevel(note, minor, place);
    if (major != 0) UpperLevel(note, major, place);
}

// Where a note's head stands across, with its dots: from its left to its right.
VariationLines::Head VariationLines::HeadOf(const CNote& note) const {
    const int left = note.GetBar()->m_rect.left + m_x + note.m_layoutPoints[0].x;
    const float steps = note.IsGraceNote() ? kGraceHeadSteps : kHeadSteps + kDotSteps * note.GetDots();
    return {left, left + Trunc(steps * std::fabs(m_g))};
}

// The printed note before or after a note in its bar (gracenotes count).
const CNote* VariationLines::Neighbour(const CNote& note, bool after) {
    const CNote* found = nullptr;
    bool passed = false;
    for (const auto& other : note.GetBar()->m_notes) {
        if (other.get() == &note) {
            if (!after) return found;
            passed = true;
            continue;
        }
        if (other->IsInvisible() || other->IsNonNote() || other->m_rect.IsRectNull()) continue;
        if (passed) return other.get();
        found = other.get();
    }
    return nullptr;
}

VariationLines::Place VariationLines::PlaceOf(CNote& note) {
    CBar& bar = *note.GetBar();
    Place place;
    place.bar = bar.m_rect;
    place.bar.OffsetRect(m_x, m_y);
    m_lowerEnd = std::min(m_lowerEnd, place.bar.right - 2 * m_space);
    place.note = note.m_rect;
    place.note.OffsetRect(m_x, m_y);
    place.head = HeadOf(note);
    // A melody note's gracenotes before it are its own: an ending marked on
    // the note begins over them.
    const CNote* before = Neighbour(note, false);
    if (!note.IsGraceNote()) {
        while (before != nullptr && before->IsGraceNote()) {
            place.head.left = HeadOf(*before).left;
            before = Neighbour(*before, false);
        }
    }
    const CNote* after = Neighbour(note, true);
    place.before = before;
    place.firstOfBar = bar.m_notes.GetHead() == &note || before == nullptr;
    place.lastOfBar = bar.m_notes.GetTail() == &note || after == nullptr;
    // Inside a bar, an ending begins over its first head (a gracenote's
    // when it has them), halfway at most back to the head before it, and
    // ends over its last head, halfway at most on to the next.
    const int step = Trunc(std::fabs(m_g));
    place.startX = place.bar.left;
    if (!place.firstOfBar) {
        const int previousRight = HeadOf(*before).right;
        place.startX = std::max(place.head.left - step, (previousRight + place.head.left + 1) / 2);
    }
    place.endX = place.bar.right - m_space / 2;
    if (!place.lastOfBar) {
        const int nextLeft = HeadOf(*after).left;
        place.endX = std::min(place.head.right + step, (place.head.right + nextLeft) / 2);
    }
    // A bar that opens with a clef, key or time signature has its ending
    // begin over its first note, clear of them.
    if (place.firstOfBar && HasHeader(bar)) {
        place.startX = std::min(place.bar.left + bar.m_firstNoteX - m_space / 2, place.note.left);
    }
    return place;
}

// The end of the ending before one that begins at startX over a note:
// just short of it, over the last head of that ending.
int VariationLines::EndBefore(const Place& place) const {
    if (place.firstOfBar) return place.startX - m_space;
    const Head previous = HeadOf(*place.before);
    return std::max((previous.left + previous.right) / 2, place.startX - AdjacentGap());
}

void VariationLines::LowerLevel(const CNote& note, uint16_t mark, Place place) {
    const int kind = KindOf(mark);
    if (kind == 1) {
        m_lowerEnd = place.endX;
        return;
    }
    const int end = kind == 0 ? place.endX : m_lowerEnd;
    DrawBracket(note, mark, place.startX, end, kind == 3, false, !place.firstOfBar);
    m_lowerEnd = EndBefore(place);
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
        m_upperEnd = place.endX;
        m_endGiven = true;
        return;
    }
    const int end = kind == 0 ? place.bar.right - m_space / 2 : m_upperEnd;
    bool openEnd = false;
    if (kind != 0 && end == m_staffEnd && m_staff.m_draw.lastDrawnBar->GetBarLineType() < 3 && !m_endGiven) {
        openEnd = true;
    }
    DrawBracket(note, mark, place.startX, end, kind == 3, openEnd, !place.firstOfBar);
    m_upperEnd = EndBefore(place);
}

// A bracket stands a staff space above the highest music under it, as one
// level line, with its label inside its left corner: high enough that the
// label clears the music under it too. Brackets are taken right to left; one
// ends before the next one to its right begins, and one over the notes of
// another stands above it. They are drawn once all are known (DrawAll).
void VariationLines::DrawBracket(const CNote& note, uint16_t mark, int startX, int endX, bool openStart,
                                 bool openEnd, bool inBar) {
    const int up = m_device ? -1 : 1;
    const int step = Trunc(std::fabs(m_g));
    Bracket bracket;
    bracket.label = LabelOf(note, mark);
    bracket.labelSize = bracket.label.empty() ? Size{} : MeasureLabel(bracket.label);
    const int labelLeft = startX + m_space / 2;
    auto above = [&](int a, int b) { return up * (a - b) > 0 ? a : b; };
    for (const Bracket& other : m_brackets) {
        const int gap = other.inBar ? AdjacentGap() : m_space;
        if (other.left >= startX + gap) endX = std::min(endX, other.left - gap);
    }
    bracket.startX = startX;
    bracket.endX = endX;
    bracket.left = std::min(startX, endX);
    bracket.right = std::max(startX, endX);
    bracket.openStart = openStart;
    bracket.openEnd = openEnd;
    bracket.inBar = inBar;
    bracket.level = MusicTop(startX, endX) + up * kClearSteps * step;
    // The label's figures and letters stand on its baseline, about four
    // fifths of its line's height under its top.
    bracket.labelFoot = bracket.labelSize.cy * 4 / 5 + kLabelGap;
    if (!bracket.label.empty()) {
        bracket.level = above(bracket.level, MusicTop(labelLeft, labelLeft + bracket.labelSize.cx) +
                                                 up * (bracket.labelFoot + step));
    }
    for (const Bracket& other : m_brackets) {
        if (other.left < bracket.right && other.right > bracket.left)
            bracket.tier = std::max(bracket.tier, other.tier + 1);
    }
    m_brackets.push_back(bracket);
}

// Two brackets inside one bar keep this far apart: half a step.
int VariationLines::AdjacentGap() const {
    return std::max(2, Trunc(std::fabs(m_g) / 2));
}

// The top of the music between left and right, and of the notes' user
// texts over it: a bracket stands above a chord name as above the notes.
int VariationLines::MusicTop(int left, int right) const {
    int top = StaffSkyline::Top(m_staff, m_x, m_y, left, right, m_g).value_or(m_staffTop);
    const int up = m_device ? -1 : 1;
    for (const Rect& text : m_staff.m_draw.textsAbove) {
        if (std::max(text.left, text.right) < left || std::min(text.left, text.right) > right) continue;
        const int textTop = up > 0 ? std::max(text.top, text.bottom) : std::min(text.top, text.bottom);
        if (up * (textTop - top) > 0) top = textTop;
    }
    return top;
}

// The brackets of a staff stand level: those over other brackets one label
// and a step above the highest of those under them, all others at the
// height the highest of them needs. Hooks come down a step and a half, or
// less where the music under them reaches higher.
void VariationLines::DrawAll() {
    const int up = m_device ? -1 : 1;
    const int step = Trunc(std::fabs(m_g));
    auto above = [&](int a, int b) { return up * (a - b) > 0 ? a : b; };
    int tiers = 0;
    for (const Bracket& b : m_brackets) tiers = std::max(tiers, b.tier + 1);
    std::vector<int> levels(static_cast<size_t>(tiers));
    for (int tier = 0; tier < tiers; ++tier) {
        std::optional<int> level;
        for (const Bracket& b : m_brackets) {
            if (b.tier != tier) continue;
            int own = b.level;
            if (tier > 0) own = above(own, levels[static_cast<size_t>(tier - 1)] + up * (b.labelFoot + step));
            level = level ? above(*level, own) : own;
        }
        levels[static_cast<size_t>(tier)] = *level;
    }
    for (const Bracket& b : m_brackets) {
        const int level = levels[static_cast<size_t>(b.tier)];
        auto foot = [&](int x) {
            return above(level - up * Trunc(kHookSteps * std::fabs(m_g)), MusicTop(x - 1, x + 1) + up * step);
        };
        DrawLine(b.startX, b.endX, level, b.openStart ? level : foot(b.startX),
                 b.openEnd ? level : foot(b.endX), b.openStart, b.openEnd);
        if (!b.label.empty()) DrawLabel(b.label, b.startX + m_space / 2, level - up * kLabelGap);
        // The line (its pen a unit or two wide) and the label hanging under it.
        m_staff.m_draw.endings.push_back(Rect(b.left, level + up, std::max(b.right, b.startX + m_space / 2 + b.labelSize.cx),
                                              level - up * (kLabelGap + b.labelSize.cy)));
    }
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

/*
 * The state every Surface shares lives in m_state: selections, the current position and clipping.
 * Each setter swaps in the new value, calls StateChanged once the change is made so that a device
 * can follow it, and returns the old value. The clip box combines the device bounds, mapped to
 * logical units, with the stored clip rectangle.
 */
#include "platform/Surface.h"

#include <utility>

namespace vantra {

Surface::Surface(const SurfaceMapping& mapping, bool printing) : m_mapping(mapping), m_printing(printing) {
    m_state.font = DefaultFont();
}

Surface::~Surface() = default;

LogFont Surface::DefaultFont() {
    LogFont font;
    font.weight = 400;
    font.faceName = "Arial";
    return font;
}

void Surface::SetMapping(const SurfaceMapping& mapping) {
    m_mapping = mapping;
    StateChanged(Change::Mapping);
}

LogFont Surface::SelectFont(const LogFont& font) {
    LogFont previous = std::exchange(m_state.font, font);
    StateChanged(Change::Font);
    return previous;
}

Pen Surface::SelectPen(const Pen& pen) {
    Pen previous = std::exchange(m_state.pen, pen);
    StateChanged(Change::Pen);
    return previous;
}

Brush Surface::SelectBrush(const Brush& brush) {
    Brush previous = std::exchange(m_state.brush, brush);
    StateChanged(Change::Brush);
    return previous;
}

ColorRef Surface::SetTextColor(ColorRef colour) {
    // Only the low 24 bits are kept, so 0x01FF0000 is stored and returned as 0xFF0000.
    ColorRef previous = std::exchange(m_state.textColour, colour & 0xFFFFFF);
    StateChanged(Change::TextColour);
    return previous;
}

ColorRef Surface::SetBkColor(ColorRef colour) {
    ColorRef previous = std::exchange(m_state.bkColour, colour & 0xFFFFFF);
    StateChanged(Change::BkColour);
    return previous;
}

BackgroundMode Surface::SetBkMode(BackgroundMode mode) {
    BackgroundMode previous = std::exchange(m_state.bkMode, mode);
    StateChanged(Change::BkMode);
    return previous;
}

unsigned Surface::SetTextAlign(unsigned align) {
    unsigned previous = std::exchange(m_state.textAlign, align);
    StateChanged(Change::TextAlign);
    return previous;
}

void Surface::SaveState() {
    m_saved.push_back(m_state);
    StateChanged(Change::Save);
}

void Surface::RestoreState() {
    // With nothing saved, nothing changes and StateChanged is not called.
    if (m_saved.empty()) return;
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
    StateChanged(Change::Restore);
}

void Surface::IntersectClip(const Rect& logical) {
    Rect r = logical.Normalized();
    if (m_state.clip) {
        Rect both;
        // Disjoint rectangles give an empty clip at the new rectangle's top-left corner. Leaving
        // the clip unset would mean no clipping at all.
        if (!both.IntersectRect(*m_state.clip, r)) both = Rect(r.left, r.top, r.left, r.top);
        r = both;
    }
    m_state.clip = r;
    StateChanged(Change::Clip);
}

void Surface::TextRun(std::span<const TextPiece> pieces, const Rect* clip) {
    for (const TextPiece& piece : pieces) {
        if (clip != nullptr) {
            TextOutClipped(piece.at, *clip, piece.text);
        } else {
            TextOut(piece.at, piece.text);
        }
    }
}

Rect Surface::GetClipBox() const {
    // The bounds are normalised after mapping because the metric mode turns them upside down, and
    // IntersectRect needs top below bottom numerically.
    Rect box = m_mapping.DeviceToLogical(DeviceBounds()).Normalized();
    if (m_state.clip) {
        Rect both;
        if (!both.IntersectRect(box, *m_state.clip)) return Rect();
        box = both;
    }
    // The metric mode gets top and bottom swapped back, so the box has its top above its bottom.
    if (m_mapping.IsMetric()) std::swap(box.top, box.bottom);
    return box;
}

bool Surface::RectVisible(const Rect& logical) const { return RectVisibleIn(GetClipBox(), logical); }

bool Surface::RectVisibleIn(const Rect& clipBox, const Rect& logical) {
    const Rect box = clipBox.Normalized();
    Rect r = logical.Normalized();
    // A line-thin rectangle still counts when it lies across the box.
    if (r.right == r.left) ++r.right;
    if (r.bottom == r.top) ++r.bottom;
    Rect both;
    return both.IntersectRect(box, r);
}

void Surface::MoveTo(Point p) {
    m_state.position = p;
    MovedTo(p);
}

void Surface::LineTo(Point p) {
    // DrawLine receives the old position before it moves; only MoveTo also tells the
    // implementation through MovedTo.
    DrawLine(m_state.position, p);
    m_state.position = p;
}

}  // namespace vantra

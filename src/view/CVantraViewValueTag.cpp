// Where the tag naming the next note's value stands: beside the caret, where
// the eyes are, but never on the music it speaks of.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"

namespace vantra {

namespace {

// Space kept between the tag and the caret beside it, and between the tag
// and any ink.
constexpr int kCaretGap = 6;
constexpr int kInkGap = 3;
// A single gracenote's glyph carries its stem and flag this many pitch
// steps above its head, about three steps wide.
constexpr double kGraceRiseSteps = 7.2;
constexpr double kGraceWidthSteps = 3.0;

void Take(Rect& box, Point p) {
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.top = std::min(box.top, p.y);
    box.bottom = std::max(box.bottom, p.y);
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// The box a note's drawing covers (device pixels): its head, its stem to
// the stem's end with a flag's width beside it, its beams to their far
// ends and, for a gracenote standing alone, the stem and flag its glyph
// carries above the head. Empty for a note that draws no head.
Rect CVantraView::NoteInkRect(const CBar& bar, const CNote& note, int stepPixels) const {
    Rect box = LogicalToDevice(note.m_hotSpots[0]).Normalized();
    if (box.IsRectEmpty()) return Rect();
    const int headWidth = box.Width();
    const Point base(bar.m_rect.left, bar.m_rect.top);
    auto device = [&](Point p) { return LogicalToDevice(Point(base.x + p.x, base.y + p.y)); };
    const Point stemEnd = note.m_layoutPoints[1];
    if (stemEnd != Point()) {
        const Point end = device(stemEnd);
        Take(box, end);
        Take(box, Point(end.x + headWidth, end.y));
        for (size_t level = 2; level < note.m_layoutPoints.size(); ++level) {
            if (note.m_layoutPoints[level] != Point()) Take(box, device(note.m_layoutPoints[level]));
        }
    } else if (note.IsGraceNote()) {
        box.top -= static_cast<int>(kGraceRiseSteps * stepPixels);
        box.right = std::max(box.right, box.left + static_cast<int>(kGraceWidthSteps * stepPixels));
    }
    return box;
}

// The ink boxes of the notes of every staff that shows in an area.
std::vector<Rect> CVantraView::NoteInkIn(const Rect& area) const {
    std::vector<Rect> ink;
    for (const auto& staff : m_doc->m_staffs) {
        if (staff->IsTitleStaff() || !Overlaps(LogicalToDevice(staff->m_rect).Normalized(), area)) continue;
        const int symbolHeight = LogicalToDevice(Rect(0, 0, 0, StaffSymbolHeight(*staff))).Normalized().Height();
        const int step = std::max(symbolHeight / 20, 1);
        for (const auto& bar : staff->m_bars) {
            if (!Overlaps(LogicalToDevice(bar->m_rect).Normalized(), area)) continue;
            for (const auto& note : bar->m_notes) {
                const Rect box = NoteInkRect(*bar, *note, step);
                if (!box.IsRectEmpty() && Overlaps(box, area)) ink.push_back(box);
            }
        }
    }
    return ink;
}

// Right of the caret, level with its top, where nothing is drawn there;
// else the nearest height, right or left of the caret, that keeps the tag
// clear of every note's ink and inside the window. The heights tried are
// the caret's top and those just above and just below each note's ink.
Rect CVantraView::EntryValueTagPlace(Size tag, const Rect& client) const {
    // Where the caret stands, shown or not (the window may not have the
    // focus yet): the thin line at the left of its rectangle.
    Rect caret = CaretRectDevice().Normalized();
    caret.right = caret.left + kCaretWidth;
    const std::vector<Rect> ink = NoteInkIn(client);
    auto clear = [&](const Rect& place) {
        if (place.left < client.left || place.top < client.top || place.right > client.right ||
            place.bottom > client.bottom) {
            return false;
        }
        return std::none_of(ink.begin(), ink.end(), [&](Rect box) {
            box.InflateRect(kInkGap, kInkGap);
            return Overlaps(box, place);
        });
    };
    const int xs[] = {caret.right + kCaretGap, caret.left - kCaretGap - tag.cx};
    std::vector<int> ys{caret.top};
    for (const Rect& box : ink) {
        ys.push_back(box.top - kInkGap - tag.cy);
        ys.push_back(box.bottom + kInkGap);
    }
    std::stable_sort(ys.begin(), ys.end(),
                     [&](int a, int b) { return std::abs(a - caret.top) < std::abs(b - caret.top); });
    for (const int y : ys) {
        for (const int x : xs) {
            const Rect place(Point(x, y), tag);
            if (clear(place)) return place;
        }
    }
    // Nowhere clear: beside the caret, inside the window.
    int x = xs[0];
    if (x + tag.cx > client.right) x = xs[1];
    const int y = std::clamp(caret.top, client.top, std::max(client.top, client.bottom - tag.cy));
    return Rect(Point(std::max(client.left, x), y), tag);
}

}  // namespace vantra

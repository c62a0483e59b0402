#pragma once

// What a reader trips over on a recorded page, measured the same way on
// the printed pages of the corpora and on the screen and paper of scores
// typed in the program: texts on noteheads, and ending brackets that reach
// up into the staff above their own.

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "RecordedPage.h"

namespace vantra::corpus {

inline std::string Place(const InkBox& ink) {
    std::ostringstream out;
    out << "(" << std::lround(ink.left) << "," << std::lround(ink.top) << ")";
    return out.str();
}

// Every text drawn over a melody note's head or a gracenote's head, one a
// line ("" when none is).
inline std::string TextsOnNoteheads(const RecordedPage& page) {
    std::string faults;
    for (const PageText& text : page.Texts()) {
        for (const Glyph& g : page.Glyphs()) {
            if (g.kind != GlyphKind::Head && g.kind != GlyphKind::GraceHead) continue;
            if (!text.ink.Overlaps(g.head)) continue;
            faults += "    text \"" + text.text + "\" at " + Place(text.ink) + " on a " +
                      (g.kind == GlyphKind::Head ? "note head" : "gracenote") + " at " + Place(g.head) + "\n";
            break;
        }
    }
    return faults;
}

// The ending brackets of a page (lines drawn in their own colour) with
// their numbers (texts in that colour), one box a bracket.
inline std::vector<InkBox> EndingBoxes(const RecordedPage& page, ColorRef colour) {
    std::vector<std::pair<size_t, InkBox>> brackets;
    for (const Stroke& s : page.Strokes()) {
        if (s.polyline && s.pen.colour == colour) brackets.push_back({s.order, s.Bounds()});
    }
    // A number is drawn right after its bracket.
    for (const PageText& t : page.Texts()) {
        if (t.colour != colour) continue;
        auto owner = brackets.end();
        for (auto b = brackets.begin(); b != brackets.end(); ++b) {
            if (b->first < t.order && (owner == brackets.end() || b->first > owner->first)) owner = b;
        }
        if (owner == brackets.end()) continue;
        InkBox& box = owner->second;
        box = {std::min(box.left, t.ink.left), std::max(box.right, t.ink.right), std::min(box.bottom, t.ink.bottom),
               std::max(box.top, t.ink.top)};
    }
    std::vector<InkBox> boxes;
    for (const auto& b : brackets) boxes.push_back(b.second);
    return boxes;
}

// Ending brackets (with their numbers) that come nearer than clearance to
// what the staff above their own draws: its lines and everything drawn with
// them (beams, stems and notes hanging below it, texts under it). A staff
// draws its lines first, then its music, then its brackets, so what the
// staff above draws lies between the first of its lines and the first of
// the bracket's staff in the drawing order.
inline std::string EndingsReachingTheStaffAbove(const RecordedPage& page, ColorRef colour, double clearance) {
    const std::vector<InkBox> bands = page.StaffBands();
    // The first drawing of each staff's lines.
    std::vector<size_t> firstDrawn(bands.size(), SIZE_MAX);
    for (const Glyph& g : page.Glyphs()) {
        if (g.kind != GlyphKind::StaffLines) continue;
        for (size_t b = 0; b < bands.size(); ++b) {
            if (std::abs(bands[b].bottom - g.ink.bottom) < 2 && std::abs(bands[b].top - g.ink.top) < 2)
                firstDrawn[b] = std::min(firstDrawn[b], g.order);
        }
    }
    std::string faults;
    for (const InkBox& bracket : EndingBoxes(page, colour)) {
        const InkBox* own = RecordedPage::StaffUnder(bands, bracket.left + 1, bracket.bottom);
        if (own == nullptr) continue;
        const size_t ownIndex = static_cast<size_t>(own - bands.data());
        // The staff above: the lowest band over this one that spans the bracket.
        const InkBox* above = nullptr;
        for (const InkBox& band : bands) {
            if (band.bottom <= own->top || band.right < bracket.left || band.left > bracket.right) continue;
            if (above == nullptr || band.bottom < above->bottom) above = &band;
        }
        if (above == nullptr) continue;
        const size_t from = firstDrawn[static_cast<size_t>(above - bands.data())], to = firstDrawn[ownIndex];
        const auto of = [&](size_t order) { return order >= from && order < to; };
        std::vector<std::pair<InkBox, std::string>> ink;
        for (const Glyph& g : page.Glyphs()) {
            if (of(g.order)) ink.push_back({g.ink, "a glyph"});
        }
        for (const Stroke& s : page.Strokes()) {
            if (of(s.order)) ink.push_back({s.Bounds(), "a line"});
        }
        for (const PageText& t : page.Texts()) {
            if (of(t.order)) ink.push_back({t.ink, "the text \"" + t.text + "\""});
        }
        for (const auto& [box, what] : ink) {
            if (box.right < bracket.left || box.left > bracket.right) continue;
            const double gap = box.bottom - bracket.top;
            if (gap >= clearance) continue;
            std::ostringstream out;
            out.precision(2);
            out << std::fixed << "    ending bracket at " << Place(bracket) << " comes within " << gap
                << " units of " << what << " of the staff above at " << Place(box) << "\n";
            faults += out.str();
            break;
        }
    }
    return faults;
}

}  // namespace vantra::corpus

#pragma once

// What a reader trips over on a recorded page, measured the same way on
// the printed pages of the corpora and on the screen and paper of scores
// typed in the program: texts on noteheads, ending brackets standing higher
// than the music under them needs, and ending brackets that reach up into
// the staff above their own.

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <QPainterPathStroker>

#include "RecordedPage.h"

namespace vantra::corpus {

inline std::string Place(const InkBox& ink) {
    std::ostringstream out;
    out << "(" << std::lround(ink.left) << "," << std::lround(ink.top) << ")";
    return out.str();
}

// Every text drawn over a glyph of the given kinds, one a line ("" when
// none is): over its head alone (a single gracenote's glyph carries its
// stem and flags beside it), or over the whole glyph.
inline std::string TextsOver(const RecordedPage& page, std::initializer_list<GlyphKind> kinds, bool wholeGlyph) {
    std::string faults;
    for (const PageText& text : page.Texts()) {
        for (const Glyph& g : page.Glyphs()) {
            if (std::find(kinds.begin(), kinds.end(), g.kind) == kinds.end()) continue;
            const InkBox& box = wholeGlyph ? g.ink : g.head;
            if (!text.ink.Overlaps(box)) continue;
            faults += "    text \"" + text.text + "\" at " + Place(text.ink) + " on a " + GlyphName(g) + " at " +
                      Place(box) + "\n";
            break;
        }
    }
    return faults;
}

// Every text drawn over a melody note's head or a gracenote's head.
// Notes (their heads with their dots), rests, flags and triplet brackets
// drawn on a bar line or touching it (within a tenth of a millimetre), one
// a line ("" when none is): the music of a bar keeps clear of the bar
// lines around it. A bracket is a line of three
// points with a hook at an end.
inline std::string InkOnBarLines(const RecordedPage& page) {
    const auto isNoteInk = [](const Glyph& g) {
        const bool flag = (g.code >= 'F' && g.code <= 'H') || (g.code >= 'f' && g.code <= 'h');
        const bool rest = g.code >= ']' && g.code <= 'b';
        return g.kind == GlyphKind::Head || flag || rest || g.code == 'C' || g.code == 'D';
    };
    std::string faults;
    for (const Glyph& line : page.Glyphs()) {
        if (line.kind != GlyphKind::BarLine) continue;
        for (const Glyph& g : page.Glyphs()) {
            if (!isNoteInk(g) || !g.ink.Overlaps(line.ink.Inflated(1.0))) continue;
            faults += "    " + GlyphName(g) + " at " + Place(g.ink) + " on the bar line at " + Place(line.ink) + "\n";
        }
        for (const Stroke& s : page.Strokes()) {
            if (!s.polyline || s.points.size() != 3 || !s.Enters(line.ink)) continue;
            faults += "    a bracket at " + Place(s.Bounds()) + " on the bar line at " + Place(line.ink) + "\n";
        }
    }
    return faults;
}

inline std::string TextsOnNoteheads(const RecordedPage& page) {
    return TextsOver(page, {GlyphKind::Head, GlyphKind::GraceHead}, false);
}

// Every text drawn over the notes: their heads and stems, the gracenotes
// with their stems and flags.
inline std::string TextsOnTheNotes(const RecordedPage& page) {
    return TextsOver(page, {GlyphKind::Head, GlyphKind::Stem, GlyphKind::GraceHead, GlyphKind::GraceStem}, true);
}

// Every pair of texts whose ink overlaps, one a line; with counts, only
// among the texts it takes.
inline std::string TextsOverlapping(const RecordedPage& page,
                                    const std::function<bool(const PageText&)>& counts = nullptr) {
    std::string faults;
    std::vector<PageText> texts;
    for (const PageText& t : page.Texts()) {
        if (!counts || counts(t)) texts.push_back(t);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (!texts[i].ink.Overlaps(texts[j].ink)) continue;
            faults += "    text \"" + texts[i].text + "\" at " + Place(texts[i].ink) + " overlaps \"" +
                      texts[j].text + "\" at " + Place(texts[j].ink) + "\n";
        }
    }
    return faults;
}

// Every text drawn across the lines of a five-line staff, where they
// strike it through.
inline std::string TextsOnTheStaffLines(const RecordedPage& page) {
    std::string faults;
    const std::vector<InkBox> bands = page.StaffBands();
    for (const PageText& text : page.Texts()) {
        for (const InkBox& band : bands) {
            if (!text.ink.Overlaps(band)) continue;
            faults += "    text \"" + text.text + "\" at " + Place(text.ink) + " on the staff lines at " + Place(band) +
                      "\n";
            break;
        }
    }
    return faults;
}

// An ending bracket (a line drawn in the endings' own colour) and the
// texts of its number.
struct EndingInk {
    const Stroke* bracket = nullptr;
    std::vector<const PageText*> numbers;

    // The bracket's line with its number.
    InkBox Bounds() const {
        InkBox box = bracket->Bounds();
        for (const PageText* t : numbers) {
            box = {std::min(box.left, t->ink.left), std::max(box.right, t->ink.right),
                   std::min(box.bottom, t->ink.bottom), std::max(box.top, t->ink.top)};
        }
        return box;
    }
};

// The endings of a page drawn in their colour: each bracket with the texts
// of its number, those in that colour drawn after it with no glyph or line
// between (annotations in the same font are drawn with the notes, before
// the brackets).
inline std::vector<EndingInk> EndingsOf(const RecordedPage& page, ColorRef colour) {
    std::vector<EndingInk> endings;
    for (const Stroke& s : page.Strokes()) {
        if (s.polyline && s.pen.colour == colour) endings.push_back({&s, {}});
    }
    const auto drawnBetween = [&](size_t from, size_t to) {
        const Glyph* glyph = page.GlyphBefore(to);
        if (glyph != nullptr && glyph->order > from) return true;
        return std::any_of(page.Strokes().begin(), page.Strokes().end(),
                           [&](const Stroke& s) { return s.order > from && s.order < to; });
    };
    for (const PageText& t : page.Texts()) {
        if (t.colour != colour) continue;
        EndingInk* owner = nullptr;
        for (EndingInk& e : endings) {
            if (e.bracket->order < t.order && (owner == nullptr || e.bracket->order > owner->bracket->order))
                owner = &e;
        }
        if (owner != nullptr && !drawnBetween(owner->bracket->order, t.order)) owner->numbers.push_back(&t);
    }
    return endings;
}

// The brackets of a staff stand level, as high as the highest music under
// any of them needs, and just clear of it: clearSpaces staff spaces above
// the highest ink under the brackets at their level, or, where a number
// stands over ink, as high as the number's foot that far above the ink
// under it needs. The fault of one ending, "" when it stands so.
inline std::string EndingStandsHigh(const RecordedPage& page, const std::vector<EndingInk>& endings,
                                    const EndingInk& ending, const std::vector<InkBox>& bands, double clearSpaces) {
    const InkBox bounds = ending.bracket->Bounds();
    const InkBox* band = RecordedPage::StaffUnder(bands, bounds.left + 1, bounds.bottom);
    if (band == nullptr) return {};
    const double level = bounds.top - ending.bracket->pen.width / 2.0;
    const double clear = clearSpaces * band->Height() / 4.0;
    // The highest ink of the staff under a stretch, below the level.
    const auto highestUnder = [&](double left, double right) {
        double highest = band->top;
        const auto under = [&](const InkBox& ink) {
            if (ink.right > left && ink.left < right && ink.bottom >= band->bottom - 1 && ink.top < level)
                highest = std::max(highest, ink.top);
        };
        for (const Glyph& g : page.Glyphs()) under(g.ink);
        for (const Stroke& s : page.Strokes()) {
            if (s.pen.colour != ending.bracket->pen.colour || !s.polyline) under(s.Bounds());
        }
        return highest;
    };
    double most = -1e18;
    for (const EndingInk& other : endings) {
        const InkBox b = other.bracket->Bounds();
        if (std::abs(b.top - bounds.top) >= 1 || RecordedPage::StaffUnder(bands, b.left + 1, b.bottom) != band)
            continue;
        most = std::max(most, highestUnder(b.left, b.right) + clear);
        for (const PageText* t : other.numbers)
            most = std::max(most, highestUnder(t->ink.left, t->ink.right) + (level - t->ink.bottom) + clear);
    }
    if (level <= most + 1) return {};
    std::ostringstream out;
    out.precision(2);
    out << std::fixed << "    ending bracket at " << Place(bounds) << " stands " << (level - most) / 10.0
        << " mm higher than the music under the brackets of its staff at its level needs\n";
    return out.str();
}

// The same for every ending of a page.
inline std::string EndingsStandingHigh(const RecordedPage& page, ColorRef colour, double clearSpaces) {
    const std::vector<EndingInk> endings = EndingsOf(page, colour);
    const std::vector<InkBox> bands = page.StaffBands();
    std::string faults;
    for (const EndingInk& ending : endings) faults += EndingStandsHigh(page, endings, ending, bands, clearSpaces);
    return faults;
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
    for (const EndingInk& ending : EndingsOf(page, colour)) {
        const InkBox bracket = ending.Bounds();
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

// ---------------------------------------------------------------- drum parts
//
// What crowds the notes of a drum part in print, measured over the glyphs
// and lines of one staff: rests squeezed against the notes beside them,
// flags running into the next group's beam, dots against a stem, and the
// ties of rolls that do not come down on the stroke they release into.

inline bool IsRestGlyph(const Glyph& g) { return g.code >= 0x5D && g.code <= 0x62; }

// A main note's flag: down or up, in any of the staff font's glyph sets.
inline bool IsFlagGlyph(const Glyph& g) { return IsTailCode(g.code); }

inline bool IsDrumAccentGlyph(const Glyph& g) { return IsDrumAccentCode(g.code); }

// The ink of a note: its head with its dots, its stem, its flag, a
// gracenote.
inline bool IsNoteInk(const Glyph& g) {
    return g.kind == GlyphKind::Head || g.kind == GlyphKind::Stem || g.kind == GlyphKind::GraceHead ||
           g.kind == GlyphKind::GraceStem || IsFlagGlyph(g);
}

inline std::string Millimetres(double units) {
    std::ostringstream out;
    out.precision(2);
    out << std::fixed << units / 10.0 << " mm";
    return out.str();
}

// Every rest nearer than clearance to the ink of a note, one a line.
inline std::string RestsAgainstNotes(const std::vector<const Glyph*>& glyphs, double clearance) {
    std::string faults;
    for (const Glyph* rest : glyphs) {
        if (!IsRestGlyph(*rest)) continue;
        for (const Glyph* note : glyphs) {
            if (!IsNoteInk(*note)) continue;
            const double gap = rest->ink.DistanceTo(note->ink);
            if (gap >= clearance) continue;
            faults += "    rest at " + Place(rest->ink) + " " + Millimetres(gap) + " from a " + GlyphName(*note) + " at " +
                      Place(note->ink) + "\n";
            break;
        }
    }
    return faults;
}

// Every note's flag that a beam (a line drawn to a point) comes nearer
// than clearance to, one a line.
inline std::string FlagsOnBeams(const std::vector<const Glyph*>& glyphs, const std::vector<const Stroke*>& lines,
                                double clearance) {
    std::string faults;
    for (const Glyph* flag : glyphs) {
        if (!IsFlagGlyph(*flag)) continue;
        for (const Stroke* beam : lines) {
            if (beam->polyline || !beam->Enters(flag->ink.Inflated(clearance))) continue;
            faults += "    flag at " + Place(flag->ink) + " " + Millimetres(flag->ink.DistanceTo(beam->Bounds())) +
                      " from a beam at " + Place(beam->Bounds()) + "\n";
            break;
        }
    }
    return faults;
}

// Every note's dot nearer than clearance to a stem, one a line.
inline std::string DotsOnStems(const std::vector<const Glyph*>& glyphs, double clearance) {
    std::string faults;
    for (const Glyph* dotted : glyphs) {
        if (dotted->dots.IsEmpty()) continue;
        for (const Glyph* stem : glyphs) {
            if (stem->kind != GlyphKind::Stem && stem->kind != GlyphKind::GraceStem) continue;
            const double gap = dotted->dots.DistanceTo(stem->ink);
            if (gap >= clearance) continue;
            faults += "    dot at " + Place(dotted->dots) + " " + Millimetres(gap) + " from a " + GlyphName(*stem) + " at " +
                      Place(stem->ink) + "\n";
            break;
        }
    }
    return faults;
}

// Every roll's tie that does not run from head to head, one a line: its
// start stands within tolerance of the ink of the head it leaves, and its
// end within tolerance of the next head's ink after that one, the stroke
// it releases into; an accent over either head stands outside the tie,
// never under an end lifted over it. A tie carried in from the line
// before (starting over no head) is left alone; one carried on to the next
// line (no head after the one it leaves) is measured at its start.
inline std::string RollTiesOffTheirHeads(const std::vector<const Glyph*>& glyphs,
                                         const std::vector<const Stroke*>& ties, double tolerance) {
    std::vector<const Glyph*> heads;
    for (const Glyph* g : glyphs) {
        if (g->kind == GlyphKind::Head) heads.push_back(g);
    }
    std::sort(heads.begin(), heads.end(), [](const Glyph* a, const Glyph* b) { return a->ink.left < b->ink.left; });
    std::string faults;
    const auto point = [](const Point& p) {
        return InkBox{static_cast<double>(p.x), static_cast<double>(p.x), static_cast<double>(p.y),
                      static_cast<double>(p.y)};
    };
    for (const Stroke* tie : ties) {
        const Point from = tie->points.front(), to = tie->points.back();
        const double pen = tie->pen.width / 2.0;
        // The head the tie leaves: the nearest head whose columns hold its
        // start, above or below it.
        auto leaves = heads.end();
        double nearest = 1e18;
        for (auto h = heads.begin(); h != heads.end(); ++h) {
            if (from.x < (*h)->ink.left - 1 || from.x > (*h)->ink.right + 1) continue;
            const double gap = point(from).DistanceTo((*h)->ink);
            if (gap < nearest) {
                nearest = gap;
                leaves = h;
            }
        }
        if (leaves == heads.end()) continue;
        const double startGap = std::max(0.0, nearest - pen);
        // The stroke after it on its line: a head starting right of it (in
        // a dense bar a stroke on the other side of the line may start
        // under the head the tie leaves), no further above or below than a
        // few heads' height (the drum line's strokes stand over and under
        // it); the heads of one stroke stand in one column.
        const InkBox& left = (*leaves)->ink;
        const auto release = std::find_if(leaves, heads.end(), [&](const Glyph* h) {
            return h->ink.left > left.left + 1 && std::abs(h->ink.top - left.top) < 4 * left.Height();
        });
        const double endGap =
            release == heads.end() ? 0.0 : std::max(0.0, point(to).DistanceTo((*release)->ink) - pen);
        if (startGap <= tolerance && endGap <= tolerance) continue;
        faults += "    roll tie from " + Place(point(from)) + " to " + Place(point(to)) + " starts " +
                  Millimetres(startGap) + " off the head at " + Place(left);
        if (release != heads.end())
            faults += " and ends " + Millimetres(endGap) + " off the head at " + Place((*release)->ink);
        faults += "\n";
    }
    return faults;
}

// ---------------------------------------------------------------- gracenotes

// How near two pieces of ink come, from their outlines (and the boxes
// around them), up to limit: 0 where they touch or overlap, limit where
// they stay that far apart or further (found to a fiftieth of limit).
inline double OutlineGap(const QPainterPath& a, const InkBox& aBox, const QPainterPath& b, const InkBox& bBox,
                         double limit) {
    const auto within = [&](double distance) {
        if (distance <= 0.0) return a.intersects(b);
        QPainterPathStroker grow;
        grow.setWidth(2.0 * distance);
        grow.setJoinStyle(Qt::RoundJoin);
        grow.setCapStyle(Qt::RoundCap);
        return a.intersects(b) || grow.createStroke(a).intersects(b);
    };
    if (aBox.DistanceTo(bBox) >= limit || !within(limit)) return limit;
    if (within(0.0)) return 0.0;
    double low = 0.0, high = limit;
    while (high - low > limit / 50.0) {
        const double middle = (low + high) / 2.0;
        (within(middle) ? high : low) = middle;
    }
    return high;
}

// The same for two glyphs.
inline double InkGap(const Glyph& a, const Glyph& b, double limit) {
    return OutlineGap(a.outline, a.ink, b.outline, b.ink, limit);
}

// The ink of a line drawn through points with a pen: the area its pen
// covers, with round ends and joins.
inline QPainterPath StrokeOutline(const Stroke& s) {
    QPainterPath line;
    if (s.points.empty()) return line;
    line.moveTo(s.points.front().x, s.points.front().y);
    for (size_t i = 1; i < s.points.size(); ++i) line.lineTo(s.points[i].x, s.points[i].y);
    if (s.points.size() == 1) line.lineTo(s.points.front().x + 0.01, s.points.front().y);
    QPainterPathStroker pen;
    pen.setWidth(std::max(1.0, static_cast<double>(s.pen.width)));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen.createStroke(line);
}

// How near a line's ink comes to a glyph's, as InkGap.
inline double StrokeGap(const Stroke& s, const Glyph& g, double limit) {
    return OutlineGap(StrokeOutline(s), s.Bounds(), g.outline, g.ink, limit);
}

// The staff a glyph stands by: the band nearest its middle that spans it.
inline const InkBox* StaffBy(const std::vector<InkBox>& bands, const InkBox& ink) {
    const InkBox* found = nullptr;
    double nearest = 0.0;
    const double x = (ink.left + ink.right) / 2.0, y = (ink.bottom + ink.top) / 2.0;
    for (const InkBox& band : bands) {
        if (x < band.left - 1 || x > band.right + 1) continue;
        const double off = std::max({0.0, band.bottom - y, y - band.top});
        if (found == nullptr || off < nearest) {
            found = &band;
            nearest = off;
        }
    }
    return found;
}

// Whether a staff of the page is a one-line (drum) staff: its lines' glyph.
inline bool IsOneLineStaff(const RecordedPage& page, const InkBox& band) {
    for (const Glyph& g : page.Glyphs()) {
        if (g.kind == GlyphKind::StaffLines && std::abs(g.ink.bottom - band.bottom) < 2 &&
            std::abs(g.ink.top - band.top) < 2)
            return g.code == 'E';
    }
    return false;
}

// A gracenote whose ink comes within a hair of the head of the melody note
// it leads into.
struct GraceContact {
    const Glyph* grace = nullptr;  // a gracenote (a single one with its stem and flags) or a stem of a group
    const Glyph* head = nullptr;
    double gap = 0.0;  // logical units; 0 where the ink touches
    bool drum = false;  // on a one-line drum staff: a flam's or drag's gracenote before its stroke
};

// Every gracenote of a page, and every stem of a group of them, that comes
// nearer than hairSpaces staff spaces to the head of the melody note it
// leads into: the first note head drawn after it on its staff (a bar draws
// its notes in order, so the head drawn next after a gracenote is the one
// its group leads into, in the next bar where the group ends a bar).
// On a one-line drum staff the same holds for a flam's or a drag's
// gracenotes and the stroke they lead into.
inline std::vector<GraceContact> GracenotesAgainstTheirMelodyHeads(const RecordedPage& page, double hairSpaces) {
    const std::vector<InkBox> bands = page.StaffBands();
    std::vector<const Glyph*> glyphs;
    for (const Glyph& g : page.Glyphs()) {
        if (g.kind == GlyphKind::Head || g.kind == GlyphKind::GraceHead || g.kind == GlyphKind::GraceStem)
            glyphs.push_back(&g);
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph* a, const Glyph* b) { return a->order < b->order; });
    std::vector<GraceContact> contacts;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& grace = *glyphs[i];
        if (grace.kind == GlyphKind::Head) continue;
        const InkBox* band = StaffBy(bands, grace.head);
        if (band == nullptr) continue;
        const Glyph* head = nullptr;
        for (size_t j = i + 1; j < glyphs.size() && head == nullptr; ++j) {
            if (glyphs[j]->kind == GlyphKind::Head && StaffBy(bands, glyphs[j]->ink) == band) head = glyphs[j];
        }
        if (head == nullptr) continue;
        // The staff space: a quarter of a five-line staff's lines, half the
        // glyph of a one-line staff, which reaches from two spaces under its
        // line up to it.
        const bool drum = IsOneLineStaff(page, *band);
        const double hair = hairSpaces * (drum ? band->Height() / 2.0 : band->Height() / 4.0);
        const double gap = InkGap(grace, *head, hair);
        if (gap < hair) contacts.push_back({&grace, head, gap, drum});
    }
    return contacts;
}

// The same, one fault a line.
inline std::string GracenotesTouchingTheirMelodyHeads(const RecordedPage& page, double hairSpaces) {
    std::string faults;
    for (const GraceContact& c : GracenotesAgainstTheirMelodyHeads(page, hairSpaces)) {
        faults += "    " + GlyphName(*c.grace) + " at " + Place(c.grace->ink) + " " + Millimetres(c.gap) +
                  " from the head at " + Place(c.head->ink) + " it leads into\n";
    }
    return faults;
}


// Two pieces of ink of one staff nearer than a hair: the ink drawn first,
// the ink drawn after it and how near they come (0 where they touch).
struct InkContact {
    const Glyph* before = nullptr;
    const Glyph* after = nullptr;
    double gap = 0.0;
};

// Whether two boxes share some height: ink side by side at one height
// can touch however their widths lie.
inline bool SideBySide(const InkBox& a, const InkBox& b) {
    return std::min(a.top, b.top) > std::max(a.bottom, b.bottom);
}

// The hair of white of a staff, hairSpaces of its staff spaces (see
// GracenotesAgainstTheirMelodyHeads for a one-line staff's space).
inline double HairOf(const RecordedPage& page, const InkBox& band, double hairSpaces) {
    return hairSpaces * (IsOneLineStaff(page, band) ? band.Height() / 2.0 : band.Height() / 4.0);
}

// The heads, gracenotes and gracenote stems of a page in drawing order,
// each with the staff it stands by.
inline std::vector<std::pair<const Glyph*, const InkBox*>> NotesInDrawingOrder(const RecordedPage& page,
                                                                              const std::vector<InkBox>& bands) {
    std::vector<std::pair<const Glyph*, const InkBox*>> notes;
    for (const Glyph& g : page.Glyphs()) {
        if (g.kind != GlyphKind::Head && g.kind != GlyphKind::GraceHead) continue;
        const InkBox* band = StaffBy(bands, g.kind == GlyphKind::GraceHead ? g.head : g.ink);
        if (band != nullptr) notes.push_back({&g, band});
    }
    std::sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.first->order < b.first->order; });
    return notes;
}

// Whether a gracenote's glyph is a joined gracenote's head alone (its stem
// and beam drawn apart), not a single gracenote's head with its flags.
inline bool IsJoinedGraceHead(const Glyph& g) { return g.kind == GlyphKind::GraceHead && (g.code == 'I' || g.code == 'M'); }

// The box of a gracenote's head: of a joined one, its outline's to a
// fraction of a unit; of a single one, its head's ink.
inline InkBox HeadBox(const Glyph& g) {
    if (!IsJoinedGraceHead(g) || g.outline.isEmpty()) return g.head;
    const QRectF r = g.outline.boundingRect();
    return {r.left(), r.right(), std::min(r.top(), r.bottom()), std::max(r.top(), r.bottom())};
}

// The note drawn next after notes[i] on its staff, or null.
inline const Glyph* NextOnStaff(const std::vector<std::pair<const Glyph*, const InkBox*>>& notes, size_t i) {
    for (size_t j = i + 1; j < notes.size(); ++j) {
        if (notes[j].second == notes[i].second) return notes[j].first;
    }
    return nullptr;
}

// Every pair of gracenote heads of one group (drawn one after the other on
// their staff, no melody note between) that stand side by side nearer than
// hairSpaces staff spaces, measured on their heads' outlines.
inline std::vector<InkContact> GroupHeadsAgainstEachOther(const RecordedPage& page, double hairSpaces) {
    const std::vector<InkBox> bands = page.StaffBands();
    const auto notes = NotesInDrawingOrder(page, bands);
    std::vector<InkContact> contacts;
    for (size_t i = 0; i < notes.size(); ++i) {
        const auto [grace, band] = notes[i];
        if (grace->kind != GlyphKind::GraceHead) continue;
        const Glyph* next = NextOnStaff(notes, i);
        if (next == nullptr || next->kind != GlyphKind::GraceHead || !SideBySide(grace->head, next->head)) continue;
        const double hair = HairOf(page, *band, hairSpaces);
        // A single gracenote's glyph carries its flags: its head's box
        // stands for it.
        // Heads side by side keep the hair between the boxes of their ink,
        // as a reader sees two heads apart (two heads at neighbouring
        // pitches lean their outlines away from each other).
        const double gap = std::min(hair, HeadBox(*grace).DistanceTo(HeadBox(*next)));
        if (gap < hair) contacts.push_back({grace, next, gap});
    }
    return contacts;
}

// Every melody head (with its dots) that the next note drawn on its staff
// (a melody head, or the first gracenote of the group after it) comes
// nearer to than hairSpaces staff spaces, standing beside it. Heads of
// one column (a chord's) are left alone.
inline std::vector<InkContact> HeadsAndDotsAgainstTheNextNote(const RecordedPage& page, double hairSpaces) {
    const std::vector<InkBox> bands = page.StaffBands();
    const auto notes = NotesInDrawingOrder(page, bands);
    std::vector<InkContact> contacts;
    for (size_t i = 0; i < notes.size(); ++i) {
        const auto [head, band] = notes[i];
        if (head->kind != GlyphKind::Head) continue;
        const Glyph* next = NextOnStaff(notes, i);
        if (next == nullptr) continue;
        const InkBox& nextInk = next->kind == GlyphKind::GraceHead ? next->head : next->ink;
        if (nextInk.left < head->ink.left + head->ink.Width() / 2) continue;  // a chord, or the next line
        const double hair = HairOf(page, *band, hairSpaces);
        double gap = hair;
        if (SideBySide(head->ink, nextInk)) {
            gap = next->kind == GlyphKind::GraceHead && !IsJoinedGraceHead(*next)
                      ? std::min(hair, head->ink.DistanceTo(nextInk))
                      : InkGap(*head, *next, hair);
        }
        if (!head->dots.IsEmpty() && SideBySide(head->dots, nextInk)) gap = std::min(gap, head->dots.DistanceTo(nextInk));
        if (gap < hair) contacts.push_back({head, next, gap});
    }
    return contacts;
}

// The ink of one note as drawn, with everything drawn for it: the
// gracenotes that lead into it (their heads, flags, stems and accidentals),
// its accidental, stem, flag and head with its dots. A note's pieces are
// drawn one after the other, a melody head last but for its ledger lines;
// so the pieces drawn after one melody head up to the next are that next
// note's.
struct DrawnNote {
    std::vector<const Glyph*> pieces;
    const Glyph* head = nullptr;
    const InkBox* band = nullptr;
};

inline std::vector<DrawnNote> NotesAsDrawn(const RecordedPage& page, const std::vector<InkBox>& bands) {
    std::vector<const Glyph*> glyphs;
    for (const Glyph& g : page.Glyphs()) {
        if (g.kind == GlyphKind::Head || g.kind == GlyphKind::GraceHead || g.kind == GlyphKind::GraceStem ||
            g.kind == GlyphKind::Stem || g.kind == GlyphKind::Accidental || IsTailCode(g.code))
            glyphs.push_back(&g);
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph* a, const Glyph* b) { return a->order < b->order; });
    std::vector<DrawnNote> notes;
    DrawnNote open;
    for (const Glyph* g : glyphs) {
        open.pieces.push_back(g);
        if (g->kind != GlyphKind::Head) continue;
        open.head = g;
        open.band = StaffBy(bands, g->ink);
        if (open.band != nullptr) notes.push_back(open);
        open = DrawnNote{};
    }
    return notes;
}

// How near two pieces of ink of two notes come, up to limit: on their
// outlines where both have one, else on their boxes (a stem's box is its
// ink), each piece's outline standing for it against a box.
inline double PieceGap(const Glyph& a, const Glyph& b, double limit) {
    if (a.ink.DistanceTo(b.ink) >= limit) return limit;
    const auto outlineOf = [](const Glyph& g) {
        if (!g.outline.isEmpty()) return g.outline;
        QPainterPath box;
        box.addRect(QRectF(g.ink.left, g.ink.bottom, g.ink.Width(), g.ink.Height()));
        return box;
    };
    const double gap = OutlineGap(outlineOf(a), a.ink, outlineOf(b), b.ink, limit);
    if (a.dotsOutline.isEmpty()) return gap;
    return std::min(gap, OutlineGap(a.dotsOutline, a.dots, outlineOf(b), b.ink, limit));
}

// Every pair of neighbouring notes of one staff (each note with the
// gracenotes and accidental drawn for it) of which some ink comes nearer
// than hairSpaces staff spaces to some ink of the other: a head or its
// dots against the next note's gracenotes or accidental, a flag against
// the gracenotes after it, a gracenote against the head before it. Notes
// of one column (a chord's) are left alone, and so is a note against the
// first of the next line.
inline std::vector<InkContact> NeighbouringNotesAgainstEachOther(const RecordedPage& page, double hairSpaces) {
    const std::vector<InkBox> bands = page.StaffBands();
    const std::vector<DrawnNote> notes = NotesAsDrawn(page, bands);
    std::vector<InkContact> contacts;
    for (size_t i = 0; i < notes.size(); ++i) {
        const DrawnNote& note = notes[i];
        const double hair = HairOf(page, *note.band, hairSpaces);
        // The next two notes drawn on the staff: a gracenote group's width
        // may bring a note's ink back over the one before its neighbour.
        int seen = 0;
        for (size_t j = i + 1; j < notes.size() && seen < 2; ++j) {
            const DrawnNote& next = notes[j];
            if (next.band != note.band) continue;
            if (next.head->ink.left < note.head->ink.left + note.head->ink.Width() / 2) break;  // a chord, a new line
            ++seen;
            InkContact nearest{nullptr, nullptr, hair};
            for (const Glyph* a : note.pieces) {
                for (const Glyph* b : next.pieces) {
                    const double gap = PieceGap(*a, *b, nearest.gap);
                    if (gap < nearest.gap) nearest = {a, b, gap};
                }
            }
            if (nearest.before != nullptr) contacts.push_back(nearest);
        }
    }
    return contacts;
}

// ---------------------------------------------------------------- ties

// A tie (or slur) as printed: a curve of many points drawn in passes
// between the same ends; its ink is the passes' together.
struct TieInk {
    Point from, to;
    QPainterPath outline;
    InkBox box;
};

// The ties of a page, each once with all its passes.
inline std::vector<TieInk> TiesOf(const RecordedPage& page) {
    constexpr size_t kCurvePoints = 20;
    std::vector<TieInk> ties;
    for (const Stroke& s : page.Strokes()) {
        if (!s.polyline || s.points.size() < kCurvePoints) continue;
        const Point from = s.points.front(), to = s.points.back();
        auto tie = std::find_if(ties.begin(), ties.end(), [&](const TieInk& t) {
            return t.from.x == from.x && t.from.y == from.y && t.to.x == to.x && t.to.y == to.y;
        });
        const InkBox b = s.Bounds();
        if (tie == ties.end()) {
            TieInk added;
            added.from = from;
            added.to = to;
            added.box = b;
            added.outline.setFillRule(Qt::WindingFill);
            ties.push_back(added);
            tie = ties.end() - 1;
        }
        tie->outline.addPath(StrokeOutline(s));
        tie->box = {std::min(tie->box.left, b.left), std::max(tie->box.right, b.right),
                    std::min(tie->box.bottom, b.bottom), std::max(tie->box.top, b.top)};
    }
    return ties;
}

// A tie nearer than a hair to ink it does not belong to: what it comes near
// (a head with its dots, the dots of a head it joins, another tie) and how
// near (0 where they touch).
struct TieContact {
    InkBox tie;
    std::string what;
    InkBox at;
    double gap = 0.0;
};

// Every tie of a page that comes nearer than hairSpaces staff spaces (of
// the staff it stands by) to a note head it does not join, to the dots of
// any head, or to another tie (save one that joins a head with it: ties on
// from note to note meet over the note between). The heads a tie joins are
// those its ends stand over or under: the head whose columns hold an end,
// nearest to it.
inline std::vector<TieContact> TiesAgainstOtherInk(const RecordedPage& page, double hairSpaces) {
    const std::vector<InkBox> bands = page.StaffBands();
    const std::vector<TieInk> ties = TiesOf(page);
    std::vector<TieContact> contacts;
    const auto joined = [&](const Point& end) {
        const Glyph* nearest = nullptr;
        double best = 1e18;
        for (const Glyph& g : page.Glyphs()) {
            if (g.kind != GlyphKind::Head || end.x < g.ink.left - 1 || end.x > g.ink.right + 1) continue;
            const double gap = g.ink.DistanceTo(InkBox{double(end.x), double(end.x), double(end.y), double(end.y)});
            if (gap < best) {
                best = gap;
                nearest = &g;
            }
        }
        return nearest;
    };
    // The heads each tie joins.
    std::vector<std::pair<const Glyph*, const Glyph*>> joins;
    for (const TieInk& tie : ties) joins.push_back({joined(tie.from), joined(tie.to)});
    const auto shareAHead = [&](size_t a, size_t b) {
        for (const Glyph* head : {joins[a].first, joins[a].second}) {
            if (head != nullptr && (head == joins[b].first || head == joins[b].second)) return true;
        }
        return false;
    };
    for (size_t i = 0; i < ties.size(); ++i) {
        const TieInk& tie = ties[i];
        const InkBox* band = StaffBy(bands, tie.box);
        if (band == nullptr) continue;
        const double hair = HairOf(page, *band, hairSpaces);
        const auto [first, last] = joins[i];
        for (const Glyph& g : page.Glyphs()) {
            if (g.kind != GlyphKind::Head || g.ink.DistanceTo(tie.box) >= hair) continue;
            if (&g == first || &g == last) {
                if (g.dots.IsEmpty() || g.dots.DistanceTo(tie.box) >= hair) continue;
                QPainterPath dots;
                dots.addRect(QRectF(g.dots.left, g.dots.bottom, g.dots.Width(), g.dots.Height()));
                const double gap = OutlineGap(tie.outline, tie.box, dots, g.dots, hair);
                if (gap < hair) contacts.push_back({tie.box, "the dots of the note it joins", g.dots, gap});
                continue;
            }
            const double gap = OutlineGap(tie.outline, tie.box, g.outline, g.ink, hair);
            if (gap < hair) contacts.push_back({tie.box, "a note head", g.ink, gap});
        }
        for (size_t j = i + 1; j < ties.size(); ++j) {
            const TieInk& other = ties[j];
            // Ties on from a head to the next meet over the head between.
            if (other.box.DistanceTo(tie.box) >= hair || shareAHead(i, j)) continue;
            const double gap = OutlineGap(tie.outline, tie.box, other.outline, other.box, hair);
            if (gap < hair) contacts.push_back({tie.box, "another tie", other.box, gap});
        }
    }
    return contacts;
}

// The same, one fault a line.
inline std::string TieContactLines(const std::vector<TieContact>& contacts) {
    std::string faults;
    for (const TieContact& c : contacts) {
        faults += "    tie at " + Place(c.tie) + " " + Millimetres(c.gap) + " from " + c.what + " at " + Place(c.at) +
                  "\n";
    }
    return faults;
}

// The contacts, one a line.
inline std::string ContactLines(const std::vector<InkContact>& contacts) {
    std::string faults;
    for (const InkContact& c : contacts) {
        faults += "    " + GlyphName(*c.before) + " at " + Place(c.before->ink) + " " + Millimetres(c.gap) + " from the " +
                  GlyphName(*c.after) + " at " + Place(c.after->ink) + "\n";
    }
    return faults;
}

}  // namespace vantra::corpus

// Prints every real BWW tune of the shared corpora, records the drawing of
// each page and measures, from the ink of the music font's glyphs and the
// lines drawn, what a piper trips over in the marks drawn over the notes:
//   - ties: arcs at least a set length, clear of the gracenotes;
//   - triplets: number and bracket clear of gracenotes, ties and staff lines;
//   - gracenote beams: none through a gracenote head;
//   - ending brackets: clear of every glyph, text and line under them, their
//     number inside the bracket's left corner and off the staff lines, and
//     at a line start beginning after the clef, key and time signature;
//     each reaching from the first note of its ending (or its gracenotes)
//     to its last and no farther, and those side by side on a staff level;
//   - every time signature the source writes at the start of a tune or a
//     part is printed.
// Offenders are listed by file, with the places found.

#include <gtest/gtest.h>

#include "CorpusTunes.h"
#include "PageChecks.h"
#include "RecordedPage.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/ReadFile.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

using corpus::Glyph;
using corpus::GlyphKind;
using corpus::InkBox;
using corpus::PageText;
using corpus::RecordedPage;
using corpus::Stroke;
using corpus::fs::path;

constexpr double kScreenDpi = 96.0;
// The ending brackets and their numbers are drawn in the annotation font's
// colour: the check gives it a colour nothing else has, to know them.
constexpr ColorRef kEndingColour = MakeRgb(1, 2, 3);
// A triplet's number and bracket keep this far (half a millimetre) from
// gracenotes and ties.
constexpr double kClearance = 5.0;
// A tie is at least this many staff spaces long, at any distance of its notes.
constexpr double kShortestTieSpaces = 2.0;
// An ending's number stands no farther than this (about three points) from
// its bracket's left corner, across and down.
constexpr double kNumberNearCorner = 11.0;
// An ending bracket (or its number's foot) stands no higher than this many
// staff spaces over the highest ink under it.
constexpr double kEndingClearSpaces = 1.5;

std::string At(double x, double y) {
    std::ostringstream out;
    out << "(" << std::lround(x) << "," << std::lround(y) << ")";
    return out.str();
}

std::string Mm(double units) {
    std::ostringstream out;
    out.precision(2);
    out << std::fixed << units / 10.0 << " mm";
    return out.str();
}

bool IsTie(const Stroke& s) {
    return s.polyline && s.points.size() >= 20;
}
bool IsEndingBracket(const Stroke& s) {
    return s.polyline && s.pen.colour == kEndingColour;
}
// Other marks drawn as lines over notes: in the bagpipe corpus, tuplet brackets.
bool IsTupletBracket(const Stroke& s) {
    return s.polyline && !IsTie(s) && !IsEndingBracket(s);
}

bool IsTupletNumber(const PageText& t) {
    return t.font.italic != 0 && t.font.weight >= 700 && !t.text.empty() &&
           t.text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsGracenoteInk(const Glyph& g) {
    return g.kind == GlyphKind::GraceHead || g.kind == GlyphKind::GraceStem;
}

// The marks of one page sorted by what they are: curves drawn in several
// passes are ties (slurs are drawn on other staffs only), other lines over
// the notes tuplet brackets, bold italic figures tuplet numbers, and the
// beams drawn for a gracenote follow its stem.
struct PageMarks {
    explicit PageMarks(const RecordedPage& page) : page(page), bands(page.StaffBands()) {
        std::set<std::pair<long long, long long>> seenTies;
        for (const Stroke& s : page.Strokes()) {
            const Glyph* before = page.GlyphBefore(s.order);
            if (IsTie(s)) {
                // A curve's passes thicken its middle; its ends are one tie.
                const auto ends = std::make_pair(s.points.front().x * 100000LL + s.points.front().y,
                                                 s.points.back().x * 100000LL + s.points.back().y);
                if (seenTies.insert(ends).second) ties.push_back(&s);
            } else if (IsTupletBracket(s)) {
                tupletBrackets.push_back(&s);
            } else if (!s.polyline && before != nullptr && before->kind == GlyphKind::GraceStem) {
                graceBeams.push_back(&s);
            }
        }
        for (const PageText& t : page.Texts()) {
            if (IsTupletNumber(t)) tupletNumbers.push_back(&t);
        }
    }

    // An ending bracket and the texts of its number, drawn right after it.
    using Ending = corpus::EndingInk;

    // The staff space of the staff under a point.
    double SpaceAt(double x, double y) const {
        const InkBox* band = RecordedPage::StaffUnder(bands, x, y + 200);
        return band != nullptr ? band->Height() / 4.0 : 0.0;
    }

    const RecordedPage& page;
    std::vector<InkBox> bands;
    std::vector<const Stroke*> ties, tupletBrackets, graceBeams;
    std::vector<const PageText*> tupletNumbers;
    std::vector<Ending> endings = corpus::EndingsOf(page, kEndingColour);
};

// ---------------------------------------------------------------- ties

std::string TieFaults(const PageMarks& marks) {
    std::string faults;
    for (const Stroke* tie : marks.ties) {
        const Point a = tie->points.front(), b = tie->points.back();
        const double length = std::abs(b.x - a.x);
        const double least = kShortestTieSpaces * marks.SpaceAt(a.x, a.y);
        const std::string where = "    tie at " + At(a.x, a.y);
        if (length < least) faults += where + " " + Mm(length) + " long, " + Mm(least) + " the least\n";
        for (const Glyph& g : marks.page.Glyphs()) {
            if (IsGracenoteInk(g) && tie->Enters(g.ink.Inflated(-0.5))) {
                faults += where + " through a " + GlyphName(g) + " at " + At(g.ink.left, g.ink.top) + "\n";
                break;
            }
        }
    }
    return faults;
}

// ---------------------------------------------------------------- triplets

std::string TupletFaults(const PageMarks& marks) {
    std::string faults;
    auto clear = [&](const std::string& what, const std::function<bool(const InkBox&)>& meets) {
        for (const Glyph& g : marks.page.Glyphs()) {
            if (IsGracenoteInk(g) && meets(g.ink.Inflated(kClearance))) {
                faults += what + " over a " + GlyphName(g) + " at " + At(g.ink.left, g.ink.top) + "\n";
                return;
            }
        }
        for (const Stroke* beam : marks.graceBeams) {
            if (meets(beam->Bounds().Inflated(kClearance))) {
                faults += what + " over a gracenote beam\n";
                return;
            }
        }
        for (const Stroke* tie : marks.ties) {
            if (meets(tie->Bounds().Inflated(kClearance))) {
                faults += what + " over a tie\n";
                return;
            }
        }
    };
    for (const PageText* number : marks.tupletNumbers) {
        clear("    triplet number at " + At(number->ink.left, number->ink.top),
              [&](const InkBox& box) { return number->ink.Overlaps(box); });
    }
    for (const Stroke* bracket : marks.tupletBrackets) {
        clear("    triplet bracket at " + At(bracket->points.front().x, bracket->points.front().y),
              [&](const InkBox& box) { return bracket->Enters(box); });
    }
    // Number and bracket stand off the staff lines, outside the staff.
    for (const InkBox& band : marks.bands) {
        for (const PageText* number : marks.tupletNumbers) {
            if (number->ink.Overlaps(band))
                faults += "    triplet number at " + At(number->ink.left, number->ink.top) +
                          " on the staff lines\n";
        }
        for (const Stroke* bracket : marks.tupletBrackets) {
            if (bracket->Enters(band))
                faults += "    triplet bracket at " +
                          At(bracket->points.front().x, bracket->points.front().y) + " on the staff lines\n";
        }
    }
    return faults;
}

// ---------------------------------------------------------------- gracenote beams

std::string GraceBeamFaults(const PageMarks& marks) {
    std::string faults;
    for (const Stroke* beam : marks.graceBeams) {
        for (const Glyph& g : marks.page.Glyphs()) {
            if (g.kind == GlyphKind::GraceHead && beam->Enters(g.head.Inflated(-1))) {
                faults += "    gracenote beam at " + At(beam->points.front().x, beam->points.front().y) +
                          " through a gracenote head at " + At(g.head.left, g.head.top) + "\n";
                break;
            }
        }
    }
    return faults;
}

// ---------------------------------------------------------------- ending brackets

// The glyphs that open a staff line: its clef, key and time signature, the
// clef's and signatures' glyphs standing before the line's first note.
InkBox LineHeader(const RecordedPage& page, const InkBox& band) {
    auto inBand = [&](const Glyph& g) { return g.ink.bottom < band.top && g.ink.top > band.bottom; };
    double firstNote = band.right;
    for (const Glyph& g : page.Glyphs()) {
        const bool note =
            g.kind == GlyphKind::Head || g.kind == GlyphKind::GraceHead || g.kind == GlyphKind::Stem;
        if (note && inBand(g)) firstNote = std::min(firstNote, g.ink.left);
    }
    InkBox header{band.left, band.left, band.bottom, band.top};
    for (const Glyph& g : page.Glyphs()) {
        const bool opening =
            g.kind == GlyphKind::Clef || g.kind == GlyphKind::Accidental || g.kind == GlyphKind::Time;
        if (opening && inBand(g) && g.ink.right <= firstNote + 1)
            header.right = std::max(header.right, g.ink.right);
    }
    return header;
}

// What a bracket's line may not cross: every glyph (staff lines and bar
// lines too), every text but its own number, and every other line drawn
// (beams, ties, tuplet brackets).
std::string EndingCrossings(const PageMarks& marks, const PageMarks::Ending& ending) {
    const Stroke& bracket = *ending.bracket;
    for (const Glyph& g : marks.page.Glyphs()) {
        if (bracket.Enters(g.ink.Inflated(-0.5)))
            return " crosses a " + GlyphName(g) + " at " + At(g.ink.left, g.ink.top);
    }
    for (const PageText& t : marks.page.Texts()) {
        const bool own = std::find(ending.numbers.begin(), ending.numbers.end(), &t) != ending.numbers.end();
        if (!own && bracket.Enters(t.ink.Inflated(-0.5))) return " crosses the text \"" + t.text + "\"";
    }
    for (const Stroke& other : marks.page.Strokes()) {
        if (IsEndingBracket(other)) continue;
        for (size_t i = 1; i < other.points.size(); ++i) {
            const Point a = other.points[i - 1], b = other.points[i];
            const InkBox piece =
                InkBox{static_cast<double>(std::min(a.x, b.x)), static_cast<double>(std::max(a.x, b.x)),
                       static_cast<double>(std::min(a.y, b.y)), static_cast<double>(std::max(a.y, b.y))}
                    .Inflated(other.pen.width / 2.0);
            if (bracket.Enters(piece)) return " crosses a line at " + At(a.x, a.y);
        }
    }
    return {};
}

// The number inside the bracket's left corner: below its line, right of its
// opening stroke, a few points from both, clear of the staff lines and of
// every glyph.
std::string EndingNumberFaults(const PageMarks& marks, const PageMarks::Ending& ending,
                               const InkBox& bounds) {
    std::string faults;
    const double level = bounds.top - ending.bracket->pen.width / 2.0;
    const double corner = bounds.left + ending.bracket->pen.width / 2.0;
    for (const PageText* number : ending.numbers) {
        const std::string what =
            "    ending number \"" + number->text + "\" at " + At(number->ink.left, number->ink.top);
        for (const InkBox& band : marks.bands) {
            if (number->ink.Overlaps(band)) faults += what + " on the staff lines\n";
        }
        const double across = number->ink.left - corner, down = level - number->ink.top;
        if (across < 0 || down < 0 || across > kNumberNearCorner || down > kNumberNearCorner) {
            faults += what + " not inside its bracket's corner (" + Mm(across) + " across, " + Mm(down) +
                      " down)\n";
        }
        for (const Glyph& g : marks.page.Glyphs()) {
            if (number->ink.Overlaps(g.ink.Inflated(-0.5))) {
                faults += what + " over a " + GlyphName(g) + " at " + At(g.ink.left, g.ink.top) + "\n";
                break;
            }
        }
    }
    return faults;
}

std::string EndingFaults(const PageMarks& marks) {
    std::string faults;
    for (const PageMarks::Ending& ending : marks.endings) {
        const InkBox bounds = ending.bracket->Bounds();
        const std::string where = "    ending bracket at " + At(bounds.left, bounds.top);
        if (const std::string crossing = EndingCrossings(marks, ending); !crossing.empty())
            faults += where + crossing + "\n";
        // The bracket's line: one level a bracket.
        const auto& p = ending.bracket->points;
        for (size_t i = 1; i < p.size(); ++i) {
            if (p[i].x != p[i - 1].x && p[i].y != p[i - 1].y) faults += where + " is not level\n";
        }
        faults += EndingNumberFaults(marks, ending, bounds);
        if (const InkBox* band = RecordedPage::StaffUnder(marks.bands, bounds.left + 1, bounds.bottom)) {
            const InkBox header = LineHeader(marks.page, *band);
            if (bounds.left < header.right)
                faults += where + " starts " + Mm(header.right - bounds.left) +
                          " before the end of its line's clef, key and time\n";
            faults += corpus::EndingStandsHigh(marks.page, marks.endings, ending, marks.bands, kEndingClearSpaces);
        }
    }
    return faults;
}

// ---------------------------------------------------------------- printing

std::vector<CStaff*> MusicStaffs(CVantraDoc& doc) {
    std::vector<CStaff*> staffs;
    for (auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff() && !staff->m_bars.IsEmpty()) staffs.push_back(staff.get());
    }
    return staffs;
}

// A tune as printed: its pages recorded.
struct PrintedTune {
    CVantraDoc& doc;
    std::vector<RecordedPage> pages;
};

// Prints a tune as the program prints it and records its pages; then use
// looks at them, with the printed layout of the staffs still in place.
template <typename Use>
std::string WithPrintedPages(CVantraDoc& doc, QtSurface& real, Use use) {
    for (auto& staff : doc.m_staffs) staff->m_fonts[CStaff::kFontAnnotation].colour = kEndingColour;
    PrintPreparation preparation(doc);
    const int pages = preparation.Prepare(real);
    PrintedTune printed{doc, {}};
    for (int page = 1; page <= pages; ++page) {
        MeasuredRecording record(real, SurfaceMapping::Metric(kScreenDpi, kScreenDpi), true);
        PageDrawing(doc).PrintPage(record, page);
        printed.pages.emplace_back(record);
    }
    std::string faults = use(printed);
    preparation.Restore();
    return faults;
}

class SpanningMarksCorpus : public corpus::CorpusTunes {
protected:
    // Runs a check of marks on every page of the tune.
    static std::string OnEveryPage(PrintedTune& printed, std::string (*check)(const PageMarks&)) {
        std::string faults;
        for (size_t p = 0; p < printed.pages.size(); ++p) {
            const std::string own = check(PageMarks(printed.pages[p]));
            if (!own.empty()) faults += "  page " + std::to_string(p + 1) + ":\n" + own;
        }
        return faults;
    }
};

TEST_F(SpanningMarksCorpus, TiesAreArcsOfATiesLengthClearOfTheGracenotes) {
    int ties = 0;
    const auto check = [&](const path&, CVantraDoc& doc, QtSurface& real) {
        return WithPrintedPages(doc, real, [&](PrintedTune& printed) {
            for (const RecordedPage& page : printed.pages)
                ties += static_cast<int>(PageMarks(page).ties.size());
            return OnEveryPage(printed, TieFaults);
        });
    };
    ExpectNoOffenders("draw faulty ties", check);
    if (IsSkipped()) return;
    std::cout << ties << " ties\n";
    EXPECT_GT(ties, 300);
}

int CountTuplets(CVantraDoc& doc) {
    int count = 0;
    for (CStaff* staff : MusicStaffs(doc)) {
        for (const auto& bar : staff->m_bars) {
            for (const auto& note : bar->m_notes) count += note->IsTuplet() ? 1 : 0;
        }
    }
    return count;
}

TEST_F(SpanningMarksCorpus, TripletsStandClearOfGracenotesTiesAndStaffLines) {
    int tuplets = 0;
    const auto check = [&](const path&, CVantraDoc& doc, QtSurface& real) {
        const int expected = CountTuplets(doc);
        tuplets += expected;
        return WithPrintedPages(doc, real, [&](PrintedTune& printed) {
            size_t numbers = 0;
            for (const RecordedPage& page : printed.pages) numbers += PageMarks(page).tupletNumbers.size();
            std::string faults = OnEveryPage(printed, TupletFaults);
            if (numbers != static_cast<size_t>(expected)) {
                faults += "  " + std::to_string(expected) + " tuplets, " + std::to_string(numbers) +
                          " numbers drawn\n";
            }
            return faults;
        });
    };
    ExpectNoOffenders("draw triplets over gracenotes, ties or staff lines", check);
    if (IsSkipped()) return;
    std::cout << tuplets << " tuplets\n";
    EXPECT_GT(tuplets, 30);
}

TEST_F(SpanningMarksCorpus, NoGracenoteBeamRunsThroughAGracenoteHead) {
    int beams = 0;
    const auto check = [&](const path&, CVantraDoc& doc, QtSurface& real) {
        return WithPrintedPages(doc, real, [&](PrintedTune& printed) {
            for (const RecordedPage& page : printed.pages)
                beams += static_cast<int>(PageMarks(page).graceBeams.size());
            return OnEveryPage(printed, GraceBeamFaults);
        });
    };
    ExpectNoOffenders("draw gracenote beams through heads", check);
    if (IsSkipped()) return;
    std::cout << beams << " gracenote beam lines\n";
    EXPECT_GT(beams, 1000);
}

int CountEndingsDrawn(const PrintedTune& printed) {
    int count = 0;
    for (const RecordedPage& page : printed.pages) count += static_cast<int>(PageMarks(page).endings.size());
    return count;
}

TEST_F(SpanningMarksCorpus, EndingBracketsStandAboveTheMusicWithTheirNumbersInTheirCorners) {
    int endings = 0, tunes = 0;
    const auto check = [&](const path&, CVantraDoc& doc, QtSurface& real) {
        return WithPrintedPages(doc, real, [&](PrintedTune& printed) {
            const int drawn = CountEndingsDrawn(printed);
            endings += drawn;
            tunes += drawn > 0 ? 1 : 0;
            return OnEveryPage(printed, EndingFaults);
        });
    };
    ExpectNoOffenders("draw ending brackets into the music", check);
    if (IsSkipped()) return;
    std::cout << endings << " ending brackets in " << tunes << " tunes\n";
    EXPECT_GT(endings, 100);
}

// ---------------------------------------------------------------- what each ending spans

// How far the page drawing moves the staffs of a page up or down.
int PageOffsetY(const CVantraDoc& doc, int page) {
    for (const auto& s : doc.m_staffs) {
        if (s->GetPageNumber() == page) return doc.m_printRect.top - s->m_rect.top;
    }
    return 0;
}

// A note of a staff as printed: the ink of its head (a gracenote's head
// without its stem), found on the page where the note's layout puts it.
struct PrintedNote {
    const CNote* note;
    const CBar* bar;
    InkBox head;
    double Centre() const { return (head.left + head.right) / 2.0; }
};

// The visible notes of a staff with their printed heads; empty when a head
// is not found on its page.
std::vector<PrintedNote> PrintedNotes(const PrintedTune& printed, const CStaff& staff, std::string& faults) {
    std::vector<PrintedNote> notes;
    const int page = staff.GetPageNumber();
    if (page < 1 || page > static_cast<int>(printed.pages.size())) return notes;
    const int offset = PageOffsetY(printed.doc, page);
    const auto& glyphs = printed.pages[static_cast<size_t>(page - 1)].Glyphs();
    for (const auto& bar : staff.m_bars) {
        for (const auto& note : bar->m_notes) {
            if (note->IsInvisible() || note->IsNonNote() || note->m_rect.IsRectNull()) continue;
            const double x = bar->m_rect.left + note->m_layoutPoints[0].x;
            const double y = bar->m_rect.top + note->m_layoutPoints[0].y + offset;
            // A rest's glyph stands where a head would.
            const auto head = std::find_if(glyphs.begin(), glyphs.end(), [&](const Glyph& g) {
                const bool kind = note->IsRest()
                                      ? g.kind == GlyphKind::Other
                                      : g.kind == GlyphKind::Head || g.kind == GlyphKind::GraceHead;
                return kind && std::abs(g.head.left - x) <= 2 && g.head.bottom <= y && g.head.top >= y;
            });
            if (head == glyphs.end()) {
                faults += "  no head printed for the note at " + At(x, y) + "\n";
                return {};
            }
            notes.push_back({note.get(), bar.get(), head->head});
        }
    }
    return notes;
}

// The notes of one ending on one staff: from its first note (or the first
// of its gracenotes) to its last.
struct EndingSpan {
    size_t staff;
    size_t first, last;
};

// What the marks of a tune's notes say each ending holds, staff by staff.
// A mark's half (the high half for an ending inside its bar, the low half
// for one of whole bars) opens an ending with its number, carries one on at
// a line's start, closes one on the note it is on, or does both for a
// closed one; an ending runs to its closing note, else to the note before
// the next one opens, and no farther than its staff (and, inside a bar,
// than its bar).
std::vector<EndingSpan> EndingSpans(const std::vector<std::vector<PrintedNote>>& staffs) {
    constexpr uint32_t kOpenStart = CNote::kMarkOpenStart, kOpenEnd = CNote::kMarkOpenEnd;
    std::vector<EndingSpan> spans;
    for (const int shift : {16, 0}) {
        const bool inBar = shift == 16;
        for (size_t s = 0; s < staffs.size(); ++s) {
            const std::vector<PrintedNote>& notes = staffs[s];
            std::optional<size_t> open;
            auto close = [&](size_t last) {
                if (open && last >= *open) spans.push_back({s, *open, last});
                open.reset();
            };
            // A melody note begins with the gracenotes before it.
            auto startOf = [&](size_t i) {
                if (notes[i].note->IsGraceNote()) return i;
                while (i > 0 && notes[i - 1].note->IsGraceNote() && notes[i - 1].bar == notes[i].bar) --i;
                return i;
            };
            for (size_t i = 0; i < notes.size(); ++i) {
                if (inBar && open && notes[i].bar != notes[*open].bar) close(i - 1);
                const uint32_t half = (notes[i].note->m_markWord >> shift) & 0xFFFF;
                // An ending inside a bar ends where one of whole bars opens.
                const uint32_t other = (notes[i].note->m_markWord >> (16 - shift)) & 0xFFFF;
                if (inBar && open && other != 0 && (other & (kOpenStart | kOpenEnd)) != kOpenStart)
                    close(startOf(i) - 1);
                if (half == 0) continue;
                const bool endOnly = (half & (kOpenStart | kOpenEnd)) == kOpenStart;
                if (endOnly) {
                    close(i);
                    continue;
                }
                if (open) close(startOf(i) - 1);
                open = startOf(i);
                if ((half & (kOpenStart | kOpenEnd)) == 0) {
                    // Closed: the note alone inside its bar, else its bar.
                    size_t last = i;
                    while (!inBar && last + 1 < notes.size() && notes[last + 1].bar == notes[i].bar) ++last;
                    close(last);
                }
            }
            if (!notes.empty()) close(notes.size() - 1);
        }
    }
    return spans;
}

// Every ending's bracket starts over its first note (or that note's
// gracenotes), past the note before it, and ends over its last note,
// before the note after it.
std::string EndingSpanFaults(const PrintedTune& printed, int& checked) {
    std::string faults;
    std::vector<std::vector<PrintedNote>> staffs;
    std::vector<const CStaff*> laid;
    for (const CStaff* staff : MusicStaffs(printed.doc)) {
        staffs.push_back(PrintedNotes(printed, *staff, faults));
        laid.push_back(staff);
    }
    for (const EndingSpan& span : EndingSpans(staffs)) {
        const std::vector<PrintedNote>& notes = staffs[span.staff];
        const PrintedNote &first = notes[span.first], &last = notes[span.last];
        const RecordedPage& page = printed.pages[static_cast<size_t>(laid[span.staff]->GetPageNumber() - 1)];
        const PageMarks marks(page);
        const InkBox* band = RecordedPage::StaffUnder(marks.bands, first.head.left, first.head.bottom);
        // The bracket of the staff nearest to reaching from the first note to the last.
        const Stroke* bracket = nullptr;
        double bestMiss = 1e18;
        for (const PageMarks::Ending& e : marks.endings) {
            const InkBox bounds = e.bracket->Bounds();
            if (RecordedPage::StaffUnder(marks.bands, bounds.left + 1, bounds.bottom) != band) continue;
            const double miss =
                std::abs(bounds.left - first.head.left) + std::abs(bounds.right - last.head.right);
            if (miss < bestMiss) {
                bestMiss = miss;
                bracket = e.bracket;
            }
        }
        ++checked;
        const std::string what = "  page " + std::to_string(laid[span.staff]->GetPageNumber()) +
                                 ": the ending over the notes from " + At(first.head.left, first.head.top) +
                                 " to " + At(last.head.right, last.head.top);
        if (bracket == nullptr) {
            faults += what + " has no bracket\n";
            continue;
        }
        double left = 1e18, right = -1e18;
        for (const Point& p : bracket->points) {
            left = std::min(left, static_cast<double>(p.x));
            right = std::max(right, static_cast<double>(p.x));
        }
        if (span.first > 0 && left < notes[span.first - 1].head.right)
            faults += what + " starts at " + Mm(left) + ", over the note before it (its head ends at " +
                      Mm(notes[span.first - 1].head.right) + ")\n";
        if (left > first.Centre())
            faults += what + " starts at " + Mm(left) + ", past its first note's middle (" +
                      Mm(first.Centre()) + ")\n";
        if (right < last.Centre())
            faults += what + " ends at " + Mm(right) + ", before its last note's middle (" +
                      Mm(last.Centre()) + ")\n";
        if (span.last + 1 < notes.size() && right > notes[span.last + 1].head.left)
            faults += what + " ends at " + Mm(right) + ", over the note after it (its head starts at " +
                      Mm(notes[span.last + 1].head.left) + ")\n";
    }
    return faults;
}

// The brackets side by side on a staff (those over no other bracket's
// notes) stand at one height.
std::string EndingLevelFaults(const PageMarks& marks) {
    std::string faults;
    std::vector<std::pair<const InkBox*, InkBox>> aside;  // staff, bracket
    for (const PageMarks::Ending& ending : marks.endings) {
        const InkBox bounds = ending.bracket->Bounds();
        const bool overOthers =
            std::any_of(marks.endings.begin(), marks.endings.end(), [&](const auto& other) {
                const InkBox o = other.bracket->Bounds();
                return other.bracket != ending.bracket && o.left < bounds.right - 1 &&
                       o.right > bounds.left + 1;
            });
        if (!overOthers)
            aside.push_back({RecordedPage::StaffUnder(marks.bands, bounds.left + 1, bounds.bottom), bounds});
    }
    for (size_t i = 0; i < aside.size(); ++i) {
        for (size_t j = i + 1; j < aside.size(); ++j) {
            if (aside[i].first != aside[j].first || std::abs(aside[i].second.top - aside[j].second.top) < 1)
                continue;
            faults += "    ending brackets at " + At(aside[i].second.left, aside[i].second.top) + " and " +
                      At(aside[j].second.left, aside[j].second.top) + " on one staff stand " +
                      Mm(std::abs(aside[i].second.top - aside[j].second.top)) + " apart\n";
        }
    }
    return faults;
}

TEST_F(SpanningMarksCorpus, EndingBracketsOfAStaffStandLevel) {
    int staffsWithTwo = 0;
    const auto check = [&](const path&, CVantraDoc& doc, QtSurface& real) {
        return WithPrintedPages(doc, real, [&](PrintedTune& printed) {
            for (const RecordedPage& page : printed.pages) {
                const PageMarks marks(page);
                std::map<const InkBox*, int> brackets;
                for (const PageMarks::Ending& e : marks.endings) {
                    const InkBox b = e.bracket->Bounds();
                    ++brackets[RecordedPage::StaffUnder(marks.bands, b.left + 1, b.bottom)];
                }
                for (const auto& [band, count] : brackets) staffsWithTwo += count > 1 ? 1 : 0;
            }
            return OnEveryPage(printed, EndingLevelFaults);
        });
    };
    ExpectNoOffenders("draw the ending brackets of a staff at different heights", check);
    if (IsSkipped()) return;
    std::cout << staffsWithTwo << " staffs with more than one ending bracket\n";
    EXPECT_GT(staffsWithTwo, 20);
}

// Ending brackets and their numbers keep clear of the heading's texts.
std::string EndingHeadingFaults(const PageMarks& marks) {
    std::string faults;
    for (const PageMarks::Ending& ending : marks.endings) {
        std::vector<InkBox> inks{ending.bracket->Bounds()};
        for (const PageText* number : ending.numbers) inks.push_back(number->ink);
        for (const PageText& t : marks.page.Texts()) {
            if (t.colour == kEndingColour || IsTupletNumber(t)) continue;
            for (const InkBox& ink : inks) {
                if (ink.DistanceTo(t.ink) < kClearance) {
                    faults += "    ending bracket at " + At(inks[0].left, inks[0].top) + " comes " +
                              Mm(ink.DistanceTo(t.ink)) + " near the text \"" + t.text + "\"\n";
                    break;
                }
            }
        }
    }
    return faults;
}

TEST_F(SpanningMarksCorpus, EndingBracketsKeepClearOfTheHeadings) {
    const auto check = [&](const path&, CVantraDoc& doc, QtSurface& real) {
        return WithPrintedPages(
            doc, real, [&](PrintedTune& printed) { return OnEveryPage(printed, EndingHeadingFaults); });
    };
    ExpectNoOffenders("draw ending brackets into a heading's text", check);
}

// Ending brackets and their numbers keep half a millimetre below what the
// staff above draws (its lines, the beams and stems hanging under it).
std::string EndingStaffAboveFaults(const PageMarks& marks) {
    return corpus::EndingsReachingTheStaffAbove(marks.page, kEndingColour, kClearance);
}

TEST_F(SpanningMarksCorpus, EndingBracketsKeepClearOfTheStaffAbove) {
    int endings = 0;
    const auto check = [&](const path&, CVantraDoc& doc, QtSurface& real) {
        return WithPrintedPages(doc, real, [&](PrintedTune& printed) {
            endings += CountEndingsDrawn(printed);
            return OnEveryPage(printed, EndingStaffAboveFaults);
        });
    };
    ExpectNoOffenders("draw ending brackets into the staff above", check);
    if (IsSkipped()) return;
    EXPECT_GT(endings, 100);
}

TEST_F(SpanningMarksCorpus, EachEndingsBracketReachesFromItsFirstNoteToItsLast) {
    int endings = 0;
    const auto check = [&](const path&, CVantraDoc& doc, QtSurface& real) {
        return WithPrintedPages(doc, real,
                                [&](PrintedTune& printed) { return EndingSpanFaults(printed, endings); });
    };
    ExpectNoOffenders("draw an ending's bracket over notes not its own", check);
    if (IsSkipped()) return;
    std::cout << endings << " endings\n";
    EXPECT_GT(endings, 100);
}

// ---------------------------------------------------------------- time signatures

// Whether a time-signature glyph stands in a printed staff's first bar,
// before its first note.
bool ShowsTimeSignature(const PrintedTune& printed, const CStaff& staff) {
    const CBar* first = staff.GetFirstBar();
    const int page = staff.GetPageNumber();
    if (first == nullptr || page < 1 || page > static_cast<int>(printed.pages.size())) return false;
    const int offset = PageOffsetY(printed.doc, page);
    const double left = first->m_rect.left, right = first->m_rect.left + std::max(first->m_firstNoteX, 1);
    const double top = staff.m_rect.top + offset, bottom = staff.m_rect.bottom + offset;
    const auto& glyphs = printed.pages[static_cast<size_t>(page - 1)].Glyphs();
    return std::any_of(glyphs.begin(), glyphs.end(), [&](const Glyph& g) {
        return g.kind == GlyphKind::Time && g.ink.left >= left && g.ink.left <= right &&
               g.ink.bottom >= bottom && g.ink.top <= top;
    });
}

// The source's staff lines that open with a time signature (a tune's or a
// part's start, or a line that writes its metre again) and print none: the
// staffs as read are one a source line, and a line too wide for one staff
// goes on as many as its bars fill (its part's lines sharing their bars
// among them; a line that writes its metre opens a staff still).
std::string TimeSignaturesLeftOut(const std::vector<corpus::SourceStaffLine>& source, CVantraDoc& doc,
                                  QtSurface& real) {
    std::vector<int> lineBars;
    for (const CStaff* staff : MusicStaffs(doc))
        lineBars.push_back(static_cast<int>(staff->m_bars.GetCount()));
    return WithPrintedPages(doc, real, [&](PrintedTune& printed) {
        const std::vector<CStaff*> laid = MusicStaffs(doc);
        std::string faults;
        size_t next = 0;
        int staffStart = 0;  // the first bar of laid[next], counted over the score
        int lineStart = 0;   // the first bar of the line, counted over the score
        for (size_t line = 0; line < lineBars.size() && line < source.size(); ++line) {
            while (next < laid.size() && staffStart < lineStart) {
                staffStart += static_cast<int>(laid[next++]->m_bars.GetCount());
            }
            const CStaff* opening = next < laid.size() && staffStart == lineStart ? laid[next] : nullptr;
            if (source[line].writesTime && !(opening != nullptr && ShowsTimeSignature(printed, *opening))) {
                faults += "  staff line " + std::to_string(line + 1) + " prints no time signature\n";
            }
            lineStart += lineBars[line];
        }
        return faults;
    });
}

// Every time signature a source writes at a line's start is printed there:
// at a tune's or part's start, and where a line writes the metre again in
// the middle of a tune (before, 3 lines of 2 tunes that wrote their 4/4
// again after a plain line printed none).
TEST_F(SpanningMarksCorpus, EveryTimeSignatureASourceWritesAtALineStartIsPrinted) {
    int written = 0;
    int restated = 0;
    ExpectNoOffenders("leave out a time signature", [&](const path& tune, CVantraDoc& doc, QtSurface& real) {
        const auto source = corpus::SourceStaffLines(ReadWholeFile(tune));
        for (const corpus::SourceStaffLine& l : source) {
            written += l.writesTime ? 1 : 0;
            restated += l.writesTime && !l.opensTuneOrPart ? 1 : 0;
        }
        return TimeSignaturesLeftOut(source, doc, real);
    });
    if (IsSkipped()) return;
    std::cout << written << " time signatures at line starts, " << restated << " of them within a tune\n";
    EXPECT_GT(written, 150);
    EXPECT_GE(restated, 3);
}

// A title standing right over a first line whose endings stand over
// doublings on high G: the room the heading leaves over the staff holds the
// brackets and their numbers as well as the gracenotes, so no bracket line
// or number runs into the title.
using corpus::WrittenTunes;

class EndingUnderAHeading : public WrittenTunes {};

TEST_F(EndingUnderAHeading, BracketsAndNumbersStayUnderTheTitleText) {
    CVantraDoc doc(services.services);
    OpenSource(doc, "ending-under-title",
               "Bagpipe Reader:1.0\n\n"
               "\"Ending Test\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n\n"
               "& sharpf sharpc 2_4 I!'' LA_8 ! dbhg HG_4 gg LA_8 HA_8 ! '1 dbhg HG_4 dbha HA_8 LA_8 _' "
               "! '2 dbha HA_4 gg HA_4 _' ''!I\n");
    int brackets = 0;
    int numbers = 0;
    const std::string faults = WithPrintedPages(doc, real, [&](PrintedTune& printed) {
        std::string found;
        const RecordedPage& page = printed.pages.at(0);
        const auto title = std::find_if(page.Texts().begin(), page.Texts().end(), [](const PageText& t) {
            return t.text.find("Ending") != std::string::npos;
        });
        if (title == page.Texts().end()) return std::string("  no title printed\n");
        const PageMarks marks(page);
        for (const PageMarks::Ending& ending : marks.endings) {
            ++brackets;
            const InkBox bounds = ending.bracket->Bounds();
            if (bounds.top >= title->ink.bottom)
                found += "  bracket at " + At(bounds.left, bounds.top) +
                         " reaches the title, whose foot is at " + At(title->ink.left, title->ink.bottom) +
                         "\n";
            for (const PageText* number : ending.numbers) {
                ++numbers;
                if (number->ink.top >= title->ink.bottom)
                    found += "  number \"" + number->text + "\" at " + At(number->ink.left, number->ink.top) +
                             " reaches the title\n";
            }
        }
        return found;
    });
    EXPECT_EQ(brackets, 2);
    EXPECT_EQ(numbers, 2);
    EXPECT_EQ(faults, "");
}

// A march written in the program: a title with its composer over a first
// line whose two endings stand over high gracenotes. The title staff, made
// as high as its texts, grows on paper to hold the brackets under them.
TEST_F(EndingUnderAHeading, BracketsUnderATitleWrittenInTheProgramKeepClearOfItsTexts) {
    CVantraDoc doc(services.services);
    ASSERT_TRUE(doc.OnOpenDocument(path(VANTRA_SOURCE_DIR) /
                                   "tools/tests/engraving/ending-under-a-typed-heading.vt3"));
    int brackets = 0;
    const std::string faults = WithPrintedPages(doc, real, [&](PrintedTune& printed) {
        const PageMarks marks(printed.pages.at(0));
        brackets = static_cast<int>(marks.endings.size());
        return EndingHeadingFaults(marks);
    });
    EXPECT_EQ(brackets, 2);
    EXPECT_EQ(faults, "");
}

// An author's line numbers: a text "1" ... "10" over each line of a tune.
// They number the lines of one tune and open none, so the time signature
// stands on the first line only and the tune keeps to one page.
class NumberedLines : public WrittenTunes {};

TEST_F(NumberedLines, AreNoTuneStartsAndShowNoTimeSignatureAgain) {
    std::string source =
        "Bagpipe Reader:1.0\n\n\"Numbered Lines\",(T,C,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n\n";
    for (int line = 1; line <= 10; ++line) {
        source += "\"" + std::to_string(line) + "\",(I,L,0,0,Times New Roman,10,400,0,0,18,0,0,0)\n";
        source += std::string("& sharpf sharpc ") + (line == 1 ? "4_4 " : "") +
                  "I!'' gg LA_4 B_4 C_4 D_4 ! gg E_4 F_4 HG_4 HA_4 ! dbe E_4 C_4 B_4 LA_4 ''!I\n";
    }
    CVantraDoc doc(services.services);
    OpenSource(doc, "numbered-lines", source);
    int withTime = 0;
    size_t pages = 0;
    WithPrintedPages(doc, real, [&](PrintedTune& printed) {
        pages = printed.pages.size();
        for (const CStaff* staff : MusicStaffs(doc)) withTime += ShowsTimeSignature(printed, *staff) ? 1 : 0;
        return std::string();
    });
    EXPECT_EQ(MusicStaffs(doc).size(), 10u);
    EXPECT_EQ(withTime, 1) << "lines showing the time signature";
    EXPECT_EQ(pages, 1u);
}

// A set of tunes and parts, each opening with its time signature written
// again though the metre stays: the next tune under its own title lines,
// a part under a heading of its own, and a part after a quoted line with no
// format, and a line that writes it again after a plain line of the same
// part. Each such line shows the time signature the source writes there.
class RestatedTime : public WrittenTunes {};

TEST_F(RestatedTime, ATuneOrPartOpeningWithItsMetreAgainShowsIt) {
    const std::string bars = "I!'' gg LA_4 B_4 C_4 D_4 ! gg E_4 F_4 HG_4 HA_4 ''!I\n";
    const std::string plain = "& sharpf sharpc gg LA_4 B_4 C_4 D_4 ! dbe E_4 C_4 B_4 LA_4 !I\n";
    const std::string source =
        "Bagpipe Reader:1.0\n\n"
        "\"First Tune\",(T,C,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n"
        "\"March\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)\n\n"
        "& sharpf sharpc 4_4 " + bars + plain +
        "\n\"Second Tune\",(T,C,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n"
        "\"Trad.\",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)\n\n"
        "& sharpf sharpc 4_4 " + bars + plain +
        "\n\"Part 2\",(I,L,0,0,Times New Roman,10,400,0,0,18,0,0,0)\n"
        "& sharpf sharpc 4_4 " + bars + plain +
        "\n\"part 3\"\n\n"
        "& sharpf sharpc 4_4 " + bars + plain +
        "& sharpf sharpc 4_4 " + bars;
    CVantraDoc doc(services.services);
    OpenSource(doc, "restated-time", source);
    const auto lines = corpus::SourceStaffLines(source);
    ASSERT_EQ(lines.size(), 9u);
    const std::string faults = TimeSignaturesLeftOut(lines, doc, real);
    EXPECT_EQ(faults, "");
    int withTime = 0;
    WithPrintedPages(doc, real, [&](PrintedTune& printed) {
        for (const CStaff* staff : MusicStaffs(doc)) withTime += ShowsTimeSignature(printed, *staff) ? 1 : 0;
        return std::string();
    });
    EXPECT_EQ(withTime, 5) << "lines showing the time signature, of " << MusicStaffs(doc).size();

    // Saved and opened again the lines show the same; saved once more, the
    // file is the same byte for byte.
    const path dir = corpus::fs::temp_directory_path() / ("vantra-restated-" + std::to_string(::getpid()));
    corpus::fs::create_directories(dir);
    ASSERT_TRUE(doc.OnSaveDocument(dir / "once.vt3"));
    CVantraDoc reopened(services.services);
    ASSERT_TRUE(reopened.OnOpenDocument(dir / "once.vt3"));
    int reopenedWithTime = 0;
    TuneOpening opening;
    const CStaff* previous = nullptr;
    for (auto& staff : reopened.m_staffs) {
        opening.MarkFirstLine(*staff, previous);
        previous = staff.get();
        if (!staff->IsTitleStaff() && staff->ShowsFirstTimeSignature()) ++reopenedWithTime;
    }
    EXPECT_EQ(reopenedWithTime, 5) << "lines marked to show the time signature";
    CVantraDoc again(services.services);
    ASSERT_TRUE(again.OnOpenDocument(dir / "once.vt3"));
    ASSERT_TRUE(again.OnSaveDocument(dir / "twice.vt3"));
    EXPECT_EQ(ReadWholeFile(dir / "once.vt3"), ReadWholeFile(dir / "twice.vt3"));
    corpus::fs::remove_all(dir);
}

}  // namespace
}  // namespace vantra

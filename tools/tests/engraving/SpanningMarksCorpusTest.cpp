// Prints every real BWW tune of the shared corpora, records the drawing of
// each page and measures, from the ink of the music font's glyphs and the
// lines drawn, what a piper trips over in the marks drawn over the notes:
//   - ties: arcs at least a set length, clear of the gracenotes;
//   - triplets: number and bracket clear of gracenotes and ties;
//   - gracenote beams: none through a gracenote head;
//   - ending brackets: clear of every glyph, text and line under them, their
//     number inside the bracket's left corner and off the staff lines, and
//     at a line start beginning after the clef, key and time signature;
//   - every time signature the source writes at the start of a tune or a
//     part is printed.
// Offenders are listed by file, with the places found.

#include <gtest/gtest.h>

#include "CorpusTunes.h"
#include "RecordedPage.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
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
// An ending bracket stands no higher over the highest ink under it than its
// number's height and this many staff spaces.
constexpr double kEndingHeightSpaces = 2.0;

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

std::string GlyphName(const Glyph& g) {
    switch (g.kind) {
        case GlyphKind::GraceHead:
            return "gracenote";
        case GlyphKind::GraceStem:
            return "gracenote stem";
        case GlyphKind::Head:
            return "note head";
        case GlyphKind::Stem:
            return "stem";
        case GlyphKind::StaffLines:
            return "staff line";
        case GlyphKind::BarLine:
            return "bar line";
        case GlyphKind::Clef:
            return "clef";
        case GlyphKind::Accidental:
            return "accidental";
        case GlyphKind::Time:
            return "time signature";
        case GlyphKind::Other:
            break;
    }
    return "glyph " + std::to_string(static_cast<unsigned>(g.code));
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
            } else if (IsEndingBracket(s)) {
                endings.push_back({&s, {}});
            } else if (!s.polyline && before != nullptr && before->kind == GlyphKind::GraceStem) {
                graceBeams.push_back(&s);
            }
        }
        for (const PageText& t : page.Texts()) {
            if (IsTupletNumber(t)) tupletNumbers.push_back(&t);
            if (Ending* ending = EndingLabelled(t)) ending->numbers.push_back(&t);
        }
    }

    // An ending bracket and the texts of its number, drawn right after it.
    struct Ending {
        const Stroke* bracket;
        std::vector<const PageText*> numbers;
    };

    // The ending whose number a text is: a text in the endings' colour drawn
    // after the bracket with no glyph or line between (annotations in the
    // same font are drawn with the notes, before the brackets).
    Ending* EndingLabelled(const PageText& t) {
        if (t.colour != kEndingColour) return nullptr;
        Ending* found = nullptr;
        for (Ending& e : endings) {
            if (e.bracket->order < t.order && (found == nullptr || e.bracket->order > found->bracket->order))
                found = &e;
        }
        if (found == nullptr) return nullptr;
        const Glyph* glyph = page.GlyphBefore(t.order);
        if (glyph != nullptr && glyph->order > found->bracket->order) return nullptr;
        for (const Stroke& s : page.Strokes()) {
            if (s.order > found->bracket->order && s.order < t.order) return nullptr;
        }
        return found;
    }

    // The staff space of the staff under a point.
    double SpaceAt(double x, double y) const {
        const InkBox* band = RecordedPage::StaffUnder(bands, x, y + 200);
        return band != nullptr ? band->Height() / 4.0 : 0.0;
    }

    const RecordedPage& page;
    std::vector<InkBox> bands;
    std::vector<const Stroke*> ties, tupletBrackets, graceBeams;
    std::vector<const PageText*> tupletNumbers;
    std::vector<Ending> endings;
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

// A bracket stands no higher than its number and two staff spaces above
// the highest ink of its staff under it.
std::string EndingHeightFaults(const PageMarks& marks, const PageMarks::Ending& ending, const InkBox& bounds,
                               const InkBox& band) {
    const double level = bounds.top - ending.bracket->pen.width / 2.0;
    double highest = band.top;
    auto under = [&](const InkBox& ink) {
        if (ink.right > bounds.left && ink.left < bounds.right && ink.bottom >= band.bottom - 1 &&
            ink.top < level)
            highest = std::max(highest, ink.top);
    };
    for (const Glyph& g : marks.page.Glyphs()) under(g.ink);
    for (const Stroke& s : marks.page.Strokes()) {
        if (!IsEndingBracket(s)) under(s.Bounds());
    }
    double number = 0;
    for (const PageText* t : ending.numbers) number = std::max(number, t->ink.Height());
    const double most = number + kEndingHeightSpaces * band.Height() / 4.0;
    if (level - highest <= most) return {};
    return "    ending bracket at " + At(bounds.left, bounds.top) + " stands " + Mm(level - highest) +
           " over the music under it, " + Mm(most) + " the most\n";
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
            faults += EndingHeightFaults(marks, ending, bounds, *band);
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

TEST_F(SpanningMarksCorpus, TripletsStandClearOfGracenotesAndTies) {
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
    ExpectNoOffenders("draw triplets over gracenotes or ties", check);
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

// ---------------------------------------------------------------- time signatures

// Whether a time-signature glyph stands in a printed staff's first bar,
// before its first note.
bool ShowsTimeSignature(const PrintedTune& printed, const CStaff& staff) {
    const CBar* first = staff.GetFirstBar();
    const int page = staff.GetPageNumber();
    if (first == nullptr || page < 1 || page > static_cast<int>(printed.pages.size())) return false;
    int offset = 0;  // what the page drawing moves its staffs by
    for (const auto& s : printed.doc.m_staffs) {
        if (s->GetPageNumber() == page) {
            offset = printed.doc.m_printRect.top - s->m_rect.top;
            break;
        }
    }
    const double left = first->m_rect.left, right = first->m_rect.left + std::max(first->m_firstNoteX, 1);
    const double top = staff.m_rect.top + offset, bottom = staff.m_rect.bottom + offset;
    const auto& glyphs = printed.pages[static_cast<size_t>(page - 1)].Glyphs();
    return std::any_of(glyphs.begin(), glyphs.end(), [&](const Glyph& g) {
        return g.kind == GlyphKind::Time && g.ink.left >= left && g.ink.left <= right &&
               g.ink.bottom >= bottom && g.ink.top <= top;
    });
}

// The source's staff lines that open a tune or a part with a time signature
// and print none: the staffs as read are one a source line, and a line too
// wide for one staff goes on as many as its bars fill.
std::string TimeSignaturesLeftOut(const std::vector<corpus::SourceStaffLine>& source, CVantraDoc& doc,
                                  QtSurface& real) {
    std::vector<int> lineBars;
    for (const CStaff* staff : MusicStaffs(doc))
        lineBars.push_back(static_cast<int>(staff->m_bars.GetCount()));
    return WithPrintedPages(doc, real, [&](PrintedTune& printed) {
        const std::vector<CStaff*> laid = MusicStaffs(doc);
        std::string faults;
        size_t next = 0;
        for (size_t line = 0; line < lineBars.size() && line < source.size(); ++line) {
            const CStaff* opening = next < laid.size() ? laid[next] : nullptr;
            for (int taken = 0; taken < lineBars[line] && next < laid.size(); ++next) {
                taken += static_cast<int>(laid[next]->m_bars.GetCount());
            }
            if (source[line].opensTuneOrPart && source[line].writesTime && opening != nullptr &&
                !ShowsTimeSignature(printed, *opening)) {
                faults += "  staff line " + std::to_string(line + 1) + " prints no time signature\n";
            }
        }
        return faults;
    });
}

TEST_F(SpanningMarksCorpus, EveryTimeSignatureASourceWritesAtATuneOrPartStartIsPrinted) {
    int written = 0;
    ExpectNoOffenders("leave out a time signature", [&](const path& tune, CVantraDoc& doc, QtSurface& real) {
        const auto source = corpus::SourceStaffLines(ReadWholeFile(tune));
        written += static_cast<int>(std::count_if(
            source.begin(), source.end(),
            [](const corpus::SourceStaffLine& l) { return l.opensTuneOrPart && l.writesTime; }));
        return TimeSignaturesLeftOut(source, doc, real);
    });
    if (IsSkipped()) return;
    std::cout << written << " time signatures at tune and part starts\n";
    EXPECT_GT(written, 150);
}

// A title standing right over a first line whose endings stand over
// doublings on high G: the room the heading leaves over the staff holds the
// brackets and their numbers as well as the gracenotes, so no bracket line
// or number runs into the title.
class EndingUnderAHeading : public corpus::CorpusTunes {};

TEST_F(EndingUnderAHeading, BracketsAndNumbersStayUnderTheTitleText) {
    ASSERT_TRUE(s_fontLoaded);
    const path dir =
        corpus::fs::temp_directory_path() / ("vantra-ending-heading-" + std::to_string(::getpid()));
    corpus::fs::create_directories(dir);
    const path tune = dir / "ending-under-title.bww";
    {
        std::ofstream out(tune);
        out << "Bagpipe Reader:1.0\n\n"
               "\"Ending Test\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n\n"
               "& sharpf sharpc 2_4 I!'' LA_8 ! dbhg HG_4 gg LA_8 HA_8 ! '1 dbhg HG_4 dbha HA_8 LA_8 _' "
               "! '2 dbha HA_4 gg HA_4 _' ''!I\n";
    }
    Services services;
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface real(painter, SurfaceMapping::Metric(kScreenDpi, kScreenDpi), true);
    CVantraDoc doc(services.services);
    ASSERT_TRUE(doc.OnOpenDocument(tune));
    corpus::fs::remove_all(dir);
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

}  // namespace
}  // namespace vantra

// Lays every real BWW tune of the shared corpora out as printed and checks
// the lines a reader holds against the source: one music staff for each
// staff line of the source (a line is split only where even its tightest
// setting is wider than the staff, then into as few staffs as can be, its
// part's bars then shared among the part's lines as evenly as can be; those
// lines are listed below), the lines of such a part of one density, and no
// line-start bar wider than what it holds: clef, key and time before a start repeat take only their own
// room, and a pickup the room of its notes. At the page turns: no last page
// with only one or two staffs of a tune begun on an earlier page, and no
// heading (a title, a part's heading, an inline text) alone at the foot of
// a page with its music on the next.

#include <gtest/gtest.h>

#include "CorpusTunes.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ReadFile.h"
#include "platform/qt/QtSurface.h"
#include "score/draw/BarGeometry.h"
#include "score/draw/PrintPreparation.h"
#include "score/layout/LineBreak.h"
#include "score/layout/PageBreaks.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

using corpus::fs::path;
using LineLayoutCorpus = corpus::CorpusTunes;

constexpr double kScreenDpi = 96.0;

// Source lines that even set at their tightest (heads, gracenote groups,
// dots and accidentals a small gap apart, the bar margins at their least)
// are wider than the staff, with the staffs they and the lines of their
// part that share their bars are set on: file, first line of the tune
// (counted from 1), lines, staffs.
struct Split {
    const char* file;
    int line;
    int lines;
    int staffs;
};
const Split kTooWideToKeep[] = {
#include "LinesTooWideToKeep.inc"
};


std::vector<CStaff*> MusicStaffs(CVantraDoc& doc) {
    std::vector<CStaff*> staffs;
    for (auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff() && !staff->m_bars.IsEmpty()) staffs.push_back(staff.get());
    }
    return staffs;
}

long long TightestWidth(const CStaff& staff) {
    long long sum = 0;
    for (const auto& bar : staff.m_bars) sum += bar->m_spacing.Minimum();
    return sum;
}

// What the clef and key at a staff's start add to its first bar, set tight,
// over the lead of a bar within a line.
int OpeningHeader(const CStaff& staff) {
    const CBar* first = staff.GetFirstBar();
    const CBar* second = staff.GetNextBar(first);
    const int within = second != nullptr ? second->m_firstNoteX - second->m_leadSlack : 0;
    return std::max(0, first->m_firstNoteX - first->m_leadSlack - within);
}

int Room(const CStaff& staff) { return staff.m_rect.right - staff.GetFirstBar()->m_rect.left; }

bool LaysOutNotes(const CBar& bar) {
    for (const auto& note : bar.m_notes) {
        if (!note->IsInvisible() && !note->IsNonNote()) return true;
    }
    return false;
}

// A bar that opens a line without notes takes its clef, key, time and bar
// line and a blank or two; an incomplete bar (a pickup) the room of its
// notes: what they need and a share of a full bar's room by their ticks.
std::string LeadInFaults(const CStaff& staff, int blank) {
    std::string faults;
    int fullContent = 0;
    int fullBars = 0;
    for (const auto& bar : staff.m_bars) {
        if (bar->m_capacity > 0 && bar->m_filledTicks == bar->m_capacity && LaysOutNotes(*bar)) {
            fullContent += bar->m_rect.Width() - bar->m_firstNoteX;
            ++fullBars;
        }
    }
    int index = 0;
    for (const auto& bar : staff.m_bars) {
        ++index;
        const int width = bar->m_rect.Width();
        if (index == 1 && !LaysOutNotes(*bar) && staff.m_bars.GetCount() > 1) {
            const int holds = bar->m_firstNoteX + bar->m_layoutPoint.x + 2 * blank;
            if (width > holds) {
                faults += "    empty line-start bar " + std::to_string(width) + " wide for " + std::to_string(holds) + "\n";
            }
        } else if (fullBars > 0 && bar->m_capacity > 0 && bar->m_filledTicks < bar->m_capacity && LaysOutNotes(*bar)) {
            const int own = bar->m_spacing.Natural() - bar->m_firstNoteX;
            const int share = fullContent / fullBars * bar->m_filledTicks / bar->m_capacity;
            if (width - bar->m_firstNoteX > own + share + blank) {
                faults += "    bar " + std::to_string(index) + " of " + std::to_string(bar->m_filledTicks) + " ticks " +
                          std::to_string(width) + " wide\n";
            }
        }
    }
    return faults;
}

// The staffs of each printed page, in order.
std::vector<std::vector<const CStaff*>> Pages(CVantraDoc& doc) {
    std::vector<std::vector<const CStaff*>> pages;
    for (const auto& staff : doc.m_staffs) {
        const int page = std::max(1, staff->GetPageNumber());
        if (static_cast<int>(pages.size()) < page) pages.resize(static_cast<size_t>(page));
        pages[static_cast<size_t>(page - 1)].push_back(staff.get());
    }
    return pages;
}

bool IsMusic(const CStaff& staff) { return !staff.IsTitleStaff() && !staff.m_bars.IsEmpty(); }
bool OpensTune(const CStaff& staff) { return staff.IsTitleStaff() && !staff.m_titleText.empty(); }

// What a reader meets at the page turns: a page that holds only the last one
// or two staffs of a tune begun on an earlier page, and a heading (a tune's
// title, a part's heading, an inline text) at the foot of a page whose
// music starts on the next.
struct PageTurns {
    int shortLastPage = 0;  // the music staffs alone on the last page
    int shortPages = 0;     // pages, the last one too, with a tune's last staffs alone
    int headingsAlone = 0;
    std::string faults;
};

PageTurns CheckPageTurns(CVantraDoc& doc) {
    PageTurns turns;
    const auto pages = Pages(doc);
    // Staffs closed up to keep a page turn clean stay within the least line
    // space the page setup offers.
    for (const auto& staff : doc.m_staffs) {
        const int height = staff->m_rect.top - staff->m_rect.bottom;
        const int least = std::min(static_cast<int>(std::lround(staff->m_lineSpace)), PageBreaks::kTightestLineSpace);
        if (IsMusic(*staff) && height < least) {
            turns.faults += "  a staff closed up to " + std::to_string(height) + " of " + std::to_string(least) + "\n";
        }
    }
    for (size_t p = 0; p + 1 < pages.size(); ++p) {
        const auto& page = pages[p];
        if (page.empty() || !page.back()->IsTitleStaff()) continue;
        const bool onlyHeadings = std::none_of(page.begin(), page.end(), [](const CStaff* s) { return !s->IsTitleStaff(); });
        if (onlyHeadings) continue;
        ++turns.headingsAlone;
        const CStaff& heading = *page.back();
        const std::string text = heading.m_titleText.empty() ? heading.m_composerText : heading.m_titleText;
        turns.faults += "  heading \"" + text.substr(0, 40) + "\" alone at the foot of page " + std::to_string(p + 1) + "\n";
    }
    // A page that starts with the last one or two staffs of a tune begun
    // earlier: they end the score, or the next tune's title follows them.
    for (size_t p = 1; p < pages.size(); ++p) {
        const auto& page = pages[p];
        const auto title = std::find_if(page.begin(), page.end(), [](const CStaff* s) { return OpensTune(*s); });
        const auto music = std::count_if(page.begin(), title, [](const CStaff* s) { return IsMusic(*s); });
        const bool tuneEnds = title != page.end() || p + 1 == pages.size();
        if (music > 0 && music < 3 && tuneEnds && !page.front()->HasPageBreak()) {
            if (p + 1 == pages.size()) turns.shortLastPage = static_cast<int>(music);
            ++turns.shortPages;
            turns.faults += "  " + std::to_string(music) + " staffs of a tune alone on page " + std::to_string(p + 1) + "\n";
        }
    }
    return turns;
}

// Source lines and the staffs they are set on, side by side: the fewest
// lines from line on and the staffs that hold the same bars.
struct LineSet {
    int line = 0;   // the first, counted from 0
    int lines = 0;  // how many
    std::vector<const CStaff*> staffs;  // empty when the staffs do not follow the source's bars
};

std::vector<LineSet> LineSets(const std::vector<int>& lineBars, const std::vector<CStaff*>& laid) {
    std::vector<LineSet> sets;
    size_t next = 0;
    for (size_t line = 0; line < lineBars.size();) {
        LineSet set;
        set.line = static_cast<int>(line);
        int source = 0;
        int held = 0;
        do {
            if (source <= held) {
                if (line >= lineBars.size()) break;
                source += lineBars[line++];
                ++set.lines;
            } else {
                if (next >= laid.size()) break;
                set.staffs.push_back(laid[next]);
                held += static_cast<int>(laid[next++]->m_bars.GetCount());
            }
        } while (source != held);
        if (source != held) {
            set.staffs.clear();
            sets.push_back(set);
            break;
        }
        sets.push_back(set);
    }
    return sets;
}

TEST_F(LineLayoutCorpus, EachSourceLineIsOneStaffAndLineStartsTakeTheirOwnRoom) {
    const std::vector<path> tunes = Tunes();
    if (tunes.empty()) GTEST_SKIP() << "no BWW corpus at " << VANTRA_CORPORA_DIR;
    ASSERT_TRUE(s_fontLoaded);
    Services services;
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface measuring(painter, SurfaceMapping::Metric(kScreenDpi, kScreenDpi), true);

    std::map<std::pair<std::string, int>, std::pair<int, int>> expectedSplits;
    for (const Split& split : kTooWideToKeep) expectedSplits[{split.file, split.line}] = {split.lines, split.staffs};
    std::string faults;
    std::string splits;
    int sourceLines = 0;
    int staffs = 0;
    int pages = 0;
    int shortLastPages = 0;
    int shortPages = 0;
    int headingsAlone = 0;
    for (const path& tune : tunes) {
        CVantraDoc doc(services.services);
        if (!doc.OnOpenDocument(tune)) continue;
        std::vector<int> lineBars;
        for (const CStaff* staff : MusicStaffs(doc)) lineBars.push_back(static_cast<int>(staff->m_bars.GetCount()));
        const std::string name = Name(tune);
        std::string own;
        const int counted = static_cast<int>(corpus::SourceStaffLines(ReadWholeFile(tune)).size());
        if (counted != static_cast<int>(lineBars.size())) {
            own += "  read " + std::to_string(lineBars.size()) + " staffs from " + std::to_string(counted) + " source lines\n";
        }
        PrintPreparation preparation(doc);
        pages += preparation.Prepare(measuring);
        const PageTurns turns = CheckPageTurns(doc);
        shortLastPages += turns.shortLastPage > 0 ? 1 : 0;
        shortPages += turns.shortPages;
        headingsAlone += turns.headingsAlone;
        own += turns.faults;
        const std::vector<CStaff*> laid = MusicStaffs(doc);
        sourceLines += static_cast<int>(lineBars.size());
        staffs += static_cast<int>(laid.size());
        const std::vector<LineSet> sets = LineSets(lineBars, laid);
        for (const LineSet& set : sets) {
            const std::string where = "  line " + std::to_string(set.line + 1);
            if (set.staffs.empty()) {
                own += where + ": staffs do not follow the source's bars\n";
                break;
            }
            const int blank = set.staffs.front()->GetFirstBar()->m_firstNoteX > 0
                                  ? BarGeometry::MeasureMusicFont(doc, *set.staffs.front(), measuring).blank
                                  : 0;
            for (const CStaff* staff : set.staffs) own += LeadInFaults(*staff, blank);
            if (set.staffs.size() == 1 && set.lines == 1) continue;
            const int lines = set.lines;
            const int count = static_cast<int>(set.staffs.size());
            splits += "    {\"" + name + "\", " + std::to_string(set.line + 1) + ", " + std::to_string(lines) + ", " +
                      std::to_string(count) + "},\n";
            const auto expected = expectedSplits.find({name, set.line + 1});
            if (expected == expectedSplits.end() || expected->second != std::make_pair(lines, count)) {
                own += where + ": " + std::to_string(lines) + " lines set on " + std::to_string(count) + " staffs\n";
            }
            // Two neighbouring staffs of the lines never fit one.
            for (size_t k = 1; k < set.staffs.size(); ++k) {
                const long long together =
                    TightestWidth(*set.staffs[k - 1]) + TightestWidth(*set.staffs[k]) - OpeningHeader(*set.staffs[k]);
                if (together <= Room(*set.staffs[k - 1])) {
                    own += where + ": staffs " + std::to_string(k) + " and " + std::to_string(k + 1) + " would fit one\n";
                }
            }
        }
        preparation.Restore();
        if (!own.empty()) faults += name + "\n" + own;
    }
    std::cout << "source lines " << sourceLines << ", music staffs " << staffs << ", pages " << pages
              << ", tunes ending with 1-2 staffs alone " << shortLastPages << " (pages with a tune's last 1-2 staffs alone "
              << shortPages << "), headings alone at a page foot "
              << headingsAlone << "\n";
    EXPECT_TRUE(faults.empty()) << faults << "\nLines set on more than one staff:\n" << splits;
}

// How full a staff is: its bars' tightest widths together over the room
// they are set in. Staffs alike in their notes' spacing are alike in fill.
double Fill(const CStaff& staff) { return static_cast<double>(TightestWidth(staff)) / std::max(1, Room(staff)); }

int HeadsAndGracenotes(const CStaff& staff) {
    int count = 0;
    for (const auto& bar : staff.m_bars) {
        for (const auto& note : bar->m_notes) count += !note->IsInvisible() && !note->IsNonNote() && !note->IsRest();
    }
    return count;
}

// The staffs of a tune's parts as printed: runs of music staffs one under
// the other that no part's end or start divides.
std::vector<std::vector<const CStaff*>> Parts(CVantraDoc& doc) {
    std::vector<std::vector<const CStaff*>> parts;
    const CStaff* previous = nullptr;
    for (const auto& staff : doc.m_staffs) {
        if (!IsMusic(*staff)) {
            previous = nullptr;
            continue;
        }
        if (previous == nullptr || !LineBreak::ContinuesPart(*previous, *staff)) parts.emplace_back();
        parts.back().push_back(staff.get());
        previous = staff.get();
    }
    return parts;
}

// A source line too wide for its staff is split; where its part has more
// lines, their bars are shared among them all, so that no staff of the part
// stands half full beside a full one. The check, over every real tune: in
// a part that holds a split line, of two neighbouring staffs the sparser is
// at least five eighths as full as the fuller (the fill: the bars' tightest
// widths over the staff's room). Before, a line just over the limit went on
// two half-full staffs beside lines at their tightest: 51st Highland
// Division (48 % beside 83 %), Cabar Feidh as a strathspey (55 % beside 99 %),
// as a march (twice, 52 % beside 89 %) and as a charge (54 % beside 94 %),
// Monymusk (51 % beside 98 %).
TEST_F(LineLayoutCorpus, TheStaffsOfAPartWithALineTooWideAreOfOneDensity) {
    const std::vector<path> tunes = Tunes();
    if (tunes.empty()) GTEST_SKIP() << "no BWW corpus at " << VANTRA_CORPORA_DIR;
    ASSERT_TRUE(s_fontLoaded);
    constexpr double kLeastFillBesideAFuller = 5.0 / 8.0;
    Services services;
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface measuring(painter, SurfaceMapping::Metric(kScreenDpi, kScreenDpi), true);
    std::string faults;
    int checked = 0;
    for (const path& tune : tunes) {
        CVantraDoc doc(services.services);
        if (!doc.OnOpenDocument(tune)) continue;
        std::vector<int> lineBars;
        for (const CStaff* staff : MusicStaffs(doc)) lineBars.push_back(static_cast<int>(staff->m_bars.GetCount()));
        PrintPreparation preparation(doc);
        preparation.Prepare(measuring);
        // The staffs that hold a split line, or lines shared anew.
        std::set<const CStaff*> split;
        for (const LineSet& set : LineSets(lineBars, MusicStaffs(doc))) {
            if (set.staffs.size() > 1) split.insert(set.staffs.begin(), set.staffs.end());
        }
        std::string own;
        for (const auto& part : Parts(doc)) {
            if (std::none_of(part.begin(), part.end(), [&](const CStaff* s) { return split.count(s) > 0; })) continue;
            ++checked;
            for (size_t k = 1; k < part.size(); ++k) {
                const CStaff& a = *part[k - 1];
                const CStaff& b = *part[k];
                if (std::min(Fill(a), Fill(b)) >= kLeastFillBesideAFuller * std::max(Fill(a), Fill(b))) continue;
                std::ostringstream text;
                text << "  a staff " << std::lround(100 * Fill(a)) << " % full (" << HeadsAndGracenotes(a)
                     << " heads and gracenotes) over one " << std::lround(100 * Fill(b)) << " % full ("
                     << HeadsAndGracenotes(b) << ")\n";
                own += text.str();
            }
        }
        preparation.Restore();
        if (!own.empty()) faults += Name(tune) + "\n" + own;
    }
    EXPECT_GT(checked, 10) << "parts holding a split line";
    EXPECT_TRUE(faults.empty()) << faults;
}

}  // namespace
}  // namespace vantra

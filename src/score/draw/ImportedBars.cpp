#include "score/draw/ImportedBars.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/draw/BarGeometry.h"
#include "score/draw/GracenoteReach.h"
#include "score/draw/PaperCopy.h"
#include "score/draw/StaffDrawer.h"
#include "score/layout/BarNoteLayout.h"
#include "score/layout/LineBreak.h"
#include "score/layout/LineFitter.h"
#include "score/layout/LineSpacing.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/layout/StaffLayoutContext.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/PartGroups.h"

namespace vantra {

namespace {

// What the measuring surface's units are in the staffs' layout units and in
// zoom-independent units: a printing surface measures at the paper's scale,
// a screen surface at the document's zoom, in which the staffs are laid out.
struct Units {
    float toStaff = 1.0f;
    float toUnzoomed = 1.0f;

    static Units Of(const CVantraDoc& doc, const Surface& measuring) {
        const float zoom = doc.m_scaleY > 0.0f ? doc.m_scaleY : 1.0f;
        return measuring.IsPrinting() ? Units{zoom, 1.0f} : Units{1.0f, 1.0f / zoom};
    }
    int Staff(int measured) const { return static_cast<int>(static_cast<float>(measured) * toStaff + 0.5f); }
};

// The parts of a bar's width that its drawing measured, turned from the
// measuring surface's units into the staff's: paper units on a staff laid
// out at a smaller zoom would overfill its line. (How wide the bar can be
// set stays in paper units: the bar distribution scales it by the zoom.)
void MeasuresToStaffUnits(CBar& bar, const Units& units) {
    bar.m_fixedWidth = units.Staff(bar.m_fixedWidth);
    bar.m_firstNoteX = units.Staff(bar.m_firstNoteX);
    bar.m_endMargin = units.Staff(bar.m_endMargin);
    bar.m_leadSlack = units.Staff(bar.m_leadSlack);
    bar.m_endSlack = units.Staff(bar.m_endSlack);
}

// The zoom of the staff units the bars' natural widths are left in.
float MeasuredZoom(const CVantraDoc& doc) {
    return doc.m_scaleY > 0.0f ? doc.m_scaleY : 1.0f;
}

// A staff's bars as measured, in the measuring surface's units: how wide
// each can be set (the bars' own measures, which stay in those units, not
// copies: a long score's part is measured whole), and what the clef and
// key of a line start add to a bar that opens a staff. Good while the bars
// are not measured again.
struct MeasuredLine {
    std::vector<const PackedBarSpacing*> bars;
    int headerExtra = 0;

    // The bars' measures, unpacked to be set as a line.
    std::vector<BarSpacing> Unpacked() const {
        std::vector<BarSpacing> unpacked;
        unpacked.reserve(bars.size());
        for (const PackedBarSpacing* bar : bars) unpacked.push_back(bar->Unpacked());
        return unpacked;
    }
};

// Draws the staff without output, which lays its bars' notes out, and
// returns what its bars need in the measuring surface's units (the same
// for every zoom: the measuring surface draws at the paper's scale). The
// bars' measures are left in the staff's units for the bar distribution.
MeasuredLine Measure(CVantraDoc& doc, CStaff& staff, Surface& measuring) {
    PaperCopy::DrawUnseen(doc, staff, measuring);
    MeasuredLine line;
    for (const auto& bar : staff.m_bars) line.bars.push_back(&bar->m_spacing);
    if (staff.m_bars.GetCount() >= 2) {
        auto pos = staff.m_bars.GetHeadPosition();
        const CBar* first = staff.m_bars.GetNext(pos);
        const CBar* second = staff.m_bars.GetNext(pos);
        const int opening = first->m_firstNoteX - first->m_leadSlack;
        line.headerExtra = std::max(0, opening - (second->m_firstNoteX - second->m_leadSlack));
    }
    const Units units = Units::Of(doc, measuring);
    for (auto& bar : staff.m_bars) MeasuresToStaffUnits(*bar, units);
    return line;
}

// The room the staff's bars fill, from its first bar's left, in the
// measuring surface's units.
int MeasuredWidth(const CVantraDoc& doc, const CStaff& staff, int start, Surface& measuring) {
    return LineSpacing::PaperWidth(staff.m_rect.right - start, Units::Of(doc, measuring).toStaff);
}

// Lays the bars of a part's lines (its staffs, in order) on lines from each
// start on: the part's staffs take the first lines, in their order, and a
// staff of its own placed below the last holds each line more; returns the
// staffs of the lines, in order.
std::vector<CStaff*> Share(CVantraDoc& doc, const std::vector<CStaff*>& part, const std::vector<int>& starts) {
    std::vector<std::unique_ptr<CBar>> bars;
    std::vector<CBar*> openings;
    for (CStaff* staff : part) {
        openings.push_back(staff->GetFirstBar());
        while (!staff->m_bars.IsEmpty()) bars.push_back(staff->m_bars.RemoveHead());
    }
    const CBar* opening = bars.front().get();
    CStaff& last = *part.back();
    auto pos = doc.m_staffs.Find(&last);
    std::vector<CStaff*> lines;
    for (size_t line = 0; line < starts.size(); ++line) {
        CStaff* target = nullptr;
        if (line < part.size()) {
            target = part[line];
        } else {
            auto copy = std::make_unique<CStaff>(last);
            copy->m_bars.RemoveAll();
            LineBreak::MakeContinuation(*copy);
            target = copy.get();
            pos = doc.m_staffs.InsertAfter(pos, std::move(copy));
        }
        lines.push_back(target);
        const size_t end = line + 1 < starts.size() ? static_cast<size_t>(starts[line + 1]) : bars.size();
        for (size_t i = static_cast<size_t>(starts[line]); i < end; ++i) {
            bars[i]->SetStaff(target);
            target->m_bars.AddTail(std::move(bars[i]));
        }
        CBar* first = target->GetFirstBar();
        if (line > 0 && !target->IsAutoFormat()) {
            LineBreak::ShowOpeningOf(*target, *opening);
        } else if (line > 0 && first->ShowsTimeSignature()) {
            // A line that opens with a change of time goes by the new time
            // and shows it, as a line of its own in the file would.
            target->m_timeSigKind = first->m_timeSigKind;
            target->m_beats = static_cast<uint8_t>(first->m_beats);
            target->m_beatUnit = static_cast<uint8_t>(first->m_beatUnit);
            target->m_flags |= CStaff::kFlagFirstTimeSignature;
        }
    }
    // A bar that opened a line and now stands within one shows no key or
    // time its bar before shows.
    for (CBar* opened : openings) {
        if (opened->GetStaff()->GetFirstBar() != opened) opened->GetStaff()->SettleSignatures(*opened);
    }
    return lines;
}

// Sets the bars of a line edge to edge from start to the staff's right, at
// the widths the line's spacing gives them (worked on paper, so that the
// result does not depend on the zoom the staff stands at, and the same as
// the bar distribution gives them after an edit).
void SetWidths(CStaff& staff, int start, const MeasuredLine& line, float toStaff) {
    const std::vector<BarSpacing> bars = line.Unpacked();
    const std::vector<int> widths = LineSpacing::WidthsAtZoom(BarSpacing::Each(bars), staff.m_rect.right - start, toStaff);
    int x = start;
    size_t i = 0;
    for (auto& bar : staff.m_bars) {
        bar->m_rect.left = x;
        x += widths[i++];
        bar->m_rect.right = x;
    }
    staff.GetLastBar()->m_rect.right = staff.m_rect.right;
    staff.m_savedLeft = staff.m_rect.left;
    staff.m_savedRight = staff.m_rect.right;
    staff.InvalidateLayout();
}

// A staff whose bars the file gave their widths, as parts of the line,
// shares its line by them;
// an opening bar the file gave none (clef, key and time before a start
// repeat) takes the room it needs from the bar after it.
void KeepFileWidths(CVantraDoc& doc, CStaff& staff, Surface& measuring) {
    const std::vector<double> widths = std::move(staff.m_barWidthsFromFile);
    staff.m_barWidthsFromFile.clear();
    const MeasuredLine measured = Measure(doc, staff, measuring);
    const double total = std::max(std::accumulate(widths.begin(), widths.end(), 0.0), 1.0);
    CBar* first = staff.GetFirstBar();
    const int start = first->m_rect.left;
    const double room = staff.m_rect.right - start;
    double sum = 0.0;
    size_t i = 0;
    int x = start;
    for (auto& bar : staff.m_bars) {
        sum += widths[i++];
        bar->m_rect.left = x;
        bar->m_rect.right = std::max(x, static_cast<int>(start + std::llround(sum * room / total)));
        x = bar->m_rect.right;
    }
    CBar* second = staff.GetNextBar(first);
    if (second != nullptr && widths.front() == 0) {
        const int natural = Units::Of(doc, measuring).Staff(measured.bars.front()->Natural());
        const int opening = std::min(natural, second->m_rect.Width() / 2);
        first->m_rect.right += opening;
        second->m_rect.left = first->m_rect.right;
    }
    staff.m_savedLeft = staff.m_rect.left;
    staff.m_savedRight = staff.m_rect.right;
    staff.InvalidateLayout();
}

// Whether the file read gives the staff's bars their widths.
bool HasFileWidths(const CStaff& staff) {
    const auto& widths = staff.m_barWidthsFromFile;
    return !widths.empty() && widths.size() == staff.m_bars.GetCount() &&
           std::accumulate(widths.begin(), widths.end(), 0.0) > 0.0 &&
           staff.m_rect.right > staff.GetFirstBar()->m_rect.left;
}

// A staff in a part group keeps its line: its bars line up with the other
// parts'. They share the line by their measured widths, as after bar edits.
void SpreadInPlace(CVantraDoc& doc, CStaff& staff, Surface& measuring, const StaffLayoutContext& context) {
    Measure(doc, staff, measuring);
    CBar* first = staff.GetFirstBar();
    staff.GetLastBar()->m_rect.right = staff.m_rect.right;
    const Rect extent(first->m_rect.left, staff.m_rect.top, staff.m_rect.right, staff.m_rect.bottom);
    staff.LayoutBars(context, first, extent, extent, static_cast<int>(staff.m_bars.GetCount()));
    staff.InvalidateLayout();
}

// Whether the staff's bars are set by what they need and may be shared
// with the lines beside it: a music staff the file gave no bar widths, in
// no part group and lining its bars up with no staff.
bool SharesBars(const CStaff& staff) {
    return !staff.IsTitleStaff() && !staff.m_bars.IsEmpty() && !HasFileWidths(staff) && !staff.IsInPartGroup() &&
           !staff.IsAlignBars();
}

// Sets the bars of a part's lines (its staffs, in order): a line that fits
// its staff at its tightest keeps it; a line that does not is split, and
// the part's bars are then shared among its lines as evenly as can be.
// Returns whether staffs were added or bars moved between them.
bool FitPart(CVantraDoc& doc, const std::vector<CStaff*>& part, Surface& measuring) {
    std::vector<MeasuredLine> measured;
    for (CStaff* line : part) measured.push_back(Measure(doc, *line, measuring));
    const int start = part.front()->GetFirstBar()->m_rect.left;
    const int width = MeasuredWidth(doc, *part.front(), start, measuring);
    // Each bar's tightest width within a line: a line's opening bar less
    // what its clef and key add, but for the part's first.
    std::vector<int> minimums;
    std::vector<int> lines;
    int headerExtra = 0;
    bool alike = true;
    for (size_t line = 0; line < part.size(); ++line) {
        lines.push_back(static_cast<int>(minimums.size()));
        headerExtra = std::max(headerExtra, measured[line].headerExtra);
        alike = alike && part[line]->GetFirstBar()->m_rect.left == start;
        for (const PackedBarSpacing* bar : measured[line].bars) {
            const bool opens = line > 0 && bar == measured[line].bars.front();
            minimums.push_back(std::max(0, bar->Minimum() - (opens ? measured[line].headerExtra : 0)));
        }
    }
    if (!alike) {
        // Lines that start at different places are each set on their own.
        bool moved = false;
        for (CStaff* line : part) moved = FitPart(doc, {line}, measuring) || moved;
        return moved;
    }
    const std::vector<int> starts = LineFitter(headerExtra).ShareLines(minimums, lines, width);
    const float toStaff = Units::Of(doc, measuring).toStaff;
    if (starts == lines) {
        for (size_t line = 0; line < part.size(); ++line) SetWidths(*part[line], start, measured[line], toStaff);
        return false;
    }
    // A line that holds other bars now measures again with its own clef
    // and key.
    for (CStaff* line : Share(doc, part, starts)) SetWidths(*line, start, Measure(doc, *line, measuring), toStaff);
    return true;
}

// How far the gracenotes of the staff reach above its rectangle, with the
// texts and ending brackets set above the staff that are lifted over them,
// in the measuring surface's units (the notes were last laid out on it). A
// bracket stands a staff space over the music with its number under its
// line, no higher than a text's line over it.
int GracenoteReachAbove(const CVantraDoc& doc, const CStaff& staff, Surface& measuring) {
    const float g = static_cast<float>(BarGeometry::MeasureMusicFont(doc, staff, measuring).cell) / 20.0f;
    // The bars stand at the staff's top: offsets from it are the layout's own.
    const auto top = GracenoteReach::Top(staff, 0, -staff.m_rect.top, INT_MIN / 2, INT_MAX / 2, g);
    if (!top) return 0;
    int reach = std::max(0, *top);
    bool textAbove = false;
    for (const auto& bar : staff.m_bars) {
        for (const auto& note : bar->m_notes) {
            textAbove =
                textAbove || (!note->m_text.empty() && note->m_text[0] != '_') || note->m_markWord != 0;
        }
    }
    if (textAbove) {
        const float scale = measuring.IsPrinting() ? 1.0f : doc.m_scaleY;
        const int annotation = std::abs(staff.m_fonts[CStaff::kFontAnnotation].logFont.height) * 254 / 72;
        reach += static_cast<int>(static_cast<float>(annotation) * scale * 1.3f + g);
    }
    return reach;
}

// A staff as high as the file read gives it; returns whether its height
// changed.
bool TakeFileHeight(const CVantraDoc& doc, CStaff& staff) {
    const int32_t fromFile = staff.m_heightFromFile;
    staff.m_heightFromFile = 0;
    if (fromFile <= 0) return false;
    const int height = static_cast<int>(static_cast<float>(fromFile) * MeasuredZoom(doc) + 0.5f);
    if (height == staff.m_rect.top - staff.m_rect.bottom) return false;
    staff.m_lineSpace = static_cast<float>(height);
    staff.m_rect.bottom = staff.m_rect.top - height;
    return true;
}

// A title staff whose texts, kept clear of each other, need more height
// than it has grows downwards; returns whether it grew.
bool GrowTitle(CVantraDoc& doc, CStaff& staff, Surface& measuring) {
    const Units units = Units::Of(doc, measuring);
    const int needed = units.Staff(StaffDrawer::MeasureTitle(staff, &doc, measuring, 1.0f / units.toStaff));
    if (needed <= staff.m_rect.top - staff.m_rect.bottom) return false;
    staff.m_lineSpace = static_cast<float>(needed);
    staff.m_rect.bottom = staff.m_rect.top - needed;
    return true;
}

// The staffs of the score from the one at index at on that line their bars
// up with it (a band's drum staffs under its pipes); at moves past them.
std::vector<CStaff*> RunFrom(const std::vector<CStaff*>& staffs, size_t& at) {
    std::vector<CStaff*> run{staffs[at++]};
    while (at < staffs.size() && staffs[at]->IsAlignBars() && !staffs[at]->IsTitleStaff()) run.push_back(staffs[at++]);
    return run;
}

std::vector<const CStaff*> ConstLine(const std::vector<CStaff*>& line) { return {line.begin(), line.end()}; }

// Lays the bars of a part's lines (each a staff with the staffs lined up
// under it) on lines from each start (a column of bars over the part) on,
// as Enter shares them in a window: the part's lines take the first lines,
// in order; each line more continues the last on copies of its staffs put
// under it, and the lines the part needs no more leave the score.
void ShareRuns(CVantraDoc& doc, const std::vector<std::vector<CStaff*>>& part, const std::vector<int>& starts) {
    const size_t height = part.front().size();
    std::vector<std::vector<std::unique_ptr<CBar>>> columns(height);
    std::vector<CBar*> openings;
    for (const auto& line : part) {
        for (size_t s = 0; s < height; ++s) {
            openings.push_back(line[s]->GetFirstBar());
            while (!line[s]->m_bars.IsEmpty()) columns[s].push_back(line[s]->m_bars.RemoveHead());
        }
    }
    std::vector<const CBar*> opening;
    for (size_t s = 0; s < height; ++s) opening.push_back(columns[s].front().get());
    auto pos = doc.m_staffs.Find(part.back().back());
    const size_t total = columns.front().size();
    for (size_t line = 0; line < starts.size(); ++line) {
        const size_t end = line + 1 < starts.size() ? static_cast<size_t>(starts[line + 1]) : total;
        for (size_t s = 0; s < height; ++s) {
            CStaff* target = nullptr;
            if (line < part.size()) {
                target = part[line][s];
            } else {
                auto copy = std::make_unique<CStaff>(*part.back()[s]);
                copy->m_bars.RemoveAll();
                LineBreak::MakeContinuation(*copy);
                target = copy.get();
                pos = doc.m_staffs.InsertAfter(pos, std::move(copy));
            }
            for (size_t i = static_cast<size_t>(starts[line]); i < end; ++i) {
                columns[s][i]->SetStaff(target);
                target->m_bars.AddTail(std::move(columns[s][i]));
            }
            if (line > 0) LineBreak::ShowOpeningOf(*target, *opening[s]);
            target->InvalidateLayout();
        }
    }
    for (size_t line = starts.size(); line < part.size(); ++line) {
        for (CStaff* staff : part[line]) doc.m_staffs.Remove(staff);
    }
    // A bar that opened a line and now stands within one shows no key or
    // time its bar before shows.
    for (CBar* opened : openings) {
        if (opened->GetStaff()->GetFirstBar() != opened) opened->GetStaff()->SettleSignatures(*opened);
    }
    PartGroups::Relink(doc.m_staffs);
}

}  // namespace

void ImportedBars::MeasureAll(CVantraDoc& doc, Surface& measuring) {
    for (auto& staff : doc.m_staffs) {
        if (staff != nullptr) MeasureStaff(doc, *staff, measuring);
    }
    doc.m_barsMeasuredAt = MeasuredZoom(doc);
}

void ImportedBars::MeasureStaff(CVantraDoc& doc, CStaff& staff, Surface& measuring) {
    if (staff.IsTitleStaff() || staff.m_bars.IsEmpty()) return;
    PaperCopy::DrawUnseen(doc, staff, measuring);
    const Units units = Units::Of(doc, measuring);
    for (auto& bar : staff.m_bars) MeasuresToStaffUnits(*bar, units);
}

int ImportedBars::ReachAbove(CVantraDoc& doc, const CStaff& staff, Surface& paper) {
    if (staff.IsTitleStaff() || staff.m_bars.IsEmpty()) return 0;
    PaperCopy copy(doc, staff, paper);
    return GracenoteReachAbove(doc, copy.Staff(), paper);
}

bool ImportedBars::FitTitles(CVantraDoc& doc, Surface& measuring) {
    bool grown = false;
    for (auto pos = doc.m_staffs.GetHeadPosition(); pos;) {
        CStaff* staff = doc.m_staffs.GetNext(pos);
        if (staff == nullptr || !staff->IsTitleStaff()) continue;
        const CStaff* below = pos ? doc.m_staffs.GetAt(pos) : nullptr;
        const int reach = below != nullptr && !below->IsTitleStaff() && !below->m_bars.IsEmpty()
                              ? GracenoteReachAbove(doc, *below, measuring)
                              : 0;
        staff->m_textClearance =
            static_cast<int32_t>(static_cast<float>(reach) * Units::Of(doc, measuring).toUnzoomed);
        grown = GrowTitle(doc, *staff, measuring) || grown;
    }
    return grown;
}

namespace {

// The titles a fit looks at, each with the staff under it: every title, or
// with edited those that were edited or stand over a staff that was, found
// from the edited staffs and the staffs over them rather than by a walk
// down the score.
std::vector<std::pair<CStaff*, CStaff*>> TitlesToFit(CVantraDoc& doc, const std::vector<const CStaff*>* edited) {
    std::vector<std::pair<CStaff*, CStaff*>> titles;
    if (edited == nullptr) {
        for (auto pos = doc.m_staffs.GetHeadPosition(); pos;) {
            CStaff* staff = doc.m_staffs.GetNext(pos);
            if (staff != nullptr && staff->IsTitleStaff()) titles.emplace_back(staff, pos ? doc.m_staffs.GetAt(pos) : nullptr);
        }
        return titles;
    }
    const auto add = [&titles](CStaff* title, CStaff* below) {
        if (title == nullptr || !title->IsTitleStaff()) return;
        for (const auto& [kept, under] : titles) {
            if (kept == title) return;
        }
        titles.emplace_back(title, below);
    };
    for (const CStaff* staff : *edited) {
        auto pos = staff != nullptr ? doc.m_staffs.Find(staff) : CStaffList::Position();
        if (!pos) continue;
        CStaff* own = doc.m_staffs.GetAt(pos);
        auto next = pos;
        doc.m_staffs.GetNext(next);
        add(own, next ? doc.m_staffs.GetAt(next) : nullptr);
        doc.m_staffs.GetPrev(pos);
        add(pos ? doc.m_staffs.GetAt(pos) : nullptr, own);
    }
    // In the score's order, as the walk takes them: a title fitted may be
    // the staff under the next one looked at.
    if (titles.size() > 1) {
        std::vector<std::pair<CStaff*, CStaff*>> ordered;
        for (const auto& staff : doc.m_staffs) {
            for (const auto& title : titles) {
                if (title.first == staff.get()) ordered.push_back(title);
            }
        }
        titles = std::move(ordered);
    }
    return titles;
}

}  // namespace

bool ImportedBars::FitTitlesAtZoom(CVantraDoc& doc, Surface& paper, const std::vector<const CStaff*>* edited) {
    // A window's staffs set on paper stand where its zoom rounded them, a
    // unit off the print's here and there, and their measures come out a
    // unit or two off the print's: a title fitted on paper (an imported
    // tune's, or one fitted before) keeps its room and its height unless
    // the music or the texts need more than that.
    constexpr int kRounding = 2;
    const float zoom = MeasuredZoom(doc);
    bool changed = false;
    for (const auto& [staff, below] : TitlesToFit(doc, edited)) {
        const int reach = below != nullptr ? ReachAbove(doc, *below, paper) : 0;
        std::unique_ptr<CStaff::HeadingPlan> plan = std::move(staff->m_headingPlan);
        if (reach != staff->m_textClearance &&
            (staff->m_textClearance == 0 || std::abs(reach - staff->m_textClearance) > kRounding)) {
            staff->m_textClearance = reach;
            changed = true;
        }
        // The texts measured on paper, in the staff's rectangle there.
        const int needed = StaffDrawer::MeasureTitle(*staff, &doc, paper, 1.0f / zoom);
        staff->m_headingPlan = std::move(plan);  // the window's own, kept for its drawing
        const float height = std::max(staff->m_lineSpace, static_cast<float>(staff->m_rect.top - staff->m_rect.bottom));
        if (static_cast<float>(needed) <= height / zoom + static_cast<float>(kRounding)) continue;
        staff->m_lineSpace = static_cast<float>(needed) * zoom;
        staff->m_rect.bottom = staff->m_rect.top - static_cast<int>(staff->m_lineSpace);
        changed = true;
    }
    return changed;
}

bool ImportedBars::ShareCrowdedParts(CVantraDoc& doc, double zoom) {
    std::vector<CStaff*> staffs;
    for (auto& staff : doc.m_staffs) staffs.push_back(staff.get());
    std::vector<std::vector<CStaff*>> part;
    bool crowded = false;
    bool changed = false;
    const auto sharePart = [&] {
        if (crowded) {
            std::vector<std::vector<const CStaff*>> lines;
            for (const auto& line : part) lines.push_back(ConstLine(line));
            const std::vector<int> starts = LineBreak::SharePart(lines, zoom);
            if (!starts.empty()) {
                ShareRuns(doc, part, starts);
                changed = true;
            }
        }
        part.clear();
        crowded = false;
    };
    for (size_t at = 0; at < staffs.size() && !changed;) {
        CStaff* staff = staffs[at];
        if (staff->IsTitleStaff() || staff->m_bars.IsEmpty() || staff->IsAlignBars()) {
            sharePart();
            ++at;
            continue;
        }
        std::vector<CStaff*> run = RunFrom(staffs, at);
        const CStaff* next = at < staffs.size() ? staffs[at] : nullptr;
        if (!LineBreak::MayShare(ConstLine(run), next)) {
            sharePart();
            continue;
        }
        if (!part.empty() && !LineBreak::ContinuesPart(ConstLine(part.back()), ConstLine(run))) sharePart();
        crowded = crowded || (LineBreak::MayBreak(ConstLine(run), next) &&
                              LineBreak::FirstOverflowing(ConstLine(run), zoom) > 0);
        part.push_back(std::move(run));
    }
    if (!changed) sharePart();
    return changed;
}

bool ImportedBars::FitOnce(CVantraDoc& doc, Surface& measuring) {
    if (doc.m_imported == 0) return false;
    doc.m_imported = 0;
    // The first lines of tunes show their time signature: marked before
    // the bars are measured, as the page drawing will mark them.
    TuneOpening opening;
    const CStaff* previous = nullptr;
    for (auto& staff : doc.m_staffs) {
        if (staff == nullptr) continue;
        opening.MarkFirstLine(*staff, previous);
        previous = staff.get();
    }
    doc.m_barsMeasuredAt = MeasuredZoom(doc);
    PageLayout layout(PageLayoutFields::Of(doc));
    const StaffLayoutContext context = layout.Context();
    std::vector<CStaff*> staffs;
    for (auto& staff : doc.m_staffs) staffs.push_back(staff.get());
    bool moved = false;
    for (size_t at = 0; at < staffs.size();) {
        CStaff* staff = staffs[at++];
        if (staff == nullptr || staff->IsTitleStaff() || staff->m_bars.IsEmpty()) continue;
        moved = TakeFileHeight(doc, *staff) || moved;
        if (HasFileWidths(*staff)) {
            KeepFileWidths(doc, *staff, measuring);
            continue;
        }
        staff->m_barWidthsFromFile.clear();
        if (staff->IsInPartGroup() || staff->IsAlignBars()) {
            SpreadInPlace(doc, *staff, measuring, context);
            continue;
        }
        // The staff and those after it that go on with its part of the tune.
        std::vector<CStaff*> part{staff};
        while (at < staffs.size() && SharesBars(*staffs[at]) && LineBreak::ContinuesPart(*part.back(), *staffs[at])) {
            CStaff* next = staffs[at++];
            moved = TakeFileHeight(doc, *next) || moved;
            next->m_barWidthsFromFile.clear();
            part.push_back(next);
        }
        moved = FitPart(doc, part, measuring) || moved;
    }
    // Titles and texts, once the music below them is set, at the heights
    // the file gave them or more.
    for (auto& staff : doc.m_staffs) {
        if (staff != nullptr && staff->IsTitleStaff()) moved = TakeFileHeight(doc, *staff) || moved;
    }
    moved = FitTitles(doc, measuring) || moved;
    // The bars are numbered again once their notes are laid out: a bar
    // counts by how full it is, which the reading alone does not know.
    doc.NumberBars();
    if (moved) {
        const int count = static_cast<int>(doc.m_staffs.GetCount());
        layout.LayoutStaffs(nullptr, doc.m_printRect, doc.m_printRect, count, false, false,
                            ScaleWord::IsPageView(doc.m_scaleWord));
    }
    return true;
}

}  // namespace vantra

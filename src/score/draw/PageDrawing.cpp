#include "score/draw/PageDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/draw/AlignedStaffs.h"
#include "score/draw/HeaderFooter.h"
#include "score/draw/HeadingImages.h"
#include "score/draw/StaffDrawer.h"
#include "score/layout/BarNoteLayout.h"
#include "score/layout/PageBreaks.h"
#include "score/model/CStaff.h"
#include "score/model/LayoutReach.h"

namespace vantra {

namespace {

constexpr ColorRef kFrameGrey = MakeRgb(192, 192, 192);
constexpr int kFooterAlignment = 6;

// Whether the ink of a staff and of every staff under it lies wholly past
// the clip box, down the page: the staffs after it stand under it, and the
// ink of each reaches up from its top by its own height at most (a staff's
// ink band), which is at most tallest.
bool InkPastClip(const Rect& staff, int tallest, const Rect& clipBox, int downSign) {
    Rect b = staff.Normalized();
    b.InflateRect(0, tallest);
    const Rect c = clipBox.Normalized();
    return downSign < 0 ? b.bottom < c.top : b.top > c.bottom;
}

}  // namespace

// In the page view the layout has put each staff on its page and numbered
// it; otherwise (or before that layout) the page breaking is asked where the
// staffs as they stand would break, at the print's page height.
std::vector<int> PageDrawing::StaffPages() const {
    std::vector<int> pages;
    if (ScaleWord::IsPageView(m_doc.m_scaleWord)) {
        bool laidOut = true;
        int previous = 1;
        for (auto pos = m_doc.m_staffs.GetHeadPosition(); pos && laidOut;) {
            const CStaff* staff = m_doc.m_staffs.GetNext(pos);
            if (staff == nullptr) continue;
            const int page = staff->GetPageNumber();
            laidOut = page >= previous && page <= previous + 1 && (!pages.empty() || page == 1);
            pages.push_back(page);
            previous = page;
        }
        if (laidOut) return pages;
    }
    const float zoom = m_doc.m_scaleY > 0.0f ? m_doc.m_scaleY : 1.0f;
    const PageSettings& page = m_doc.m_pageSettings;
    const int available = page.paperSize.cy - page.margins.top - page.margins.bottom - m_doc.m_headerHeight -
                          m_doc.m_footerHeight;
    PagePlan planned;
    const PagePlan* plan = m_plans != nullptr ? ReachedPlan(zoom, available) : nullptr;
    if (plan == nullptr) {
        std::vector<const CStaff*> staffs;
        for (auto pos = m_doc.m_staffs.GetHeadPosition(); pos;) {
            const CStaff* staff = m_doc.m_staffs.GetNext(pos);
            if (staff != nullptr) staffs.push_back(staff);
        }
        if (m_plans != nullptr) {
            plan = &m_plans->Plan(PageStaff::Of(staffs, zoom), available);
            KeepPlanSource(std::move(staffs), zoom);
        } else {
            plan = &(planned = PageBreaks::Plan(PageStaff::Of(staffs, zoom), available));
        }
    }
    pages.clear();
    pages.reserve(plan->page.size());
    for (const int index : plan->page) pages.push_back(index + 1);
    return pages;
}

// What the plan's items were made of, for the next drawing: a list with
// empty entries is not kept (its staffs cannot be told from the count).
void PageDrawing::KeepPlanSource(std::vector<const CStaff*> staffs, float zoom) const {
    PagePlanCache::Source& source = m_plans->source;
    source.readAt = staffs.size() == m_doc.m_staffs.GetCount() ? m_doc.m_layoutReach.Generation() : 0;
    source.zoom = zoom;
    source.order.Keep(std::move(staffs));
}

// The kept plan with the items of the staffs the score's reach names since
// it was made taken anew (and of the staff under each, which takes from
// the staff above it whether it stands under a heading); null when the
// plan must be made from every staff: nothing kept, another zoom, a change
// the reach cannot name, or staffs put in, taken out or moved. The tests'
// check makes the plan from every staff as well and reports any other
// page.
const PagePlan* PageDrawing::ReachedPlan(float zoom, int available) const {
    PagePlanCache::Source& source = m_plans->source;
    if (!m_plans->Planned() || source.readAt == 0 || source.zoom != zoom) return nullptr;
    const LayoutReach::Changes reached = m_doc.m_layoutReach.Since(source.readAt, m_doc.ChangeCount());
    if (reached.whole) return nullptr;
    const std::optional<std::vector<size_t>> places = source.order.PlacesOf(m_doc.m_staffs, reached.staffs);
    if (!places) return nullptr;
    const std::vector<const CStaff*>& staffs = source.order.staffs;
    std::vector<std::pair<size_t, PageStaff>> changed;
    changed.reserve(2 * places->size());
    const auto remake = [&](size_t i) {
        const bool underHeading = i > 0 && staffs[i - 1]->IsTitleStaff();
        changed.emplace_back(i, PageStaff::OfOne(*staffs[i], underHeading, zoom));
    };
    for (const size_t i : *places) {
        remake(i);
        if (i + 1 < staffs.size()) remake(i + 1);
    }
    const PagePlan& plan = m_plans->PlanChanged(changed, available);
    source.readAt = m_doc.m_layoutReach.Generation();
    if (LayoutReach::Checked()) {
        if (!source.order.Same(m_doc.m_staffs)) {
            LayoutReach::Mismatch("the staffs moved in the list without the reach naming one moved");
        } else if (PageBreaks::Plan(PageStaff::Of(staffs, zoom), available).page != plan.page) {
            LayoutReach::Mismatch("the pages made anew from the staffs reached differ from those of every staff");
        }
    }
    return &plan;
}

Rect PageDrawing::FirstPageFrame() const {
    const PageSettings& page = m_doc.m_pageSettings;
    Rect frame = m_doc.m_printRect;
    frame.bottom = frame.top - static_cast<int>(
                                   static_cast<float>(page.paperSize.cy - page.margins.top - page.margins.bottom) *
                                   m_doc.m_scaleY);
    return frame;
}

int PageDrawing::NumberPages() {
    const std::vector<int> pages = StaffPages();
    size_t i = 0;
    for (auto pos = m_doc.m_staffs.GetHeadPosition(); pos;) {
        CStaff* staff = m_doc.m_staffs.GetNext(pos);
        if (staff != nullptr) staff->m_pageNumber = pages[i++];
    }
    m_doc.m_pagesDrawn = pages.empty() ? 1 : pages.back();
    return m_doc.m_pagesDrawn;
}

// ---------------------------------------------------------------- staff preparation

void PageDrawing::PrepareStaff(CStaff& staff, int& staffCount, const CStaff* previous) {
    staff.NumberStaff(staffCount);
    staff.CountPartAfter(previous);
    staff.SetPageFlag(m_doc.m_printState);
    BarNoteLayout::MarkRollTiedIn(m_doc.m_staffs, staff);
}

// Ties and slurs carry from a line to the next line of the same part: the
// staff of the same part number and the same kind, so that a drum line's
// roll tie goes on in the next drum line, not in the pipe line under it.
void PageDrawing::SetUpCarries(CStaff& staff) {
    staff.m_tieOut = staff.m_tieIn = staff.m_slurOut = staff.m_slurIn = 0;
    staff.m_draw.lastDrawnNote = nullptr;
    staff.m_slurDirection = 0;
    const auto found = m_parts.find(PartOf(staff));
    if (found != m_parts.end()) {
        staff.m_tieIn = found->second->m_tieOut;
        staff.m_slurIn = found->second->m_slurOut;
    }
}

void PageDrawing::RememberPart(CStaff& staff) {
    if (staff.IsTitleStaff()) return;
    m_parts[PartOf(staff)] = &staff;
}

std::pair<int, int> PageDrawing::PartOf(const CStaff& staff) {
    return {std::max(0, staff.GetPartIndex()), staff.m_kind};
}

void PageDrawing::DrawHeader(Surface& surface, const Rect& frame, int page) {
    HeaderFooter::Draw(m_doc, surface, m_doc.m_headerText, frame, m_doc.m_headerFont, page, true);
}

void PageDrawing::DrawFooter(Surface& surface, const Rect& frame, int page) {
    // The footer's parts sit at the bottom of the frame whatever its record says.
    FontSpec footer = m_doc.m_footerFont;
    footer.alignment = kFooterAlignment;
    HeaderFooter::Draw(m_doc, surface, m_doc.m_footerText, frame, footer, page, false);
}

// ---------------------------------------------------------------- screen

void PageDrawing::DrawPages(Surface& surface, const StaffFilter& only) {
    const HeadingImages::Scope pictures(HeadingImages::FolderOf(m_doc.GetPathName()));
    const bool pageView = ScaleWord::IsPageView(m_doc.m_scaleWord) && !only;
    Rect frame = FirstPageFrame();
    const std::vector<int> pages = StaffPages();
    size_t index = 0;
    int page = 1;
    m_parts.clear();
    ScreenWalk* walk = only || m_doc.m_printing ? nullptr : m_walk;
    if (m_doc.m_staffs.IsEmpty()) {
        if (walk != nullptr) walk->generation = 0;
        if (pageView) DrawHeader(surface, frame, 1);
        return;
    }
    // The staffs the edits reached since the last walk lie above the
    // first staff the walk may stop at.
    bool mayStop = walk != nullptr && walk->generation != 0 && walk->carries.size() == pages.size() &&
                   walk->printState == m_doc.GetPrintMode();
    size_t stopFrom = 0;
    if (mayStop) {
        const LayoutReach::Changes reached = m_doc.m_layoutReach.Since(walk->generation, m_doc.ChangeCount());
        mayStop = !reached.whole;
        for (size_t i = 0; mayStop && i < reached.staffs.size(); ++i) {
            const auto found = walk->index.find(reached.staffs[i]);
            mayStop = found != walk->index.end();
            if (mayStop) stopFrom = std::max(stopFrom, found->second + 1);
        }
    }
    if (walk != nullptr) walk->carries.resize(pages.size());
    const Pen oldPen = surface.GetPen();
    const Brush oldBrush = surface.SelectBrush({BrushStyle::Null, 0});
    m_doc.m_pagesDrawn = 0;
    bool headerPending = true;
    bool breakLineDue = false;
    int staffCount = 0;
    const CStaff* previous = nullptr;
    m_opening = TuneOpening();
    // Every staff asks whether the window shows it; drawing a staff leaves
    // the clip as it found it, so the box is taken once.
    const Rect clipBox = surface.GetClipBox();
    const int downSign = surface.Mapping().DownSign();
    // With the tests' check, a walk that could stop goes on, and the
    // staffs after the stop must come out of it as they stood.
    size_t checkFrom = pages.size();
    std::vector<StaffMarks> marksBefore;
    bool stopped = false;
    for (auto pos = m_doc.m_staffs.GetHeadPosition(); pos;) {
        const auto at = pos;
        CStaff* staff = m_doc.m_staffs.GetNext(pos);
        if (staff == nullptr) continue;
        if (walk != nullptr) {
            const Rect band = StaffDrawer::InkBand(staff->m_rect);
            const bool seen = Surface::RectVisibleIn(clipBox, band) || staff->m_remeasure != 0;
            const ScreenWalk::Carry carry{staff,
                                          previous,
                                          staffCount,
                                          previous != nullptr ? previous->GetPartIndex() : 0,
                                          previous != nullptr && previous->ShowsFirstTimeSignature() != 0,
                                          false,
                                          0,
                                          m_opening};
            mayStop = mayStop && walk->carries[index].staff == staff;
            // In the page view the pages' headers and footers are drawn
            // on the way: the frames of the page left and of the staff's
            // page must lie outside the window too.
            const auto framesHidden = [&] {
                Rect staffFrame = frame;
                staffFrame.OffsetRect(0, m_doc.m_pageRect.bottom * (pages[index] - page));
                return !surface.RectVisible(frame) && !surface.RectVisible(staffFrame);
            };
            if (mayStop && checkFrom == pages.size() && index >= stopFrom && !seen &&
                InkPastClip(staff->m_rect, walk->carries[index].tallestFromHere, clipBox, downSign) &&
                (!pageView || framesHidden()) &&
                RestStandsAsItIs(index, carry, pages)) {
                if (!LayoutReach::Checked()) {
                    stopped = true;
                    break;
                }
                checkFrom = index;
                for (auto rest = at; rest;) {
                    const CStaff* after = m_doc.m_staffs.GetNext(rest);
                    if (after != nullptr) marksBefore.push_back(MarksOf(*after));
                }
            }
            const ScreenWalk::Carry kept = walk->carries[index];
            walk->carries[index] = carry;
            walk->carries[index].drumsFromHere = kept.drumsFromHere;
            walk->carries[index].tallestFromHere = kept.tallestFromHere;
        }
        PrepareStaff(*staff, staffCount, previous);
        const int staffPage = pages[index++];
        if (staffPage > page) {
            if (pageView && surface.RectVisible(frame)) DrawFooter(surface, frame, page);
            breakLineDue = !pageView;
            headerPending = true;
            frame.OffsetRect(0, m_doc.m_pageRect.bottom * (staffPage - page));
            page = staffPage;
        }
        if (!m_doc.m_printing) staff->m_pageNumber = page;
        m_doc.m_pagesDrawn = std::max(m_doc.m_pagesDrawn, page);
        if (pageView && headerPending && surface.RectVisible(frame)) {
            DrawHeader(surface, frame, page);
            headerPending = false;
        }
        m_opening.MarkFirstLine(*staff, previous);
        if (!AlignedStaffs::Follows(*staff, previous)) {
            AlignedStaffs::Prepare(m_doc, surface, *staff, pos, 0, 0, m_opening);
        }
        const bool shown =
            Surface::RectVisibleIn(clipBox, StaffDrawer::InkBand(staff->m_rect)) || staff->m_remeasure != 0;
        if (index > checkFrom && shown) {
            LayoutReach::Mismatch("the walk down the staffs drew a staff after it could stop");
        }
        // The page-break line belongs to the first staff of the new page alone: when that staff
        // lies outside the clip (a scroll repaints only the strip it uncovers) the line is not
        // carried on to the next staff the clip shows.
        const bool breakLine = std::exchange(breakLineDue, false);
        if (shown && (!only || only(*staff))) {
            if (!only) DrawStaffFrame(surface, *staff, breakLine);
            SetUpCarries(*staff);
            staff->Draw(&m_doc, surface, 0, 0, true);
        }
        RememberPart(*staff);
        previous = staff;
    }
    if (stopped) m_doc.m_pagesDrawn = std::max(m_doc.m_pagesDrawn, pages.back());
    if (pageView && !headerPending) DrawFooter(surface, frame, page);
    surface.SelectPen(oldPen);
    surface.SelectBrush(oldBrush);
    if (checkFrom < pages.size()) {
        size_t i = 0;
        for (auto rest = m_doc.m_staffs.GetHeadPosition(); rest;) {
            const CStaff* staff = m_doc.m_staffs.GetNext(rest);
            if (staff == nullptr) continue;
            if (i >= checkFrom && !(MarksOf(*staff) == marksBefore[i - checkFrom])) {
                LayoutReach::Mismatch("the walk down the staffs changed a staff after it could stop");
                break;
            }
            ++i;
        }
    }
    if (walk != nullptr) KeepWalk(*walk, pages, stopped ? index : pages.size());
}

// The staff's frame, and the line of a page break above it, on screen.
void PageDrawing::DrawStaffFrame(Surface& surface, const CStaff& staff, bool breakLine) {
    const Pen oldPen = surface.SelectPen({PenStyle::Solid, 0, kFrameGrey});
    surface.Rectangle(staff.m_rect);
    if (breakLine) {
        surface.SelectPen({PenStyle::Dot, 0, 0});
        surface.MoveTo({m_doc.m_pageRect.left, staff.m_rect.top});
        surface.LineTo({m_doc.m_pageRect.right, staff.m_rect.top});
    }
    surface.SelectPen(oldPen);
}

bool PageDrawing::RestStandsAsItIs(size_t index, const ScreenWalk::Carry& carry,
                                   const std::vector<int>& pages) const {
    const ScreenWalk::Carry& kept = m_walk->carries[index];
    return !kept.drumsFromHere && kept.staff == carry.staff && kept.previous == carry.previous &&
           kept.staffCount == carry.staffCount && kept.previousPart == carry.previousPart &&
           kept.previousShowsTime == carry.previousShowsTime && kept.opening == carry.opening &&
           m_walk->pages.size() == pages.size() &&
           std::equal(pages.begin() + static_cast<std::ptrdiff_t>(index), pages.end(),
                      m_walk->pages.begin() + static_cast<std::ptrdiff_t>(index));
}

PageDrawing::StaffMarks PageDrawing::MarksOf(const CStaff& staff) {
    return {staff.GetStaffNumber(), staff.GetPartIndex(), staff.GetPageNumber(), staff.m_flags,
            staff.m_rollTiedIn};
}

// What the walk leaves for the next: the carries of the staffs it passed
// (those after a stop stand as they were), whether a drum line follows
// each and the tallest staff from each on, where each staff is in the
// list, the pages and the reach read.
void PageDrawing::KeepWalk(ScreenWalk& walk, const std::vector<int>& pages, size_t walked) {
    const bool stopped = walked < walk.carries.size();
    bool drums = stopped && walk.carries[walked].drumsFromHere;
    int tallest = stopped ? walk.carries[walked].tallestFromHere : 0;
    for (size_t i = walked; i-- > 0;) {
        const CStaff& staff = *walk.carries[i].staff;
        drums = drums || staff.IsDrumStaff();
        tallest = std::max(tallest, staff.m_rect.Normalized().Height());
        walk.carries[i].drumsFromHere = drums;
        walk.carries[i].tallestFromHere = tallest;
    }
    if (walked == walk.carries.size()) {
        walk.index.clear();
        for (size_t i = 0; i < walk.carries.size(); ++i) walk.index[walk.carries[i].staff] = i;
    }
    walk.pages = pages;
    walk.printState = m_doc.GetPrintMode();
    walk.generation = m_doc.m_layoutReach.Generation();
}

// ---------------------------------------------------------------- print

void PageDrawing::PrintPage(Surface& surface, int page, Point origin) {
    const HeadingImages::Scope pictures(HeadingImages::FolderOf(m_doc.GetPathName()));
    // The body of the page less the header: the header goes above it, and
    // the footer stands on the bottom margin.
    Rect frame = FirstPageFrame();
    frame.OffsetRect(origin);
    frame.OffsetRect(0, -surface.Mapping().DownSign() * m_doc.m_headerHeight);
    DrawHeader(surface, frame, page);
    m_parts.clear();
    // The staffs before the page are numbered and marked on the way to it:
    // going on from where the page before stopped, or from the first staff.
    PrintWalk walk = page > m_printWalk.page ? m_printWalk : PrintWalk{};
    m_opening = walk.opening;
    bool offsetFixed = false;
    int offsetY = 0;
    auto pos = walk.page > 0 ? walk.next : m_doc.m_staffs.GetHeadPosition();
    walk.next = {};  // none left, unless a staff of a later page stops the walk
    while (pos) {
        const auto at = pos;
        CStaff* staff = m_doc.m_staffs.GetNext(pos);
        if (staff == nullptr) continue;
        if (staff->GetPageNumber() > page) {
            walk.next = at;
            break;
        }
        PrepareStaff(*staff, walk.staffCount, walk.previous);
        m_opening.MarkFirstLine(*staff, walk.previous);
        if (staff->GetPageNumber() == page) {
            if (!offsetFixed) {
                offsetY = origin.y + m_doc.m_printRect.top - staff->m_rect.top;
                offsetFixed = true;
            }
            SetUpCarries(*staff);
            if (!AlignedStaffs::Follows(*staff, walk.previous)) {
                AlignedStaffs::Prepare(m_doc, surface, *staff, origin.x, offsetY, m_opening);
                SetUpCarries(*staff);
            }
            staff->Draw(&m_doc, surface, origin.x, offsetY, true);
            RememberPart(*staff);
        }
        walk.previous = staff;
    }
    walk.page = page;
    walk.opening = m_opening;
    m_printWalk = walk;
    DrawFooter(surface, frame, page);
}

}  // namespace vantra

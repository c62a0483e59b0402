#include "score/layout/PageBreaks.h"

#include <algorithm>
#include <cmath>

#include "score/model/CStaff.h"

namespace vantra {

namespace {

// Closing up goes in sixteenths of the room each staff has to give, so
// that the least closing that helps is found and all staffs give alike.
constexpr int kSteps = 16;
// The staffs a last page holds at least, and a page gives to it at most.
constexpr int kLeastOnLastPage = 3;

}  // namespace

int PageStaff::ToPaper(float length, float zoom) {
    return static_cast<int>(std::lround(zoom > 0.0f ? length / zoom : length));
}

int PageStaff::ToZoom(int length, float zoom) {
    return static_cast<int>(std::lround(static_cast<float>(length) * (zoom > 0.0f ? zoom : 1.0f)));
}

std::vector<PageStaff> PageStaff::Of(const std::vector<const CStaff*>& staffs, float zoom) {
    std::vector<PageStaff> items;
    items.reserve(staffs.size());
    bool underHeading = false;
    for (const CStaff* staff : staffs) {
        PageStaff item;
        // A staff is as high as its line space (a title or text staff that
        // has none as its texts need), taken back to the paper's scale
        // rounded: a screen zoom and back may leave it a hair short.
        const float height = staff->m_lineSpace > 0.0f ? staff->m_lineSpace
                                                        : static_cast<float>(staff->m_rect.top - staff->m_rect.bottom);
        item.height = ToPaper(height, zoom);
        item.tightest = item.height;
        item.music = !staff->IsTitleStaff() && !staff->m_bars.IsEmpty();
        if (item.music && !underHeading) {
            const int least = std::max(PageBreaks::kTightestLineSpace, ToPaper(staff->m_minSpaceAbove, zoom));
            item.tightest = std::min(item.height, least);
        }
        item.pageBreak = staff->HasPageBreak();
        item.keepWithNext = staff->IsTitleStaff() || staff->IsContinuedByNext();
        item.opensTune = staff->IsTitleStaff() && !staff->m_titleText.empty();
        underHeading = staff->IsTitleStaff();
        items.push_back(item);
    }
    return items;
}

PagePlan PageBreaks::Plan(const std::vector<PageStaff>& staffs, int available) {
    std::vector<int> natural;
    natural.reserve(staffs.size());
    for (const PageStaff& staff : staffs) natural.push_back(staff.height);
    const PagePlan filled = Fill(staffs, natural, available, -1);
    if (!ShortLastPage(staffs, filled)) return filled;

    // Close the music staffs up, no more than needed.
    for (int step = kSteps - 1; step >= 0; --step) {
        std::vector<int> heights;
        heights.reserve(staffs.size());
        for (const PageStaff& staff : staffs) {
            heights.push_back(staff.tightest + (staff.height - staff.tightest) * step / kSteps);
        }
        PagePlan closer = Fill(staffs, heights, available, -1);
        if (closer.pages <= filled.pages && !ShortLastPage(staffs, closer)) return closer;
    }

    // The page before gives the last one staffs, as long as it keeps three.
    const int last = FirstOfPage(filled, filled.pages - 1);
    const int before = FirstOfPage(filled, filled.pages - 2);
    int musicAfter = 0;
    int moved = static_cast<int>(staffs.size());
    while (moved > before + 1 && musicAfter < kLeastOnLastPage) {
        if (staffs[static_cast<size_t>(--moved)].music) ++musicAfter;
    }
    while (moved - 1 > before && staffs[static_cast<size_t>(moved - 1)].keepWithNext) --moved;
    const auto kept = std::count_if(staffs.begin() + before, staffs.begin() + moved, [](const PageStaff& s) { return s.music; });
    if (moved >= last || kept < kLeastOnLastPage) return filled;
    PagePlan shared = Fill(staffs, natural, available, moved);
    if (shared.pages == filled.pages && !ShortLastPage(staffs, shared)) return shared;
    return filled;
}

bool PageBreaks::LeavesStaffsAlone(const std::vector<PageStaff>& staffs, const PagePlan& plan) {
    return ShortLastPage(staffs, plan);
}

// Fills page after page; forcedBreak (when not -1) starts a page as a staff
// that does not fit would.
PagePlan PageBreaks::Fill(const std::vector<PageStaff>& staffs, const std::vector<int>& heights, int available,
                          int forcedBreak) {
    PagePlan plan;
    plan.page.assign(staffs.size(), 0);
    plan.height = heights;
    if (staffs.empty()) return plan;
    int page = 0;
    int used = 0;
    int start = 0;  // the first staff of the page
    for (int i = 0; i < static_cast<int>(staffs.size()); ++i) {
        const int height = heights[static_cast<size_t>(i)];
        const bool startsPage = i == start;
        used += height;
        const bool asked = staffs[static_cast<size_t>(i)].pageBreak && !startsPage;
        const bool full = !startsPage && (used >= available || i == forcedBreak);
        if (asked || full) {
            // What must stay with this staff goes over with it, unless it
            // is all the page holds.
            int first = i;
            if (!asked) {
                while (first - 1 > start && staffs[static_cast<size_t>(first - 1)].keepWithNext) --first;
            }
            ++page;
            start = first;
            used = 0;
            for (int k = first; k <= i; ++k) {
                plan.page[static_cast<size_t>(k)] = page;
                used += heights[static_cast<size_t>(k)];
            }
            continue;
        }
        plan.page[static_cast<size_t>(i)] = page;
    }
    plan.pages = page + 1;
    return plan;
}

bool PageBreaks::ShortLastPage(const std::vector<PageStaff>& staffs, const PagePlan& plan) {
    if (plan.pages < 2) return false;
    const int first = FirstOfPage(plan, plan.pages - 1);
    if (staffs[static_cast<size_t>(first)].pageBreak) return false;
    int music = 0;
    for (size_t i = static_cast<size_t>(first); i < staffs.size(); ++i) {
        if (staffs[i].opensTune) return false;
        if (staffs[i].music) ++music;
    }
    return music > 0 && music < kLeastOnLastPage;
}

int PageBreaks::FirstOfPage(const PagePlan& plan, int page) {
    const auto at = std::find(plan.page.begin(), plan.page.end(), page);
    return static_cast<int>(at - plan.page.begin());
}

}  // namespace vantra

#include "score/layout/PageBreaks.h"

#include <algorithm>
#include <cmath>

#include "score/model/CStaff.h"

namespace vantra {

namespace {

// Closing up goes in sixteenths of the room each staff has to give, so
// that the least closing that helps is found and all staffs give alike.
constexpr int kSteps = 16;

}  // namespace

int PageStaff::ToPaper(float length, float zoom) {
    return static_cast<int>(std::lround(zoom > 0.0f ? length / zoom : length));
}

int PageStaff::ToZoom(int length, float zoom) {
    return static_cast<int>(std::lround(static_cast<float>(length) * (zoom > 0.0f ? zoom : 1.0f)));
}

PageStaff PageStaff::OfOne(const CStaff& staff, bool underHeading, float zoom) {
    PageStaff item;
    // A staff is as high as its line space (a title or text staff that
    // has none as its texts need), taken back to the paper's scale
    // rounded: a screen zoom and back may leave it a hair short.
    const float height =
        staff.m_lineSpace > 0.0f ? staff.m_lineSpace : static_cast<float>(staff.m_rect.top - staff.m_rect.bottom);
    item.height = ToPaper(height, zoom);
    item.tightest = item.height;
    item.music = !staff.IsTitleStaff() && !staff.m_bars.IsEmpty();
    if (item.music && !underHeading) {
        const int least = std::max(PageBreaks::kTightestLineSpace, ToPaper(staff.m_minSpaceAbove, zoom));
        item.tightest = std::min(item.height, least);
    }
    // The room kept above a staff for its ending brackets is never closed up.
    item.height += staff.m_roomAbove;
    item.tightest += staff.m_roomAbove;
    item.pageBreak = staff.HasPageBreak();
    item.keepWithNext = staff.IsTitleStaff() || staff.IsContinuedByNext();
    item.opensTune = staff.IsTitleStaff() && !staff.m_titleText.empty();
    return item;
}

std::vector<PageStaff> PageStaff::Of(const std::vector<const CStaff*>& staffs, float zoom) {
    std::vector<PageStaff> items;
    items.reserve(staffs.size());
    bool underHeading = false;
    for (const CStaff* staff : staffs) {
        items.push_back(OfOne(*staff, underHeading, zoom));
        underHeading = staff->IsTitleStaff();
    }
    return items;
}

namespace {

// The page breaking of one score: fills page after page and decides each
// break.
class Breaker {
public:
    Breaker(const std::vector<PageStaff>& staffs, int available) : m_staffs(staffs), m_available(available) {
        m_plan.page.assign(staffs.size(), 0);
        for (const PageStaff& staff : staffs) m_plan.height.push_back(staff.height);
        // Where each staff's tune ends: at the next tune's title, or with
        // the score.
        m_tuneEnd.assign(staffs.size(), Count());
        for (int i = Count() - 1, end = Count(); i >= 0; --i) {
            m_tuneEnd[static_cast<size_t>(i)] = end;
            if (staffs[static_cast<size_t>(i)].opensTune) end = i;
        }
    }

    PagePlan Run() {
        if (m_staffs.empty()) return m_plan;
        for (int i = 0; i < Count(); ++i) {
            const PageStaff& staff = m_staffs[static_cast<size_t>(i)];
            const bool startsPage = i == m_start;
            const bool asked = staff.pageBreak && !startsPage;
            if (!asked && (startsPage || m_used + staff.height < m_available)) {
                Place(i);
                continue;
            }
            if (asked) {
                NewPage(i);
            } else if (const int end = CloseUpTo(i); end > i) {
                i = end - 1;
                continue;
            } else {
                NewPage(Turn(i));
            }
            for (int k = m_start; k <= i; ++k) Place(k);
        }
        m_plan.pages = m_page + 1;
        return m_plan;
    }

private:
    int Count() const { return static_cast<int>(m_staffs.size()); }
    const PageStaff& At(int i) const { return m_staffs[static_cast<size_t>(i)]; }

    void Place(int i) {
        m_plan.page[static_cast<size_t>(i)] = m_page;
        m_used += m_plan.height[static_cast<size_t>(i)];
    }

    void NewPage(int first) {
        ++m_page;
        m_start = first;
        m_used = 0;
    }

    int MusicIn(int from, int to) const {
        int music = 0;
        for (int k = from; k < to; ++k) music += At(k).music ? 1 : 0;
        return music;
    }

    // The staffs of the tune of staff i left for the next page, when they
    // are only one or two music staffs of a tune already on this page (and
    // none asks for a page break): the end of those staffs, else -1. The
    // headings of the next tune just before its title are not the tune's.
    int ShortTail(int i) const {
        int end = m_tuneEnd[static_cast<size_t>(i)];
        while (end > i && end < Count() && At(end - 1).keepWithNext && !At(end - 1).music) --end;
        const int left = MusicIn(i, end);
        if (left < 1 || left >= PageBreaks::kLeastOnAPage) return -1;
        int tuneStart = i;
        while (tuneStart > m_start && !At(tuneStart).opensTune) --tuneStart;
        if (MusicIn(tuneStart, i) == 0) return -1;
        for (int k = i; k < end; ++k) {
            if (At(k).pageBreak) return -1;
        }
        return end;
    }

    // Staff i does not fit. When it and what is left of its tune are one
    // or two staffs, this page's staffs close up, evenly and no more than
    // needed, toward their tightest to hold them too. Returns the end of the
    // staffs so placed, or -1.
    int CloseUpTo(int i) {
        const int end = ShortTail(i);
        if (end < 0) return -1;
        for (int step = kSteps - 1; step >= 0; --step) {
            int used = 0;
            for (int k = m_start; k < end; ++k) used += Closed(At(k), step);
            if (used >= m_available) continue;
            m_used = 0;
            for (int k = m_start; k < end; ++k) {
                m_plan.height[static_cast<size_t>(k)] = Closed(At(k), step);
                Place(k);
            }
            return end;
        }
        return -1;
    }

    static int Closed(const PageStaff& staff, int step) {
        return staff.tightest + (staff.height - staff.tightest) * step / kSteps;
    }

    // Where the next page starts when staff i does not fit: at i, or
    // earlier when a tune would leave one or two staffs alone on the next
    // page and this one can give it staffs while it keeps three; and before
    // what must stay with the staff that starts it (headings, parts played
    // together), unless that is all this page holds.
    int Turn(int i) const {
        int first = i;
        const int end = ShortTail(i);
        if (end >= 0) {
            int given = first;
            while (given > m_start + 1 && MusicIn(given, end) < PageBreaks::kLeastOnAPage) --given;
            if (MusicIn(given, end) >= PageBreaks::kLeastOnAPage && MusicIn(m_start, given) >= PageBreaks::kLeastOnAPage) {
                first = given;
            }
        }
        while (first - 1 > m_start && At(first - 1).keepWithNext) --first;
        return first;
    }

    const std::vector<PageStaff>& m_staffs;
    const int m_available;
    PagePlan m_plan;
    std::vector<int> m_tuneEnd;
    int m_page = 0;
    int m_start = 0;  // the first staff of the page
    int m_used = 0;
};

}  // namespace

PagePlan PageBreaks::Plan(const std::vector<PageStaff>& staffs, int available) {
    return Breaker(staffs, available).Run();
}

const PagePlan& PagePlanCache::Plan(std::vector<PageStaff> staffs, int available) {
    if (!m_planned || available != m_available || staffs != m_staffs) {
        m_plan = PageBreaks::Plan(staffs, available);
        m_staffs = std::move(staffs);
        m_available = available;
        m_planned = true;
    }
    return m_plan;
}

const PagePlan& PagePlanCache::PlanChanged(const std::vector<std::pair<size_t, PageStaff>>& changed, int available) {
    bool same = m_planned && available == m_available;
    for (const auto& [at, staff] : changed) {
        if (m_staffs[at] == staff) continue;
        m_staffs[at] = staff;
        same = false;
    }
    if (!same) {
        m_plan = PageBreaks::Plan(m_staffs, available);
        m_available = available;
        m_planned = true;
    }
    return m_plan;
}

}  // namespace vantra

#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "score/model/LayoutReach.h"

namespace vantra {

class CStaff;

// One staff as the page breaking takes it; lengths on the paper's scale
// (0.1 mm), so that a page breaks alike at every zoom of the screen and on
// the paper.
struct PageStaff {
    int height = 0;          // as the staff stands, with the room kept above it
    int tightest = 0;        // the least its distances may be closed up to
    bool pageBreak = false;  // asks to start a page
    bool keepWithNext = false;  // a heading, or a part played with the staff under it
    bool music = false;
    bool opensTune = false;  // a tune's title

    bool operator==(const PageStaff&) const = default;

    // The staffs of a score, in order, laid out at zoom: music staffs may
    // close up to kTightestLineSpace, except one right under a heading,
    // whose notes would come nearer to it; titles and texts keep their
    // heights.
    static std::vector<PageStaff> Of(const std::vector<const CStaff*>& staffs, float zoom);
    // One staff of them; underHeading: the staff above it is a title or text.
    static PageStaff OfOne(const CStaff& staff, bool underHeading, float zoom);
    // A length of the paper's scale at zoom, and back.
    static int ToPaper(float length, float zoom);
    static int ToZoom(int length, float zoom);
};

// Where the staffs go: the page of each (from 0) and its height there.
struct PagePlan {
    std::vector<int> page;
    std::vector<int> height;
    int pages = 0;
};

// The one rule that breaks a score into pages, for the screen, the printed
// page, the PDF and the renderer alike. Pages are filled: a staff goes on
// the page while the page's used height stays below the page height, and
// one that reaches it starts the next page (so does a staff that asks for a
// page break). A heading (a tune's title, a part's heading, an inline text)
// never stays alone at the foot of a page: it goes over with the staff under
// it, as does a staff whose part is played with the staff under it. A tune
// that would leave only one or two of its staffs for the next page (its
// last, or the one where the next tune begins) first has the staffs of the
// page closed up, evenly and no more than needed, toward their tightest to
// hold them; when even that is not enough, the page gives the next one
// staffs of the tune so that it starts with three, as long as it keeps
// three itself.
class PageBreaks {
public:
    // The least line space a music staff is closed up to, in 0.1 mm: the
    // least the page setup offers for a staff's line space.
    static constexpr int kTightestLineSpace = 210;
    // The music staffs of a tune a page turn leaves together at least.
    static constexpr int kLeastOnAPage = 3;

    static PagePlan Plan(const std::vector<PageStaff>& staffs, int available);
};

// The plan of the staffs last asked for, kept while they and the page's
// height stay as they were: the screen asks at every repaint, and a score
// changes its layout far less often than it is painted.
class PagePlanCache {
public:
    const PagePlan& Plan(std::vector<PageStaff> staffs, int available);
    // The plan of the staffs last asked for with those at the places given
    // made anew (the others as they were): planned again only when one of
    // them comes out otherwise. Only after a plan.
    const PagePlan& PlanChanged(const std::vector<std::pair<size_t, PageStaff>>& changed, int available);
    bool Planned() const { return m_planned; }

    // What the screen drawing took the staffs from, kept with the plan: the
    // staffs in order, where each stands, the zoom and the score's reach
    // read, so that a drawing after an edit makes anew only the items of
    // the staffs the edit reached.
    struct Source {
        KeptOrder order;
        float zoom = 0.0f;
        uint64_t readAt = 0;  // 0: nothing kept
    };
    Source source;

private:
    std::vector<PageStaff> m_staffs;
    int m_available = 0;
    bool m_planned = false;
    PagePlan m_plan;
};

}  // namespace vantra

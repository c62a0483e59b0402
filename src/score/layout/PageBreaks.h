#pragma once

#include <vector>

namespace vantra {

class CStaff;

// One staff as the page breaking takes it; lengths on the paper's scale
// (0.1 mm), so that a page breaks alike at every zoom of the screen and on
// the paper.
struct PageStaff {
    int height = 0;          // as the staff stands
    int tightest = 0;        // the least its distances may be closed up to
    bool pageBreak = false;  // asks to start a page
    bool keepWithNext = false;  // a heading, or a part played with the staff under it
    bool music = false;
    bool opensTune = false;  // a tune's title

    // The staffs of a score, in order, laid out at zoom: music staffs may
    // close up to kTightestLineSpace, except one right under a heading,
    // whose notes would come nearer to it; titles and texts keep their
    // heights.
    static std::vector<PageStaff> Of(const std::vector<const CStaff*>& staffs, float zoom);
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
// it, as does a staff whose part is played with the staff under it. A score
// whose last page would hold only one or two staffs of a tune begun earlier
// first has its music staffs closed up, evenly and no more than needed,
// toward their tightest; when even that leaves them alone, the page before
// gives up staffs so that the last one holds three.
class PageBreaks {
public:
    // The least line space a music staff is closed up to, in 0.1 mm: the
    // least the page setup offers for a staff's line space.
    static constexpr int kTightestLineSpace = 210;

    static PagePlan Plan(const std::vector<PageStaff>& staffs, int available);

    // Whether the plan's last page holds only one or two music staffs and
    // no tune's title, after earlier pages; such a page is kept only where
    // its first staff asks for the page break.
    static bool LeavesStaffsAlone(const std::vector<PageStaff>& staffs, const PagePlan& plan);

private:
    static PagePlan Fill(const std::vector<PageStaff>& staffs, const std::vector<int>& heights, int available,
                         int forcedBreak);
    static bool ShortLastPage(const std::vector<PageStaff>& staffs, const PagePlan& plan);
    static int FirstOfPage(const PagePlan& plan, int page);
};

}  // namespace vantra

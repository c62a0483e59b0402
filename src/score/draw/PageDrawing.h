#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Point.h"
#include "platform/Rect.h"
#include "score/model/CStaff.h"

namespace vantra {

class CStaff;
class CVantraDoc;
struct PagePlan;
class PagePlanCache;
class Surface;

// What a screen drawing's walk down the staffs left on each staff, kept
// from one drawing to the next: the walk numbers every staff, gives it its
// page and marks its tune's first line from what the staffs above it
// carried down, and a drawing needs to walk no further than the last staff
// it draws when the staffs after it would come out as they stand. That
// holds when what entered the first staff it passes by is what entered it
// the last time the walk went on to the end (or was found so), the staffs
// from there on are the same, unchanged since (the score's reach names
// none of them) and on the same pages, and no drum line among them looks
// back to a line above for a roll tied into it.
struct ScreenWalk {
    // What the walk carries into a staff from the staffs above it.
    struct Carry {
        const CStaff* staff = nullptr;
        const CStaff* previous = nullptr;
        int staffCount = 0;
        int previousPart = 0;
        bool previousShowsTime = false;
        bool drumsFromHere = false;  // a drum line at this staff or after it
        int tallestFromHere = 0;     // the height of the tallest staff from this one on
        TuneOpening opening;
    };
    std::vector<Carry> carries;  // each staff's, in the list's order
    std::vector<int> pages;      // each staff's page
    std::unordered_map<const CStaff*, size_t> index;
    uint64_t generation = 0;  // the score's reach read, 0 before the first walk
    int printState = 0;
};

// Draws a score document: all its staffs on screen with page headers,
// footers, staff frames and page-break lines, or one printed page. On the
// way it numbers the staffs within their tune and part group, gives each
// staff its page, and carries ties and slurs from one line of a part to the
// next line of the same part.
class PageDrawing {
public:
    // plans, when given, keeps the screen's page breaks from one drawing to
    // the next while the staffs stay as they are.
    // walk, when given, keeps what the screen's walk down the staffs
    // carried, so that a drawing stops after the last staff it draws.
    explicit PageDrawing(CVantraDoc& doc, PagePlanCache* plans = nullptr, ScreenWalk* walk = nullptr)
        : m_doc(doc), m_plans(plans), m_walk(walk) {}

    // Which staffs a picture of some staffs shows.
    using StaffFilter = std::function<bool(const CStaff&)>;

    // The score view: every staff whose rectangle the surface can show.
    // With only, the staffs it accepts alone are drawn, as the view draws
    // them but without the pages' headers, footers, staff frames and break
    // lines (a picture of them for other programs).
    void DrawPages(Surface& surface, const StaffFilter& only = {});
    // One page (1-based) of a print job; the page's first staff lands at the
    // top of the printable rectangle, moved by origin. Pages printed in
    // order by one drawing each go on from where the page before stopped,
    // so that printing a score costs what its staffs do, not its pages
    // times its staffs; the score must not change between them.
    void PrintPage(Surface& surface, int page, Point origin = {});
    // Counts the pages as the screen drawing does and gives each staff its
    // page number; returns the number of pages. Printing needs it first.
    int NumberPages();

private:
    // The page (from 1) of each staff, in the list's order.
    std::vector<int> StaffPages() const;
    const PagePlan* ReachedPlan(float zoom, int available) const;
    void KeepPlanSource(std::vector<const CStaff*> staffs, float zoom) const;
    void PrepareStaff(CStaff& staff, int& staffCount, const CStaff* previous);
    void SetUpCarries(CStaff& staff);
    void RememberPart(CStaff& staff);
    // The key of a staff's part: its part number and its kind.
    static std::pair<int, int> PartOf(const CStaff& staff);
    void DrawHeader(Surface& surface, const Rect& frame, int page);
    void DrawFooter(Surface& surface, const Rect& frame, int page);
    void DrawStaffFrame(Surface& surface, const CStaff& staff, bool breakLine);
    Rect FirstPageFrame() const;

    // Where the walk down the staffs for the last printed page stopped.
    struct PrintWalk {
        int page = 0;                       // the page printed; 0 for none
        ObjectList<CStaff>::Position next;  // the first staff of a later page
        int staffCount = 0;
        const CStaff* previous = nullptr;
        TuneOpening opening;
    };

    // Whether the walk may stop before the staff at index, the carry that
    // enters it being carry: see ScreenWalk.
    bool RestStandsAsItIs(size_t index, const ScreenWalk::Carry& carry, const std::vector<int>& pages) const;
    void KeepWalk(ScreenWalk& walk, const std::vector<int>& pages, size_t walked);
    // The tests' check of a walk that could have stopped at index: the
    // staffs after it must come out of the walk as they stood, none drawn.
    struct StaffMarks {
        int staffNumber, partIndex, pageNumber;
        uint16_t flags;
        uint8_t rollTiedIn;
        bool operator==(const StaffMarks&) const = default;
    };
    static StaffMarks MarksOf(const CStaff& staff);

    CVantraDoc& m_doc;
    PagePlanCache* m_plans = nullptr;
    ScreenWalk* m_walk = nullptr;
    std::map<std::pair<int, int>, CStaff*> m_parts;
    TuneOpening m_opening;
    PrintWalk m_printWalk;
};

}  // namespace vantra

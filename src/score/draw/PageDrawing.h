#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/Point.h"
#include "platform/Rect.h"
#include "score/model/CStaff.h"

namespace vantra {

class CStaff;
class CVantraDoc;
class PagePlanCache;
class Surface;

// Draws a score document: all its staffs on screen with page headers,
// footers, staff frames and page-break lines, or one printed page. On the
// way it numbers the staffs within their tune and part group, gives each
// staff its page, and carries ties and slurs from one line of a part to the
// next line of the same part.
class PageDrawing {
public:
    // plans, when given, keeps the screen's page breaks from one drawing to
    // the next while the staffs stay as they are.
    explicit PageDrawing(CVantraDoc& doc, PagePlanCache* plans = nullptr) : m_doc(doc), m_plans(plans) {}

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

    CVantraDoc& m_doc;
    PagePlanCache* m_plans = nullptr;
    std::map<std::pair<int, int>, CStaff*> m_parts;
    TuneOpening m_opening;
    PrintWalk m_printWalk;
};

}  // namespace vantra

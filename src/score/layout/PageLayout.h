#pragma once

#include <cstdint>

#include "platform/Rect.h"
#include "score/layout/PageLayoutFields.h"
#include "score/layout/StaffLayoutContext.h"

namespace vantra {

class CStaff;

// Places a score's staffs one below another down the pages: stacks a run of
// staffs into a layout rectangle, optionally copies the document's default
// staff format into them (under the apply mask), rescales them, breaks them
// into pages and makes every staff re-fit its bars.
class PageLayout {
public:
    // Apply-mask bits: what a formatting layout copies from the default format.
    static constexpr uint32_t kApplyTimeSignature = 0x001;
    static constexpr uint32_t kApplyLineSpace = 0x002;
    static constexpr uint32_t kApplyStaffFlags = 0x004;
    static constexpr uint32_t kApplyKeyAndKind = 0x008;
    static constexpr uint32_t kApplyLayoutFlags = 0x010;
    static constexpr uint32_t kApplyFonts = 0x020;
    static constexpr uint32_t kApplyInstrument = 0x040;
    static constexpr uint32_t kApplyOptions = 0x080;
    static constexpr uint32_t kApplyNotationsText = 0x100;

    explicit PageLayout(PageLayoutFields fields) : m_doc(fields) {}

    // Lays out the staffs from first (null: the head) to the end of the
    // list; the first count of them are reformatted, rescaled and widened,
    // the others only moved. Returns the number of staffs visited; 0, and
    // nothing changed, when count is 0.
    int LayoutStaffs(CStaff* first, const Rect& oldArea, const Rect& newArea, int count, bool rescale,
                     bool applyFormat, bool paginate);

    // Lays the whole score out again after the zoom, the page view or the
    // page changed: into the page-view or continuous rectangle at the zoom
    // in force, rescaling when oldZoomY differs from it. The printable
    // rectangle becomes the new area.
    int RelayoutScore(float oldZoomY);

    // Rescales the next runs by the zoom's change alone (new over old zoom)
    // instead of by the areas' heights: staffs moved between views or to
    // the paper keep their sizes and distances whatever the areas around
    // them (the continuous view has no header or footer band).
    void RescaleByZoom(float oldZoomY) { m_rescaleFromZoom = oldZoomY; }

    // Spreads the staff's bars over it again by what their notes need, as
    // after an edit (a staff that aligns its bars takes the positions of
    // the staff above).
    void SpreadBars(CStaff& staff);
    // The same, at the zoom in force, for every music staff whose bars all
    // share their line by their notes (none sized by hand) and were
    // measured: staffs brought from another zoom are set again from their
    // measures instead of keeping edges scaled (and rounded) twice.
    void SpreadMeasuredStaffs();

    // The rectangles of the page geometry (0.1 mm times the zoom).
    Rect Paper() const;
    Rect MarginRect() const;
    Rect Body() const;
    Rect PageViewArea() const;
    Rect ContinuousArea() const;
    Rect ZoomedPageRect() const;

    StaffLayoutContext Context() const { return {&m_doc.staffs, m_doc.scaleY, m_doc.printRect}; }
    PageLayoutFields& Fields() { return m_doc; }

private:
    struct Run;
    // What shaping a staff of the run leaves for placing it.
    struct StaffSteps {
        bool inRun = false;
        bool timeSignatureApplied = false;
        bool alignBarsSet = false;
    };

    Run StartRun(const Rect& oldArea, const Rect& newArea, int count) const;
    StaffSteps ShapeStaff(CStaff& staff, Run& run);
    void PlaceStaff(CStaff& staff, const StaffSteps& steps, Run& run);
    void ApplyFormat(CStaff& staff, Run& run);
    void ApplyTimeAndLineSpace(CStaff& staff, uint32_t mask);
    void ApplyStaffFlags(CStaff& staff, Run& run);
    void ApplyPartGroupRules(CStaff& staff, Run& run);
    void ApplyKeyAndKind(CStaff& staff);
    void ApplyFirstBarRules(CStaff& staff);
    void ApplyLayoutFlags(CStaff& staff, Run& run);
    void ApplyTexts(CStaff& staff, uint32_t mask);
    void Rescale(CStaff& staff, const Run& run);
    void WidenAndGroup(CStaff& staff, Run& run);
    void PlaceVertically(CStaff& staff, const Run& run);
    void Paginate(CStaff& staff, Run& run);
    int PaperPageLimit(int pageLimit) const;
    void RelayoutBarsOfGroup(CStaff& staff, const Run& run);

    PageLayoutFields m_doc;
    float m_rescaleFromZoom = 0.0f;
};

}  // namespace vantra

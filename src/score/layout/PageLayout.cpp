#include "score/layout/PageLayout.h"

#include <cmath>
#include <vector>

#include "score/document/ScaleWord.h"
#include "score/layout/PageBreaks.h"
#include "score/model/CStaff.h"
#include "score/model/LayoutReach.h"

namespace vantra {

namespace {

constexpr uint16_t kKeepOwnFlags = 0x1C9;
constexpr uint16_t kTakeDefaultFlags = 0xFEB6;
constexpr uint16_t kLayoutFlags = CStaff::kFlagManualFormat | CStaff::kFlagEqualWidthBars | CStaff::kFlagAlignBars;

int Truncate(float value) { return static_cast<int>(value); }

void SetStaffFlag(CStaff& staff, uint16_t mask, bool on) {
    staff.m_flags = static_cast<uint16_t>(on ? (staff.m_flags | mask) : (staff.m_flags & ~mask));
}

// The bottom a line spacing gives a staff whose top is top, cut toward the
// top as the layout cuts; a spacing scaled to a zoom and back, a hair off
// its whole value, counts as that value instead of losing a unit.
int BottomBelow(int top, float lineSpace) {
    constexpr double kHair = 1e-3;
    const double exact = static_cast<double>(top) - static_cast<double>(lineSpace);
    const double whole = std::round(exact);
    return std::fabs(exact - whole) < kHair ? static_cast<int>(whole) : static_cast<int>(exact);
}

// Moves the staff vertically so that its top is at top.
void MoveTopTo(CStaff& staff, int top) { staff.m_rect.OffsetRect(0, top - staff.m_rect.top); }

}  // namespace

// The state carried from staff to staff while a run is laid out.
struct PageLayout::Run {
    Rect oldArea;
    Rect newArea;
    int count = 0;
    bool rescale = false;
    bool applyFormat = false;
    bool paginate = false;
    float ratio = 1.0f;
    int pageLimit = 0;
    int mirrorShift = 0;
    int pageStep = 0;
    int index = 0;
    CStaff* previous = nullptr;
    bool previousContinues = false;
    // Formatting works on a copy of the default flags: a title staff in the
    // run ends grouping for the rest of the run, not in the user's defaults.
    uint16_t defaultFlags = 0;
    bool timeSignatureApplied = false;
    bool alignBarsSet = false;
    PagePlan plan;
    std::vector<int> natural;  // each staff's own height on the paper's scale
};

int PageLayout::LayoutStaffs(CStaff* first, const Rect& oldArea, const Rect& newArea, int count, bool rescale,
                             bool applyFormat, bool paginate) {
    if (count == 0) return 0;
    if (m_doc.reach != nullptr) m_doc.reach->ReportWhole();
    Run run = StartRun(oldArea, newArea, count);
    run.rescale = rescale;
    run.applyFormat = applyFormat;
    run.paginate = paginate;
    if (paginate) m_doc.lastPageIndex = 0;

    auto pos = first != nullptr ? m_doc.staffs.Find(first) : m_doc.staffs.GetHeadPosition();
    if (!pos) return 0;
    // The staff before the run decides whether the run's first staff
    // continues a part group.
    auto before = pos;
    m_doc.staffs.GetPrev(before);
    CStaff* const previous = before ? m_doc.staffs.GetAt(before) : nullptr;
    std::vector<CStaff*> staffs;
    while (pos) {
        CStaff* staff = m_doc.staffs.GetNext(pos);
        if (staff != nullptr) staffs.push_back(staff);
    }

    // First every staff takes its format, size and width; then, their
    // heights known, the pages are planned and the staffs placed on them.
    run.previous = previous;
    run.previousContinues = previous != nullptr && previous->IsContinuedByNext();
    std::vector<StaffSteps> steps;
    steps.reserve(staffs.size());
    for (CStaff* staff : staffs) steps.push_back(ShapeStaff(*staff, run));
    if (paginate) {
        const std::vector<const CStaff*> placed(staffs.begin(), staffs.end());
        const std::vector<PageStaff> items = PageStaff::Of(placed, m_doc.scaleY);
        for (const PageStaff& item : items) run.natural.push_back(item.height);
        run.plan = PageBreaks::Plan(items, PaperPageLimit(run.pageLimit));
    }
    run.previous = previous;
    run.index = 0;
    for (size_t i = 0; i < staffs.size(); ++i) PlaceStaff(*staffs[i], steps[i], run);
    return run.index;
}

// The steps of the run's staffs before they are placed: formatting or
// rescaling, and widening.
PageLayout::StaffSteps PageLayout::ShapeStaff(CStaff& staff, Run& run) {
    StaffSteps steps;
    run.timeSignatureApplied = false;
    run.alignBarsSet = false;
    steps.inRun = run.index < run.count;
    if (steps.inRun) {
        if (run.applyFormat) {
            ApplyFormat(staff, run);
        } else if (run.rescale) {
            Rescale(staff, run);
        }
        WidenAndGroup(staff, run);
    }
    steps.timeSignatureApplied = run.timeSignatureApplied;
    steps.alignBarsSet = run.alignBarsSet;
    run.previous = &staff;
    run.previousContinues = staff.IsContinuedByNext();
    ++run.index;
    return steps;
}

// Every staff is placed under the one before, given its page, and re-fits
// its bars.
void PageLayout::PlaceStaff(CStaff& staff, const StaffSteps& steps, Run& run) {
    PlaceVertically(staff, run);
    if (run.paginate) Paginate(staff, run);
    staff.RefitBars(run.applyFormat, steps.timeSignatureApplied);
    run.alignBarsSet = steps.alignBarsSet;
    if (steps.inRun) RelayoutBarsOfGroup(staff, run);
    run.previous = &staff;
    ++run.index;
}

PageLayout::Run PageLayout::StartRun(const Rect& oldArea, const Rect& newArea, int count) const {
    Run run;
    run.oldArea = oldArea;
    run.newArea = newArea;
    run.count = count;
    // An old area without height gives nothing to rescale from.
    run.ratio = oldArea.Height() != 0 ? static_cast<float>(newArea.Height()) / static_cast<float>(oldArea.Height()) : 1.0f;
    if (m_rescaleFromZoom > 0.0f) run.ratio = m_doc.scaleY / m_rescaleFromZoom;
    run.pageLimit = newArea.top - newArea.bottom;
    if (m_doc.page.HasMirrorMargins()) {
        run.mirrorShift = Truncate(static_cast<float>(m_doc.page.margins.left - m_doc.page.margins.right) * m_doc.scaleX);
    }
    run.pageStep = m_doc.pageRect.bottom;
    run.defaultFlags = m_doc.defaultFormat.staffFlags;
    return run;
}

void PageLayout::ApplyFormat(CStaff& staff, Run& run) {
    const uint32_t mask = m_doc.formatApplyMask;
    ApplyTimeAndLineSpace(staff, mask);
    if (mask & kApplyStaffFlags) ApplyStaffFlags(staff, run);
    if (mask & kApplyKeyAndKind) ApplyKeyAndKind(staff);
    if (mask & kApplyLayoutFlags) ApplyLayoutFlags(staff, run);
    ApplyTexts(staff, mask);
    run.timeSignatureApplied = (mask & kApplyTimeSignature) != 0;
}

void PageLayout::ApplyTimeAndLineSpace(CStaff& staff, uint32_t mask) {
    const DefaultStaffFormat& format = m_doc.defaultFormat;
    if (mask & kApplyTimeSignature) {
        staff.m_timeSigKind = format.timeSigKind;
        staff.m_beats = format.beats;
        staff.m_beatUnit = format.beatUnit;
        staff.SetAutoFormat(true);
    }
    if (mask & kApplyLineSpace) {
        staff.m_lineSpace = format.lineSpace;
        staff.m_rect.bottom = Truncate(static_cast<float>(staff.m_rect.top) - format.lineSpace);
        staff.m_formatWord = format.formatWord;
        staff.m_minSpaceAbove = format.minSpaceAbove;
    }
}

void PageLayout::ApplyStaffFlags(CStaff& staff, Run& run) {
    staff.m_flags = static_cast<uint16_t>((staff.m_flags & kKeepOwnFlags) | (run.defaultFlags & kTakeDefaultFlags));
    if (staff.IsTitleStaff()) {
        // A title ends the part group: neither the staff before it nor the
        // staffs after it in this run are grouped across it.
        SetStaffFlag(staff, CStaff::kMaskPartGroup | CStaff::kFlagAlignBars, false);
        run.defaultFlags &= static_cast<uint16_t>(~CStaff::kFlagContinuedByNext);
        run.previousContinues = false;
        if (run.previous != nullptr) {
            SetStaffFlag(*run.previous, CStaff::kFlagContinuedByNext, false);
            if (run.index == 1) SetStaffFlag(*run.previous, CStaff::kFlagContinuesGroup, false);
        }
    }
    ApplyPartGroupRules(staff, run);
}

void PageLayout::ApplyPartGroupRules(CStaff& staff, Run& run) {
    if ((run.defaultFlags & CStaff::kFlagContinuedByNext) == 0) return;
    if (run.count > 1 && run.index == run.count - 1) SetStaffFlag(staff, CStaff::kMaskPartGroup, false);
    if (run.index > 0) {
        staff.SetAlignBars(true);
        staff.SetPartGroupHead(run.previous != nullptr ? run.previous->GetPartGroupHead() : nullptr);
    } else {
        staff.SetPartGroupHead(&staff);
    }
}

void PageLayout::ApplyKeyAndKind(CStaff& staff) {
    const DefaultStaffFormat& format = m_doc.defaultFormat;
    if (staff.IsAutoFormat()) ApplyFirstBarRules(staff);
    staff.m_key = format.key;
    if (format.kind >= 3) {
        staff.m_kind = staff.IsTitleStaff() ? CStaff::kKindTitle : CStaff::kKindPipe;
    } else {
        staff.m_kind = format.kind;
    }
    staff.m_tempo = format.tempo;
    staff.m_gracing = format.gracing;
    staff.m_pointing = format.pointing;
    staff.m_beating = format.beating;
}

// Every bar takes the default key; only the first shows clef and time
// signature (on a drum staff the clef only when the staff asks for it), and
// only the first shows the key signature.
void PageLayout::ApplyFirstBarRules(CStaff& staff) {
    const DefaultStaffFormat& format = m_doc.defaultFormat;
    bool firstBar = true;
    for (auto& bar : staff.m_bars) {
        bar->m_key = format.key;
        if (firstBar) {
            bar->m_flags |= 0x1000;
            if (format.kind == CStaff::kKindDrum) {
                bar->SetShowClef((staff.m_options & CStaff::kOptionPercussionClef) != 0);
            } else {
                bar->SetShowTimeSignature(true);
                bar->SetShowClef(true);
            }
        } else {
            bar->SetShowKeySignature(false);
        }
        firstBar = false;
    }
}

void PageLayout::ApplyLayoutFlags(CStaff& staff, Run& run) {
    SetStaffFlag(staff, kLayoutFlags, false);
    staff.SetPartGroupHead(nullptr);
    if (staff.IsTitleStaff()) return;
    staff.m_flags = static_cast<uint16_t>(staff.m_flags | (run.defaultFlags & 0x142));
    run.alignBarsSet = staff.IsAlignBars() != 0;
}

void PageLayout::ApplyTexts(CStaff& staff, uint32_t mask) {
    if (mask & kApplyFonts) {
        for (int i = 0; i < 3; ++i) staff.m_fonts[i] = m_doc.staffFonts[i];
    }
    if (mask & kApplyInstrument) staff.m_instrument = m_doc.defaultFormat.instrument;
    if (mask & kApplyOptions) staff.m_options = m_doc.formatFlags;
    if (mask & kApplyNotationsText) staff.m_titleText = m_doc.notationsText;
}

// A title or text staff's height comes from its texts; one without a line
// spacing of its own takes its height as its line spacing first, so that
// rescaling keeps its height instead of collapsing it.
void PageLayout::Rescale(CStaff& staff, const Run& run) {
    if (staff.IsTitleStaff() && staff.m_lineSpace == 0.0f) {
        staff.m_lineSpace = static_cast<float>(staff.m_rect.top - staff.m_rect.bottom);
    }
    staff.m_lineSpace *= run.ratio;
    staff.m_minSpaceAbove *= run.ratio;
    staff.m_rect.top = run.newArea.top - Truncate(static_cast<float>(run.oldArea.top - staff.m_rect.top) * run.ratio);
    staff.m_rect.bottom = BottomBelow(staff.m_rect.top, staff.m_lineSpace);
}

// A staff that continues a part group shares the group's left and right and
// joins its bar lines to the staff above; any other staff spans the area.
void PageLayout::WidenAndGroup(CStaff& staff, Run& run) {
    if (run.previousContinues && run.previous != nullptr) {
        staff.m_rect.left = run.previous->m_rect.left;
        staff.m_rect.right = run.previous->m_rect.right;
        SetStaffFlag(staff, CStaff::kFlagContinuesGroup, true);
        staff.SetJoinedBarLines(staff.IsAlignBars());
        run.previous->SetJoinedBarLines(staff.GetJoinedBarLines());
    } else {
        if ((staff.m_flags & CStaff::kMaskPartGroup) != CStaff::kFlagContinuedByNext) {
            SetStaffFlag(staff, CStaff::kFlagContinuesGroup, false);
        }
        staff.m_rect.left = run.newArea.left;
        staff.m_rect.right = run.newArea.right;
    }
    staff.m_remeasure = 1;
}

// A staff stands right under the one before it, or as far under it as the
// room it keeps above for its ending brackets.
void PageLayout::PlaceVertically(CStaff& staff, const Run& run) {
    const bool first = run.index == 0 || run.previous == nullptr;
    const int top = first ? run.newArea.top
                          : run.previous->m_rect.bottom - PageStaff::ToZoom(staff.m_roomAbove, m_doc.scaleY);
    MoveTopTo(staff, top);
}

// The staff goes on the page the plan gives it, at the height the plan
// gives it: a music staff may stand closer to the next than its line space
// asks, when that keeps a last page from holding a staff or two alone, and
// takes its line space back when that is no longer so.
void PageLayout::Paginate(CStaff& staff, Run& run) {
    const size_t i = static_cast<size_t>(run.index);
    const float zoom = m_doc.scaleY;
    if (run.plan.height[i] < run.natural[i]) {
        staff.m_rect.bottom = staff.m_rect.top - PageStaff::ToZoom(run.plan.height[i] - staff.m_roomAbove, zoom);
    } else if (!staff.IsTitleStaff() && staff.m_lineSpace > 0.0f) {
        const int bottom = Truncate(static_cast<float>(staff.m_rect.top) - staff.m_lineSpace);
        if (staff.m_rect.bottom > bottom + 1) staff.m_rect.bottom = bottom;
    }
    const int page = run.plan.page[i];
    if (page != m_doc.lastPageIndex) {
        m_doc.lastPageIndex = page;
        const float above = static_cast<float>(m_doc.page.margins.top + m_doc.page.border + m_doc.headerHeight);
        MoveTopTo(staff, run.pageStep * m_doc.lastPageIndex - Truncate(above * zoom));
    }
    staff.m_pageNumber = page + 1;
    if (m_doc.lastPageIndex % 2 == 1) {
        staff.m_rect.left = run.newArea.left - run.mirrorShift;
        staff.m_rect.right = run.newArea.right - run.mirrorShift;
    }
}

// The page height on the paper's scale: the layout area's, which in a view
// is the paper's body with its parts (border, paper, margins, header and
// footer) each cut to whole units at the zoom, a few units either way.
int PageLayout::PaperPageLimit(int pageLimit) const {
    constexpr float kCutUnits = 4.0f;
    const int body = m_doc.page.paperSize.cy - m_doc.page.margins.top - m_doc.page.margins.bottom -
                     m_doc.headerHeight - m_doc.footerHeight;
    const float zoomedBody = static_cast<float>(body) * m_doc.scaleY;
    if (std::fabs(static_cast<float>(pageLimit) - zoomedBody) <= kCutUnits) return body;
    return PageStaff::ToPaper(static_cast<float>(pageLimit), m_doc.scaleY);
}

void PageLayout::RelayoutBarsOfGroup(CStaff& staff, const Run& run) {
    if (!run.applyFormat || (!staff.IsInPartGroup() && !run.alignBarsSet)) return;
    CBar* first = staff.GetFirstBar();
    CBar* last = staff.GetLastBar();
    if (first == nullptr) return;
    const Rect oldExtent(first->m_rect.left, first->m_rect.top, last->m_rect.right, first->m_rect.bottom);
    staff.LayoutBars(Context(), first, oldExtent, staff.m_rect, static_cast<int>(staff.m_bars.GetCount()));
}

// The bars share the line from the staff's left to its right: the last
// bar is taken to the staff's end and a first bar that keeps together with
// the next (which the spread starts at the staff's left) to its start, so
// that the room they share does not depend on where an earlier layout of
// some of them left the ends (a layout of the later bars moves the first
// bar's left by the staff's indent).
void PageLayout::SpreadBars(CStaff& staff) {
    CBar* first = staff.GetFirstBar();
    if (first == nullptr) return;
    staff.GetLastBar()->m_rect.right = staff.m_rect.right;
    if (first->IsKeptTogether()) first->m_rect.left = staff.m_rect.left;
    const Rect extent(first->m_rect.left, staff.m_rect.top, staff.m_rect.right, staff.m_rect.bottom);
    staff.InvalidateLayout();
    staff.LayoutBars(Context(), first, extent, extent, static_cast<int>(staff.m_bars.GetCount()));
}

namespace {

// Whether the staff's bars share their line by their notes alone: none was
// sized by hand, every one with notes has been measured, and some bar was
// (bars never measured have nothing to be set by).
bool IsSpreadByNotes(const CStaff& staff) {
    bool measured = false;
    for (const auto& bar : staff.m_bars) {
        if (!bar->IsAutoSize()) return false;
        if (!bar->HasNoNotes() && bar->m_spacing.Natural() == 0) return false;
        measured = measured || bar->m_spacing.Natural() > 0;
    }
    return measured;
}

}  // namespace

void PageLayout::SpreadMeasuredStaffs() {
    for (auto& staff : m_doc.staffs) {
        if (staff != nullptr && !staff->IsTitleStaff() && !staff->m_bars.IsEmpty() && IsSpreadByNotes(*staff)) {
            SpreadBars(*staff);
        }
    }
}

int PageLayout::RelayoutScore(float oldZoomY) {
    m_doc.pageRect = ZoomedPageRect();
    const Rect area = ScaleWord::IsPageView(m_doc.scaleWord) ? PageViewArea() : ContinuousArea();
    const int count = static_cast<int>(m_doc.staffs.GetCount());
    const int visited = LayoutStaffs(nullptr, m_doc.printRect, area, count, oldZoomY != m_doc.scaleY, false, true);
    m_doc.printRect = area;
    return visited;
}

Rect PageLayout::Paper() const { return {0, 0, m_doc.page.paperSize.cx, -m_doc.page.paperSize.cy}; }

Rect PageLayout::MarginRect() const {
    const Rect paper = Paper();
    const Rect& m = m_doc.page.margins;
    return {paper.left + m.left, paper.top - m.top, paper.right - m.right, paper.bottom + m.bottom};
}

Rect PageLayout::Body() const {
    Rect body = MarginRect();
    body.top -= m_doc.headerHeight;
    body.bottom += m_doc.footerHeight;
    return body;
}

Rect PageLayout::PageViewArea() const {
    const PageSettings& p = m_doc.page;
    const float zx = m_doc.scaleX;
    const float zy = m_doc.scaleY;
    return {Truncate(static_cast<float>(p.border + p.margins.left) * zx),
            Truncate(static_cast<float>(-p.border - p.margins.top - m_doc.headerHeight) * zy),
            Truncate(static_cast<float>(p.border + p.paperSize.cx - p.margins.right) * zx),
            Truncate(static_cast<float>(-p.paperSize.cy - p.border + p.margins.bottom + m_doc.footerHeight) * zy)};
}

Rect PageLayout::ContinuousArea() const {
    const PageSettings& p = m_doc.page;
    const float zx = m_doc.scaleX;
    const float zy = m_doc.scaleY;
    return {Truncate(static_cast<float>(p.border) * zx), Truncate(static_cast<float>(-p.border) * zy),
            Truncate(static_cast<float>(p.border + p.paperSize.cx - p.margins.left - p.margins.right) * zx),
            -Truncate(static_cast<float>(p.border + p.paperSize.cy - p.margins.top - p.margins.bottom) * zy)};
}

Rect PageLayout::ZoomedPageRect() const {
    const Rect page = m_doc.page.PageRect();
    return {Truncate(static_cast<float>(page.left) * m_doc.scaleX), Truncate(static_cast<float>(page.top) * m_doc.scaleY),
            Truncate(static_cast<float>(page.right) * m_doc.scaleX),
            Truncate(static_cast<float>(page.bottom) * m_doc.scaleY)};
}

}  // namespace vantra

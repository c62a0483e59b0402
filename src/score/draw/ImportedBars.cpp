#include "score/draw/ImportedBars.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/draw/BarGeometry.h"
#include "score/draw/GracenoteReach.h"
#include "score/draw/StaffDrawer.h"
#include "score/layout/BarNoteLayout.h"
#include "score/layout/LineFitter.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/layout/StaffLayoutContext.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// The least room after a main note beyond the glyphs, in blanks of the
// music font: enough that a head, its dots and the gracenotes after it
// never touch.
constexpr int kGapInBlanks = 1;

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

// The parts of a bar's natural width that its drawing measured, turned
// from the measuring surface's units into the staff's: the bar distribution
// compares them with the bars' widths, and paper units on a staff laid out
// at a smaller zoom would overfill its line.
void NaturalWidthToStaffUnits(CBar& bar, const Units& units) {
    bar.m_fixedWidth = units.Staff(bar.m_fixedWidth);
    bar.m_firstNoteX = units.Staff(bar.m_firstNoteX);
    bar.m_endMargin = units.Staff(bar.m_endMargin);
}

void DrawUnseen(CVantraDoc& doc, CStaff& staff, Surface& measuring) {
    measuring.SaveState();
    staff.InvalidateLayout();
    staff.Draw(&doc, measuring, 0, 0, false);
    measuring.RestoreState();
}

// The zoom of the staff units the bars' natural widths are left in.
float MeasuredZoom(const CVantraDoc& doc) {
    return doc.m_scaleY > 0.0f ? doc.m_scaleY : 1.0f;
}

// Draws the staff without output, which lays its bars' notes out, and
// returns what each bar needs, in the staff's units: its natural width and
// a blank and a twenty-fifth to spare, for the glyphs of a screen at other
// zooms, which do not scale quite in proportion. The bars' measured natural
// widths are left in the staff's units.
std::vector<BarNeed> Measure(CVantraDoc& doc, CStaff& staff, Surface& measuring) {
    DrawUnseen(doc, staff, measuring);
    const Units units = Units::Of(doc, measuring);
    const int blank = BarGeometry::MeasureMusicFont(doc, staff, measuring).blank;
    std::vector<BarNeed> needs;
    for (const auto& bar : staff.m_bars) {
        int notes = 0;
        for (const auto& note : bar->m_notes) {
            if (!note->IsGraceNote() && !note->IsNonNote() && BarNoteLayout::IsLaidOut(*note, &staff)) ++notes;
        }
        const int natural = bar->GetNaturalWidth() + bar->GetNaturalWidth() / 25 + blank;
        needs.push_back({units.Staff(natural), bar->m_filledTicks, notes});
        NaturalWidthToStaffUnits(*bar, units);
    }
    return needs;
}

// What the clef, key and time signature of the staff's first bar add to it,
// in the staff's units once measured.
int HeaderExtra(const CStaff& staff) {
    if (staff.m_bars.GetCount() < 2) return 0;
    auto pos = staff.m_bars.GetHeadPosition();
    const CBar* first = staff.m_bars.GetNext(pos);
    const CBar* second = staff.m_bars.GetNext(pos);
    return std::max(0, first->m_firstNoteX - second->m_firstNoteX);
}

// Moves the bars from each start on (after the first) into a staff of its
// own placed below the staff; returns the staffs of the line, in order.
std::vector<CStaff*> Split(CVantraDoc& doc, CStaff& staff, const std::vector<int>& starts) {
    std::vector<CStaff*> lines{&staff};
    if (starts.size() < 2) return lines;
    std::vector<std::unique_ptr<CBar>> bars;
    while (!staff.m_bars.IsEmpty()) bars.push_back(staff.m_bars.RemoveHead());
    const CBar* model = bars.front().get();
    const bool showsClef = model->ShowsClef() != 0;
    const bool showsKey = model->ShowsKeySignature() != 0;
    auto pos = doc.m_staffs.Find(&staff);
    for (size_t line = 0; line < starts.size(); ++line) {
        CStaff* target = &staff;
        if (line > 0) {
            auto copy = std::make_unique<CStaff>(staff);
            copy->m_bars.RemoveAll();
            copy->m_flags &= static_cast<uint16_t>(~(CStaff::kFlagFirstTimeSignature | CStaff::kFlagPageBreak));
            target = copy.get();
            pos = doc.m_staffs.InsertAfter(pos, std::move(copy));
            lines.push_back(target);
        }
        const size_t end = line + 1 < starts.size() ? static_cast<size_t>(starts[line + 1]) : bars.size();
        for (size_t i = static_cast<size_t>(starts[line]); i < end; ++i) {
            bars[i]->SetStaff(target);
            target->m_bars.AddTail(std::move(bars[i]));
        }
        if (line > 0 && !target->IsAutoFormat()) {
            // A staff formatted by hand shows at its line start what the first line did.
            CBar* first = target->GetFirstBar();
            first->SetShowClef(showsClef);
            first->SetShowKeySignature(showsKey);
        }
    }
    return lines;
}

// Sets the bars of a line edge to edge from start to the staff's right.
void SetWidths(CStaff& staff, int start, const std::vector<BarNeed>& needs) {
    const std::vector<int> widths = LineFitter::Share(needs, staff.m_rect.right - start);
    int x = start;
    size_t i = 0;
    for (auto& bar : staff.m_bars) {
        bar->m_rect.left = x;
        x += widths[i++];
        bar->m_rect.right = x;
    }
    staff.m_savedLeft = staff.m_rect.left;
    staff.m_savedRight = staff.m_rect.right;
    staff.InvalidateLayout();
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

// How far the gracenotes of the staff reach above its rectangle, with the
// texts set above the staff that are lifted over them, in the measuring
// surface's units (the notes were last laid out on it).
int GracenoteReachAbove(const CVantraDoc& doc, const CStaff& staff, Surface& measuring) {
    const float g = static_cast<float>(BarGeometry::MeasureMusicFont(doc, staff, measuring).cell) / 20.0f;
    // The bars stand at the staff's top: offsets from it are the layout's own.
    const auto top = GracenoteReach::Top(staff, 0, -staff.m_rect.top, INT_MIN / 2, INT_MAX / 2, g);
    if (!top) return 0;
    int reach = std::max(0, *top);
    bool textAbove = false;
    for (const auto& bar : staff.m_bars) {
        for (const auto& note : bar->m_notes) textAbove = textAbove || (!note->m_text.empty() && note->m_text[0] != '_');
    }
    if (textAbove) {
        const float scale = measuring.IsPrinting() ? 1.0f : doc.m_scaleY;
        const int annotation = std::abs(staff.m_fonts[CStaff::kFontAnnotation].logFont.height) * 254 / 72;
        reach += static_cast<int>(static_cast<float>(annotation) * scale * 1.3f + g);
    }
    return reach;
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

}  // namespace

void ImportedBars::MeasureAll(CVantraDoc& doc, Surface& measuring) {
    for (auto& staff : doc.m_staffs) {
        if (staff != nullptr) MeasureStaff(doc, *staff, measuring);
    }
    doc.m_barsMeasuredAt = MeasuredZoom(doc);
}

void ImportedBars::MeasureStaff(CVantraDoc& doc, CStaff& staff, Surface& measuring) {
    if (!staff.IsTitleStaff() && !staff.m_bars.IsEmpty()) DrawUnseen(doc, staff, measuring);
}

bool ImportedBars::FitOnce(CVantraDoc& doc, Surface& measuring) {
    if (doc.m_imported == 0) return false;
    doc.m_imported = 0;
    doc.m_barsMeasuredAt = MeasuredZoom(doc);
    PageLayout layout(PageLayoutFields::Of(doc));
    const StaffLayoutContext context = layout.Context();
    std::vector<CStaff*> staffs;
    for (auto& staff : doc.m_staffs) staffs.push_back(staff.get());
    bool moved = false;
    for (CStaff* staff : staffs) {
        if (staff == nullptr || staff->IsTitleStaff() || staff->m_bars.IsEmpty()) continue;
        if (staff->IsInPartGroup() || staff->IsAlignBars()) {
            SpreadInPlace(doc, *staff, measuring, context);
            continue;
        }
        const std::vector<BarNeed> needs = Measure(doc, *staff, measuring);
        const Units units = Units::Of(doc, measuring);
        const LineFitter fitter(units.Staff(kGapInBlanks * BarGeometry::MeasureMusicFont(doc, *staff, measuring).blank),
                                HeaderExtra(*staff));
        const int start = staff->GetFirstBar()->m_rect.left;
        const std::vector<int> starts = fitter.BreakLines(needs, staff->m_rect.right - start);
        const std::vector<CStaff*> lines = Split(doc, *staff, starts);
        moved = moved || lines.size() > 1;
        for (CStaff* line : lines) SetWidths(*line, start, Measure(doc, *line, measuring));
    }
    // Titles and texts, once the music below them is set.
    for (auto pos = doc.m_staffs.GetHeadPosition(); pos;) {
        CStaff* staff = doc.m_staffs.GetNext(pos);
        if (staff == nullptr || !staff->IsTitleStaff()) continue;
        const CStaff* below = pos ? doc.m_staffs.GetAt(pos) : nullptr;
        const int reach = below != nullptr && !below->IsTitleStaff() ? GracenoteReachAbove(doc, *below, measuring) : 0;
        staff->m_textClearance = static_cast<int32_t>(static_cast<float>(reach) * Units::Of(doc, measuring).toUnzoomed);
        moved = GrowTitle(doc, *staff, measuring) || moved;
    }
    if (moved) {
        doc.NumberBars();
        const int count = static_cast<int>(doc.m_staffs.GetCount());
        layout.LayoutStaffs(nullptr, doc.m_printRect, doc.m_printRect, count, false, false,
                            ScaleWord::IsPageView(doc.m_scaleWord));
    }
    return true;
}

}  // namespace vantra

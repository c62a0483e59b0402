// The staff's bar commands for the score view: inserting a bar at a point
// and editing the settings of a run of bars at once.

#include <algorithm>
#include <memory>

#include "score/edit/PropertySheets.h"
#include "score/edit/ScoreEditView.h"
#include "score/layout/StaffLayoutContext.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// Command ids that InsertBars compares against; kInsertNewBar opens the property sheet on the
// fresh bar before placing it, while kInsertNewBarDirect places it without asking.
constexpr int kInsertNewBar = 32850;
constexpr int kInsertNewBarDirect = 32951;
constexpr int kInsertGivenBar = 32859;
constexpr int kBarProperties = 32960;
// Flags for bars built by MakeNewBar; its 0x3000 bits are the same mask that
// CopyBarSettingsForward carries from the first bar to later ones.
constexpr uint32_t kNewBarFlags = 0x3002;

// Where a device point falls among the staff's bars.
struct BarPlace {
    // Null when the point lies inside no bar; PlaceNewBar and PlaceGivenBar test it first.
    CBarList::Position hit;
    bool after = false;             // the point lies right of the hit bar's middle
    // Together with previousDeviceRight, this gives the left edge for a bar inserted into a gap.
    CBarList::Position previous;    // the last bar passed left of the point
    int previousDeviceRight = 0;
    // The hit bar, the first bar starting right of the point, or the staff's last bar when the
    // point lies past them all; null only for a staff with no bars.
    CBar* lastVisited = nullptr;
    Rect lastVisitedDevice;
};

// Walks the bars left to right and stops at the first bar holding the point or starting right of
// it; as a side effect the first bar always gets kFlagAutoSize.
BarPlace FindBarPlace(CStaff& staff, const ScoreEditView& view, Point point) {
    BarPlace place;
    bool first = true;
    for (auto pos = staff.m_bars.GetHeadPosition(); pos;) {
        const auto here = pos;
        CBar* bar = staff.m_bars.GetNext(pos);
        if (first) bar->m_flags |= CBar::kFlagAutoSize;
        first = false;
        // Normalized so the edges compare in order even when the mapping to device space reverses
        // an axis.
        const Rect device = view.LogicalToDevice(bar->m_rect).Normalized();
        place.lastVisited = bar;
        place.lastVisitedDevice = device;
        if (device.PtInRect(point)) {
            place.hit = here;
            // E.g. device left 100 and width 40 give a middle of 120, so x 121 counts as after and
            // x 120 as before.
            place.after = point.x > device.left + device.Width() / 2;
            return place;
        }
        // The point sits in a gap before this bar: previous holds the bar to its left and
        // lastVisited this one.
        if (point.x < device.left) return place;
        place.previous = here;
        place.previousDeviceRight = device.right;
    }
    return place;
}

// Halves the hit bar: the new bar takes the half on the point's side.
void SplitHitBar(CStaff& staff, const BarPlace& place, std::unique_ptr<CBar> bar) {
    CBar* hit = staff.m_bars.GetAt(place.hit);
    // The split is in logical units; the hit bar keeps the half away from the point.
    const int middle = hit->m_rect.left + hit->m_rect.Width() / 2;
    bar->m_rect = hit->m_rect;
    if (place.after) {
        bar->m_rect.left = middle;
        hit->m_rect.right = middle;
        staff.InsertBarAfter(place.hit, std::move(bar));
    } else {
        bar->m_rect.right = middle;
        hit->m_rect.left = middle;
        bar->SetStaff(&staff);
        staff.m_bars.InsertBefore(place.hit, std::move(bar));
    }
}

void PlaceNewBar(CStaff& staff, const ScoreEditView& view, const StaffLayoutContext& context, const BarPlace& place,
                 std::unique_ptr<CBar> bar) {
    if (place.hit) {
        SplitHitBar(staff, place, std::move(bar));
    } else if (place.previous) {
        Rect device = place.lastVisitedDevice;
        // With a gap, the new bar fills it exactly (previous right 300, next left 340 gives
        // 300..340); otherwise it takes lastVisited's width from the previous bar's right edge.
        const bool gap = place.lastVisitedDevice.left > place.previousDeviceRight;
        const int width = place.lastVisitedDevice.Width();
        device.left = place.previousDeviceRight;
        device.right = gap ? place.lastVisitedDevice.left : device.left + width;
        const Rect logical = view.DeviceToLogical(device);
        // min and max restore left-to-right order if the device-to-logical mapping flips x.
        bar->m_rect.left = std::min(logical.left, logical.right);
        bar->m_rect.right = std::max(logical.left, logical.right);
        staff.InsertBarAfter(place.previous, std::move(bar));
    } else {
        // Reached when the point lies left of the first bar or the staff is empty: the bar runs
        // from the print area's left to the first bar, or to the staff's right.
        bar->m_rect.left = context.printRect.left;
        bar->m_rect.right = place.lastVisited != nullptr ? place.lastVisited->m_rect.left : staff.m_rect.right;
        bar->SetStaff(&staff);
        staff.m_bars.AddHead(std::move(bar));
    }
}

void PlaceGivenBar(CStaff& staff, const StaffLayoutContext& context, const BarPlace& place, std::unique_ptr<CBar> bar) {
    // The given bar keeps its own width; e.g. previous right 700, width 200 and print right 850
    // give 700..850.
    const int width = bar->m_rect.Width();
    bar->m_rect.top = staff.m_rect.top;
    bar->m_rect.bottom = staff.m_rect.bottom;
    if (place.hit) {
        SplitHitBar(staff, place, std::move(bar));
    } else if (place.previous) {
        const CBar* previous = staff.m_bars.GetAt(place.previous);
        bar->m_rect.left = previous->m_rect.right;
        bar->m_rect.right = std::min(bar->m_rect.left + width, context.printRect.right);
        staff.InsertBarAfter(place.previous, std::move(bar));
    } else {
        bar->m_rect.left = staff.m_rect.left;
        bar->m_rect.right = staff.m_rect.left + width;
        bar->SetStaff(&staff);
        staff.m_bars.AddHead(std::move(bar));
    }
}

// Only a starting rectangle; PlaceNewBar overwrites the horizontal edges on every path except a
// split, which copies the hit bar's rectangle.
std::unique_ptr<CBar> MakeNewBar(CStaff& staff, const BarPlace& place) {
    const Rect r = place.lastVisited != nullptr ? place.lastVisited->m_rect : staff.m_rect;
    auto bar = std::make_unique<CBar>(&staff, r.left, staff.m_rect.top, r.right, staff.m_rect.bottom, kNewBarFlags, 1);
    bar->SetShowKeySignature(false);
    return bar;
}

}  // namespace

int CStaff::InsertBars(ScoreEditView& view, PropertySheets& sheets, const StaffLayoutContext& context, int command,
                       Point& point, std::unique_ptr<CBar> bar) {
    const BarPlace place = FindBarPlace(*this, view, point);
    if (bar != nullptr && !bar->HasOwnSettings()) {
        bar->SetStaff(this);
        bar->CopyStaffSoundSettings();
    }
    CBar* inserted = nullptr;
    int result = 1;
    if (command == kInsertNewBar || command == kInsertNewBarDirect) {
        std::unique_ptr<CBar> fresh = MakeNewBar(*this, place);
        // A cancelled sheet returns 0 before remeasure is flagged, and the fresh bar is destroyed
        // unplaced.
        if (command == kInsertNewBar && !sheets.EditBarProperties(*fresh)) {
            view.SetCurrentBar(nullptr);
            view.SetCurrentNote(nullptr);
            return 0;
        }
        inserted = fresh.get();
        PlaceNewBar(*this, view, context, place, std::move(fresh));
    } else if (command == kInsertGivenBar && bar != nullptr) {
        inserted = bar.get();
        PlaceGivenBar(*this, context, place, std::move(bar));
        // The reference point moves two device units right of the inserted bar's top-right corner.
        point = view.LogicalToDevice(Point(inserted->m_rect.right, inserted->m_rect.top));
        point.x += 2;
    } else if (command == kBarProperties) {
        // Edits the hit bar or the nearest bar right of the point; 0 when the staff is empty or
        // the sheet is cancelled.
        result = place.lastVisited != nullptr && sheets.EditBarProperties(*place.lastVisited) ? 1 : 0;
        inserted = place.lastVisited;
    }
    // Every path that reaches here, including an unmatched command, flags remeasure and returns 1
    // unless the properties edit failed.
    m_remeasure = 1;
    view.SetCurrentBar(inserted);
    view.SetCurrentNote(nullptr);
    return result;
}

// Returns false without changes if first is not in this staff or its sheet is cancelled; a count
// below 1 is treated as 1.
bool CStaff::CopyBarSettingsForward(const StaffLayoutContext& context, PropertySheets& sheets, CBar* first, int count) {
    auto pos = m_bars.Find(first);
    if (!pos) return false;
    if (!sheets.EditBarProperties(*first)) return false;
    count = std::max(count, 1);
    // Steps past first so the loop copies onto the bars after it.
    m_bars.GetNext(pos);
    Rect run = first->m_rect;
    for (int i = 1; i < count && pos; ++i) {
        CBar* bar = m_bars.GetNext(pos);
        bar->m_beatUnit = first->m_beatUnit;
        bar->m_beats = first->m_beats;
        bar->m_timeSigKind = first->m_timeSigKind;
        bar->m_beatCount = first->m_beatCount;
        bar->m_ticksPerBeat = first->m_ticksPerBeat;
        bar->m_capacity = first->m_capacity;
        bar->m_key = first->m_key;
        bar->SetShowKeySignature(false);
        // Only the 0x3000 bits come from the first bar; the bar keeps all its other flags.
        bar->m_flags = (bar->m_flags & ~0x3000u) | (first->m_flags & 0x3000u);
        run.right = bar->m_rect.right;
    }
    // count is passed as given even if the list ended before that many bars were copied.
    LayoutBars(context, first, run, run, count);
    m_remeasure = 1;
    return true;
}

}  // namespace vantra

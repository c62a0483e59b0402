#include "score/draw/StaffRoom.h"

#include <algorithm>
#include <vector>

#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/BarGeometry.h"
#include "score/draw/PaperCopy.h"
#include "score/draw/StaffSkyline.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/LayoutReach.h"

namespace vantra {

namespace {

bool IsMusic(const CStaff* staff) {
    return staff != nullptr && !staff->IsTitleStaff() && !staff->m_bars.IsEmpty();
}

bool HasEndings(const CStaff& staff) {
    for (const auto& bar : staff.m_bars) {
        for (const auto& note : bar->m_notes) {
            if (note->m_markWord != 0) return true;
        }
    }
    return false;
}

}  // namespace

int StaffRoom::Needed(CVantraDoc& doc, const CStaff& above, const CStaff& staff, Surface& paper) {
    if (!IsMusic(&above) || !IsMusic(&staff) || !HasEndings(staff)) return 0;
    // The brackets as printed, their tops above the staff's top (at 0).
    std::vector<Rect> endings;
    {
        PaperCopy copy(doc, staff, paper, true);
        endings = copy.Staff().m_draw.endings;
    }
    if (endings.empty()) return 0;
    PaperCopy upper(doc, above, paper);
    const CStaff& measured = upper.Staff();
    const float g = static_cast<float>(BarGeometry::MeasureMusicFont(doc, measured, paper).cell) / 20.0f;
    int room = 0;
    for (const Rect& ending : endings) {
        const int left = std::min(ending.left, ending.right), right = std::max(ending.left, ending.right);
        const auto foot = StaffSkyline::Bottom(measured, 0, 0, left, right, g);
        if (!foot) continue;
        // The staff above ends where this one begins: its foot lies that
        // far under its bottom, the bracket this far over this one's top.
        const int under = measured.m_rect.bottom - *foot;
        room = std::max(room, std::max(ending.top, ending.bottom) + under + kClearance);
    }
    return room;
}

namespace {

// The staff before pos in the list (null entries passed over), or null.
const CStaff* StaffBefore(const CStaffList& staffs, CStaffList::Position pos) {
    staffs.GetPrev(pos);
    while (pos) {
        if (const CStaff* staff = staffs.GetPrev(pos)) return staff;
    }
    return nullptr;
}

// The room a staff needs under the staff above it (null for none).
int RoomUnder(CVantraDoc& doc, const CStaff& staff, const CStaff* above, Surface& paper) {
    return IsMusic(&staff) && above != nullptr ? StaffRoom::Needed(doc, *above, staff, paper) : 0;
}

// Sets a staff's room; whether it changed.
bool FitOne(CVantraDoc& doc, CStaff& staff, const CStaff* above, Surface& paper) {
    const int room = RoomUnder(doc, staff, above, paper);
    if (room == staff.m_roomAbove) return false;
    staff.m_roomAbove = room;
    return true;
}

}  // namespace

bool StaffRoom::Fit(CVantraDoc& doc, Surface& paper, const std::vector<const CStaff*>* edited) {
    bool changed = false;
    if (edited == nullptr) {
        const CStaff* above = nullptr;
        for (auto& staff : doc.m_staffs) {
            if (staff == nullptr) continue;
            changed = FitOne(doc, *staff, above, paper) || changed;
            above = staff.get();
        }
        return changed;
    }
    // Each edited staff and the staff under it, found from the edited
    // staffs rather than by a walk down the score; each once.
    std::vector<CStaff*> fitted;
    const auto fit = [&](CStaff* staff, const CStaff* above) {
        if (staff == nullptr || std::find(fitted.begin(), fitted.end(), staff) != fitted.end()) return;
        fitted.push_back(staff);
        changed = FitOne(doc, *staff, above, paper) || changed;
    };
    for (const CStaff* staff : *edited) {
        auto pos = staff != nullptr ? doc.m_staffs.Find(staff) : CStaffList::Position();
        if (!pos) continue;
        CStaff* own = doc.m_staffs.GetAt(pos);
        fit(own, StaffBefore(doc.m_staffs, pos));
        for (doc.m_staffs.GetNext(pos); pos;) {
            if (CStaff* under = doc.m_staffs.GetNext(pos)) {
                fit(under, own);
                break;
            }
        }
    }
    if (LayoutReach::Checked()) {
        // Every other staff keeps the room a fit of the whole score gives it.
        const CStaff* above = nullptr;
        for (auto& staff : doc.m_staffs) {
            if (staff == nullptr) continue;
            if (RoomUnder(doc, *staff, above, paper) != staff->m_roomAbove) {
                LayoutReach::Mismatch("a staff the edit did not reach needs other room above it than it keeps");
                break;
            }
            above = staff.get();
        }
    }
    return changed;
}

}  // namespace vantra

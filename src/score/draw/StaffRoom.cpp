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

bool StaffRoom::Fit(CVantraDoc& doc, Surface& paper, const std::vector<const CStaff*>* edited) {
    const auto isEdited = [edited](const CStaff* staff) {
        return edited == nullptr || std::find(edited->begin(), edited->end(), staff) != edited->end();
    };
    bool changed = false;
    const CStaff* above = nullptr;
    for (auto& staff : doc.m_staffs) {
        if (staff == nullptr) continue;
        if (!isEdited(staff.get()) && !isEdited(above)) {
            above = staff.get();
            continue;
        }
        const int room = IsMusic(staff.get()) && above != nullptr ? Needed(doc, *above, *staff, paper) : 0;
        if (room != staff->m_roomAbove) {
            staff->m_roomAbove = room;
            changed = true;
        }
        above = staff.get();
    }
    return changed;
}

}  // namespace vantra

#include "score/model/RollIn.h"

#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

bool RollIn::PlaysSomething(const CBar& bar) {
    for (const auto& note : bar.m_notes) {
        if (!note->IsNonNote()) return true;
    }
    return false;
}

int RollIn::FirstPlayingBar(const CStaff& staff) {
    int place = 0;
    for (const auto& bar : staff.m_bars) {
        if (PlaysSomething(*bar)) return place;
        ++place;
    }
    return -1;
}

bool RollIn::InColumn(const CStaff& lead, const CBar& bar) {
    const CStaff* staff = bar.GetStaff();
    if (staff == nullptr) return false;
    int place = 0;
    for (const auto& each : staff->m_bars) {
        if (each.get() == &bar) break;
        ++place;
    }
    return place < FirstPlayingBar(lead);
}

}  // namespace vantra

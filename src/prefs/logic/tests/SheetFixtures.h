#pragma once

#include <memory>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra::sheettest {

// A music staff of the given kind with bars side by side, 500 wide each,
// in the staff's time signature (2/4 unless set).
inline CStaff& AddMusicStaff(CVantraDoc& doc, int kind, int bars, int top = 0) {
    auto staff = std::make_unique<CStaff>();
    staff->m_kind = static_cast<uint8_t>(kind);
    staff->m_beats = 2;
    staff->m_beatUnit = 4;
    staff->m_lineSpace = 84.0f;
    staff->m_rect = Rect(0, top, 500 * bars, top - 84);
    for (int i = 0; i < bars; ++i) {
        staff->AddBar(std::make_unique<CBar>(staff.get(), 500 * i, top, 500 * (i + 1), top - 84, 0x3002u, 0));
    }
    return *doc.AddStaff(std::move(staff));
}

inline CBar& BarOf(CStaff& staff, int index) {
    int i = 0;
    for (auto& bar : staff.m_bars) {
        if (i++ == index) return *bar;
    }
    throw std::out_of_range("no such bar");
}

}  // namespace vantra::sheettest

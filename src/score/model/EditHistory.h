#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "score/model/CEditBlock.h"
#include "score/model/CEditStack.h"

namespace vantra {

class CStaff;

// The undo and redo histories of a score: every window on the score shares
// them, so that an edit made in one window is undone in any other, and no
// history names objects another window's edit took away.
struct EditHistory {
    CEditStack undo;
    CEditStack redo;
    // Where every staff and bar stood when the layout was last settled for
    // the histories (by staff, the staff's own place first), and the
    // generation of the score's reach then: the steps that keep their
    // whole layout over these places are cut down from the staffs the
    // edits reached since.
    struct SettledPlaces {
        std::unordered_map<const CStaff*, std::vector<CEditBlock::Place>> byStaff;
        uint64_t readAt = 0;
    } settled;
};

}  // namespace vantra

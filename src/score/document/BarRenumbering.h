#pragma once

#include <cstdint>

#include "score/model/BarNumbering.h"

namespace vantra {

class CVantraDoc;

// Numbers the score's bars after an edit, as CVantraDoc::NumberBars does,
// from the first staff whose bars changed what the numbering reads (or
// that came or went) since the numbering that left the memo, and on only
// as far as the numbers change.
int RenumberBars(CVantraDoc& doc, BarNumbering::Memo& memo);

// The same after an edit that reported its reach: only the staffs reported
// since the reach's generation readAt (which it moves on) are looked at,
// unless the whole score may have changed. Returns whether any bar or staff
// took other numbers than it carried.
bool RenumberReachedBars(CVantraDoc& doc, BarNumbering::Memo& memo, uint64_t& readAt);

}  // namespace vantra

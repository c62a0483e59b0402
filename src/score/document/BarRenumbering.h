#pragma once

#include "score/model/BarNumbering.h"

namespace vantra {

class CVantraDoc;

// Numbers the score's bars after an edit, as CVantraDoc::NumberBars does,
// from the first staff whose bars changed what the numbering reads (or
// that came or went) since the numbering that left the memo, and on only
// as far as the numbers change.
int RenumberBars(CVantraDoc& doc, BarNumbering::Memo& memo);

}  // namespace vantra

#pragma once

#include "score/model/CEditStack.h"

namespace vantra {

// The undo and redo histories of a score: every window on the score shares
// them, so that an edit made in one window is undone in any other, and no
// history names objects another window's edit took away.
struct EditHistory {
    CEditStack undo;
    CEditStack redo;
};

}  // namespace vantra

#pragma once

#include "platform/Rect.h"
#include "score/model/ObjectList.h"

namespace vantra {

class CStaff;

// What the staff layout reads from its document: the staff list (to find
// the staff above when bars are aligned), the vertical zoom factor and the
// printable rectangle that scaled staffs are placed against.
struct StaffLayoutContext {
    const ObjectList<CStaff>* staffs = nullptr;
    float zoom = 1.0f;
    Rect printRect;
};

}  // namespace vantra

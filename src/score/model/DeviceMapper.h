#pragma once

#include "platform/Rect.h"

namespace vantra {

// Converts logical rectangles (0.1 mm, y up) into the device units of the
// window that shows the score. The score view implements it; hit tests of
// the model take it so that they need no view.
class DeviceMapper {
public:
    virtual ~DeviceMapper() = default;
    virtual Rect LogicalToDevice(const Rect& logical) const = 0;
};

}  // namespace vantra

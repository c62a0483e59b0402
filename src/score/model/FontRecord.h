#pragma once

#include <cstdint>
#include <string>

#include "platform/LogFont.h"

namespace vantra {

// A font record: the logical font, its text colour (RGB in the low 24 bits)
// and a last word that is the alignment index 0..8 (row x 3 + column) for
// heading and title texts, or the plain-tails flag in a staff font.
struct FontSpec {
    LogFont logFont;
    uint32_t colour = 0;
    int32_t alignment = 0;

    bool operator==(const FontSpec&) const = default;
};

}  // namespace vantra

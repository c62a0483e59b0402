#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Rect.h"
#include "score/model/DefaultStaffFormat.h"
#include "score/model/FontRecord.h"

namespace vantra {

// What the staff constructors read from the score document. The document
// fills one from its own fields; the format is written back to (a drum
// staff sets the default key to C).
struct StaffBuildContext {
    DefaultStaffFormat* format = nullptr;  // required
    Rect pageArea;                 // where staffs are laid out (0.1 mm, y up)
    float zoom = 1.0f;             // the document's vertical zoom factor
    uint32_t formatFlags = 0;      // FormatFlags of the score
    std::string notationsText;     // default notations text of new music staffs
    std::array<FontSpec, 3> staffFonts{};  // annotation, chord, staff
    std::array<FontSpec, 3> titleFonts{};  // title, category, composer
};

}  // namespace vantra
